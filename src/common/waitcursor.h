#pragma once

namespace bw {

// Shows the busy (hourglass) pointer for its lifetime; restores the previous pointer on every
// way out of the scope, error paths included.
class WaitCursor final
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace bw

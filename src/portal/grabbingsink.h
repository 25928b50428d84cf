#pragma once

namespace bw {

// Where the log reader hands over when the usage log has been read (and the cache written): the
// main window builds the report from its mstrRows and mstrMonthKey.
class GrabbingSink
{
public:
    virtual ~GrabbingSink() = default;
    virtual void GrabbingFinished() = 0;
};

} // namespace bw

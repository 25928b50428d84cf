#pragma once

#include "messages.h"

class QWidget;

namespace bw {

// The program's message sink: a modal QMessageBox over the active window.
class MessageBoxSink final : public MessageSink
{
public:
    MsgAnswer show(const Message &message) override;
};

} // namespace bw

#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

class QWidget;

namespace bw {

// The colour dialog of the result window: the chosen colour number (0x00BBGGRR), nullopt when
// the user cancelled. Tests replace it with setColorPrompt; nullptr restores the real dialog.
using ColorPrompt = std::function<std::optional<quint32>(QWidget *owner, quint32 current)>;
void setColorPrompt(ColorPrompt prompt);
std::optional<quint32> promptColor(QWidget *owner, quint32 current);

} // namespace bw

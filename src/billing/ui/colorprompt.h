#pragma once

#include <QtGlobal>

#include <optional>

class QWidget;

namespace bw {

// The colour dialog of the result window, through the common dialog wrapper: FLAGS 1 and the
// current colour in, the chosen colour number (0x00BBGGRR) out; nullopt when the user
// cancelled. Tests answer it through the wrapper's dialog backend.
std::optional<quint32> promptColor(QWidget *owner, quint32 current);

} // namespace bw

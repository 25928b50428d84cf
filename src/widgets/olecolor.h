#pragma once

#include <QColor>
#include <QtGlobal>

class QPalette;

namespace bw {

// Colours travel as 32-bit numbers: blue, green, red in the three low bytes (red lowest), or,
// with the top bit set, the index of a system colour that follows the desktop theme.
inline constexpr quint32 kSystemColorFlag = 0x80000000u;

constexpr quint32 systemColor(int index)
{
    return kSystemColorFlag | static_cast<quint32>(index);
}

// The system colour indexes the controls use by default.
inline constexpr int kSysButtonFace = 15;
inline constexpr int kSysButtonShadow = 16;
inline constexpr int kSysButtonText = 18;
inline constexpr int kSysButtonHighlight = 20;

// Red, green, blue of a colour number; system colours come from the palette's matching role.
QColor colorFromNumber(quint32 color, const QPalette &palette);
// The number of an opaque colour (never a system colour).
quint32 numberFromColor(const QColor &color);

} // namespace bw

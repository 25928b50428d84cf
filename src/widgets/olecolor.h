#pragma once

#include <QColor>
#include <QtGlobal>

class QPalette;

namespace bw {

// Colours travel as 32-bit numbers: blue, green, red in the three low bytes (red lowest), or,
// with the top bit set, the index of a system colour that follows the desktop theme.
constexpr quint32 systemColor(int index)
{
    return 0x80000000u | static_cast<quint32>(index);
}

constexpr bool isSystemColor(quint32 color)
{
    return (color & 0x80000000u) != 0;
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

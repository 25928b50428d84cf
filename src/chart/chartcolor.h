#pragma once

#include <QColor>
#include <QPalette>

namespace bw {

// Chart colours are kept as 0x00BBGGRR numbers (red in the low byte); a value with the top bit
// set names a system colour by its index. They become QColor only when drawn.
inline constexpr quint32 kSystemColorFlag = 0x80000000u;
inline constexpr quint32 kSysColorWindow = 0x80000005u;
inline constexpr quint32 kSysColorWindowText = 0x80000008u;
inline constexpr quint32 kSysColorInfoText = 0x80000017u;
inline constexpr quint32 kSysColorInfoBack = 0x80000018u;

constexpr quint32 chartRgb(int red, int green, int blue)
{
    return quint32(red & 0xFF) | (quint32(green & 0xFF) << 8) | (quint32(blue & 0xFF) << 16);
}

// The drawing colour of a stored value; system colours come from palette.
QColor toQColor(quint32 value, const QPalette &palette);
// The stored value of a plain colour (alpha dropped).
quint32 fromQColor(const QColor &color);

} // namespace bw

/*
 * Packs and unpacks 0x00BBGGRR colours. rgbColor clamps each component and packs them, ChangeColor
 * moves each component before packing it through rgbColor, and GetRGB reads one byte back out.
 */
#include "colorparts.h"

#include <algorithm>

namespace bw {

quint32 rgbColor(int r, int g, int b)
{
    const auto clamp = [](int v) {
        return quint32(std::clamp(v, 0, 255));
    };
    return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
}

quint32 ChangeColor(qint16 r, qint16 g, qint16 b)
{
    const int red = r > 30 ? r - 30 : r + 30;
    const int green = g > 30 ? g - 30 : g + 30;
    const int blue = b > 20 ? b - 30 : b + 30;
    return rgbColor(red, green, blue);
}

qint16 GetRGB(qint64 color, qint16 part)
{
    if (part < 1 || part > 3 || color < 0 || color > 0xFFFFFF)
        return -1;
    // Part 1 reads bits 0..7, part 2 bits 8..15 and part 3 bits 16..23, so 0x123456 with part 3
    // gives 0x12.
    return qint16((color >> (8 * (part - 1))) & 0xFF);
}

} // namespace bw

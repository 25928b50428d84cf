#pragma once

#include <QtGlobal>

namespace bw {

// The colour 30 steps away from (r, g, b) in each component: red and green move down by 30
// when above 30, else up; blue moves down when above 20, else up. Each component is then
// kept within 0..255, so that a blue of 21..29 gives 0 instead of an impossible negative
// byte bleeding into the green. The result is 0x00BBGGRR.
quint32 ChangeColor(qint16 r, qint16 g, qint16 b);

// Component 1 (red), 2 (green) or 3 (blue) of a colour 0..0xFFFFFF; -1 for any other part or a
// colour outside that range (a system colour, a negative value).
qint16 GetRGB(qint64 color, qint16 part);

// A colour 0x00BBGGRR from its three components, each kept within 0..255.
quint32 rgbColor(int r, int g, int b);

} // namespace bw

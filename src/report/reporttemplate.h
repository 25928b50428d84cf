#pragma once

#include <QString>

namespace bw {

// The report document's template (mstrTemplate): twelve pieces joined with nothing between
// them, holding the placeholders "##month-year##" (twice), "##kb##", "##mb##", "##gb##",
// "##note##" and "##row##".
const QString &reportTemplate();

} // namespace bw

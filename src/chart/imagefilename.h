#pragma once

#include <QString>

namespace bw {

// The file a chart picture is saved to: the name typed in the save dialog, with the extension of
// the chosen file type ("PNG image (*.png)" gives ".png", the first of several) appended when the
// name has no picture extension of its own (png, bmp, jpg, jpeg in any letter case). A type
// without a pattern counts as PNG; an empty name (cancel) stays empty.
QString withImageSuffix(const QString &fileName, const QString &selectedFilter);

} // namespace bw

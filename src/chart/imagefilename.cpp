/*
 * Keeps a typed name that already ends in a picture extension, and otherwise appends the
 * lower-cased extension of the first "*.ext" pattern of the chosen filter, or "png".
 */
#include "imagefilename.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace bw {

QString withImageSuffix(const QString &fileName, const QString &selectedFilter)
{
    if (fileName.isEmpty())
        return fileName;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const char16_t *known : {u"png", u"bmp", u"jpg", u"jpeg"}) {
        if (suffix == QStringView(known))
            return fileName;
    }
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(selectedFilter);
    const QString ext = match.hasMatch() ? match.captured(1).toLower() : QStringLiteral("png");
    return fileName + u'.' + ext;
}

} // namespace bw

#include "documentfiles.h"

#include <QSaveFile>

namespace bw {

QUrl DocumentFiles::write(const QString &name, const QString &html)
{
    if (!m_dir.isValid())
        return {};
    const QString path = m_dir.filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toLatin1()) < 0 || !file.commit())
        return {};
    return QUrl::fromLocalFile(path);
}

} // namespace bw

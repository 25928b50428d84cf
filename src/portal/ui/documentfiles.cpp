#include "documentfiles.h"

#include "outputfile.h"

namespace bw {

QUrl DocumentFiles::write(const QString &name, const QString &html)
{
    if (!m_dir.isValid())
        return {};
    const QString path = m_dir.filePath(name);
    // The whole usage log: the user's alone, like the cache it comes from.
    if (!writeOutputFile(path, html.toLatin1(), FileAccess::Private))
        return {};
    return QUrl::fromLocalFile(path);
}

} // namespace bw

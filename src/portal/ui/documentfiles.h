#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace bw {

// Report documents handed to a browser as files of a private folder: a browser given the text
// directly refuses documents above 2 MB, and a busy month's report is larger.
class DocumentFiles final
{
public:
    // Writes html (one byte per character, as the document's ISO-8859-1 declaration says) to
    // the file name in the folder, replacing it whole, and returns its address; an empty
    // address when it cannot be written.
    QUrl write(const QString &name, const QString &html);

private:
    QTemporaryDir m_dir;
};

} // namespace bw

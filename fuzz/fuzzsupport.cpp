/*
 * Helpers shared by the fuzz targets: a failing check prints and aborts, the application and
 * scratch folder are made once per process in function statics, and a one-pass tag scanner finds
 * markup in a report document that its input could have put there. The scanner tracks whether it
 * is inside a style block and how many cells and rows are open.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bw::fuzz {

void fail(const char *check, const char *file, int line, const QString &detail)
{
    // Aborting after the report makes libFuzzer count a crash and keep the input; the detail is
    // cut to 2000 characters.
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n%s\n", file, line, check,
                 detail.left(2000).toLocal8Bit().constData());
    std::abort();
}

void startApplication()
{
    // Static, because QCoreApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "bandwatch-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = nullptr;
    if (app)
        return;
    // Set before the application exists, so every standard location is a test-mode one.
    QStandardPaths::setTestModeEnabled(true);
    app = new QCoreApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bandwatch"));
}

QString scratchFolder()
{
    // Destroyed at exit, when QTemporaryDir removes the folder with everything written into it.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        const QString shm = QStringLiteral("/dev/shm");
        dir = std::make_unique<QTemporaryDir>((QDir(shm).exists() ? shm : QDir::tempPath()) +
                                              QStringLiteral("/bandwatch-fuzz-XXXXXX"));
        if (!dir->isValid())
            fail("scratch folder", __FILE__, __LINE__, dir->errorString());
    }
    return dir->path();
}

QString markupProblem(const QString &document)
{
    // What the template and the builder write, and nothing else.
    static const QSet<QString> allowed = {
        QStringLiteral("!doctype"), QStringLiteral("html"),  QStringLiteral("head"),
        QStringLiteral("meta"),     QStringLiteral("title"), QStringLiteral("style"),
        QStringLiteral("body"),     QStringLiteral("table"), QStringLiteral("tbody"),
        QStringLiteral("tr"),       QStringLiteral("td"),    QStringLiteral("th"),
        QStringLiteral("span"),     QStringLiteral("br"),    QStringLiteral("b"),
        QStringLiteral("u"),        QStringLiteral("font"),  QStringLiteral("p"),
        QStringLiteral("div"),
    };
    const QStringView doc(document);
    int openCells = 0;
    int openRows = 0;
    bool inStyle = false;
    qsizetype i = 0;
    // Outside a tag a '>' is stray; inside a style block it may be a CSS selector, so it passes.
    while (i < doc.size()) {
        const QChar c = doc[i];
        if (c == u'>' && !inStyle)
            return QStringLiteral("a stray > at offset %1: %2").arg(i).arg(doc.mid(i - 100, 200));
        if (c != u'<') {
            ++i;
            continue;
        }
        // A '<' with no '>' before the next '<' opens no tag.
        const qsizetype close = doc.indexOf(u'>', i);
        const qsizetype nextOpen = doc.indexOf(u'<', i + 1);
        if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
            if (inStyle) {
                ++i;
                continue;
            }
            return QStringLiteral("a stray < at offset %1: %2").arg(i).arg(doc.mid(i, 200));
        }
        const QStringView tag = doc.mid(i + 1, close - i - 1);
        const bool closing = tag.startsWith(u'/');
        qsizetype nameEnd = closing ? 1 : 0;
        // Letters, digits and '!' make the name, lowercased: "<!DOCTYPE html>" gives "!doctype",
        // and "< b>" gives an empty name, which is refused.
        while (nameEnd < tag.size() && (tag[nameEnd].isLetterOrNumber() || tag[nameEnd] == u'!'))
            ++nameEnd;
        const QString name =
            tag.mid(closing ? 1 : 0, nameEnd - (closing ? 1 : 0)).toString().toLower();
        if (inStyle && !(closing && name == u"style")) {
            ++i;
            continue;
        }
        if (!allowed.contains(name))
            return QStringLiteral("tag <%1> at offset %2").arg(tag).arg(i);
        // No event handler attribute (on...=) in any tag.
        const QString attributes = tag.mid(nameEnd).toString().toLower();
        // " onclick =" counts as a handler: "on" after whitespace, at least one letter, optional
        // spaces, then '='; " on=" does not.
        for (qsizetype on = attributes.indexOf(u"on"); on >= 0;
             on = attributes.indexOf(u"on", on + 2)) {
            if (on > 0 && attributes[on - 1].isSpace()) {
                qsizetype k = on + 2;
                while (k < attributes.size() && attributes[k].isLetter())
                    ++k;
                while (k < attributes.size() && attributes[k].isSpace())
                    ++k;
                if (k > on + 2 && k < attributes.size() && attributes[k] == u'=')
                    return QStringLiteral("event attribute in <%1>").arg(tag);
            }
        }
        if (name == u"style")
            inStyle = !closing;
        // Only td and tr are balanced: "<td></td></td>" drops the count to -1 at the third tag.
        if (name == u"td")
            openCells += closing ? -1 : 1;
        if (name == u"tr")
            openRows += closing ? -1 : 1;
        if (openCells < 0 || openRows < 0)
            return QStringLiteral("a cell or row closes unopened at offset %1").arg(i);
        i = close + 1;
    }
    if (openCells != 0 || openRows != 0)
        return QStringLiteral("a cell or row is not closed");
    return {};
}

} // namespace bw::fuzz

#include "cachedrowindex.h"

#include <QHash>
#include <QStringView>

#include <unordered_set>

namespace bw {

namespace {

struct ViewHash
{
    size_t operator()(QStringView text) const noexcept { return qHash(text); }
};

struct Index
{
    QString text; // shares the cached text's data, which keeps the views valid
    std::unordered_set<QStringView, ViewHash> rows;

    void rebuild(const QString &cachedRows)
    {
        text = cachedRows;
        rows.clear();
        const QStringView all(text);
        for (qsizetype at = all.indexOf(u"<TR>"); at >= 0;) {
            const qsizetype end = all.indexOf(u"</TR>", at);
            if (end < 0)
                break;
            rows.insert(all.mid(at, end + 5 - at));
            at = all.indexOf(u"<TR>", end + 5);
        }
    }
};

} // namespace

bool cachedRowsContain(const QString &cachedRows, const QString &rowText)
{
    if (cachedRows.isEmpty())
        return false;
    // The log reader runs on the window thread; one index serves the check under way.
    thread_local Index index;
    if (!index.text.isSharedWith(cachedRows) || index.text.size() != cachedRows.size())
        index.rebuild(cachedRows);
    return index.rows.count(QStringView(rowText)) > 0;
}

} // namespace bw

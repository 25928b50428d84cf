/*
 * Builds save-dialog file names and pulls export text out of the report's HTML document. The
 * elements scanner finds the spans of one tag inside a range of the markup, counting nesting of
 * that tag. exportUsageRows uses it three levels deep: tables, then rows inside the second table's
 * content, then cells inside each row. documentMarkup uses it to cut out the first html element.
 * innerText strips tags, and decodeEntities turns character references back into characters.
 */
#include "reportexport.h"

#include <QList>
#include <QRegularExpression>

namespace bw {

QString TrimAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString suggestedSaveName(const QString &monthKey, bool unbilled, const QString &ext)
{
    QString month = TrimAtNul(monthKey);
    // Control characters and each listed character become '_', so "2009/03" turns into "2009_03".
    for (QChar &c : month) {
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    QString name = QStringLiteral("bandwatch");
    if (!month.isEmpty())
        name += u'-' + month;
    // A key already ending in -billed or -unbilled keeps it. Otherwise unbilled picks the suffix:
    // key 2009-03 with unbilled true and ext csv gives bandwatch-2009-03-unbilled.csv.
    if (!month.endsWith(u"-billed") && !month.endsWith(u"-unbilled"))
        name += unbilled ? QStringLiteral("-unbilled") : QStringLiteral("-billed");
    return name + u'.' + ext;
}

QString withSaveExtension(const QString &chosen, const QString &ext)
{
    const QString name = TrimAtNul(chosen);
    if (name.isEmpty())
        return name;
    const QString suffix = QLatin1Char('.') + ext;
    // Any occurrence counts, not just a trailing one: with ext csv, "rows.CSV.bak" is returned as
    // it is.
    if (name.contains(suffix, Qt::CaseInsensitive))
        return name;
    return name + suffix;
}

namespace {

// The spans [start, end) of the elements `tag` directly found in `markup` from `from` on,
// each from its opening "<tag" to just past its closing "</tag>". Nesting of the same tag is
// followed so that an inner element does not end the outer one.
struct Span
{
    qsizetype start;
    // contentStart lies just past the opening tag's '>', and contentEnd lies at the '<' of the
    // closing tag, so the content excludes both tags.
    qsizetype contentStart;
    qsizetype contentEnd;
    qsizetype end;
};

QList<Span> elements(QStringView markup, QLatin1String tag, qsizetype from, qsizetype to)
{
    QList<Span> spans;
    const QString open = QLatin1Char('<') + tag;
    const QString close = QStringLiteral("</") + tag;
    const auto isOpenAt = [&](qsizetype pos) {
        // The name must be followed by '>' or whitespace, so "<tr" does not match "<track". An
        // opening at the very end of the markup fails.
        if (markup.mid(pos, open.size()).compare(open, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = pos + open.size();
        return after < markup.size() &&
               (markup[after] == QLatin1Char('>') || markup[after].isSpace());
    };
    const auto isCloseAt = [&](qsizetype pos) {
        return markup.mid(pos, close.size()).compare(close, Qt::CaseInsensitive) == 0;
    };
    qsizetype pos = from;
    while (pos < to) {
        const qsizetype lt = markup.indexOf(QLatin1Char('<'), pos);
        if (lt < 0 || lt >= to)
            break;
        if (!isOpenAt(lt)) {
            pos = lt + 1;
            continue;
        }
        // An opening tag with no '>' before `to` ends the scan, and the spans found so far are
        // kept.
        const qsizetype gt = markup.indexOf(QLatin1Char('>'), lt);
        if (gt < 0 || gt >= to)
            break;
        int depth = 1;
        qsizetype scan = gt + 1;
        // An element never closed within the range has its content and span run to `to`.
        qsizetype contentEnd = to;
        qsizetype end = to;
        while (scan < to) {
            const qsizetype next = markup.indexOf(QLatin1Char('<'), scan);
            if (next < 0 || next >= to)
                break;
            if (isOpenAt(next)) {
                ++depth;
            } else if (isCloseAt(next)) {
                if (--depth == 0) {
                    contentEnd = next;
                    const qsizetype closeGt = markup.indexOf(QLatin1Char('>'), next);
                    end = closeGt < 0 ? to : std::min(closeGt + 1, to);
                    break;
                }
            }
            scan = next + 1;
        }
        spans.append({lt, gt + 1, contentEnd, end});
        // Scanning resumes after the whole element, so elements nested inside it are not listed
        // separately.
        pos = end;
    }
    return spans;
}

QString decodeEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);"));
    QString out;
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        QString replacement;
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)) {
            // The parsed number is narrowed to a 16-bit char16_t, so only values up to 0xFFFF come
            // out as themselves.
            replacement = QChar(char16_t(name.mid(2).toUInt(nullptr, 16)));
        } else if (name.startsWith(QLatin1Char('#'))) {
            replacement = QChar(char16_t(name.mid(1).toUInt()));
        } else if (name == QLatin1String("amp")) {
            replacement = QStringLiteral("&");
        } else if (name == QLatin1String("lt")) {
            replacement = QStringLiteral("<");
        } else if (name == QLatin1String("gt")) {
            replacement = QStringLiteral(">");
        } else if (name == QLatin1String("quot")) {
            replacement = QStringLiteral("\"");
        } else if (name == QLatin1String("apos")) {
            replacement = QStringLiteral("'");
        } else if (name == QLatin1String("nbsp")) {
            replacement = QChar(0xA0);
        } else {
            // An unknown name is kept as written, with its ampersand and semicolon.
            replacement = m.captured(0);
        }
        out += replacement;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace

QString innerText(QStringView markup)
{
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = markup.toString();
    // Line-break tags become newlines before the general tag removal, which would otherwise drop
    // them.
    text.replace(br, QStringLiteral("\n"));
    text.remove(tag);
    // Entities are decoded last so that a decoded "&lt;" is not removed as a tag.
    return decodeEntities(text);
}

std::optional<QString> exportUsageRows(const QString &documentHtml)
{
    const QStringView doc(documentHtml);
    const QList<Span> tables = elements(doc, QLatin1String("table"), 0, doc.size());
    // Only top-level tables count, because elements skips over each element's content. Tables
    // nested in the first table are not taken for the second.
    if (tables.size() < 2)
        return std::nullopt;
    const Span &table = tables[1];
    const QList<Span> rows =
        elements(doc, QLatin1String("tr"), table.contentStart, table.contentEnd);
    // Row 0 holds the title, row 1 the column headers; the usage rows follow. A usage row may
    // carry a seventh cell (the day's total), which is not part of the log.
    constexpr int kLogCells = 6;
    QString out;
    // Starting at 2 skips the title and header rows. A table with two or fewer rows gives an empty
    // string, not nullopt.
    for (qsizetype r = 2; r < rows.size(); ++r) {
        const QList<Span> cells =
            elements(doc, QLatin1String("td"), rows[r].contentStart, rows[r].contentEnd);
        QStringList fields;
        for (qsizetype c = 0; c < kLogCells && c < cells.size(); ++c) {
            const Span &cell = cells[c];
            QString field =
                innerText(doc.mid(cell.contentStart, cell.contentEnd - cell.contentStart))
                    .trimmed();
            // One record per line: a line break inside a cell (a character reference in a
            // hand-made cache) would split the record in two.
            field.replace(u'\r', u' ').replace(u'\n', u' ');
            fields.append(field);
        }
        out += fields.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
    }
    return out;
}

std::optional<QString> documentMarkup(const QString &documentHtml)
{
    const QList<Span> roots =
        elements(QStringView(documentHtml), QLatin1String("html"), 0, documentHtml.size());
    if (roots.isEmpty())
        return std::nullopt;
    // The span runs from "<html" to just past "</html>", so text before the root, such as a
    // doctype line, and anything after it are dropped.
    return documentHtml.mid(roots[0].start, roots[0].end - roots[0].start);
}

} // namespace bw

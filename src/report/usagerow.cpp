/*
 * Reads and writes the row text that holds the usage rows. Each row is "<TR>", then cells written
 * as "<TD>" text "</TD>", then "</TR>", with blanks allowed only before a row. Writing joins the
 * cells with nothing between them. Reading goes through RowTextScanner, which matches the tags in
 * any case and hands back each cell as a view into the text. At the first damaged row it records
 * an error, moves to the end and stops for good. escapeCellText and unescapeCellText convert a
 * cell between plain text and its escaped HTML form.
 */
#include "usagerow.h"

namespace bw {

namespace {

constexpr QStringView kRowOpen = u"<TR>";
constexpr QStringView kRowClose = u"</TR>";
constexpr QStringView kCellOpen = u"<TD>";
constexpr QStringView kCellClose = u"</TD>";

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n';
}

// Case-insensitive match of an ASCII tag at pos.
bool tagAt(QStringView text, qsizetype pos, QStringView tag)
{
    if (text.size() - pos < tag.size())
        return false;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        char16_t a = text[pos + i].unicode();
        // Only lower-case ASCII letters are folded, so the tag must be given in upper case; "<td>"
        // and "<Td>" both match "<TD>".
        if (a >= u'a' && a <= u'z')
            a = char16_t(a - u'a' + u'A');
        if (a != tag[i].unicode())
            return false;
    }
    return true;
}

// Position of the next "</TD>" (any case) at or after pos, or -1.
qsizetype findCellClose(QStringView text, qsizetype pos)
{
    for (;;) {
        const qsizetype lt = text.indexOf(u'<', pos);
        if (lt < 0)
            return -1;
        if (tagAt(text, lt, kCellClose))
            return lt;
        // A '<' that does not start "</TD>" is part of the cell, so the search carries on past it.
        pos = lt + 1;
    }
}

} // namespace

QString escapeCellText(QStringView text)
{
    qsizetype i = 0;
    // Text with nothing to escape and no character above 0xFF is returned as one plain copy.
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'&' || u == u'<' || u == u'>' || u == u'"' || u > 0xFF)
            break;
    }
    if (i == text.size())
        return text.toString();

    QString out;
    out.reserve(text.size() + 16);
    out.append(text.left(i));
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&':
            out.append(u"&amp;");
            break;
        case u'<':
            out.append(u"&lt;");
            break;
        case u'>':
            out.append(u"&gt;");
            break;
        case u'"':
            out.append(u"&quot;");
            break;
        default:
            // Characters up to 0xFF are kept; anything higher becomes a decimal reference.
            // Example: U+20AC becomes "&#8364;", and the surrogate pair of U+1F600 becomes the
            // single reference "&#128512;".
            if (c.unicode() <= 0xFF) {
                out.append(c);
            } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
                out.append(u"&#" + QString::number(code) + u';');
                ++i;
            } else {
                out.append(u"&#" + QString::number(c.unicode()) + u';');
            }
        }
    }
    return out;
}

QString unescapeCellText(QStringView html)
{
    // Text without '&' has nothing to decode and is returned as one plain copy.
    if (!html.contains(u'&'))
        return html.toString();
    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype amp = html.indexOf(u'&', i);
        if (amp < 0) {
            out.append(html.mid(i));
            break;
        }
        out.append(html.mid(i, amp - i));
        const qsizetype semi = html.indexOf(u';', amp);
        // Without a following ';' the name is empty, so nothing matches and the '&' is kept as
        // text.
        const QStringView name = semi < 0 ? QStringView() : html.mid(amp + 1, semi - amp - 1);
        char32_t code = 0;
        if (name == u"amp")
            code = u'&';
        else if (name == u"lt")
            code = u'<';
        else if (name == u"gt")
            code = u'>';
        else if (name == u"quot")
            code = u'"';
        else if (name.size() > 1 && name.size() < 9 && name[0] == u'#') {
            bool ok = false;
            const uint value = name.mid(1).toUInt(&ok);
            if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                code = value;
        }
        if (code == 0) {
            // An unrecognised entity keeps its '&' and the scan resumes just after it, so "&foo;"
            // comes out unchanged.
            out.append(u'&');
            i = amp + 1;
            continue;
        }
        // Code points above 0xFFFF need two UTF-16 units, a high then a low surrogate.
        if (QChar::requiresSurrogates(code)) {
            out.append(QChar(QChar::highSurrogate(code)));
            out.append(QChar(QChar::lowSurrogate(code)));
        } else {
            out.append(QChar(char16_t(code)));
        }
        i = semi + 1;
    }
    return out;
}

bool isUsageRowFrom(QStringView from)
{
    // Only the shape of the first ten characters is checked: two digits, '-', two digits, '-',
    // four digits. The digits are not checked as a real date.
    if (from.size() < 10)
        return false;
    return isDigit(from[0]) && isDigit(from[1]) && from[2] == u'-' && isDigit(from[3]) &&
           isDigit(from[4]) && from[5] == u'-' && isDigit(from[6]) && isDigit(from[7]) &&
           isDigit(from[8]) && isDigit(from[9]);
}

void appendRowText(QString &out, const UsageRow &row)
{
    out.append(kRowOpen);
    for (const QString &cell : row.cells) {
        out.append(kCellOpen);
        out.append(cell);
        out.append(kCellClose);
    }
    out.append(kRowClose);
}

QString rowText(const UsageRow &row)
{
    // The exact length is computed first, so the row is built with a single allocation.
    qsizetype size = kRowOpen.size() + kRowClose.size();
    for (const QString &cell : row.cells)
        size += kCellOpen.size() + cell.size() + kCellClose.size();
    QString out;
    out.reserve(size);
    appendRowText(out, row);
    return out;
}

bool RowTextScanner::fail(const QString &expected)
{
    // The message quotes up to 20 characters from the failing position, and row and character
    // numbers start at 1. m_rows counts only complete rows, so the damaged row is m_rows + 1.
    const QStringView found = m_text.mid(m_pos, 20);
    m_error = QStringLiteral("The row text is damaged at row %1 (character %2): expected %3, "
                             "found \"%4\".")
                  .arg(m_rows + 1)
                  .arg(m_pos + 1)
                  .arg(expected, found.isEmpty() ? QStringLiteral("the end") : found.toString());
    // Moving to the end together with the recorded error makes every later next call return false.
    m_pos = m_text.size();
    return false;
}

bool RowTextScanner::next(UsageRowView &row)
{
    if (!m_error.isEmpty())
        return false;
    while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
        ++m_pos;
    // Blanks after the last row end the scan cleanly, with no error.
    if (m_pos >= m_text.size())
        return false;
    if (!tagAt(m_text, m_pos, kRowOpen))
        return fail(QStringLiteral("\"<TR>\""));
    m_pos += kRowOpen.size();
    for (QStringView &cell : row.cells) {
        if (!tagAt(m_text, m_pos, kCellOpen))
            return fail(QStringLiteral("\"<TD>\""));
        m_pos += kCellOpen.size();
        const qsizetype end = findCellClose(m_text, m_pos);
        if (end < 0)
            return fail(QStringLiteral("\"</TD>\""));
        // The cell is a view into m_text, so it is valid only while the scanned text lives.
        cell = m_text.mid(m_pos, end - m_pos);
        m_pos = end + kCellClose.size();
    }
    if (!tagAt(m_text, m_pos, kRowClose))
        return fail(QStringLiteral("\"</TR>\" after six cells"));
    m_pos += kRowClose.size();
    ++m_rows;
    return true;
}

RowTextParse parseRowText(QStringView text)
{
    RowTextParse result;
    RowTextScanner scanner(text);
    UsageRowView view;
    // Each cell is copied into an owned QString, so the result outlives text. Rows read before a
    // damaged row are kept, and ok and error are taken from the scanner.
    while (scanner.next(view)) {
        UsageRow row;
        for (size_t i = 0; i < row.cells.size(); ++i)
            row.cells[i] = view.cells[i].toString();
        result.rows.append(std::move(row));
    }
    result.ok = scanner.ok();
    result.error = scanner.error();
    return result;
}

} // namespace bw

#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>

namespace bw {

// One connection record of the usage log: From, To, Upload (KB), Download (KB), Total (KB),
// Charged Bandwidth, as the portal shows them (cell texts HTML-escaped, see escapeCellText).
struct UsageRow
{
    std::array<QString, 6> cells;

    friend bool operator==(const UsageRow &, const UsageRow &) = default;
};

// The same six cells as views into a row text (no copies); valid as long as the text is.
struct UsageRowView
{
    std::array<QStringView, 6> cells;
};

// Makes a cell text read from a page safe to stand in row text and in the report:
// & < > " become &amp; &lt; &gt; &quot;, and characters above U+00FF become numeric character
// references (&#NNN;) so that the text survives the one-byte-per-character cache file.
// Ordinary cell texts (dates, numbers) come back unchanged.
QString escapeCellText(QStringView text);

// The reverse of escapeCellText for the four named references and numeric references: the text
// a reader sees (for messages and exported rows). Other '&' sequences stay as they are.
QString unescapeCellText(QStringView html);

// True when a From text makes its row a usage row: "##-##-####*" (two digits, hyphen, two
// digits, hyphen, four digits, anything). Header and title rows never match.
bool isUsageRowFrom(QStringView from);

// "<TR>" + for each cell "<TD>" + cell + "</TD>" + "</TR>".
QString rowText(const UsageRow &row);
void appendRowText(QString &out, const UsageRow &row);

struct RowTextParse
{
    QList<UsageRow> rows;
    bool ok = true;
    // Empty when ok; otherwise says where the text stopped making sense.
    QString error;
};

// Reads a row text: rows of six cells each, with nothing between them (blanks and line breaks
// between rows are tolerated). Tags are matched without regard to case. On malformed text the
// rows read so far are kept, ok is false and error describes the place.
RowTextParse parseRowText(QStringView text);

// The same reader without copies, one row at a time:
//     RowTextScanner scanner(text);
//     UsageRowView row;
//     while (scanner.next(row)) ...
//     if (!scanner.ok()) ... scanner.error() ...
class RowTextScanner final
{
public:
    explicit RowTextScanner(QStringView text)
        : m_text(text)
    {}

    // Reads the next row; false at the end of the text or at a malformed place.
    bool next(UsageRowView &row);
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // Rows read so far.
    qsizetype rowCount() const { return m_rows; }

private:
    bool fail(const QString &expected);

    QStringView m_text;
    qsizetype m_pos = 0;
    qsizetype m_rows = 0;
    QString m_error;
};

} // namespace bw

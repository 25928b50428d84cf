#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <vector>

namespace bw {

// The report's rows as the builder's pass leaves them, for a view that shows only what is on
// screen: each usage row points into the row text (no copies of cell texts), the day groups
// carry their sums. Rows are numbered as the report lists them, newest first.
struct ReportTable
{
    enum class UsageType : quint8
    {
        Free,
        NonFree,
        Mixed
    };
    // A usage row: its cells are adjacent in the row text ("<TD>" cell "</TD>" with nothing
    // between), so where the first starts and how long each is finds them all.
    struct Row
    {
        qsizetype start = 0;
        std::array<quint32, 6> length{};
        qint32 total = 0;
        qint32 charged = 0;
        UsageType type = UsageType::NonFree;
    };
    // A day group in report order: its first (newest) row and how many rows it spans.
    struct Day
    {
        qsizetype firstRow = 0;
        qsizetype rowCount = 0;
        qint64 total = 0;
        qint64 charged = 0;
        qint64 free = 0;
    };

    QString text;          // the row text the rows point into
    std::vector<Row> rows; // text order: oldest first
    std::vector<Day> days; // report order: newest first
    qint32 planType = 0;
    QString monthKey;
    // The summary table's three values, as the document writes them.
    QString kiloBytes, megaBytes, gigaBytes;

    qsizetype rowCount() const { return qsizetype(rows.size()); }
    const Row &row(qsizetype reportRow) const { return rows[size_t(rowCount() - 1 - reportRow)]; }
    // A cell as stored in the row text (HTML-escaped) and as a reader sees it.
    QStringView rawCell(qsizetype reportRow, int column) const;
    QString cellText(qsizetype reportRow, int column) const;
    // The day group a row belongs to (an index into days).
    qsizetype dayOf(qsizetype reportRow) const;
    // The daily-total cell's lines as plain text: the date, then the amounts (and under plan
    // type 1 the charged and free amounts with their captions), one value per line.
    QStringList dailyTotalLines(qsizetype day) const;
    // The date of a day group (dd-mm-yyyy).
    QStringView dayKey(qsizetype day) const;
};

} // namespace bw

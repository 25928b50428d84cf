/*
 * Reads cells and day groups of a ReportTable without copying any text. A cell is found by
 * starting at its row's first cell and stepping past each earlier cell plus the nine characters of
 * "</TD><TD>". A day group is found by binary search over the groups' first rows. The daily-total
 * lines reuse the amount formatter and split its output at each "<BR>".
 */
#include "reporttable.h"

#include "usagerow.h"
#include "valueformat.h"

#include <QStringList>

#include <algorithm>

namespace bw {

namespace {

// GetKBMBGBString's lines without the line-break tags.
void appendAmountLines(QStringList &lines, qint64 kb)
{
    QString html;
    appendKBMBGBString(html, kb);
    for (const QStringView line : QStringView(html).split(u"<BR>"))
        lines.append(line.toString());
}

} // namespace

QStringView ReportTable::rawCell(qsizetype reportRow, int column) const
{
    const Row &r = row(reportRow);
    qsizetype at = r.start;
    for (int i = 0; i < column; ++i)
        at += r.length[size_t(i)] + 9; // "</TD><TD>"
    return QStringView(text).mid(at, r.length[size_t(column)]);
}

QString ReportTable::cellText(qsizetype reportRow, int column) const
{
    return unescapeCellText(rawCell(reportRow, column));
}

qsizetype ReportTable::dayOf(qsizetype reportRow) const
{
    const auto after = std::upper_bound(days.begin(), days.end(), reportRow,
                                        [](qsizetype r, const Day &d) { return r < d.firstRow; });
    // upper_bound returns the first group that starts after the row, so the group just before it
    // holds the row; this needs the groups' firstRow values to rise in report order.
    return qsizetype(after - days.begin()) - 1;
}

QStringView ReportTable::dayKey(qsizetype day) const
{
    return rawCell(days[size_t(day)].firstRow, 0).left(10);
}

QStringList ReportTable::dailyTotalLines(qsizetype day) const
{
    const Day &d = days[size_t(day)];
    QStringList lines{dayKey(day).toString()};
    if (planType == 1) {
        appendAmountLines(lines, d.total);
        lines.append(QStringLiteral("Charged"));
        appendAmountLines(lines, d.charged);
        lines.append(QStringLiteral("Free"));
        appendAmountLines(lines, d.free);
    } else {
        appendAmountLines(lines, planType == 2 ? d.free : d.total);
    }
    return lines;
}

} // namespace bw

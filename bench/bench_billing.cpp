// Figures of the billing logic: the summary and bill, the chart columns of a month, and the
// export of a busy month's report document (the parse of its detail table).
#include "chartfeed.h"
#include "plantable.h"
#include "reportexport.h"
#include "usagesummary.h"

#include <benchmark/benchmark.h>

using namespace bw;

namespace {

// A report document with `rows` usage rows in day groups of ten.
QString reportDocument(int rows)
{
    // The document opens with a one-cell table, then a second table holding a title cell spanning
    // 12 columns and a row of column headings; the usage rows follow these.
    QString doc =
        QStringLiteral("<!DOCTYPE html><html><body><table><tr><td>s</td></tr></table>"
                       "<table><tbody><tr><td colspan=\"12\">title</td></tr><tr>"
                       "<td>From</td><td>To</td><td>Upload (KB)</td><td>Download (KB)</td>"
                       "<td>Total (KB)</td><td>Charged Bandwidth</td><td>Daily Total</td>"
                       "</tr>");
    for (int i = 0; i < rows; ++i) {
        // Row i falls on day 1 + (i / 10) % 28, padded to two digits: i = 275 gives day 28 and i =
        // 280 wraps back to 01, so 10000 rows revisit the same 28 days.
        const QString day =
            QStringLiteral("%1-03-2009").arg(1 + (i / 10) % 28, 2, 10, QLatin1Char('0'));
        doc += QStringLiteral("<TR class=\"nonfree\" usagetype=\"nonfree\"><TD>") + day +
               QStringLiteral(" 10:00:00</TD><TD>") + day +
               QStringLiteral(" 11:00:00</TD><TD>1234</TD><TD>56789</TD><TD>58023</TD>"
                              "<TD>58023</TD>");
        // Only the first row of each group of ten carries the daily-total cell, and its rowspan of
        // 10 covers the other nine rows, which have six cells each.
        if (i % 10 == 0)
            doc += QStringLiteral("<TD rowspan=\"10\" class=\"dailytotal\"><B><u>") + day +
                   QStringLiteral("</u></B><BR>580230 KB<BR>566.63 MB</TD>");
        doc += QStringLiteral("</TR>");
    }
    return doc + QStringLiteral("</tbody></table><br></body></html>");
}

void BM_ExportUsageRows(benchmark::State &state)
{
    const QString doc = reportDocument(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(exportUsageRows(doc));
    // The size counts QString characters (UTF-16 units), not bytes of an encoded file.
    state.counters["doc_MB"] = double(doc.size()) / (1024 * 1024);
    // One item is one usage row, so the throughput reads as rows parsed per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportUsageRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CreateSummary(benchmark::State &state)
{
    SummaryInput in;
    // The first record of a fresh plan table is copied in; the dereference needs record(0) to
    // return a plan.
    in.plan = *PlanTable().record(0);
    in.lngTotalKB = 1258291;
    in.lngChargedKB = 1258291;
    in.dtLastSessionStart = dayCountOfDate(QDate(2009, 3, 20));
    in.today = QDate(2009, 3, 20);
    in.lngUsageToday = 20000;
    in.barWidth = 300;
    SummaryDisplay display;
    for (auto _ : state)
        display = CreateSummary(in, display).display;
    benchmark::DoNotOptimize(display);
}
BENCHMARK(BM_CreateSummary);

void BM_ChartColumnsOfAMonth(benchmark::State &state)
{
    QString days, nonFree = QStringLiteral("NonFree"), free = QStringLiteral("Free");
    for (int d = 1; d <= 31; ++d) {
        days += QStringLiteral("\t%1").arg(d, 2, 10, QLatin1Char('0'));
        nonFree += QStringLiteral("\t%1.25").arg(d * 3);
        free += QStringLiteral("\t%1.50").arg(d);
    }
    // Three CRLF-separated lines of tab-separated cells: days 01 to 31 then Avg, then NonFree and
    // Free with 31 values and an average each. Day 4 gives NonFree 12.25 and Free 4.50.
    const QString text = days + QStringLiteral("\tAvg\r\n") + nonFree +
                         QStringLiteral("\t48.25\r\n") + free + QStringLiteral("\t16.5");
    for (auto _ : state) {
        const QList<ChartColumn> columns = chartColumns(text);
        benchmark::DoNotOptimize(chartMaxY(columns));
    }
}
BENCHMARK(BM_ChartColumnsOfAMonth);

void BM_PlanList(benchmark::State &state)
{
    for (auto _ : state) {
        // The table is built inside the loop, so its construction is timed together with
        // listItems.
        PlanTable table;
        benchmark::DoNotOptimize(table.listItems());
    }
}
BENCHMARK(BM_PlanList);

} // namespace

BENCHMARK_MAIN();

#pragma once

#include "reportfields.h"
#include "reporttable.h"
#include "usagerow.h"

#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace bw {

struct ReportSums;

// What a report is built from: the row text, the plan type and the main window's display fields
// (the builder reads the exclusion flags, the row colours and the month key; the rest rides
// along so that one struct carries the options of a report).
struct ReportInput : MainDisplayFields
{
    QString mstrRows;
    // glngPlanType: 0 limited, 1 limited with night unlimited, 2 unlimited.
    qint32 glngPlanType = 0;
    // The scratch document is a copy of the whole row text; a caller that wrote it already
    // (GrabbingFinished) saves that copy on every rebuild.
    bool withScratchDocument = true;
    // Called now and then during a large build with how far it has got (0 to 100), so that a
    // window can show it and stay painted; may be empty.
    std::function<void(int percent)> progress;

    static ReportInput from(const MainDisplayFields &fields, const QString &rows, qint32 planType);
};

// What a build gives. When error is empty everything below is filled. When the build stopped
// at a bad row, error describes it and only scratchDocument and dtLastSessionStart (the rows
// read before the bad one) carry values: the caller keeps the document, sums and chart texts
// it had, as after an interrupted build.
struct ReportOutput
{
    // The template with the raw row text in place of "##row##" (empty when not asked for).
    QString scratchDocument;
    // The report document shown in the result window.
    QString finalDocument;
    qint64 lngTotalKB = 0;
    qint64 lngChargedKB = 0;
    // Latest From time among the usage rows, as days since 1899-12-30; 2000-01-01 00:00 when
    // no row is later.
    double dtLastSessionStart = 0.0;
    // Day value of the newest day group; -1 when there are no usage rows.
    qint64 lngUsageToday = -1;
    // Average megabytes per day ("0.00"); none when there are no day groups.
    std::optional<QString> averageCaption;
    QString mstrChartData;
    QString mstrChartDataAvg;
    // Empty when the build completed.
    QString error;

    qsizetype usageRowCount = 0;
    qsizetype dayCount = 0;
    // The rows and day groups for a view of the report (empty after an error).
    std::shared_ptr<const ReportTable> table;

    bool complete() const { return error.isEmpty(); }
    // Writes the fields the build reached into the windows' fields (all of them when complete,
    // dtLastSessionStart only after an error).
    void applyTo(ResultFields &result, MainDisplayFields &display) const;
};

// Turns a report's row text into the report document, its sums and the chart data texts.
// Needs no window: everything is built as text from the row text in a few linear passes.
class ReportBuilder final
{
public:
    ReportOutput build(const ReportInput &input);

    // The sums, latest start and usage per day of the rows, without building any document
    // (defined in reportsums.cpp).
    ReportSums sums(const QString &rows, qint32 planType);

    // The scratch document alone: the template with "##row##" replaced by the row text.
    static QString scratchDocument(const QString &rows);

    // 2000-01-01 00:00 as days since 1899-12-30.
    static constexpr double kNoSessionStart = 36526.0;

private:
    using UsageType = ReportTable::UsageType;
    using Row = ReportTable::Row;
    struct RowValues
    {
        qint64 total = 0;
        qint64 charged = 0;
        UsageType type = UsageType::NonFree;
    };
    static Row compact(QStringView text, const UsageRowView &view, const RowValues &values);
    QStringView cell0(const Row &row) const { return m_text.mid(row.start, row.length[0]); }

    bool readRows(const ReportInput &input, ReportOutput &out);
    // Dates, type and amounts of one row; the error's description when the row is bad.
    static QString readRow(const UsageRowView &row, bool nightPlan, RowValues &values, qint64 &from,
                           bool &fromRead);
    void writeFinalDocument(const ReportInput &input, ReportOutput &out, qint64 reportTotal);

    // Usage rows in text order (oldest first); the report shows them from the back.
    std::vector<Row> m_rows;
    QStringView m_text;
    qsizetype m_cellChars = 0;
    qsizetype m_dayCount = 0;
    QString m_dailyCell;
    // The document is written into this buffer, sized once for the rows and reused by the next
    // build once the caller has let go of the previous document: a large month then pays for
    // fresh pages once, not on every rebuild.
    QString m_document;
};

} // namespace bw

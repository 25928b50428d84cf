#include "reportdata.h"

namespace bw::cli {

namespace {

// The usage types of the report document's rows, in document order.
QList<QStringView> documentUsageTypes(QStringView document)
{
    static constexpr QStringView attribute = u"usagetype=\"";
    QList<QStringView> types;
    qsizetype pos = 0;
    while ((pos = document.indexOf(attribute, pos)) >= 0) {
        const qsizetype start = pos + attribute.size();
        const qsizetype end = document.indexOf(u'"', start);
        if (end < 0)
            break;
        // Only an attribute inside a row's start tag counts.
        const qsizetype tag = document.lastIndexOf(u'<', pos);
        if (tag >= 0 && document.mid(tag, 3).compare(u"<TR", Qt::CaseInsensitive) == 0)
            types.append(document.mid(start, end - start));
        pos = end + 1;
    }
    return types;
}

qint64 cellNumber(QStringView cell)
{
    bool ok = false;
    const qint64 value = cell.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

ChartSeries parseSeries(const QString &line, bool withAverage)
{
    ChartSeries series;
    QStringList fields = line.split(u'\t');
    series.name = fields.takeFirst();
    if (withAverage && !fields.isEmpty())
        series.average = fields.takeLast();
    series.values = fields;
    return series;
}

} // namespace

ReportData reportData(const ReportJob &job)
{
    ReportData data;
    const qint32 planType = job.planType;

    // The report lists the usage rows newest first: the reverse of the row text.
    data.records.reserve(qsizetype(job.cache.rows.size()));
    for (auto it = job.cache.rows.crbegin(); it != job.cache.rows.crend(); ++it) {
        if (!isUsageRowFrom(it->cells[0]))
            continue;
        ReportRecord record;
        record.row = &*it;
        record.total = cellNumber(it->cells[4]);
        record.charged = cellNumber(it->cells[5]);
        data.records.append(record);
    }
    const QList<QStringView> types = documentUsageTypes(job.output.finalDocument);
    if (types.size() != data.records.size())
        throw CliError(QStringLiteral("%1: the report document holds %2 classified rows for %3 "
                                      "usage records")
                           .arg(job.source.path)
                           .arg(types.size())
                           .arg(data.records.size()));
    for (qsizetype i = 0; i < types.size(); ++i)
        data.records[i].usageType = types[i];

    // Day groups: consecutive rows with the same date, as the daily-total cells span them.
    for (const ReportRecord &record : std::as_const(data.records)) {
        const QStringView date = record.row->cells[0].left(10);
        if (data.days.isEmpty() || data.days.last().date != date)
            data.days.append(ReportDay{date});
        ReportDay &day = data.days.last();
        ++day.records;
        day.total += record.total;
        if (planType == UnlimitedBandwidth) {
            day.free += record.total;
        } else {
            day.chargeable += record.charged;
            day.free += record.total - record.charged;
        }
    }
    for (ReportDay &day : data.days) {
        day.dayValue = planType == LimitedBandwidthNightUnlimited ? day.chargeable
                       : planType == UnlimitedBandwidth           ? day.free
                                                                  : day.total;
    }

    // The chart series as the chart data text with the average column carries them.
    const QStringList lines = job.output.mstrChartDataAvg.split(QStringLiteral("\r\n"));
    QStringList dayLine = lines.first().split(u'\t');
    dayLine.removeFirst(); // the line starts with a TAB
    if (!dayLine.isEmpty())
        dayLine.removeLast(); // "Avg"
    data.chartDays = dayLine;
    for (qsizetype i = 1; i < lines.size(); ++i)
        data.series.append(parseSeries(lines[i], true));
    return data;
}

} // namespace bw::cli

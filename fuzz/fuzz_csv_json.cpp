// The CSV and JSON writers, on the report of any cache: bandwatch-cli's "report --json -" gives
// valid JSON whose records and days are the report's, with every cell text as a reader sees it;
// the CSV export gives one line per detail row and never splits a record over two lines.
#include "cachefiles.h"
#include "cliapp.h"
#include "fuzzsupport.h"
#include "reportbuilder.h"
#include "reportexport.h"
#include "usagerow.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace bw;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    return 0;
}

namespace {

// The detail rows of the report document: the rows of its second table after the title and
// header rows.
qsizetype detailRows(const QString &document)
{
    const qsizetype first = document.indexOf(u"<table", 0, Qt::CaseInsensitive);
    const qsizetype second = document.indexOf(u"<table", first + 1, Qt::CaseInsensitive);
    if (first < 0 || second < 0)
        return -1;
    return QStringView(document).mid(second).count(u"<tr", Qt::CaseInsensitive) - 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString rows = fuzz::latin1(data, size);
    const qint32 plan = qint32(size % 3);

    // CSV, from the report document as Export writes it.
    MainDisplayFields display;
    display.mstrMonthKey = QStringLiteral("2009-03-unbilled");
    ReportBuilder builder;
    const ReportOutput report = builder.build(ReportInput::from(display, rows, plan));
    if (!report.complete())
        return 0;
    const std::optional<QString> csv = exportUsageRows(report.finalDocument);
    FUZZ_CHECK(csv.has_value(), QStringLiteral("no detail table"));
    const QStringList lines = csv->split(QStringLiteral("\r\n"));
    FUZZ_CHECK(lines.last().isEmpty(), QStringLiteral("the last line is not ended"));
    FUZZ_CHECK(lines.size() - 1 == detailRows(report.finalDocument),
               QStringLiteral("%1 lines for %2 rows")
                   .arg(lines.size() - 1)
                   .arg(detailRows(report.finalDocument)));
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'), line);

    // JSON, through the command itself.
    const QString path = fuzz::scratchFolder() + QStringLiteral("/2009-03-unbilled-fuzz.cache2");
    if (!SaveFileData(path, rows, true))
        return 0;
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status =
        cli::runCli({QStringLiteral("bandwatch-cli"), QStringLiteral("report"), path,
                     QStringLiteral("--no-settings"), QStringLiteral("--plan-type"),
                     QString::number(plan), QStringLiteral("--json"), QStringLiteral("-")},
                    out, err);
    if (status != 0) {
        FUZZ_CHECK(!err.data().isEmpty(), QStringLiteral("failed without a message"));
        return 0;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(out.data(), &parseError);
    FUZZ_CHECK(parseError.error == QJsonParseError::NoError && json.isObject(),
               parseError.errorString() + QStringLiteral(" at ") +
                   QString::number(parseError.offset));
    const QJsonObject root = json.object();
    const QJsonArray records = root.value(u"records").toArray();
    FUZZ_CHECK(
        records.size() == report.usageRowCount,
        QStringLiteral("%1 records, %2 usage rows").arg(records.size()).arg(report.usageRowCount));
    FUZZ_CHECK(root.value(u"days").toArray().size() == report.dayCount,
               QString::number(root.value(u"days").toArray().size()));

    // Each record's From and To are the usage rows' cells as a reader sees them, newest (last in
    // the row text) first, as the report lists them.
    const RowTextParse parsed = parseRowText(rows);
    qsizetype next = 0;
    for (auto it = parsed.rows.crbegin(); it != parsed.rows.crend(); ++it) {
        const UsageRow &row = *it;
        if (!isUsageRowFrom(row.cells[0]))
            continue;
        FUZZ_CHECK(next < records.size(), QStringLiteral("fewer records than usage rows"));
        const QJsonObject record = records.at(next++).toObject();
        FUZZ_CHECK(record.value(u"from").toString() == unescapeCellText(row.cells[0]) &&
                       record.value(u"to").toString() == unescapeCellText(row.cells[1]),
                   record.value(u"from").toString());
    }
    return 0;
}

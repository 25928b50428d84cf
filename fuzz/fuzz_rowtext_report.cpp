// The row-text parser and the report builder under the three plan types: no crash, no
// exception, the parser's rows written back read the same, and no cell text becomes markup in
// the report document.
#include "fuzzsupport.h"
#include "reportbuilder.h"
#include "reportexport.h"
#include "usagerow.h"

using namespace bw;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::latin1(data, size);

    // Parsing: rows read so far survive a malformed place; written back they read the same.
    const RowTextParse parsed = parseRowText(text);
    FUZZ_CHECK(parsed.ok == parsed.error.isEmpty(), parsed.error);
    QString written;
    for (const UsageRow &row : parsed.rows)
        appendRowText(written, row);
    const RowTextParse again = parseRowText(written);
    FUZZ_CHECK(again.ok && again.rows == parsed.rows, again.error);

    // Cell escaping is undone exactly, for any text (the input read as UTF-8 too, for
    // characters above U+00FF).
    for (const QString &cell :
         {text, QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))}) {
        const QString escaped = escapeCellText(cell);
        FUZZ_CHECK(unescapeCellText(escaped) == cell, escaped);
        for (const QChar c : escaped)
            FUZZ_CHECK(c.unicode() <= 0xFF && c != u'<' && c != u'>' && c != u'"', escaped);
    }

    // The report, under each plan type; the input's length picks the exclusions, so that the
    // fuzzer reaches every combination.
    MainDisplayFields display;
    display.mblnExcludeFree = size & 1;
    display.mblnExcludeNonFree = size & 2;
    display.mblnExcludeMixed = size & 4;
    display.mstrMonthKey = QStringLiteral("2009-03-unbilled");
    for (qint32 plan : {0, 1, 2}) {
        ReportBuilder builder;
        const ReportOutput out = builder.build(ReportInput::from(display, text, plan));
        if (!out.complete()) {
            FUZZ_CHECK(out.finalDocument.isEmpty(), out.error);
            continue;
        }
        FUZZ_CHECK(parsed.ok, QStringLiteral("a report from text that does not parse"));
        FUZZ_CHECK(out.usageRowCount <= parsed.rows.size(), QString::number(out.usageRowCount));
        const QString problem = fuzz::markupProblem(out.finalDocument);
        FUZZ_CHECK(problem.isEmpty(), problem);
        FUZZ_CHECK(documentMarkup(out.finalDocument).has_value(), out.finalDocument.left(500));
    }
    return 0;
}

/*
 * Exercises the report export helpers. exportUsageRows turns the detail rows of a report
 * document's second table into comma-separated lines ending in CRLF. withSaveExtension and
 * suggestedSaveName build the file names that a save or an export offers and writes to.
 * documentMarkup gives the document's markup without its document type. Fixtures are read as
 * Latin-1 and trimmed.
 */
#include "reportexport.h"
#include "testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace bw;

namespace {

// A missing fixture reads as an empty string, which the export tests then fail at their has_value
// check.
QString fixture(const char *name)
{
    QFile file(test::dataPath(QStringLiteral("billing/") + QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()).trimmed();
}

} // namespace

TEST(ReportExport, TwoDaysOfThreeAndTwoRowsGiveFiveLinesOfSixFields)
{
    // The fixture holds two days, one with three rows and one with two. The title and column
    // heading rows are left out, as the loop below checks.
    const std::optional<QString> text = exportUsageRows(fixture("report-two-days.html"));
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->endsWith(QStringLiteral("\r\n")));
    // chopped(2) drops the final CRLF first, so the split gives exactly the rows and no empty last
    // entry.
    const QStringList lines = text->chopped(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0],
              QStringLiteral("06-03-2009 21:00:00, 06-03-2009 22:00:00, 10, 90, 100, 100"));
    // Cell texts are trimmed; a comma inside a cell is written unchanged; references decoded.
    EXPECT_EQ(lines[1],
              QStringLiteral("06-03-2009 10:00:00, 06-03-2009 11:00:00, 20, 180, 200, 200"));
    EXPECT_EQ(lines[2],
              QStringLiteral("05-03-2009 23:00:00, 05-03-2009 23:30:00, 1,5, a & b, 400, 400"));
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("From")));
        EXPECT_FALSE(line.contains(QStringLiteral("KB")));
    }
}

TEST(ReportExport, LineBreakInsideACellDoesNotSplitTheRecord)
{
    // Found by fuzzing: character references for CR and LF in a hand-made cache's cell.
    const QString doc = QStringLiteral(
        "<html><body><table><tr><td>s</td></tr></table><table><tbody><tr><td>title</td></tr>"
        "<tr><td>From</td></tr><tr><td>01-03-2009 10:00:00</td><td>x</td><td>3&#13;5</td>"
        "<td>8&#10;8\r\n0</td><td>1<br>2</td><td>100</td></tr></tbody></table></body></html>");
    // Traced: "3&#13;5" becomes "3 5"; "8&#10;8\r\n0" becomes "8 8  0", with each CR and each LF
    // turned into one space; the <br> in "1<br>2" becomes one space. The first table, the title
    // row and the From row are skipped.
    EXPECT_EQ(exportUsageRows(doc),
              QStringLiteral("01-03-2009 10:00:00, x, 3 5, 8 8  0, 1 2, 100\r\n"));
}

TEST(ReportExport, NoSecondTableExportsNothing)
{
    // Without a second table there is nothing to export, and nullopt tells this apart from an
    // empty export.
    EXPECT_FALSE(exportUsageRows(QStringLiteral("<html><body><table><tr><td>x</td></tr></table>"
                                                "</body></html>"))
                     .has_value());
    EXPECT_FALSE(exportUsageRows(QString()).has_value());
}

TEST(ReportExport, ReportWithoutRowsExportsAnEmptyText)
{
    const QString doc = QStringLiteral(
        "<html><body><table><tr><td>s</td></tr></table><table><tbody><tr><td>title</td></tr>"
        "<tr><td>From</td><td>To</td></tr></tbody></table></body></html>");
    // A detail table with only its title and heading rows gives an empty text that is still
    // present.
    EXPECT_EQ(exportUsageRows(doc), QString());
}

TEST(ReportExport, SaveExtensionRule)
{
    struct Case
    {
        const char *chosen;
        const char *ext;
        const char *expected;
    };
    for (const Case &c : {
             // The cases agree with one rule: the extension is added only when "." + ext appears
             // nowhere in the name, in any letter case. So ".html" satisfies "htm", and both
             // ".csv.old" and the folder "my.csvfile" satisfy "csv". ".txt" gets ".htm" appended,
             // and an empty name stays empty.
             Case{"/tmp/usage", "csv", "/tmp/usage.csv"},
             Case{"/tmp/usage.csv", "csv", "/tmp/usage.csv"},
             Case{"/tmp/usage.CSV", "csv", "/tmp/usage.CSV"},
             Case{"/tmp/usage.csv.old", "csv", "/tmp/usage.csv.old"},
             Case{"/tmp/report.html", "htm", "/tmp/report.html"},
             Case{"/tmp/report.txt", "htm", "/tmp/report.txt.htm"},
             Case{"/tmp/my.csvfile/report", "csv", "/tmp/my.csvfile/report"},
             Case{"", "csv", ""},
         }) {
        EXPECT_EQ(withSaveExtension(QString::fromLatin1(c.chosen), QString::fromLatin1(c.ext)),
                  QString::fromLatin1(c.expected))
            << c.chosen;
    }
    // Everything from an embedded NUL onward is dropped before the rule runs, so "/tmp/a" gets
    // ".csv".
    EXPECT_EQ(withSaveExtension(QStringLiteral("/tmp/a") + QChar(u'\0') + QStringLiteral("junk"),
                                QStringLiteral("csv")),
              QStringLiteral("/tmp/a.csv"));
}

TEST(ReportExport, SuggestedNamesSayWhichMonthAndBill)
{
    struct Case
    {
        const char *monthKey;
        bool unbilled;
        const char *ext;
        const char *name;
    };
    // Names are "bandwatch-", then the key, then "-unbilled" or "-billed", then the extension. A
    // key already ending in its bill type keeps it, whatever the flag says. "/" and ":" become
    // "_", and an empty key leaves out both itself and its dash.
    const Case cases[] = {
        {"2009-03", true, "htm", "bandwatch-2009-03-unbilled.htm"},
        {"2009-03", false, "csv", "bandwatch-2009-03-billed.csv"},
        {"2009-03", true, "png", "bandwatch-2009-03-unbilled.png"},
        // A cache report's key names its bill type already.
        {"2009-02-billed", true, "htm", "bandwatch-2009-02-billed.htm"},
        {"2009-02-unbilled", false, "csv", "bandwatch-2009-02-unbilled.csv"},
        // Nothing that could leave the folder or break the name.
        {"20/09:03", true, "htm", "bandwatch-20_09_03-unbilled.htm"},
        {"", false, "png", "bandwatch-billed.png"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(suggestedSaveName(QString::fromLatin1(c.monthKey), c.unbilled,
                                    QString::fromLatin1(c.ext)),
                  QString::fromLatin1(c.name))
            << c.monthKey;
    }
}

TEST(ReportExport, MarkupLeavesTheDocumentTypeOut)
{
    const QString doc = fixture("report-two-days.html");
    const std::optional<QString> markup = documentMarkup(doc);
    ASSERT_TRUE(markup.has_value());
    // The markup begins at the html element, so what comes before it, the document type included,
    // is left out.
    EXPECT_TRUE(markup->startsWith(QStringLiteral("<html><head>")));
    EXPECT_TRUE(markup->endsWith(QStringLiteral("</body></html>")));
    EXPECT_FALSE(markup->contains(QStringLiteral("DOCTYPE")));
    // A document without an html element gives no markup.
    EXPECT_FALSE(documentMarkup(QStringLiteral("<p>no root</p>")).has_value());
}

/*
 * Checks the usage-row text format from both ends. rowText and appendRowText write each row as one
 * TR of six TD cells, and parseRowText reads such text back into UsageRow values with an ok flag
 * and an error that names the row. isUsageRowFrom tests the start of a From cell, and
 * escapeCellText and unescapeCellText turn cell text into HTML references and back. Most checks
 * compare whole rows, so UsageRow's equality carries them.
 */
#include "usagerow.h"

#include <gtest/gtest.h>

using namespace bw;

namespace {

// The six strings become the row's cells in the order given, each read as UTF-8.
UsageRow row(const char *from, const char *to, const char *up, const char *down, const char *total,
             const char *charged)
{
    return UsageRow{{QString::fromUtf8(from), QString::fromUtf8(to), QString::fromUtf8(up),
                     QString::fromUtf8(down), QString::fromUtf8(total),
                     QString::fromUtf8(charged)}};
}

} // namespace

TEST(UsageRow, RowTextHasSixCellsAndNoSeparators)
{
    const UsageRow r = row("05-03-2008 10:22:11", "05-03-2008 11:00:00", "1", "2", "3", "3");
    EXPECT_EQ(rowText(r), QStringLiteral("<TR><TD>05-03-2008 10:22:11</TD><TD>05-03-2008 "
                                         "11:00:00</TD><TD>1</TD><TD>2</TD><TD>3</TD><TD>3</TD>"
                                         "</TR>"));
    // Appending twice must equal two rowText results joined directly, so appendRowText puts
    // nothing between rows, not even a line break.
    QString two;
    appendRowText(two, r);
    appendRowText(two, r);
    EXPECT_EQ(two, rowText(r) + rowText(r));
}

TEST(UsageRow, ParseGivesBackWhatWasWritten)
{
    // The second row has six empty cells and the third holds entity text; parsing gives cell text
    // back exactly as written, so &amp; and the like stay as they are.
    const QList<UsageRow> rows = {
        row("05-03-2008 10:22:11", "05-03-2008 11:00:00", "1", "2", "3", "3"),
        row("", "", "", "", "", ""),
        row("Total", "x", "a &amp; b", "&lt;i&gt;", "&quot;", "9"),
    };
    QString text;
    for (const UsageRow &r : rows)
        appendRowText(text, r);
    const RowTextParse parsed = parseRowText(text);
    ASSERT_TRUE(parsed.ok) << parsed.error.toStdString();
    EXPECT_TRUE(parsed.error.isEmpty());
    EXPECT_EQ(parsed.rows, rows);

    // Empty input is a valid document with no rows, not an error.
    const RowTextParse empty = parseRowText(QString());
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.rows.isEmpty());
}

TEST(UsageRow, ParseToleratesTagCaseAndBlanksBetweenRows)
{
    // Tag names match in any case, and spaces and CR/LF between rows are skipped.
    const RowTextParse parsed =
        parseRowText(u"<tr><td>a</td><Td>b</tD><TD>c</TD><TD>d</TD><TD>e</TD><TD>f</TD></tr>\r\n  "
                     u"<TR><TD>1</TD><TD>2</TD><TD>3</TD><TD>4</TD><TD>5</TD><TD>6</TD></TR>\n");
    ASSERT_TRUE(parsed.ok) << parsed.error.toStdString();
    ASSERT_EQ(parsed.rows.size(), 2);
    EXPECT_EQ(parsed.rows[0], row("a", "b", "c", "d", "e", "f"));
    EXPECT_EQ(parsed.rows[1], row("1", "2", "3", "4", "5", "6"));
}

TEST(UsageRow, DamagedRowTextKeepsRowsBeforeTheDamageAndSaysWhere)
{
    const QString good = rowText(row("1", "2", "3", "4", "5", "6"));
    struct Case
    {
        const char *name;
        QString text;
    };
    // Each case is one good row followed by a damaged second row: five or seven cells, a copy
    // missing its last seven characters (it ends inside the sixth cell's closing tag), control
    // bytes and text, or a cell never closed. The parse must fail yet keep the first row, and the
    // error must name row 2.
    const Case cases[] = {
        {"five cells", good + u"<TR><TD>1</TD><TD>2</TD><TD>3</TD><TD>4</TD><TD>5</TD></TR>"},
        {"seven cells",
         good + u"<TR><TD>1</TD><TD>2</TD><TD>3</TD><TD>4</TD><TD>5</TD><TD>6</TD><TD>7</TD></TR>"},
        {"cut off", good + good.left(good.size() - 7)},
        {"garbage", good + u"\x01\x02garbage"},
        {"unclosed cell", good + u"<TR><TD>1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RowTextParse parsed = parseRowText(c.text);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.rows.size(), 1);
        EXPECT_TRUE(parsed.error.contains(u"row 2")) << parsed.error.toStdString();
    }
}

TEST(UsageRow, UsageRowPattern)
{
    struct Case
    {
        const char16_t *from;
        bool usage;
    };
    // A From cell counts as a usage row when it starts with dd-dd-dddd in ASCII digits; the values
    // are not range-checked (99-99-9999 passes) and anything may follow, while a one-digit day,
    // slashes or a three-digit year are refused.
    const Case cases[] = {
        {u"05-03-2008 10:22:11", true},
        {u"05-03-2008", true},
        {u"99-99-9999anything", true},
        {u"", false},
        {u"From", false},
        {u"5-03-2008 10:22:11", false},
        {u"05/03/2008 10:22:11", false},
        {u"05-03-208 10:22:11", false},
        {u"05-03-200", false},
        {u"a5-03-2008", false},
        {u"\u0665\u0665-03-2008", false}, // non-ASCII digits are not digits here
    };
    for (const Case &c : cases)
        EXPECT_EQ(isUsageRowFrom(QStringView(c.from)), c.usage)
            << QString::fromUtf16(c.from).toStdString();
}

TEST(UsageRow, EscapeCellText)
{
    struct Case
    {
        const char16_t *in;
        const char16_t *out;
    };
    // Only &, <, > and the double quote become named references; characters up to U+00FF stay as
    // they are and anything above becomes one decimal reference, so U+0141 gives &#321;. An
    // existing &amp; is escaped again.
    const Case cases[] = {
        {u"05-03-2008 10:22:11", u"05-03-2008 10:22:11"},
        {u"1234", u"1234"},
        {u"", u""},
        {u"a & b", u"a &amp; b"},
        {u"<script>alert(\"x\")</script>", u"&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
        {u"&amp;", u"&amp;amp;"},
        {u"caf\u00e9", u"caf\u00e9"}, // Latin-1 stays as it is
        {u"\u0141\u00f3d\u017a", u"&#321;\u00f3d&#378;"},
        {u"\U0001F600", u"&#128512;"}, // one reference for a surrogate pair
    };
    for (const Case &c : cases)
        EXPECT_EQ(escapeCellText(QStringView(c.in)), QString::fromUtf16(c.out));
}

TEST(UsageRow, UnescapeGivesBackTheText)
{
    // Each text, including a character outside the BMP, must come back unchanged from escape
    // followed by unescape.
    for (const char16_t *text : {u"", u"05-03-2008 10:22:11", u"a & b <c> \"d\"", u"&amp;",
                                 u"\u0141\u00f3d\u017a \U0001F600"}) {
        const QString original = QString::fromUtf16(text);
        EXPECT_EQ(unescapeCellText(escapeCellText(original)), original);
    }
    // Other ampersand sequences are left as they stand.
    EXPECT_EQ(unescapeCellText(u"&nbsp; & &#; &#xZZ; &#99999999;"),
              u"&nbsp; & &#; &#xZZ; &#99999999;");
    // Decimal references and the named ones that escapeCellText writes are decoded, so &#65; gives
    // A.
    EXPECT_EQ(unescapeCellText(u"&#65;&lt;"), u"A<");
}

/*
 * Unit tests for NumberBoxRules, the rules of a numeric edit box that keep its text within a count
 * of integer and decimal digits and a value range. A helper builds rules from the two sizes and a
 * minimum, with the maximum set to the largest value those sizes allow. One table drives the
 * per-key filter through keyPress, and further tests cover Enter handling, correctText on typed or
 * pasted text, the limits, mask and formatting, and the static parsing of a leading number.
 */
#include "numberboxrules.h"

#include <gtest/gtest.h>

using bw::NumberBoxRules;
using Action = NumberBoxRules::KeyAction;

namespace {

// Builds rules whose MaximumValue is largest(), e.g. 99999.99 for sizes 5 and 2; the default
// minimum of 0 is what makes the minus key a Discard in the key table.
NumberBoxRules rules(int integerSize, int decimalSize, double minimum = 0)
{
    NumberBoxRules r;
    r.IntegerSize = integerSize;
    r.DecimalSize = decimalSize;
    r.MinimumValue = minimum;
    r.MaximumValue = r.largest();
    return r;
}

// One row of the key table: the box's sizes and minimum, its text, cursor and selection, the key
// pressed, the action expected, and for ReplaceText the text the box should then hold.
struct KeyCase
{
    const char *what;
    int integerSize;
    int decimalSize;
    double minimum;
    const char *text;
    int cursor;
    int selectionStart;
    int selectionLength;
    char16_t key;
    Action action;
    // Left empty and never checked for any action other than ReplaceText.
    const char *replacement = "";
};

// The digits after the cursor become decimals when a point is typed: with 12345 and room for 2
// decimals, a point at cursor 3 leaves 45 and is inserted, while at cursor 2 it would leave 345
// and is discarded. A selection is removed before counting, so a key typed over the whole text is
// judged against what remains. The last three rows send the control codes 8 and 22 and a null
// character.
const KeyCase kKeys[] = {
    {"point with no decimals", 5, 0, 0, "12", 2, 0, 0, '.', Action::Discard},
    {"point in an empty box", 5, 2, 0, "", 0, 0, 0, '.', Action::ReplaceText, "0."},
    {"point after a lone minus keeps it", 5, 2, -10, "-", 1, 0, 0, '.', Action::ReplaceText, "-0."},
    {"point over the whole text", 5, 2, 0, "12.50", 5, 0, 5, '.', Action::ReplaceText, "0."},
    {"point replacing a selected point", 5, 2, 0, "1.5", 2, 1, 1, '.', Action::Insert},
    {"second point", 5, 2, 0, "1.5", 3, 0, 0, '.', Action::Discard},
    {"point after five integer digits", 5, 2, 0, "12345", 5, 0, 0, '.', Action::Insert},
    {"point leaving too many decimals", 5, 2, 0, "12345", 2, 0, 0, '.', Action::Discard},
    {"point leaving two decimals", 5, 2, 0, "12345", 3, 0, 0, '.', Action::Insert},
    {"minus when the minimum is 0", 5, 2, 0, "", 0, 0, 0, '-', Action::Discard},
    {"minus at the start", 5, 2, -10, "", 0, 0, 0, '-', Action::Insert},
    {"minus before digits", 5, 2, -10, "5", 0, 0, 0, '-', Action::Insert},
    {"minus after the start", 5, 2, -10, "5", 1, 0, 0, '-', Action::Discard},
    {"second minus", 5, 2, -10, "-5", 0, 0, 0, '-', Action::Discard},
    {"minus over a selection from the start", 5, 2, -10, "5.00", 4, 0, 4, '-', Action::Insert},
    {"digit with room", 5, 2, 0, "1234", 4, 0, 0, '7', Action::Insert},
    {"sixth integer digit", 5, 2, 0, "12345", 5, 0, 0, '6', Action::Discard},
    {"sixth integer digit before the point", 5, 2, 0, "12345.5", 2, 0, 0, '6', Action::Discard},
    {"minus is not an integer digit", 5, 2, -99999, "-1234", 5, 0, 0, '5', Action::Insert},
    {"third decimal", 5, 2, 0, "1.25", 4, 0, 0, '3', Action::Discard},
    {"second decimal", 5, 2, 0, "1.2", 3, 0, 0, '3', Action::Insert},
    {"digit over a selection skips the count", 5, 2, 0, "12345", 5, 0, 5, '6', Action::Insert},
    {"digit before a minus", 5, 2, -10, "-5", 0, 0, 0, '3', Action::Discard},
    {"blank", 5, 2, 0, "12", 2, 0, 0, ' ', Action::Discard},
    {"letter", 5, 2, 0, "12", 2, 0, 0, 'e', Action::Discard},
    {"comma", 5, 2, 0, "12", 2, 0, 0, ',', Action::Discard},
    {"backspace", 5, 2, 0, "12", 2, 0, 0, 8, Action::Pass},
    {"paste shortcut", 5, 2, 0, "12", 2, 0, 0, 22, Action::Pass},
    {"dropped by the handler", 5, 2, 0, "12", 2, 0, 0, 0, Action::Discard},
};

} // namespace

TEST(NumberBoxRules, KeyFilter)
{
    for (const KeyCase &c : kKeys) {
        // Names the failing row in the gtest output, since every row runs inside one test.
        SCOPED_TRACE(c.what);
        const NumberBoxRules r = rules(c.integerSize, c.decimalSize, c.minimum);
        NumberBoxRules::EditState s;
        s.text = QString::fromLatin1(c.text);
        s.cursor = c.cursor;
        s.selectionStart = c.selectionStart;
        s.selectionLength = c.selectionLength;
        const auto result = r.keyPress(s, QChar(c.key));
        EXPECT_EQ(int(result.action), int(c.action));
        // The replacement text only has meaning when the box's whole text is swapped, so it is
        // compared just for those rows.
        if (c.action == Action::ReplaceText) {
            EXPECT_EQ(result.text, QString::fromLatin1(c.replacement));
        }
    }
}

TEST(NumberBoxRules, EnterMovesTheFocusOnlyWhenEnabled)
{
    NumberBoxRules r;
    const NumberBoxRules::EditState s{QStringLiteral("1"), 1, 0, 0};
    // A default NumberBoxRules turns carriage return (13) into MoveFocus; clearing EnableEnterKey
    // makes the same key a Discard.
    EXPECT_EQ(r.keyPress(s, QChar(13)).action, Action::MoveFocus);
    r.EnableEnterKey = false;
    EXPECT_EQ(r.keyPress(s, QChar(13)).action, Action::Discard);
}

TEST(NumberBoxRules, ChangedTextIsTrimmedToTheSizesAndTheMaximum)
{
    struct Case
    {
        const char *in;
        const char *out;
        bool invalid;
    };
    // The sizes alone allow -99999.99 to 99999.99; the range is then narrowed to -10..500, so the
    // cases show digits cut by the sizes first and the maximum applied after.
    NumberBoxRules r = rules(5, 2, -99999.99);
    r.MaximumValue = 500;
    r.MinimumValue = -10;
    // Text above the maximum becomes the maximum formatted with two decimals, while text below the
    // minimum is kept and only flagged by invalidRange. Anything that is not a plain number, such
    // as 1e5 or 1,000, becomes empty, and surrounding whitespace is trimmed.
    const Case cases[] = {
        {"", "", false},
        {"-", "-", false},
        {"123.45", "123.45", false},
        {"654321.789", "500.00", false}, // cut to 65432.78, then above the maximum
        {"-123456.789", "-12345.78", true},
        {"-12", "-12", true}, // below the minimum: reported, not corrected
        {"abc", "", false},
        {"1e5", "", false},
        {"1,000", "", false},
        {" 42\n", "42", false},
        {"600", "500.00", false},
        {"500", "500", false},
        {"12.", "12.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        const auto corrected = r.correctText(QString::fromLatin1(c.in));
        EXPECT_EQ(corrected.text, QString::fromLatin1(c.out));
        // changed is expected exactly when the output differs from the input, so 500 staying 500
        // reports no change.
        EXPECT_EQ(corrected.changed, qstrcmp(c.in, c.out) != 0);
        EXPECT_EQ(corrected.invalidRange, c.invalid);
    }
}

TEST(NumberBoxRules, PastedDigitsBeyondTheSizesAreCutFromTheEnd)
{
    const NumberBoxRules r = rules(5, 2);
    EXPECT_EQ(r.correctText(QStringLiteral("123456.789")).text, QStringLiteral("12345.78"));
    // With no decimals allowed, the digits after the point are cut but the point itself stays.
    EXPECT_EQ(rules(5, 0).correctText(QStringLiteral("12.5")).text, QStringLiteral("12."));
}

TEST(NumberBoxRules, LimitsMaskAndFormat)
{
    // largest() is nines in every place, 5 integer and 2 decimal digits giving 99999.99, and
    // smallest() is its negation.
    EXPECT_DOUBLE_EQ(rules(5, 2).largest(), 99999.99);
    EXPECT_DOUBLE_EQ(rules(5, 2).smallest(), -99999.99);
    EXPECT_DOUBLE_EQ(rules(1, 0).largest(), 9);
    EXPECT_DOUBLE_EQ(rules(10, 0).largest(), 9999999999.0);
    EXPECT_EQ(rules(5, 2).mask(), QStringLiteral("0.00"));
    EXPECT_EQ(rules(5, 0).mask(), QStringLiteral("0"));
    EXPECT_EQ(rules(5, 2).format(0), QStringLiteral("0.00"));
    // -0.001 rounds to zero at two decimals and is written without a sign.
    EXPECT_EQ(rules(5, 2).format(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(rules(5, 2).format(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(rules(5, 0).format(1024), QStringLiteral("1024"));
    EXPECT_EQ(rules(1, 2).format(0.2), QStringLiteral("0.20"));
    // textOnLeave turns an empty box or a lone minus into a formatted zero, and pads a trailing
    // point with zeros up to the decimal size.
    EXPECT_EQ(rules(5, 2).textOnLeave(QString()), QStringLiteral("0.00"));
    EXPECT_EQ(rules(5, 2).textOnLeave(QStringLiteral("-")), QStringLiteral("0.00"));
    EXPECT_EQ(rules(5, 2).textOnLeave(QStringLiteral("7.")), QStringLiteral("7.00"));
}

TEST(NumberBoxRules, ValueIsTheLeadingNumber)
{
    // valueOf reads the number at the start of the text and yields 0 when there is none; isNumeric
    // accepts a point at either end of the digits but rejects a lone minus or a second point.
    EXPECT_EQ(NumberBoxRules::valueOf(u""), 0);
    EXPECT_EQ(NumberBoxRules::valueOf(u"-"), 0);
    EXPECT_EQ(NumberBoxRules::valueOf(u"."), 0);
    EXPECT_EQ(NumberBoxRules::valueOf(u"12.5x"), 12.5);
    EXPECT_EQ(NumberBoxRules::valueOf(u"-.5"), -0.5);
    EXPECT_EQ(NumberBoxRules::valueOf(u"0.20"), 0.2);
    EXPECT_FALSE(NumberBoxRules::isNumeric(u"-"));
    EXPECT_FALSE(NumberBoxRules::isNumeric(u"1.2.3"));
    EXPECT_TRUE(NumberBoxRules::isNumeric(u"5."));
    EXPECT_TRUE(NumberBoxRules::isNumeric(u".5"));
}

/*
 * Tests neb, a number box around an inner QLineEdit named txtNeb that filters typing and pasting
 * to IntegerSize digits before the point and DecimalSize after it, replaces values above the
 * maximum and flags values below the minimum through InvalidRange. Refused property writes show a
 * critical "Invalid property value" message, which the test recorder captures and SetUp clears,
 * and keep the old value. Focus and key events are sent to txtNeb directly; other tests cover
 * event order, Enter moving the focus, the saved-form round trip and PropertyChanged names.
 */
#include "neb.h"
#include "propertybag.h"
#include "testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using bw::neb;

namespace {

class NebTest : public ::testing::Test
{
protected:
    void SetUp() override { bw::test::recorder().clear(); }

    // An empty box, ready to type into.
    static void clear(neb &box)
    {
        // Works on txtNeb directly, so typing starts from an empty text with the caret at 0.
        box.txtNeb()->clear();
        box.txtNeb()->setCursorPosition(0);
    }
    static void leave(neb &box)
    {
        // Focus events go straight to txtNeb, so no window has to be shown or active.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box.txtNeb(), &out);
    }
    static void enter(neb &box)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box.txtNeb(), &in);
    }
    static void expectRefused(const char *what)
    {
        auto &rec = bw::test::recorder();
        // Each refused write must show exactly one message; clearing the recorder lets the next
        // check start from zero.
        ASSERT_EQ(rec.messages().size(), 1) << what;
        EXPECT_EQ(rec.last().text, QStringLiteral("Invalid property value")) << what;
        EXPECT_EQ(rec.last().title, QStringLiteral("NumberBox")) << what;
        EXPECT_EQ(rec.last().icon, bw::MsgIcon::Critical) << what;
        rec.clear();
    }
};

} // namespace

TEST_F(NebTest, NewBoxShowsZeroInTheMask)
{
    neb box;
    EXPECT_EQ(box.text(), QStringLiteral("0.00"));
    EXPECT_EQ(box.Value(), 0);
    EXPECT_EQ(box.MaximumValue(), 99999.99);
    EXPECT_FALSE(box.InvalidRange());
    EXPECT_EQ(box.txtNeb()->objectName(), QStringLiteral("txtNeb"));
}

TEST_F(NebTest, TypingIsFiltered)
{
    struct Case
    {
        int integerSize;
        int decimalSize;
        double minimum;
        const char *typed;
        const char *shown;
    };
    // In the last rows a seven-digit entry keeps the first five, decimals stop at two, letters and
    // spaces are dropped, and IntegerSize 1 still allows "0.2".
    const Case cases[] = {
        {5, 2, 0, ".", "0."},    // a point in an empty box brings its zero
        {5, 2, 0, ".5", "0.5"},  //
        {5, 0, 0, "1.5", "15"},  // no decimals: the point does nothing
        {5, 2, 0, "-5", "5"},    // minimum 0: no minus
        {5, 2, -10, "-5", "-5"}, //
        {5, 2, -10, "5-", "5"},  // minus only at the start
        {5, 2, 0, "1234567", "12345"}, {5, 2, 0, "12345.678", "12345.67"},
        {5, 2, 0, "1a b2", "12"},      {1, 2, 0, "0.2", "0.2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        neb box;
        box.setIntegerSize(c.integerSize);
        box.setDecimalSize(c.decimalSize);
        box.setMinimumValue(c.minimum);
        clear(box);
        QTest::keyClicks(box.txtNeb(), QString::fromLatin1(c.typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.shown));
    }
    // Filtered keys are dropped silently; no message is shown.
    EXPECT_TRUE(bw::test::recorder().isEmpty());
}

TEST_F(NebTest, PointInAnEmptyBoxLeavesTheCaretAtTheEnd)
{
    neb box;
    clear(box);
    QTest::keyClick(box.txtNeb(), Qt::Key_Period, Qt::NoModifier);
    EXPECT_EQ(box.text(), QStringLiteral("0."));
    // The caret lands after the inserted "0.", at 2.
    EXPECT_EQ(box.txtNeb()->cursorPosition(), 2);
}

TEST_F(NebTest, PastedTextIsTrimmedToTheSizes)
{
    neb box;
    clear(box);
    QApplication::clipboard()->setText(QStringLiteral("123456.789"));
    QTest::keyClick(box.txtNeb(), Qt::Key_V, Qt::ControlModifier);
    // "123456.789" keeps five integer digits and two decimals, "12345.78", with the caret at its
    // end, 8.
    EXPECT_EQ(box.text(), QStringLiteral("12345.78"));
    EXPECT_EQ(box.txtNeb()->cursorPosition(), 8);

    clear(box);
    QApplication::clipboard()->setText(QStringLiteral("not a number"));
    QTest::keyClick(box.txtNeb(), Qt::Key_V, Qt::ControlModifier);
    // Text with no digits pastes as nothing.
    EXPECT_EQ(box.text(), QString());
}

TEST_F(NebTest, ValueAboveTheMaximumIsReplacedAtOnce)
{
    neb box;
    box.setMaximumValue(500);
    clear(box);
    QTest::keyClicks(box.txtNeb(), QStringLiteral("60"));
    EXPECT_EQ(box.text(), QStringLiteral("60"));
    QTest::keyClicks(box.txtNeb(), QStringLiteral("0"));
    // The third digit makes 600, above the maximum 500, so the text becomes the maximum in full
    // format, caret at 6, and no range flag is set.
    EXPECT_EQ(box.text(), QStringLiteral("500.00"));
    EXPECT_EQ(box.txtNeb()->cursorPosition(), 6);
    EXPECT_FALSE(box.InvalidRange());
}

TEST_F(NebTest, ValueBelowTheMinimumIsReportedNotCorrected)
{
    neb box;
    box.setMinimumValue(10);
    clear(box);
    QTest::keyClicks(box.txtNeb(), QStringLiteral("5"));
    // 5 is below 10 and flagged but left as typed; making it 50 clears the flag.
    EXPECT_TRUE(box.InvalidRange());
    QTest::keyClicks(box.txtNeb(), QStringLiteral("0"));
    EXPECT_FALSE(box.InvalidRange());
    box.setMinimumValue(60); // a new limit is applied to the current value
    EXPECT_TRUE(box.InvalidRange());
}

TEST_F(NebTest, FocusSelectsAllAndLeavingReformats)
{
    neb box;
    box.setValue(12.5);
    enter(box);
    // Focus-in selects the whole formatted text.
    EXPECT_EQ(box.txtNeb()->selectedText(), QStringLiteral("12.50"));
    // Typing over the selection replaces it.
    QTest::keyClicks(box.txtNeb(), QStringLiteral("7"));
    EXPECT_EQ(box.text(), QStringLiteral("7"));
    leave(box);
    EXPECT_EQ(box.text(), QStringLiteral("7.00"));

    clear(box);
    leave(box);
    // Leaving an empty box writes zero with DecimalSize places: "0.00", or "0" when DecimalSize is
    // 0.
    EXPECT_EQ(box.text(), QStringLiteral("0.00"));
    box.setDecimalSize(0);
    clear(box);
    leave(box);
    EXPECT_EQ(box.text(), QStringLiteral("0"));
}

TEST_F(NebTest, RejectedPropertyValuesShowTheBoxAndKeepTheOldValue)
{
    neb box;
    // IntegerSize 13, 0 and -1 are refused, while 12, 10, 6, 2 and 1 are accepted elsewhere.
    for (int bad : {13, 0, -1}) {
        box.setIntegerSize(bad);
        expectRefused("IntegerSize");
        EXPECT_EQ(box.IntegerSize(), 5);
    }
    for (int bad : {10, -1}) {
        box.setDecimalSize(bad);
        expectRefused("DecimalSize");
        EXPECT_EQ(box.DecimalSize(), 2);
    }
    // With the default IntegerSize 5, 100000 cannot be held, so both limits are refused.
    box.setMaximumValue(100000);
    expectRefused("MaximumValue");
    EXPECT_EQ(box.MaximumValue(), 99999.99);
    box.setMinimumValue(-100000);
    expectRefused("MinimumValue");
    EXPECT_EQ(box.MinimumValue(), 0);

    // In range: no message.
    box.setIntegerSize(12);
    box.setMinimumValue(-5);
    EXPECT_TRUE(bw::test::recorder().isEmpty());
}

TEST_F(NebTest, SmallerSizesBringTheLimitsWithinThemWithoutComplaint)
{
    neb box;
    box.setMinimumValue(-99999.99);
    // Shrinking IntegerSize to 2 pulls both limits in to ±99.99, and DecimalSize 0 then to ±99,
    // without any message.
    box.setIntegerSize(2);
    EXPECT_EQ(box.MaximumValue(), 99.99);
    EXPECT_EQ(box.MinimumValue(), -99.99);
    box.setDecimalSize(0);
    EXPECT_EQ(box.MaximumValue(), 99);
    EXPECT_EQ(box.MinimumValue(), -99);
    EXPECT_TRUE(bw::test::recorder().isEmpty());
}

TEST_F(NebTest, DecimalSizeReformatsTheText)
{
    neb box;
    box.setValue(12.26);
    box.setDecimalSize(1);
    // 12.26 rounds to 12.3 at one decimal; widening to three pads the rounded 12.3, giving 12.300
    // rather than 12.260.
    EXPECT_EQ(box.text(), QStringLiteral("12.3"));
    box.setDecimalSize(3);
    EXPECT_EQ(box.text(), QStringLiteral("12.300"));
}

TEST_F(NebTest, EnterMovesTheFocusOnlyWhenEnabled)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new neb;
    auto *next = new QLineEdit;
    layout->addWidget(box);
    layout->addWidget(next);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Enter reformats the text in both passes; the focus moves to next only when enabled.
    for (bool enabled : {false, true}) {
        box->setEnableEnterKey(enabled);
        box->setValue(3);
        // Focus given to neb lands on txtNeb, as the assertion checks.
        box->setFocus();
        ASSERT_TRUE(box->txtNeb()->hasFocus());
        QTest::keyClick(box->txtNeb(), Qt::Key_Return);
        EXPECT_EQ(box->text(), QStringLiteral("3.00"));
        EXPECT_EQ(next->hasFocus(), enabled);
    }
}

TEST_F(NebTest, EventsComeInOrderAndKeyPressMayChangeTheKey)
{
    neb box;
    clear(box);
    QStringList events;
    QObject::connect(&box, &neb::KeyDown, [&](int, int) { events << QStringLiteral("KeyDown"); });
    // KeyPress takes the key by reference: x is rewritten to 7 before insertion, and 0 swallows
    // the key.
    QObject::connect(&box, &neb::KeyPress, [&](int &key) {
        events << QStringLiteral("KeyPress");
        if (key == 'x')
            key = '7';
        else if (key == 'q')
            key = 0;
    });
    QObject::connect(&box, &neb::KeyUp, [&](int, int) { events << QStringLiteral("KeyUp"); });
    QObject::connect(&box, &neb::Change, [&] { events << QStringLiteral("Change"); });

    QTest::keyClick(box.txtNeb(), Qt::Key_X, Qt::NoModifier);
    // One keystroke gives KeyDown, KeyPress, Change, then KeyUp.
    EXPECT_EQ(events, (QStringList{QStringLiteral("KeyDown"), QStringLiteral("KeyPress"),
                                   QStringLiteral("Change"), QStringLiteral("KeyUp")}));
    EXPECT_EQ(box.text(), QStringLiteral("7"));
    QTest::keyClick(box.txtNeb(), Qt::Key_Q, Qt::NoModifier);
    EXPECT_EQ(box.text(), QStringLiteral("7"));
}

TEST_F(NebTest, DeleteAndArrowKeysStillEdit)
{
    neb box;
    box.setValue(123);
    box.txtNeb()->setCursorPosition(0);
    // Delete at the start removes the 1 and leaves the rest unformatted; Backspace at the end then
    // drops the last zero.
    QTest::keyClick(box.txtNeb(), Qt::Key_Delete);
    EXPECT_EQ(box.text(), QStringLiteral("23.00"));
    QTest::keyClick(box.txtNeb(), Qt::Key_End);
    QTest::keyClick(box.txtNeb(), Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("23.0"));
}

TEST_F(NebTest, SavedFormRoundTrips)
{
    neb a;
    a.setIntegerSize(10);
    a.setDecimalSize(0);
    a.setValue(1024);
    a.setMinimumValue(1);
    a.setEnableEnterKey(false);
    a.setToolTip(QStringLiteral("Free bandwidth limit"));
    bw::PropertyBag bag;
    a.WriteProperties(bag);
    // Keys are saved in lowercase, integersize first.
    EXPECT_EQ(bag.keys().first(), QStringLiteral("integersize"));

    neb b;
    b.ReadProperties(bag);
    EXPECT_EQ(b.IntegerSize(), 10);
    EXPECT_EQ(b.DecimalSize(), 0);
    EXPECT_EQ(b.text(), QStringLiteral("1024"));
    EXPECT_EQ(b.MinimumValue(), 1);
    // a never set MaximumValue, so its maximum follows from its sizes, and b must end with the
    // same one.
    EXPECT_EQ(b.MaximumValue(), a.MaximumValue());
    EXPECT_FALSE(b.EnableEnterKey());
    EXPECT_EQ(b.toolTip(), QStringLiteral("Free bandwidth limit"));

    // An empty saved form gives a new box's values.
    neb c;
    // An empty bag gives a new box's values, with no message.
    c.ReadProperties(bw::PropertyBag());
    EXPECT_EQ(c.IntegerSize(), 5);
    EXPECT_EQ(c.text(), QStringLiteral("0.00"));
    EXPECT_EQ(c.MaximumValue(), 99999.99);
    EXPECT_TRUE(c.EnableEnterKey());
    EXPECT_TRUE(bw::test::recorder().isEmpty());
}

TEST_F(NebTest, AcceptedWritesAreMarkedForTheSavedForm)
{
    neb box;
    QStringList marks;
    QObject::connect(&box, &neb::PropertyChanged, [&](const QString &name) { marks << name; });
    box.setIntegerSize(13); // refused: not marked
    bw::test::recorder().clear();
    box.setIntegerSize(6);
    box.setValue(5);
    // Inherited widget properties are marked too, under saved names such as ToolTipText.
    box.setEnabled(false);
    box.setToolTip(QStringLiteral("tip"));
    QFont f = box.font();
    f.setPointSize(f.pointSize() + 3);
    box.setFont(f);
    EXPECT_EQ(marks, (QStringList{QStringLiteral("IntegerSize"), QStringLiteral("Value"),
                                  QStringLiteral("Enabled"), QStringLiteral("ToolTipText"),
                                  QStringLiteral("Font")}));
}

TEST_F(NebTest, ControlCombinationsTypeNothingButShortcutsWork)
{
    neb box;
    box.setValue(12);
    box.txtNeb()->selectAll();
    QTest::keyClick(box.txtNeb(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12.00"));
    box.txtNeb()->setCursorPosition(2);
    // Ctrl with the point or a digit types nothing, while Ctrl+C above still copies.
    QTest::keyClick(box.txtNeb(), Qt::Key_Period, Qt::ControlModifier);
    QTest::keyClick(box.txtNeb(), Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("12.00"));
}

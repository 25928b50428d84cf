/*
 * Tests clsCommonDialog's colour picker and its text helpers. The fixture installs a
 * ScriptedColorDialog as the colour backend before each test and clears it afterwards, so
 * ShowColor talks to the script instead of a real dialog. The script copies the record it receives
 * into asked, writes chosen into the record only when result is 1, and always reports extended.
 * The last test clears the backend and drives the real QColorDialog through a polling timer.
 */
#include "clscommondialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using bw::clsCommonDialog;

namespace {

// Plays the user: answers with a scripted result and remembers what the dialog was asked with.
class ScriptedColorDialog final : public bw::ColorDialogBackend
{
public:
    int result = 1;
    quint32 chosen = 0;
    quint32 extended = 0;
    bw::ColorDialogRecord asked;
    int calls = 0;

    // The record is copied before the result is written, so asked holds exactly what ShowColor
    // sent; a result other than 1 leaves rgbResult as it came in.
    int chooseColor(bw::ColorDialogRecord &record, quint32 *extendedError) override
    {
        ++calls;
        asked = record;
        if (result == 1)
            record.rgbResult = chosen;
        *extendedError = extended;
        return result;
    }
};

class CommonDialogTest : public ::testing::Test
{
protected:
    // The backend is reset to nullptr in TearDown so it does not keep pointing at this fixture's
    // member after the fixture is destroyed.
    void SetUp() override { bw::setColorDialogBackend(&user); }
    void TearDown() override { bw::setColorDialogBackend(nullptr); }
    ScriptedColorDialog user;
};

} // namespace

TEST_F(CommonDialogTest, ChoosingAColourStoresIt)
{
    clsCommonDialog dlg;
    dlg.setFLAGS(1);
    dlg.setColor(0x0000FF);
    user.chosen = 0x00FF00;
    EXPECT_TRUE(dlg.ShowColor());
    EXPECT_EQ(dlg.Color(), 0x00FF00u);
    EXPECT_EQ(dlg.APIReturn(), 1);
    EXPECT_EQ(dlg.Action(), 3);
    EXPECT_EQ(dlg.ExtendedError(), 0u);

    // The dialog opened on red with white custom colours and the flags as given.
    EXPECT_EQ(user.asked.lStructSize, 36u);
    EXPECT_EQ(user.asked.rgbResult, 0x0000FFu);
    EXPECT_EQ(user.asked.Flags, 1u);
    for (quint32 c : user.asked.custColors)
        EXPECT_EQ(c, 0xFFFFFFu);
}

TEST_F(CommonDialogTest, CancelKeepsTheColourOrRaisesWhenAskedTo)
{
    clsCommonDialog dlg;
    dlg.setColor(0x123456);
    user.result = 0;
    EXPECT_FALSE(dlg.ShowColor());
    EXPECT_EQ(dlg.Color(), 0x123456u);
    EXPECT_EQ(dlg.APIReturn(), 0);

    // With cancel error on, a cancelled dialog must throw DialogError instead of returning false;
    // Color and Action are still checked after the catch.
    dlg.setCancelError(true);
    try {
        dlg.ShowColor();
        FAIL() << "no error raised";
    } catch (const bw::DialogError &e) {
        EXPECT_EQ(e.number(), 0x8004037Eu);
        EXPECT_EQ(e.description(), QStringLiteral("Cancel Pressed"));
    }
    EXPECT_EQ(dlg.Color(), 0x123456u);
    EXPECT_EQ(dlg.Action(), 3);
}

TEST_F(CommonDialogTest, AFailedDialogLeavesItsCodeInExtendedError)
{
    clsCommonDialog dlg;
    dlg.setColor(7);
    dlg.setCancelError(true);
    user.result = -1;
    user.extended = 0xFFFF;
    EXPECT_FALSE(dlg.ShowColor()); // not a cancel: no error raised
    EXPECT_EQ(dlg.ExtendedError(), 0xFFFFu);
    EXPECT_EQ(dlg.Color(), 7u);

    // The next call starts afresh.
    user.result = 1;
    user.chosen = 9;
    EXPECT_TRUE(dlg.ShowColor());
    // user.extended is still 0xFFFF here, so the expected 0 shows that a successful call does not
    // keep the backend's extended code.
    EXPECT_EQ(dlg.ExtendedError(), 0u);
    EXPECT_EQ(dlg.APIReturn(), 1);
}

TEST(clsCommonDialog, TextConversions)
{
    const QChar nul(u'\0');
    const QString converted = clsCommonDialog::ConvertFilter(QStringLiteral("Web page|*.htm"));
    // Each pipe becomes a NUL and one more NUL is appended, so "a|b|c" gives two plus the final
    // one, 3, and an empty filter gives a lone NUL.
    EXPECT_EQ(converted, QStringLiteral("Web page") + nul + QStringLiteral("*.htm") + nul);
    EXPECT_EQ(clsCommonDialog::ConvertFilter(QStringLiteral("a|b|c")).count(nul), 3);
    EXPECT_EQ(clsCommonDialog::ConvertFilter(QString()), QString(nul));

    EXPECT_EQ(clsCommonDialog::TrimAtNull(QStringLiteral("name") + nul + QStringLiteral("junk")),
              QStringLiteral("name"));
    EXPECT_EQ(clsCommonDialog::TrimAtNull(QStringLiteral("whole")), QStringLiteral("whole"));
    // A leading NUL leaves nothing.
    EXPECT_EQ(clsCommonDialog::TrimAtNull(QString(nul)), QString());

    // Conversion stops at the first zero byte; the next case expects each byte above 0x7F to
    // become the character with the same code, so 0xE9 becomes é.
    EXPECT_EQ(clsCommonDialog::BytesToText(QByteArray("abc\0def", 7)), QStringLiteral("abc"));
    EXPECT_EQ(clsCommonDialog::BytesToText(QByteArray("\xE9t\xE9")),
              QStringLiteral(u"\u00E9t\u00E9"));
    EXPECT_EQ(clsCommonDialog::BytesToText(QByteArray()), QString());
}

namespace {

// Acts on the real colour dialog once it is open.
void whenDialogOpens(std::function<void(QColorDialog *)> act)
{
    // The timer polls every 20 ms because ShowColor blocks inside the modal dialog; on the first
    // tick that finds a QColorDialog as active modal widget it stops, schedules its own deletion
    // and runs act once.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

} // namespace

TEST(clsCommonDialog, RealColourDialogStartsFromColorAndReturnsTheChoice)
{
    // With no backend installed, ShowColor opens the real QColorDialog.
    bw::setColorDialogBackend(nullptr);
    clsCommonDialog dlg;
    dlg.setFLAGS(1);
    dlg.setColor(0x0000FF);
    QColor shown;
    whenDialogOpens([&shown](QColorDialog *dialog) {
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(0, 255, 0));
        dialog->accept();
    });
    EXPECT_TRUE(dlg.ShowColor());
    // Color 0x0000FF is shown as QColor(255, 0, 0), so the low byte is read as red; green 0x00FF00
    // is the same in either byte order.
    EXPECT_EQ(shown, QColor(255, 0, 0));
    EXPECT_EQ(dlg.Color(), 0x00FF00u);
    // Custom colour slot 0 is expected white, as the scripted test saw in custColors.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white));

    // Rejecting the dialog counts as a cancel: false, the colour kept, APIReturn 0.
    whenDialogOpens([](QColorDialog *dialog) { dialog->reject(); });
    EXPECT_FALSE(dlg.ShowColor());
    EXPECT_EQ(dlg.Color(), 0x00FF00u);
    EXPECT_EQ(dlg.APIReturn(), 0);
}

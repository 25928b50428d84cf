// "Forget portal sign-in" in the settings dialog: with a stand-in for the forgetting, then on
// the real stored portal profile, held by a browser and free.
#include "messages.h"
#include "monitorsettingsdialog.h"
#include "portalprofile.h"
#include "testsupport.h"
#include "webenginedocument.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

// The text shown after a successful forget; both tests compare the recorded message with it.
const QString kForgotten = u"Bandwatch forgot the portal's sign-in: the portal may ask for a "
                           u"one-time code again on the next check."_s;

// Looks the button up by its object name.
QPushButton *forgetButton(MonitorSettingsDialog &dialog)
{
    return dialog.findChild<QPushButton *>(u"cmdForgetSignIn"_s);
}

TEST(ForgetSignIn, TheButtonCallsThroughAndSaysHowItWent)
{
    {
        // With no forget function set, the dialog hides the button.
        MonitorSettingsDialog dialog(MonitorSettings(), true, true);
        dialog.show();
        EXPECT_FALSE(forgetButton(dialog)->isVisible()) << "nothing to forget with";
    }
    struct Case
    {
        bool succeeds;
        QString text;
        MsgIcon icon;
    };
    for (const Case &c : {Case{true, kForgotten, MsgIcon::Information},
                          Case{false, u"It could not be removed."_s, MsgIcon::Warning}}) {
        SCOPED_TRACE(c.succeeds);
        test::recorder().clear();
        MonitorSettingsDialog dialog(MonitorSettings(), true, true);
        int calls = 0;
        // The function sets the error text in both cases; only the failing case shows it, as a
        // warning with exactly that text.
        dialog.setForgetSignIn([&](QString *error) {
            ++calls;
            *error = u"It could not be removed."_s;
            return c.succeeds;
        });
        dialog.show();
        QPushButton *forget = forgetButton(dialog);
        ASSERT_TRUE(forget->isVisible());
        EXPECT_EQ(forget->text(), u"&Forget portal sign-in"_s);

        // While a check runs the button waits.
        dialog.setCheckRunning(true);
        EXPECT_FALSE(forget->isEnabled());
        dialog.setCheckRunning(false);
        QTest::mouseClick(forget, Qt::LeftButton);
        EXPECT_EQ(calls, 1);
        // Messages go to test::recorder, so each click must leave exactly one entry with the
        // expected text and icon.
        ASSERT_EQ(test::recorder().messages().size(), 1);
        EXPECT_EQ(test::recorder().last().text, c.text);
        EXPECT_EQ(test::recorder().last().icon, c.icon);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays for its other settings";
    }
    test::recorder().clear();
}

TEST(ForgetSignIn, OnTheStoredProfile)
{
    test::recorder().clear();
    MonitorSettingsDialog dialog(MonitorSettings(), true, true);
    dialog.setForgetSignIn([](QString *error) { return PortalProfile::forget(error); });
    dialog.show();
    // A live WebEngineDocument keeps the stored profile in use, so the first forget must refuse
    // and leave the file in place.
    auto browser = std::make_unique<WebEngineDocument>();
    ASSERT_TRUE(browser->hasStoredProfile());
    // A file written into the profile folder shows afterwards whether the forget removed the
    // folder's contents.
    const QString cookies = PortalProfile::folder() + u"/remembered"_s;
    {
        QFile file(cookies);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("device");
    }

    // A browser holds the profile: nothing is removed.
    QTest::mouseClick(forgetButton(dialog), Qt::LeftButton);
    ASSERT_EQ(test::recorder().messages().size(), 1);
    EXPECT_EQ(test::recorder().last().text,
              u"A check is using the portal's browser now. Try again when it has ended."_s);
    EXPECT_TRUE(QFile::exists(cookies));

    test::recorder().clear();
    // Destroying the browser frees the profile; the second click then succeeds, and the file is
    // gone.
    browser.reset();
    QTest::mouseClick(forgetButton(dialog), Qt::LeftButton);
    EXPECT_EQ(test::recorder().texts(), QStringList{kForgotten});
    EXPECT_FALSE(QFile::exists(cookies));
    // A browser after it starts afresh on the stored profile.
    EXPECT_TRUE(WebEngineDocument().hasStoredProfile());
    test::recorder().clear();
}

} // namespace

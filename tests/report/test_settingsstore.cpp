/*
 * Tests for loading and saving the program's settings, and for the pure window-placement helpers.
 * The fixture tests open a new QSettings on one INI file in a temporary folder at each store()
 * call, so a later call reads what an earlier one wrote, as the next run of the program would. A
 * test saves a StoredSettings with saveSettings, reloads it with loadSettings into a struct
 * pre-filled by current() or left default, and checks the fields, the raw texts through
 * readSetting and the SettingsLoad errors. put() writes one raw text, standing for a hand-edited
 * or older file. The WindowPlacement tests check usableWindowSize, the twip conversions and
 * keepOnScreen against lists of screen rectangles.
 */
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets its own temporary folder, which QTemporaryDir deletes with the fixture, so no
// test sees another's file.
class SettingsStoreTest : public ::testing::Test
{
protected:
    // A fresh store object on the same file: what the next run of the program sees.
    std::unique_ptr<QSettings> store()
    {
        // A new object at each call; QSettings writes pending changes when it is destroyed, so a
        // value set through one returned object is on disk before the next call reads it.
        return std::make_unique<QSettings>(m_dir.filePath(u"bandwatch.conf"_s),
                                           QSettings::IniFormat);
    }
    void put(const QString &key, const QString &value)
    {
        // The store object dies at the end of put, which writes the single raw text out before the
        // test loads.
        auto s = store();
        writeSetting(*s, key, value);
    }
    // The window's state before loading: what absent keys fall back to.
    static StoredSettings current()
    {
        // Distinct, non-default values, so a test can tell a field that loading kept from one it
        // loaded or reset.
        StoredSettings v;
        v.txtUserName = u"typed"_s;
        v.Height = 9000;
        v.Width = 9500;
        v.Left = 600;
        v.Top = 450;
        return v;
    }

    QTemporaryDir m_dir;
};

TEST_F(SettingsStoreTest, FirstRunGivesTheDefaultsAndKeepsTheWindowsOwnState)
{
    StoredSettings v = current();
    // The file does not exist yet: loading still completes without errors, absent keys either
    // leave a field as it was or give it the default checked below.
    const SettingsLoad load = loadSettings(*store(), v);
    ASSERT_TRUE(load.complete()) << load.errors.join(u' ').toStdString();
    EXPECT_EQ(v.txtUserName, u"typed"_s);
    EXPECT_EQ(v.txtPassword, QString());
    EXPECT_EQ(v.chkSavePassword, 0);
    EXPECT_TRUE(v.display.mblnExcludeFree);
    EXPECT_FALSE(v.display.mblnExcludeNonFree);
    EXPECT_FALSE(v.display.mblnExcludeMixed);
    EXPECT_FALSE(v.mblnCachingEnabled);
    const MainDisplayFields &d = v.display;
    EXPECT_EQ(d.mlngColorFree, 0u);
    EXPECT_EQ(d.mlngColorBackFree, 14811105u);
    EXPECT_EQ(d.mlngColorMixed, 16711680u);
    EXPECT_EQ(d.mlngColorBackMixed, 15790305u);
    EXPECT_EQ(d.mlngColorNonFree, 0u);
    EXPECT_EQ(d.mlngColorBackNonFree, 15395583u);
    EXPECT_EQ(d.mlngChartColorFree, 11599792u);
    EXPECT_EQ(d.mlngChartColorNonFree, 9671679u);
    EXPECT_EQ(d.mlngInbuiltChartColor, 9671679u);
    EXPECT_EQ(d.ChartType, 0);
    EXPECT_EQ(v.PlanType, 0);
    // -1 is also what an out-of-list index loads as in StoredTextsConvertLikeTheStoreWrites.
    EXPECT_EQ(v.Selfcaresite, -1);
    EXPECT_EQ(v.SelectedTab, 1);
    EXPECT_EQ(v.Height, 9000);
    EXPECT_EQ(v.Width, 9500);
    EXPECT_EQ(v.Left, 600);
    EXPECT_EQ(v.Top, 450);
}

TEST_F(SettingsStoreTest, EverythingSavedComesBackOnTheNextRun)
{
    StoredSettings saved = current();
    saved.txtUserName = u"demo-user"_s;
    // Commas and quotes are characters an INI value must escape, so the round trip shows the store
    // handles them.
    saved.txtPassword = u"s3cret, \"quoted\" @x"_s;
    saved.txtPhoneNumber = u"0471 2345678"_s;
    saved.chkSavePassword = 1;
    saved.mblnCachingEnabled = true;
    saved.display.mblnExcludeFree = false;
    saved.display.mblnExcludeMixed = true;
    saved.display.mlngColorFree = 0x123456;
    // Saved as signed text: 0x8000000F is 2147483663, minus 2^32 gives the -2147483633 read back
    // below.
    saved.display.mlngInbuiltChartColor = 0x8000000F; // a system colour
    saved.display.ChartType = 1;
    saved.display.mblnShowAverage = true;
    saved.display.mblnNightUnlimitedPlan = true;
    saved.PlanType = 2;
    saved.Selfcaresite = 1;
    saved.SelectedTab = 2;
    // A fractional height must come back unrounded.
    saved.Height = 8000.5;
    saved.Left = -150;
    saveSettings(*store(), saved, false);

    // Default-constructed, so Width and Top can only match saved by having been loaded from the
    // file.
    StoredSettings loaded; // a new window: empty boxes
    const SettingsLoad load = loadSettings(*store(), loaded);
    ASSERT_TRUE(load.complete()) << load.errors.join(u' ').toStdString();
    EXPECT_EQ(loaded.txtUserName, saved.txtUserName);
    EXPECT_EQ(loaded.txtPassword, saved.txtPassword);
    EXPECT_EQ(loaded.txtPhoneNumber, saved.txtPhoneNumber);
    EXPECT_EQ(loaded.chkSavePassword, 1);
    EXPECT_TRUE(loaded.mblnCachingEnabled);
    EXPECT_FALSE(loaded.display.mblnExcludeFree);
    EXPECT_TRUE(loaded.display.mblnExcludeMixed);
    EXPECT_EQ(loaded.display.mlngColorFree, 0x123456u);
    EXPECT_EQ(loaded.display.mlngInbuiltChartColor, 0x8000000Fu);
    EXPECT_EQ(loaded.display.ChartType, 1);
    EXPECT_TRUE(loaded.display.mblnShowAverage);
    EXPECT_TRUE(loaded.display.mblnNightUnlimitedPlan);
    EXPECT_EQ(loaded.PlanType, 2);
    EXPECT_EQ(loaded.Selfcaresite, 1);
    EXPECT_EQ(loaded.SelectedTab, 2);
    EXPECT_EQ(loaded.Height, 8000.5);
    EXPECT_EQ(loaded.Width, saved.Width);
    EXPECT_EQ(loaded.Left, -150);
    EXPECT_EQ(loaded.Top, saved.Top);

    // Values are the texts the store has always held.
    auto s = store();
    // Booleans are stored as the words True and False.
    EXPECT_EQ(readSetting(*s, u"mblnExcludeMixed"_s, {}), u"True"_s);
    EXPECT_EQ(readSetting(*s, u"mblnExcludeFree"_s, {}), u"False"_s);
    EXPECT_EQ(readSetting(*s, u"mlngInbuiltChartColor"_s, {}), u"-2147483633"_s);
    EXPECT_EQ(readSetting(*s, u"WindowState"_s, {}), u"0"_s);
    // The plain password key is written empty; the password lives only under txtPasswordnew, and
    // not as its plain text.
    EXPECT_EQ(readSetting(*s, u"txtPassword"_s, u"unset"_s), QString());
    EXPECT_NE(readSetting(*s, u"txtPasswordnew"_s, {}), saved.txtPassword); // enciphered
    // Every key sits in the single ScreenSettings group.
    EXPECT_EQ(s->childGroups(), QStringList{u"ScreenSettings"_s});
}

TEST_F(SettingsStoreTest, APasswordWhoseEncipheredFormHoldsNulSurvivesTheFile)
{
    // Letters equal to the key's give the character 0 once enciphered.
    const QString password = u"qzk-vbr\u00e9\u0141"_s;
    // Enciphering keeps the length, one character out per character in.
    const QString stored = encipherPassword(password);
    ASSERT_EQ(stored.size(), password.size());
    ASSERT_EQ(stored.at(0), QChar(0));
    ASSERT_EQ(stored.at(2), QChar(0));

    StoredSettings saved;
    saved.txtPassword = password;
    saved.chkSavePassword = 1;
    saveSettings(*store(), saved, false);

    // The raw text read back still holds the NUL characters, so the INI file kept them.
    EXPECT_EQ(readSetting(*store(), u"txtPasswordnew"_s, {}), stored);
    StoredSettings loaded;
    ASSERT_TRUE(loadSettings(*store(), loaded).complete());
    EXPECT_EQ(loaded.txtPassword, password);
}

TEST_F(SettingsStoreTest, UncheckedRememberPasswordEmptiesBothKeys)
{
    // A plain password left in the file before the cipher key was used; saving must not leave it
    // behind.
    put(u"txtPassword"_s, u"old plain"_s);
    StoredSettings saved;
    saved.txtPassword = u"secret"_s;
    saved.chkSavePassword = 1;
    saveSettings(*store(), saved, false);
    saved.chkSavePassword = 0;
    // The second save, with the box unchecked, empties both password keys, not only the enciphered
    // one.
    saveSettings(*store(), saved, false);

    auto s = store();
    EXPECT_EQ(readSetting(*s, u"txtPassword"_s, u"absent"_s), QString());
    EXPECT_EQ(readSetting(*s, u"txtPasswordnew"_s, u"absent"_s), QString());
    StoredSettings loaded;
    ASSERT_TRUE(loadSettings(*s, loaded).complete());
    EXPECT_EQ(loaded.txtPassword, QString());
    EXPECT_EQ(loaded.chkSavePassword, 0);
}

TEST_F(SettingsStoreTest, AMinimisedWindowKeepsThePreviousPlace)
{
    StoredSettings saved = current();
    saved.WindowState = 2;
    saveSettings(*store(), saved, false);

    StoredSettings later = saved;
    later.Height = 1;
    later.Width = 2;
    later.Left = 3;
    later.Top = 4;
    later.WindowState = 0;
    later.txtUserName = u"changed"_s;
    // With the third argument true, the size, place and WindowState of the earlier save stay in
    // the file, while other fields such as the user name are written.
    saveSettings(*store(), later, true);

    auto s = store();
    EXPECT_EQ(readSetting(*s, u"WindowState"_s, {}), u"2"_s);
    EXPECT_EQ(readSetting(*s, u"txtUserName"_s, {}), u"changed"_s);
    StoredSettings loaded;
    ASSERT_TRUE(loadSettings(*s, loaded).complete());
    // The place saved while the window state was 2, not the 1, 2, 3, 4 of the later save.
    EXPECT_EQ(loaded.Height, 9000);
    EXPECT_EQ(loaded.Width, 9500);
    EXPECT_EQ(loaded.Left, 600);
    EXPECT_EQ(loaded.Top, 450);
}

TEST_F(SettingsStoreTest, TheCachingKeyKeepsItsTrailingBlank)
{
    // Without the trailing blank this is another key, which loading ignores.
    put(u"mblnCachingEnabled"_s, u"True"_s); // a different key
    StoredSettings v;
    ASSERT_TRUE(loadSettings(*store(), v).complete());
    EXPECT_FALSE(v.mblnCachingEnabled);

    v.mblnCachingEnabled = true;
    saveSettings(*store(), v, false);
    auto s = store();
    s->beginGroup(u"ScreenSettings"_s);
    // The saved key name ends in a blank.
    EXPECT_TRUE(s->childKeys().contains(u"mblnCachingEnabled "_s));
    s->endGroup();
    StoredSettings loaded;
    ASSERT_TRUE(loadSettings(*s, loaded).complete());
    EXPECT_TRUE(loaded.mblnCachingEnabled);
    // The same blank-ended name is the eighth entry of the key list.
    EXPECT_EQ(settingsKeys().at(7), "mblnCachingEnabled "_L1);
}

// Texts a hand-edited or older store may hold, and what they load as.
TEST_F(SettingsStoreTest, StoredTextsConvertLikeTheStoreWrites)
{
    // One raw text for one key, and a test that the loaded struct holds the expected value.
    struct Case
    {
        const char *key;
        const char *text;
        bool (*check)(const StoredSettings &);
    };
    const Case cases[] = {
        {"mblnExcludeNonFree", "true",
         [](const StoredSettings &v) {
             // Any letter case of true is accepted.
             return v.display.mblnExcludeNonFree;
         }},
        {"mblnExcludeNonFree", "-1",
         [](const StoredSettings &v) {
             // -1 loads as true, and 0 in the next case as false.
             return v.display.mblnExcludeNonFree;
         }},
        {"mblnExcludeFree", "0",
         [](const StoredSettings &v) {
             return !v.display.mblnExcludeFree;
         }},
        {"mblnExcludeFree", " FALSE ",
         [](const StoredSettings &v) {
             // Blanks round the word and its letter case are ignored.
             return !v.display.mblnExcludeFree;
         }},
        {"mlngColorFree", "4294967295",
         [](const StoredSettings &v) {
             return v.display.mlngColorFree == 0xFFFFFFFFu;
         }},
        {"mlngColorFree", "-1",
         [](const StoredSettings &v) {
             // A negative colour wraps to the unsigned 32-bit value, so -1 and 4294967295 load
             // alike.
             return v.display.mlngColorFree == 0xFFFFFFFFu;
         }},
        {"PlanType", "1.5",
         [](const StoredSettings &v) {
             // 1.5 and 2.5 both round to 2: halves go to the even neighbour.
             return v.PlanType == 2;
         }},
        {"PlanType", "2.5",
         [](const StoredSettings &v) {
             return v.PlanType == 2;
         }},
        {"ChartType", "255",
         [](const StoredSettings &v) {
             // 255 is accepted; 256 is reported out of range in the next test.
             return v.display.ChartType == 255;
         }},
        // An index past the end of its list selects nothing.
        {"Selfcaresite", "5",
         [](const StoredSettings &v) {
             return v.Selfcaresite == -1;
         }},
        {"PlanType", "-3",
         [](const StoredSettings &v) {
             // A negative plan loads as -1.
             return v.PlanType == -1;
         }},
        {"Width", "1234.5",
         [](const StoredSettings &v) {
             return v.Width == 1234.5;
         }},
    };
    // A new folder and file per case, so each case's key is the only one written.
    for (const Case &c : cases) {
        QTemporaryDir dir;
        QSettings s(dir.filePath(u"x.conf"_s), QSettings::IniFormat);
        writeSetting(s, QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        StoredSettings v;
        const SettingsLoad load = loadSettings(s, v);
        EXPECT_TRUE(load.complete())
            << c.key << "=" << c.text << ": " << load.errors.join(u' ').toStdString();
        EXPECT_TRUE(c.check(v)) << c.key << "=" << c.text;
    }
}

// One unusable value costs only its own key: it gets its default, with a message naming it, and
// every other key loads as stored.
TEST_F(SettingsStoreTest, AValueThatCannotBeUsedFallsBackToItsDefaultAndTheRestLoad)
{
    // The bad text for one key, a word the error message must contain, and a test that the key
    // kept its fallback value.
    struct Case
    {
        const char *key;
        const char *text;
        const char *why;
        bool (*isDefault)(const StoredSettings &);
    };
    const Case cases[] = {
        {"chkSavePassword", "yes", "not a number",
         [](const StoredSettings &v) {
             return v.chkSavePassword == 0;
         }},
        {"mblnExcludeFree", "maybe", "True, False or a number",
         [](const StoredSettings &v) {
             return v.display.mblnExcludeFree;
         }},
        {"mlngColorBackFree", "#E1FFE1", "not a number",
         [](const StoredSettings &v) {
             return v.display.mlngColorBackFree == 14811105u;
         }},
        {"mlngColorFree", "99999999999", "out of range",
         [](const StoredSettings &v) {
             // 99999999999 is above 4294967295, the largest unsigned 32-bit value.
             return v.display.mlngColorFree == 0u;
         }},
        {"ChartType", "256", "out of range",
         [](const StoredSettings &v) {
             return v.display.ChartType == 0;
         }},
        {"PlanType", "nan", "not a number",
         [](const StoredSettings &v) {
             return v.PlanType == 0;
         }},
        {"Left", "far", "not a number",
         [](const StoredSettings &v) {
             return v.Left == 600;
         }},
        {"Height", "inf", "not a number",
         [](const StoredSettings &v) {
             // nan and inf count as not a number, while 1e39 parses yet is reported out of range.
             return v.Height == 9000;
         }},
        {"Width", "1e39", "out of range",
         [](const StoredSettings &v) {
             return v.Width == 9500;
         }},
        {"ctlTabs1.SelectedTab", "", "not a number",
         [](const StoredSettings &v) {
             // An empty text is an error, not an absent key falling back silently.
             return v.SelectedTab == 1;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QTemporaryDir dir;
        QSettings s(dir.filePath(u"x.conf"_s), QSettings::IniFormat);
        // Good values on both sides of the bad one.
        writeSetting(s, u"txtUserName"_s, u"stored"_s);
        writeSetting(s, u"mlngColorBackNonFree"_s, u"255"_s);
        writeSetting(s, u"PlanType"_s, u"2"_s);
        writeSetting(s, u"Top"_s, u"3000"_s);
        writeSetting(s, u"ctlTabs1.SelectedTab"_s, u"2"_s);
        // Written last, so for PlanType and ctlTabs1.SelectedTab the bad text replaces the good
        // one above; those two keys skip the check of their good value.
        writeSetting(s, QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        // Pre-filled from current(), so the fallbacks for Left, Height and Width are the window's
        // own 600, 9000 and 9500.
        StoredSettings v = current();
        const SettingsLoad load = loadSettings(s, v);
        // Exactly one message: the bad key costs no other key a load.
        ASSERT_EQ(load.errors.size(), 1);
        EXPECT_TRUE(load.errors.first().contains(QString::fromLatin1(c.key)));
        EXPECT_TRUE(load.errors.first().contains(QString::fromLatin1(c.why)))
            << load.errors.first().toStdString();
        EXPECT_TRUE(c.isDefault(v));
        EXPECT_EQ(v.txtUserName, u"stored"_s);
        EXPECT_EQ(v.display.mlngColorBackNonFree, 255u);
        if (QLatin1String(c.key) != "PlanType"_L1) {
            EXPECT_EQ(v.PlanType, 2);
        }
        EXPECT_EQ(v.Top, 3000);
        if (QLatin1String(c.key) != "ctlTabs1.SelectedTab"_L1) {
            EXPECT_EQ(v.SelectedTab, 2);
        }
    }
}

TEST_F(SettingsStoreTest, EveryUnusableValueIsReportedOnce)
{
    put(u"mblnExcludeMixed"_s, u"sometimes"_s);
    put(u"mlngColorMixed"_s, u"blue"_s);
    // A value with a blank loads as plain text, with no error.
    put(u"txtPhoneNumber"_s, u"0471 2345678"_s);
    StoredSettings v;
    const SettingsLoad load = loadSettings(*store(), v);
    // Two messages, one per bad key, in the order checked below.
    ASSERT_EQ(load.errors.size(), 2);
    EXPECT_TRUE(load.errors.at(0).contains(u"mblnExcludeMixed"_s));
    EXPECT_TRUE(load.errors.at(1).contains(u"mlngColorMixed"_s));
    EXPECT_EQ(v.txtPhoneNumber, u"0471 2345678"_s);
}

TEST(WindowPlacement, AStoredSizeIsBroughtWithinTheScreens)
{
    // The size a bad side falls back to.
    const QSize design(624, 596);
    const QList<QRect> one = {QRect(0, 0, 1280, 900)};
    const QList<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case
    {
        const char *what;
        QSize stored;
        QList<QRect> screens;
        QSize expected;
    };
    // A side below 100 takes the design side alone, as in the negative case; a side larger than
    // the screens shrinks to the width or height of their bounding box (1280 on one screen, 1920 +
    // 1280 = 3200 across two); with no screen known, only the bad side changes.
    const Case cases[] = {
        {"a usable size", {700, 640}, one, {700, 640}},
        {"the smallest usable side", {100, 100}, one, {100, 100}},
        {"zero", {0, 0}, one, design},
        {"a sliver", {99, 5}, one, design},
        {"negative", {-400, 500}, one, {624, 500}},
        {"wider than the screen", {16777219, 500}, one, {1280, 500}},
        {"the largest the conversion gives", {1073741823, 1073741823}, one, {1280, 900}},
        {"across two screens", {3000, 800}, two, {3000, 800}},
        {"wider than both", {5000, 800}, two, {3200, 800}},
        {"no screen known", {5000, 0}, {}, {5000, 596}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(usableWindowSize(c.stored, design, c.screens), c.expected) << c.what;
}

TEST(WindowPlacement, TwipsArePixelsAtTheScreensDensity)
{
    // 1440 twips to the inch: 100 px at 96 dpi is 100 / 96 × 1440 = 1500, at 144 dpi 1000.
    EXPECT_EQ(pixelsToTwips(100, 96), 1500);
    EXPECT_EQ(pixelsToTwips(100, 144), 1000);
    // 9105 × 96 / 1440 = 607.
    EXPECT_EQ(twipsToPixels(9105, 96), 607);
    // At 120 dpi 613 px is 7356 twips, and 7356 converts back to 613 px exactly.
    EXPECT_EQ(twipsToPixels(pixelsToTwips(613, 120), 120), 613);
    EXPECT_GT(twipsToPixels(1e30, 96), 0); // no overflow on a silly stored size
}

TEST(WindowPlacement, AWindowOffEveryScreenIsBroughtBack)
{
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case
    {
        const char *what;
        QRect frame;
        QRect expected;
    };
    // A frame whose top stays on a screen is kept, even when it runs below the bottom. A frame off
    // every screen moves in until its right edge meets the last screen's (3200 − 600 = 2600); a
    // top above the screens moves to 0; a sliver moves to the left edge; a frame larger than the
    // screen becomes the first screen's rectangle.
    const Case cases[] = {
        {"on the first screen", {100, 100, 600, 500}, {100, 100, 600, 500}},
        {"across both screens", {1700, 200, 600, 500}, {1700, 200, 600, 500}},
        {"partly below the bottom", {100, 900, 600, 500}, {100, 900, 600, 500}},
        {"where a removed third screen was", {3500, 300, 600, 500}, {2600, 300, 600, 500}},
        {"title bar above the top", {100, -400, 600, 500}, {100, 0, 600, 500}},
        {"only a sliver on screen", {-590, 100, 600, 500}, {0, 100, 600, 500}},
        {"larger than the screen", {-5000, 50, 4000, 3000}, {0, 0, 1920, 1080}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keepOnScreen(c.frame, screens), c.expected) << c.what;
}

} // namespace

namespace {

TEST(SettingsFile, IsAnIniFileInTheUsersConfigFolderNamedAfterTheProgram)
{
    // The application name is restored at once, so later tests in the process keep their own.
    const QString before = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(u"bandwatch"_s);
    const auto store = openSettingsStore();
    QCoreApplication::setApplicationName(before);
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        u"/bandwatch/bandwatch.conf"_s;
    // Removes any folder left from before, so the file check after the save shows that the save
    // itself created the folder.
    QDir(QFileInfo(expected).absolutePath()).removeRecursively();
    EXPECT_EQ(store->format(), QSettings::IniFormat);
    EXPECT_EQ(store->fileName().toStdString(), expected.toStdString());
    // The first save creates the folder.
    saveSettings(*store, StoredSettings(), false);
    // The save reports no error even though the folder did not exist.
    EXPECT_EQ(store->status(), QSettings::NoError);
    EXPECT_TRUE(QFileInfo::exists(expected));
}

} // namespace

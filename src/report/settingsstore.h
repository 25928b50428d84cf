#pragma once

#include "reportfields.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class QSettings;

namespace bw {

// Every key lives in this section of the per-user store.
inline constexpr QLatin1StringView kSettingsSection{"ScreenSettings"};

// The per-user settings store: an INI file "<config folder>/bandwatch/<program name>.conf",
// the program name being the base name of the executable (QCoreApplication::applicationName).
std::unique_ptr<QSettings> openSettingsStore();

// Reads or writes one string value of the section. A key keeps its exact spelling (trailing
// blanks included) and a value any character, NUL included.
QString readSetting(QSettings &store, const QString &key, const QString &defaultValue);
void writeSetting(QSettings &store, const QString &key, const QString &value);

// What the main window keeps between runs: its entries, the shared display fields, its list
// choices, its tab and its place. Measures are twips.
struct StoredSettings
{
    QString txtUserName;
    QString txtPassword; // plain text; stored enciphered
    QString txtPhoneNumber;
    int chkSavePassword = 0; // 0 unchecked, 1 checked
    bool mblnCachingEnabled = false;
    MainDisplayFields display;
    int PlanType = 0;
    int Selfcaresite = -1; // -1: nothing selected
    double Height = 0;
    double Width = 0;
    double Left = 0;
    double Top = 0;
    int SelectedTab = 1; // of ctlTabs1: 1 login, 2 cache
    int WindowState = 0; // 0 normal, 2 maximised (written only)

    // Not stored: the number of entries of the two lists, so that a stored index outside a
    // list reads as "nothing selected" (the site list depends on the environment).
    int planTypeCount = 3;
    int selfcaresiteCount = 2;
};

// Every key of the main window's table, in load order; the last two are written but never read.
QList<QLatin1StringView> settingsKeys();

struct SettingsLoad
{
    // Why a stored value could not be used, one text per such key (each of those keys got its
    // default); empty when every value was usable.
    QStringList errors;

    bool complete() const { return errors.isEmpty(); }
};

// Loads the readable keys into values. A key that is absent gets its default: a fixed one, or
// for the entries and measures the value already in `values` (the window's current state). A
// value that cannot be converted, or is out of range, gets that default too and is reported in
// the result; the other keys load as usual. The remembered password is deciphered.
SettingsLoad loadSettings(QSettings &store, StoredSettings &values);

// Saves the main window's keys in the order of closing. The password is written enciphered
// when "Remember password" is ticked; otherwise both password keys are emptied. A minimised
// window writes none of its state and measures, so the previous place stays.
void saveSettings(QSettings &store, const StoredSettings &values, bool minimised);

// The password as it is stored: enciphered under the remembered-password key (empty stays
// empty). The same call deciphers.
QString encipherPassword(const QString &text);

// Twips are 1/1440 inch: 15 per pixel at 96 dots per inch.
double pixelsToTwips(int pixels, double dotsPerInch);
int twipsToPixels(double twips, double dotsPerInch);

// A window rectangle (frame, pixels) brought back onto a screen when it would open where the
// user cannot reach it: unless its top band (where the title bar is) overlaps one of the
// available screen areas by a usable amount, it is moved onto the nearest area and shrunk to
// fit. A rectangle that is reachable comes back unchanged.
QRect keepOnScreen(const QRect &frame, const QList<QRect> &screens);

// A stored window size (pixels) brought within reach: a side too small to use (below 100
// pixels, a zero or a negative one) gets the design size's side; a side longer than the
// screens' combined area is cut to it. A usable size comes back unchanged.
QSize usableWindowSize(const QSize &stored, const QSize &design, const QList<QRect> &screens);

} // namespace bw

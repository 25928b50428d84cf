/*
 * Keeps the main window's settings in a per-user INI file, all under one section, and drives them
 * from one table of keys. Each table entry gives the stored name, how the text converts, the flags
 * for start-up, closing and a minimised window, a fixed default, and an accessor to the
 * StoredSettings field it fills. loadSettings walks the table in order: it reads each text with a
 * fallback, converts it, and collects the conversion errors instead of stopping. saveSettings
 * formats each saved field back to text and syncs once at the end. Further helpers convert twips
 * to and from pixels and keep a restored window within reach of the current screens.
 */
#include "settingsstore.h"

#include "clsasmxor.h"
#include "outputfile.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <limits>
#include <optional>
#include <variant>

namespace bw {

// Example: an application named X stores its settings in <generic config folder>/bandwatch/X.conf.
std::unique_ptr<QSettings> openSettingsStore()
{
    // Spelled out: QSettings' own per-user INI location would end in ".ini".
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/bandwatch/") + QCoreApplication::applicationName() +
                         QStringLiteral(".conf");
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

namespace {

QString sectionKey(const QString &key)
{
    // Every key is stored under the one group, so "Width" is read and written as
    // "ScreenSettings/Width".
    return kSettingsSection + QLatin1Char('/') + key;
}

} // namespace

QString readSetting(QSettings &store, const QString &key, const QString &defaultValue)
{
    const QVariant value = store.value(sectionKey(key));
    // Only an absent key gives an invalid QVariant and so the default; a key that is present but
    // empty returns empty text.
    if (!value.isValid())
        return defaultValue;
    // A hand-edited INI line with an unquoted comma reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

void writeSetting(QSettings &store, const QString &key, const QString &value)
{
    store.setValue(sectionKey(key), value);
}

QString encipherPassword(const QString &text)
{
    QString result = text;
    // Empty text is returned as it is. Otherwise the cipher works in place on the copy and leaves
    // the caller's string untouched.
    if (!result.isEmpty())
        ClsAsmXor().EnDeCrypt(result, QString(kPasswordKey));
    return result;
}

namespace {

// The kind decides which branch of convertInto a key takes. The field accessor must return the
// pointer alternative that branch reads (QString* for Text and Password, quint32* for Colour,
// quint8* for Byte, double* for Measure, int* for Integer). Otherwise std::get throws.
enum class Kind
{
    Text,
    Password, // enciphered text
    Integer,
    Boolean,
    Colour,
    Byte,
    Measure,
    Blank, // an old key that is only ever written empty
};

// What happens to a key at start-up and at closing.
enum KeyFlag : unsigned
{
    Loaded = 1,  // read at start-up
    Saved = 2,   // written when the window closes
    Placing = 4, // the window's state and measures: a minimised window leaves them as they are
};

using FieldRef = std::variant<QString *, int *, bool *, quint32 *, quint8 *, double *>;

// The accessor returns a pointer into whichever StoredSettings is passed in, so one static table
// serves any instance.
struct KeyDef
{
    QLatin1StringView key;
    Kind kind;
    unsigned flags;
    // The value read when the key is absent or unusable; nullptr: the field's current value.
    const char *fixedDefault;
    // nullptr for a Blank key, which has no field.
    FieldRef (*field)(StoredSettings &);
    // List indexes outside 0..count-1 read as -1 (nothing selected).
    int (*listCount)(const StoredSettings &) = nullptr;
};

using namespace Qt::Literals::StringLiterals;

constexpr unsigned kLoadSave = Loaded | Saved;

// The main window's keys in load order, as the store spells them.
const KeyDef kKeys[] = {
    {"txtUserName"_L1, Kind::Text, kLoadSave, nullptr,
     [](StoredSettings &s) -> FieldRef {
         return &s.txtUserName;
     }},
    {"txtPasswordnew"_L1, Kind::Password, kLoadSave, nullptr,
     [](StoredSettings &s) -> FieldRef {
         return &s.txtPassword;
     }},
    {"txtPhoneNumber"_L1, Kind::Text, kLoadSave, nullptr,
     [](StoredSettings &s) -> FieldRef {
         return &s.txtPhoneNumber;
     }},
    {"chkSavePassword"_L1, Kind::Integer, kLoadSave, nullptr,
     [](StoredSettings &s) -> FieldRef {
         return &s.chkSavePassword;
     }},
    {"mblnExcludeFree"_L1, Kind::Boolean, kLoadSave, "True",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mblnExcludeFree;
     }},
    {"mblnExcludeNonFree"_L1, Kind::Boolean, kLoadSave, "False",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mblnExcludeNonFree;
     }},
    {"mblnExcludeMixed"_L1, Kind::Boolean, kLoadSave, "False",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mblnExcludeMixed;
     }},
    // The trailing blank is part of the key.
    {"mblnCachingEnabled "_L1, Kind::Boolean, kLoadSave, "False",
     [](StoredSettings &s) -> FieldRef {
         return &s.mblnCachingEnabled;
     }},
    {"mlngColorFree"_L1, Kind::Colour, kLoadSave, "0",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mlngColorFree;
     }},
    {"mlngColorBackFree"_L1, Kind::Colour, kLoadSave, "14811105",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mlngColorBackFree;
     }},
    {"mlngColorMixed"_L1, Kind::Colour, kLoadSave, "16711680",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mlngColorMixed;
     }},
    {"mlngColorBackMixed"_L1, Kind::Colour, kLoadSave, "15790305",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mlngColorBackMixed;
     }},
    {"mlngColorNonFree"_L1, Kind::Colour, kLoadSave, "0",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mlngColorNonFree;
     }},
    {"mlngColorBackNonFree"_L1, Kind::Colour, kLoadSave, "15395583",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mlngColorBackNonFree;
     }},
    {"mlngChartColorFree"_L1, Kind::Colour, kLoadSave, "11599792",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mlngChartColorFree;
     }},
    {"mlngChartColorNonFree"_L1, Kind::Colour, kLoadSave, "9671679",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mlngChartColorNonFree;
     }},
    {"mlngInbuiltChartColor"_L1, Kind::Colour, kLoadSave, "9671679",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mlngInbuiltChartColor;
     }},
    {"ChartType"_L1, Kind::Byte, kLoadSave, "0",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.ChartType;
     }},
    {"mblnShowTotalValue"_L1, Kind::Boolean, kLoadSave, "False",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mblnShowTotalValue;
     }},
    {"mblnShowAverage"_L1, Kind::Boolean, kLoadSave, "False",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mblnShowAverage;
     }},
    {"mblnNightUnlimitedPlan"_L1, Kind::Boolean, kLoadSave, "False",
     [](StoredSettings &s) -> FieldRef {
         return &s.display.mblnNightUnlimitedPlan;
     }},
    {"PlanType"_L1, Kind::Integer, kLoadSave, "0",
     [](StoredSettings &s) -> FieldRef { return &s.PlanType; },
     [](const StoredSettings &s) {
         return s.planTypeCount;
     }},
    {"Selfcaresite"_L1, Kind::Integer, kLoadSave, "-1",
     [](StoredSettings &s) -> FieldRef { return &s.Selfcaresite; },
     [](const StoredSettings &s) {
         return s.selfcaresiteCount;
     }},
    {"Height"_L1, Kind::Measure, kLoadSave | Placing, nullptr,
     [](StoredSettings &s) -> FieldRef {
         return &s.Height;
     }},
    {"Width"_L1, Kind::Measure, kLoadSave | Placing, nullptr,
     [](StoredSettings &s) -> FieldRef {
         return &s.Width;
     }},
    {"Left"_L1, Kind::Measure, kLoadSave | Placing, nullptr,
     [](StoredSettings &s) -> FieldRef {
         return &s.Left;
     }},
    {"Top"_L1, Kind::Measure, kLoadSave | Placing, nullptr,
     [](StoredSettings &s) -> FieldRef {
         return &s.Top;
     }},
    {"ctlTabs1.SelectedTab"_L1, Kind::Integer, kLoadSave, "1",
     [](StoredSettings &s) -> FieldRef {
         return &s.SelectedTab;
     }},
    // Where older versions kept the password in plain text: emptied at every save.
    {"txtPassword"_L1, Kind::Blank, Saved, nullptr, nullptr},
    {"WindowState"_L1, Kind::Integer, Saved | Placing, nullptr,
     [](StoredSettings &s) -> FieldRef {
         return &s.WindowState;
     }},
};

// Numbers are written with a full stop whatever the user's locale.
QString numberText(double value)
{
    // Nine significant digits bring a float-sized value back exactly, and QString::number never
    // uses the user's locale. Example: the double stored from 0.1f is written as "0.100000001",
    // which reads back to the same float.
    return QString::number(value, 'g', 9);
}

QString fieldText(const FieldRef &ref)
{
    return std::visit(
        [](auto *p) -> QString {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, QString>)
                return *p;
            else if constexpr (std::is_same_v<T, bool>)
                return *p ? QStringLiteral("True") : QStringLiteral("False");
            else if constexpr (std::is_same_v<T, quint32>)
                return QString::number(static_cast<qint32>(*p)); // stored as a signed number
            else if constexpr (std::is_same_v<T, double>)
                return numberText(*p);
            else
                return QString::number(*p);
        },
        ref);
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    // The C locale accepts only a full stop as the decimal mark, and trimming allows blanks around
    // the number. Empty text fails here, and so do infinities and NaN, so the range checks below
    // only ever see finite values.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString mismatch(QLatin1StringView key, const QString &text, const char *wanted)
{
    return QStringLiteral("Type mismatch: the setting \"%1\" holds \"%2\", which is not %3.")
        .arg(key, text, QLatin1String(wanted));
}

QString overflow(QLatin1StringView key, const QString &text)
{
    return QStringLiteral("Overflow: the setting \"%1\" holds \"%2\", which is out of range.")
        .arg(key, text);
}

// Converts text to the key's type and stores it in its field; returns an error text and leaves
// the field as it was when the text cannot be used.
QString convertInto(const KeyDef &def, const QString &text, StoredSettings &values)
{
    // Blank keys have no accessor; returning here keeps def.field from being called through a null
    // pointer.
    if (!def.field)
        return {};
    const FieldRef ref = def.field(values);
    switch (def.kind) {
    case Kind::Blank:
        return {};
    case Kind::Text:
        *std::get<QString *>(ref) = text;
        return {};
    case Kind::Password:
        // Empty stored text leaves the current password in place. Otherwise the stored text goes
        // through the cipher, which turns it back into plain text.
        if (!text.isEmpty())
            *std::get<QString *>(ref) = encipherPassword(text);
        return {};
    case Kind::Boolean: {
        // Example: "true", " TRUE " and "-1" all read as true; "0" reads as false; "yes" is a
        // mismatch.
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            *std::get<bool *>(ref) = true;
        else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            *std::get<bool *>(ref) = false;
        else if (const auto n = parseNumber(t))
            *std::get<bool *>(ref) = *n != 0;
        else
            return mismatch(def.key, text, "True, False or a number");
        return {};
    }
    case Kind::Measure: {
        const auto n = parseNumber(text);
        if (!n)
            return mismatch(def.key, text, "a number");
        // The field is a double, but the value is checked against float range and narrowed to
        // float precision. Example: 1e39 is an overflow, and 0.1 is stored as 0.100000001490116.
        if (std::abs(*n) > std::numeric_limits<float>::max())
            return overflow(def.key, text);
        *std::get<double *>(ref) = static_cast<float>(*n);
        return {};
    }
    case Kind::Integer:
    case Kind::Colour:
    case Kind::Byte:
        break;
    }
    const auto n = parseNumber(text);
    if (!n)
        return mismatch(def.key, text, "a number");
    // Whole numbers round half to even, as the store's writer did.
    const double whole = std::nearbyint(*n);
    switch (def.kind) {
    case Kind::Byte:
        // Example: 255.4 rounds to 255 and is kept; 255.6 rounds to 256 and is an overflow.
        if (whole < 0 || whole > 255)
            return overflow(def.key, text);
        *std::get<quint8 *>(ref) = static_cast<quint8>(whole);
        return {};
    case Kind::Colour:
        // Written signed (system colours are negative); an unsigned form is accepted too.
        if (whole < std::numeric_limits<qint32>::min() || whole > 4294967295.0)
            return overflow(def.key, text);
        *std::get<quint32 *>(ref) = whole < 0 ? static_cast<quint32>(static_cast<qint32>(whole))
                                              : static_cast<quint32>(whole);
        return {};
    default: {
        if (whole < std::numeric_limits<qint32>::min() ||
            whole > std::numeric_limits<qint32>::max())
            return overflow(def.key, text);
        int value = static_cast<int>(whole);
        // Example: with planTypeCount 3, a stored 3 or -5 becomes -1, and 2 or -1 stays as it is.
        if (def.listCount && (value < -1 || value >= def.listCount(values)))
            value = -1;
        *std::get<int *>(ref) = value;
        return {};
    }
    }
}

// The text a key is saved as.
QString savedText(const KeyDef &def, StoredSettings &values)
{
    switch (def.kind) {
    case Kind::Blank:
        return {};
    case Kind::Password:
        // Kept only while "Remember password" is ticked.
        return values.chkSavePassword == 1 ? encipherPassword(values.txtPassword) : QString();
    default:
        // Only Blank keys lack an accessor, and they return above, so the call here always has a
        // field.
        return fieldText(def.field(values));
    }
}

} // namespace

QList<QLatin1StringView> settingsKeys()
{
    QList<QLatin1StringView> keys;
    // The keys come out in table order, the same order loadSettings and saveSettings use.
    for (const KeyDef &def : kKeys)
        keys.append(def.key);
    return keys;
}

SettingsLoad loadSettings(QSettings &store, StoredSettings &values)
{
    SettingsLoad result;
    for (const KeyDef &def : kKeys) {
        if (!(def.flags & Loaded))
            continue;
        QString defaultText;
        // A fixed default wins even when the field already holds a value. Without one, fieldText
        // formats the current field the way it would be saved, so converting that text back leaves
        // the field as it was.
        if (def.fixedDefault)
            defaultText = QLatin1String(def.fixedDefault);
        else if (def.kind != Kind::Password) // an absent password leaves the box as it is
            defaultText = fieldText(def.field(values));
        const QString error =
            convertInto(def, readSetting(store, QString(def.key), defaultText), values);
        if (!error.isEmpty()) {
            // One unusable value costs only its own key: it gets its default, the rest load.
            result.errors.append(error);
            // The result of this second conversion is not checked. Each fixed default in the table
            // converts; if a current-value default failed, the field would simply keep its value,
            // because convertInto writes nothing on error.
            convertInto(def, defaultText, values);
        }
    }
    return result;
}

void saveSettings(QSettings &store, const StoredSettings &values, bool minimised)
{
    // Saving works on a copy, so the caller's values are never modified.
    StoredSettings v = values; // the field accessors take a non-const struct
    for (const KeyDef &def : kKeys) {
        // Example: when the window is minimised, Height, Width, Left, Top and WindowState are
        // skipped, so the file keeps their previous values.
        if (!(def.flags & Saved) || (minimised && (def.flags & Placing)))
            continue;
        writeSetting(store, QString(def.key), savedText(def, v));
    }
    // Called once, after every key has been written.
    syncPrivately(store);
}

double pixelsToTwips(int pixels, double dotsPerInch)
{
    // Example: 100 pixels is 1500 twips at 96 dots per inch and 1000 at 144. A zero or negative
    // dots-per-inch value falls back to 96.
    return pixels * 1440.0 / (dotsPerInch > 0 ? dotsPerInch : 96.0);
}

int twipsToPixels(double twips, double dotsPerInch)
{
    const double px = twips * (dotsPerInch > 0 ? dotsPerInch : 96.0) / 1440.0;
    // Results are capped at half the int range, so adding two of them, such as a left edge and a
    // width, cannot overflow. Example: 1500 twips at 96 dots per inch gives 100 pixels.
    if (px >= std::numeric_limits<int>::max() / 2.0)
        return std::numeric_limits<int>::max() / 2;
    if (px <= std::numeric_limits<int>::min() / 2.0)
        return std::numeric_limits<int>::min() / 2;
    return static_cast<int>(std::lround(px));
}

QRect keepOnScreen(const QRect &frame, const QList<QRect> &screens)
{
    // With no screen list or an empty frame there is nothing to measure against, so the frame is
    // returned as given.
    if (screens.isEmpty() || frame.isEmpty())
        return frame;
    // The band that must stay within reach: the title bar, where the window is dragged from.
    const QRect band(frame.left(), frame.top(), frame.width(), std::min(frame.height(), 32));
    const int needWidth = std::min(frame.width(), 80);
    const int needHeight = std::min(band.height(), 16);
    for (const QRect &screen : screens) {
        const QRect seen = band.intersected(screen);
        if (seen.width() >= needWidth && seen.height() >= needHeight)
            return frame;
    }
    // Onto the screen area nearest to the window's centre.
    const QPoint centre = frame.center();
    const QRect *nearest = &screens.first();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        // The distance from the centre to each screen rectangle is 0 when the centre lies inside
        // it. The squares are taken in qint64 so they cannot overflow, and the strict less-than
        // keeps the first screen on a tie.
        const qint64 dx = std::max({0, screen.left() - centre.x(), centre.x() - screen.right()});
        const qint64 dy = std::max({0, screen.top() - centre.y(), centre.y() - screen.bottom()});
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = &screen;
        }
    }
    // The window is first shrunk to the chosen screen's size; then its top-left is clamped so that
    // the whole window fits. Example: width 400 on a 1920-wide screen at x = 0 clamps a left edge
    // of -390 into 0..1520, giving 0.
    QRect placed(frame.topLeft(), QSize(std::min(frame.width(), nearest->width()),
                                        std::min(frame.height(), nearest->height())));
    placed.moveLeft(
        std::clamp(placed.left(), nearest->left(), nearest->right() - placed.width() + 1));
    placed.moveTop(
        std::clamp(placed.top(), nearest->top(), nearest->bottom() - placed.height() + 1));
    return placed;
}

QSize usableWindowSize(const QSize &stored, const QSize &design, const QList<QRect> &screens)
{
    constexpr int kSmallest = 100;
    QRect reach;
    // The union is the bounding rectangle of all screens, gaps included. With no screens it stays
    // a null rectangle, whose zero sides mean no cap.
    for (const QRect &screen : screens)
        reach = reach.united(screen);
    const auto side = [](int wanted, int fallback, int most) {
        // Example: stored 50 by 2000, design 640 by 480, screens 1920 by 1080 give 640 by 1080. A
        // fallback side is capped in the same way.
        int value = wanted < kSmallest ? fallback : wanted;
        if (most > 0)
            value = std::min(value, most);
        return value;
    };
    return {side(stored.width(), design.width(), reach.width()),
            side(stored.height(), design.height(), reach.height())};
}

} // namespace bw

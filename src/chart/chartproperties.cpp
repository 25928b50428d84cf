/*
 * Sets up the property values of a newly placed chart and saves and loads every stored property
 * through a property bag. A table of 66 keys pairs each bag name with a pointer to its member and
 * a rule for when the key is missing. WriteProperties walks the table in order and converts each
 * member with stored(). ReadProperties walks it in the same order, picks the missing-key default
 * and converts the value it reads back with assign(). Images travel as PNG bytes, 16- and 32-bit
 * signed integers as int, and every other member as its own QVariant.
 */
#include "chartproperties.h"

#include "chartcolor.h"
#include "propertybag.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <limits>
#include <variant>

namespace bw {

// Margins are pixel counts turned into twips: at 15 twips per pixel, MarginTop is 750 and the
// other three are 825. Several values here differ from the missing-key defaults in keys(). For
// example, BarColor is 0x00FF00 here but reads as 0xFF0000 when its key is absent.
ChartProperties ChartProperties::initial(double twipsPerPixelX, double twipsPerPixelY)
{
    ChartProperties p;
    p.ChartType = ctBar;
    p.MaxY = 100;
    p.MinY = 0;
    p.IntersectMajor = 10;
    p.IntersectMinor = 2;
    p.MajorGridOn = true;
    p.MinorGridOn = true;
    p.MajorGridColor = 0xFFFFFF;
    p.MinorGridColor = 0;
    p.ContentBorder = true;
    p.AxisYOn = true;
    p.AxisXOn = true;
    p.ChartTitle = kDefaultChartTitle;
    p.MarginTop = float(50 * twipsPerPixelY);
    p.MarginBottom = float(55 * twipsPerPixelY);
    p.MarginLeft = float(55 * twipsPerPixelX);
    p.MarginRight = float(55 * twipsPerPixelX);
    p.BackColor = kSysColorWindow;
    p.ForeColor = kSysColorWindowText;
    // This loop must follow the ForeColor assignment, because it copies ForeColor into the seven
    // text colours.
    for (quint32 *c :
         {&p.AxisItemsYColor, &p.AxisItemsXColor, &p.AxisLabelYColor, &p.AxisLabelXColor,
          &p.ChartTitleColor, &p.ChartSubTitleColor, &p.LegendForeColor})
        *c = p.ForeColor;
    // This line must likewise follow BackColor.
    p.LegendBackColor = p.BackColor;
    p.InfoBackColor = kSysColorInfoBack;
    p.InfoForeColor = kSysColorInfoText;
    p.BarColor = 0x00FF00;
    p.SelectedBarColor = 0x00FFFF;
    p.BarFillStyle = 6;
    p.BarWidthPercentage = 100;
    p.BarShadow = true;
    p.BarShadowColor = 0;
    p.BarSymbol = QStringLiteral("*");
    p.BarSymbolColor = 0x00FF00;
    p.LineColor = 0x00FF00;
    p.LineStyle = 0;
    p.LineWidth = 1;
    p.MeanColor = 0;
    p.SelectedColumn = -1;
    p.LegendCaption = kDefaultLegendCaption;
    p.LegendPrintMode = 1;
    p.PrinterFit = 0;
    p.PrinterOrientation = 2;
    p.AutoRedraw = true;
    return p;
}

namespace {

using P = ChartProperties;
using Member = std::variant<float P::*, double P::*, bool P::*, qint16 P::*, qint32 P::*,
                            quint32 P::*, QString P::*, QImage P::*>;

// A key whose missing-key default is the property's value at the time of reading.
struct Current
{};
// A key read without a default: a missing key gives the type's empty value.
struct None
{};
using Missing = std::variant<None, Current, QVariant>;

// One stored property. name is the bag key and is passed as Latin-1. member says where the value
// lives and what type it has. missing chooses the default that is handed to the bag on read.
struct Key
{
    const char *name;
    Member member;
    Missing missing;
};

// Builds a double QVariant. A bare QVariant(100) would hold an int, so MaxY's default goes through
// this helper to keep the double type.
QVariant v(double d)
{
    return QVariant(d);
}

// Keys in the order in which they are written and read.
const std::array<Key, 66> &keys()
{
    // The table is built once, on the first call. Write and read both walk it in this order, so
    // adding or moving a key changes the stored layout, and the array size must change with it.
    // The margin defaults are the bare number 55, not converted with twips per pixel as initial()
    // converts them.
    static const std::array<Key, 66> table{{
        {"uTopMargin", &P::MarginTop, QVariant(55.0f)},
        {"uBottomMargin", &P::MarginBottom, QVariant(55.0f)},
        {"uLeftMargin", &P::MarginLeft, QVariant(55.0f)},
        {"uRightMargin", &P::MarginRight, QVariant(55.0f)},
        {"uContentBorder", &P::ContentBorder, QVariant(true)},
        {"uSelectable", &P::Selectable, QVariant(false)},
        {"uHotTracking", &P::HotTracking, QVariant(false)},
        {"uSelectedColumn", &P::SelectedColumn, QVariant(-1)},
        {"uChartTitle", &P::ChartTitle, QVariant(kDefaultChartTitle)},
        {"uChartSubTitle", &P::ChartSubTitle, Current{}},
        {"uAxisXOn", &P::AxisXOn, Current{}},
        {"uAxisYOn", &P::AxisYOn, Current{}},
        {"uColorBars", &P::ColorBars, QVariant(false)},
        {"uIntersectMajor", &P::IntersectMajor, QVariant(10.0f)},
        {"uIntersectMinor", &P::IntersectMinor, QVariant(2.0f)},
        {"uMaxYValue", &P::MaxY, v(100)},
        {"uDisplayDescript", &P::SelectionInformation, QVariant(false)},
        {"uXAxisLabel", &P::AxisLabelX, Current{}},
        {"uYAxislabel", &P::AxisLabelY, Current{}},
        {"BackColor", &P::BackColor, QVariant(0xFFFFFFu)},
        {"ForeColor", &P::ForeColor, QVariant(0u)},
        {"MinY", &P::MinY, None{}},
        {"BarColor", &P::BarColor, QVariant(0xFF0000u)},
        {"SelectedBarColor", &P::SelectedBarColor, QVariant(0xFFFF00u)},
        {"MajorGridColor", &P::MajorGridColor, QVariant(0u)},
        {"MinorGridColor", &P::MinorGridColor, QVariant(0u)},
        {"LegendBackColor", &P::LegendBackColor, QVariant(0xFFFFFFu)},
        {"LegendForeColor", &P::LegendForeColor, QVariant(0u)},
        {"InfoBackColor", &P::InfoBackColor, None{}},
        {"InfoForeColor", &P::InfoForeColor, None{}},
        {"XAxisLabelColor", &P::AxisLabelXColor, QVariant(0u)},
        {"YAxisLabelColor", &P::AxisLabelYColor, QVariant(0u)},
        {"XAxisItemsColor", &P::AxisItemsXColor, QVariant(0u)},
        {"YAxisItemsColor", &P::AxisItemsYColor, QVariant(0u)},
        {"ChartTitleColor", &P::ChartTitleColor, QVariant(0u)},
        {"ChartSubTitleColor", &P::ChartSubTitleColor, QVariant(0u)},
        {"ChartType", &P::ChartType, None{}},
        {"MenuType", &P::MenuType, None{}},
        {"MenuItems", &P::MenuItems, None{}},
        {"CustomMenuItems", &P::CustomMenuItems, None{}},
        {"InfoItems", &P::InfoItems, None{}},
        {"SaveAsCaption", &P::SaveAsCaption, None{}},
        {"AutoRedraw", &P::AutoRedraw, QVariant(true)},
        {"BarWidthPercentage", &P::BarWidthPercentage, QVariant(100)},
        {"BarSymbol", &P::BarSymbol, QVariant(QStringLiteral("*"))},
        {"BarPicture", &P::BarPicture, None{}},
        {"BarPictureTile", &P::BarPictureTile, QVariant(false)},
        {"Picture", &P::Picture, None{}},
        {"PictureTile", &P::PictureTile, QVariant(false)},
        {"MinorGridOn", &P::MinorGridOn, QVariant(true)},
        {"MajorGridOn", &P::MajorGridOn, QVariant(true)},
        {"LineWidth", &P::LineWidth, QVariant(1)},
        {"LineColor", &P::LineColor, QVariant(0x0000FFu)},
        {"BarSymbolColor", &P::BarSymbolColor, QVariant(0x0000FFu)},
        {"BarFillStyle", &P::BarFillStyle, QVariant(0)},
        {"LineStyle", &P::LineStyle, None{}},
        {"BarShadow", &P::BarShadow, QVariant(true)},
        {"BarShadowColor", &P::BarShadowColor, QVariant(0u)},
        {"MeanOn", &P::MeanOn, QVariant(false)},
        {"MeanColor", &P::MeanColor, QVariant(0xFFFF00u)},
        {"MeanCaption", &P::MeanCaption, None{}},
        {"DataFormat", &P::DataFormat, None{}},
        {"PrinterFit", &P::PrinterFit, None{}},
        {"PrinterOrientation", &P::PrinterOrientation, None{}},
        {"LegendCaption", &P::LegendCaption, None{}},
        {"LegendPrintMode", &P::LegendPrintMode, QVariant(1)},
    }};
    return table;
}

// A null image gives an empty array, which assign() turns back into a null QImage. Any other image
// is encoded as PNG into an in-memory buffer.
QByteArray pngBytes(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The value that is written for a member: images as PNG bytes, qint16 and qint32 widened to int,
// and all other types stored as they are (quint32 stays unsigned).
QVariant stored(const P &p, const Member &member)
{
    return std::visit(
        [&p](auto m) -> QVariant {
            using T = std::remove_cvref_t<decltype(p.*m)>;
            if constexpr (std::is_same_v<T, QImage>)
                return pngBytes(p.*m);
            else if constexpr (std::is_same_v<T, qint16> || std::is_same_v<T, qint32>)
                return QVariant(int(p.*m));
            else
                return QVariant(p.*m);
        },
        member);
}

// Converts a value read from the bag; a value of the wrong kind reads as the empty value.
void assign(P &p, const Member &member, const QVariant &value)
{
    // Unsigned colours are read as 64-bit numbers and cut to 32 bits. qint16 and qint32 are
    // clamped, so 40000 read into a qint16 gives 32767. An empty byte array gives a null image.
    std::visit(
        [&p, &value](auto m) {
            using T = std::remove_cvref_t<decltype(p.*m)>;
            if constexpr (std::is_same_v<T, QImage>) {
                const QByteArray bytes = value.toByteArray();
                p.*m = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
            } else if constexpr (std::is_same_v<T, QString>) {
                p.*m = value.toString();
            } else if constexpr (std::is_same_v<T, bool>) {
                p.*m = value.toBool();
            } else if constexpr (std::is_same_v<T, float>) {
                p.*m = value.toFloat();
            } else if constexpr (std::is_same_v<T, double>) {
                p.*m = value.toDouble();
            } else if constexpr (std::is_same_v<T, quint32>) {
                p.*m = quint32(value.toLongLong());
            } else {
                const qlonglong n = value.toLongLong();
                p.*m = T(std::clamp<qlonglong>(n, std::numeric_limits<T>::min(),
                                               std::numeric_limits<T>::max()));
            }
        },
        member);
}

} // namespace

// Every key is written, even one whose value equals its default.
void ChartProperties::WriteProperties(PropertyBag &bag) const
{
    for (const Key &k : keys())
        bag.writeProperty(QLatin1String(k.name), stored(*this, k.member));
}

// Each key is read with a default chosen per key; after the loop, BarSymbol is cut to at most its
// first character.
void ChartProperties::ReadProperties(const PropertyBag &bag)
{
    for (const Key &k : keys()) {
        const QString name = QLatin1String(k.name);
        QVariant def;
        // With Current, the default is the member's own value, so a missing key leaves it as it
        // was (after a round trip through stored() and assign()). With None, def stays an invalid
        // QVariant, which assign() turns into 0, false or an empty string.
        if (std::holds_alternative<Current>(k.missing))
            def = stored(*this, k.member);
        else if (const QVariant *given = std::get_if<QVariant>(&k.missing))
            def = *given;
        assign(*this, k.member, bag.readProperty(name, def));
    }
    // The renderer also uses only the first character; an empty symbol stays empty.
    BarSymbol = BarSymbol.left(1);
}

} // namespace bw

#pragma once

#include <QImage>
#include <QString>

namespace bw {

class PropertyBag;

// ChartType flags: what is drawn per column.
enum ChartTypeFlag : qint32
{
    ctBar = 1,
    ctSymbol = 2,
    ctLine = 4,
    ctEllipse = 8,
    ctTriangle = 16,
    ctDiamond = 32,
    ctTrapezoid = 64,
};
inline constexpr qint32 kBarShapeFlags = ctBar | ctEllipse | ctTriangle | ctDiamond | ctTrapezoid;

// Every stored property of a chart, by its property name. Colours are 0x00BBGGRR numbers (see
// chartcolor.h); margins are kept in twips. A default-constructed value is an instance that was
// never initialised (0, false, ""); initial() gives a newly placed chart.
struct ChartProperties
{
    float MarginTop = 0, MarginBottom = 0, MarginLeft = 0, MarginRight = 0; // twips
    bool ContentBorder = false;
    bool Selectable = false;
    bool HotTracking = false;
    qint16 SelectedColumn = 0;
    QString ChartTitle;
    QString ChartSubTitle;
    bool AxisXOn = false;
    bool AxisYOn = false;
    bool ColorBars = false;
    float IntersectMajor = 0;
    float IntersectMinor = 0;
    double MaxY = 0;
    bool SelectionInformation = false;
    QString AxisLabelX;
    QString AxisLabelY;
    quint32 BackColor = 0;
    quint32 ForeColor = 0; // the control's text colour; no property of its own
    double MinY = 0;
    quint32 BarColor = 0;
    quint32 SelectedBarColor = 0;
    quint32 MajorGridColor = 0;
    quint32 MinorGridColor = 0;
    quint32 LegendBackColor = 0;
    quint32 LegendForeColor = 0;
    quint32 InfoBackColor = 0;
    quint32 InfoForeColor = 0;
    quint32 AxisLabelXColor = 0;
    quint32 AxisLabelYColor = 0;
    quint32 AxisItemsXColor = 0;
    quint32 AxisItemsYColor = 0;
    quint32 ChartTitleColor = 0;
    quint32 ChartSubTitleColor = 0;
    qint32 ChartType = 0;
    qint32 MenuType = 0;
    QString MenuItems;
    QString CustomMenuItems;
    QString InfoItems;
    QString SaveAsCaption;
    bool AutoRedraw = false;
    qint16 BarWidthPercentage = 0;
    QString BarSymbol;
    QImage BarPicture;
    bool BarPictureTile = false;
    QImage Picture;
    bool PictureTile = false;
    bool MinorGridOn = false;
    bool MajorGridOn = false;
    qint16 LineWidth = 0;
    quint32 LineColor = 0;
    quint32 BarSymbolColor = 0;
    qint16 BarFillStyle = 0;
    qint16 LineStyle = 0;
    bool BarShadow = false;
    quint32 BarShadowColor = 0;
    bool MeanOn = false;
    quint32 MeanColor = 0;
    QString MeanCaption;
    QString DataFormat;
    qint32 PrinterFit = 0;
    qint32 PrinterOrientation = 0;
    QString LegendCaption;
    qint32 LegendPrintMode = 0;

    // Not stored: where the value-axis steps would put lines closer than the eye can tell
    // apart, the grid uses wider round steps instead (see readableGridSteps in chartscale.h).
    // Off, the lines follow IntersectMajor and IntersectMinor however dense they get.
    bool ReadableGridSteps = true;

    // A newly placed chart: margins of 50 (top) and 55 pixels converted with the twips per pixel,
    // system colours for text and backgrounds, the rest as documented on XChart.
    static ChartProperties initial(double twipsPerPixelX, double twipsPerPixelY);

    // All 66 keys in their fixed order, each always written.
    void WriteProperties(PropertyBag &bag) const;
    // Reads the 66 keys; a missing key gets its own default, which for some keys differs from a
    // new instance's value, and for a few is the value the property has now.
    void ReadProperties(const PropertyBag &bag);

    bool operator==(const ChartProperties &) const = default;
};

inline const QString kDefaultChartTitle = QStringLiteral("XChart");
inline const QString kDefaultLegendCaption = QStringLiteral("Display legend");

} // namespace bw

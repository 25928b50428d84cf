/*
 * Implements the chart widget: it keeps the column items and the chart properties, renders
 * everything into an off-screen image through RenderChart, and paints that image on each paint
 * event. DrawChart is the hub: each property setter, selection and legend change ends in it, and
 * it also refills the legend pane from the entries the renderer returns, except during a resize.
 * Positions from mouse events are turned into twips before hit testing and before they are passed
 * on in signals. The right margin is kept twice: m_plainRightMargin is what the host set, and
 * m_p.MarginRight also holds the legend pane's width while the pane is shown. The file also
 * handles the context menus, the draggable selection-info box, the legend splitter, clipboard
 * copy, saving to an image file and printing.
 */
#include "xchart.h"

#include "chartcolor.h"
#include "chartlegend.h"
#include "chartmenus.h"
#include "dataformat.h"
#include "imagefilename.h"
#include "messages.h"
#include "outputfile.h"
#include "propertybag.h"
#include "waitcursor.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace bw {

namespace {

// Width in pixels of the splitter strip that sits just left of the legend pane; placeLegend and
// the drag-release code both subtract it.
constexpr int kSplitterWidth = 4;

// Maps a Qt button to the flag value sent in MouseDown and MouseUp: left 1, right 2, middle 4, any
// other 0.
int buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// Builds the modifier flags sent with the mouse signals by OR-ing Shift 1, Control 2 and Alt 4, so
// Shift+Alt gives 5.
int shiftOf(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

} // namespace

XChart::XChart(QWidget *parent)
    : QWidget(parent)
    , m_info(new QLabel(this))
    , m_legend(new ChartLegendPane(this))
    , m_splitter(new QWidget(this))
    , m_mainMenu(new QMenu(this))
    , m_legendMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("XChart"));
    // Mouse tracking delivers moves with no button held, which hot tracking needs.
    setMouseTracking(true);
    // paintEvent always covers the whole widget, with either the image or a fill, so Qt need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setFrameShape(QFrame::Box);
    m_info->setAutoFillBackground(true);
    m_info->setMargin(1);
    m_info->hide();
    // The filter lets the info box be dragged and opens the main menu from a right click on it.
    m_info->installEventFilter(this);
    m_info->move(5, 5);

    m_legend->hide();
    connect(m_legend, &ChartLegendPane::entryClicked, this, &XChart::selectFromLegend);
    connect(m_legend, &ChartLegendPane::menuRequested, this,
            [this](const QPoint &pos) { m_legendMenu->popup(pos); });

    m_splitter->setObjectName(QStringLiteral("picSplitter"));
    m_splitter->setCursor(Qt::SplitHCursor);
    m_splitter->hide();
    // The splitter's mouse events are handled in eventFilter to resize the legend pane.
    m_splitter->installEventFilter(this);

    m_mainMenu->setObjectName(QStringLiteral("mnuMain"));
    m_legendMenu->setObjectName(QStringLiteral("mnuLegend"));
    // Creates an action with empty text; ApplyMenuItems sets the captions later from MenuItems.
    auto addAction = [](QMenu *menu, const char *name) {
        QAction *a = menu->addAction(QString());
        a->setObjectName(QLatin1String(name));
        return a;
    };
    m_saveAs = addAction(m_mainMenu, "mnuMainSaveAs");
    m_print = addAction(m_mainMenu, "mnuMainPrint");
    m_copy = addAction(m_mainMenu, "mnuMainCopy");
    m_selectionInfo = addAction(m_mainMenu, "mnuMainSelectionInfo");
    m_selectionInfo->setCheckable(true);
    m_viewLegend = addAction(m_mainMenu, "mnuMainViewLegend");
    m_viewLegend->setCheckable(true);
    m_customSeparator = m_mainMenu->addSeparator();
    m_customSeparator->setObjectName(QStringLiteral("mnuMainCustomItemsSeparator"));
    m_customSeparator->setVisible(false);
    // Creates a fixed set of hidden custom actions up front; ApplyCustomMenuItems shows as many as
    // CustomMenuItems has captions. Each one emits its index and its current caption.
    for (int i = 0; i < kCustomMenuItemCount; ++i) {
        QAction *a = m_mainMenu->addAction(QString());
        a->setObjectName(QStringLiteral("mnuMainCustomItems%1").arg(i));
        a->setVisible(false);
        connect(a, &QAction::triggered, this,
                [this, i] { Q_EMIT MenuItemClick(i, m_customItems[i]->text()); });
        m_customItems.append(a);
    }
    m_legendHide = addAction(m_legendMenu, "mnuLegendHide");

    connect(m_saveAs, &QAction::triggered, this, &XChart::saveAs);
    connect(m_print, &QAction::triggered, this, &XChart::printWithDialog);
    connect(m_copy, &QAction::triggered, this, &XChart::EditCopy);
    // Toggles the selection-info box and keeps the check mark in step with the property.
    connect(m_selectionInfo, &QAction::triggered, this, [this] {
        m_p.SelectionInformation = !m_p.SelectionInformation;
        m_selectionInfo->setChecked(m_p.SelectionInformation);
        ShowSelectionInfo();
    });
    // Acts as a toggle: passing the current shown state as the hidden argument hides a shown
    // legend and shows a hidden one.
    connect(m_viewLegend, &QAction::triggered, this, [this] {
        ShowLegend(m_legendShown);
        m_viewLegend->setChecked(m_legendShown);
        DrawChart();
    });
    // Always hides the legend; the check is cleared first so the menu matches even if the legend
    // was already hidden.
    connect(m_legendHide, &QAction::triggered, this, [this] {
        m_viewLegend->setChecked(false);
        ShowLegend(true);
        DrawChart();
    });

    // Properties come first because the menu captions are read from them.
    InitProperties();
    ApplyMenuItems();
    ApplyCustomMenuItems();
}

XChart::~XChart() = default;

// Twips are 1440 per inch, so at 96 dpi one pixel is 15 twips.
double XChart::twipsPerPixelX() const
{
    return 1440.0 / logicalDpiX();
}

double XChart::twipsPerPixelY() const
{
    return 1440.0 / logicalDpiY();
}

// Describes the drawing area in twips, as the renderer and hit test expect, along with the
// twips-per-pixel factors. For example, 400 px at 96 dpi is 6000 twips.
ChartSurface XChart::surface() const
{
    return {width() * twipsPerPixelX(), height() * twipsPerPixelY(), twipsPerPixelX(),
            twipsPerPixelY()};
}

// Created on first use and then kept, so settings chosen in the print dialog carry over to later
// prints.
QPrinter &XChart::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

// ---------------------------------------------------------------- items and redraw

bool XChart::AddItem(const ChartItemRef &cItem)
{
    // MeanOn and the mean caption go along with each item so the item list can keep its mean
    // column up to date.
    m_items.AddItem(cItem, m_p.MeanOn, &m_p.MeanCaption);
    return true;
}

// Empties the items and the legend and drops the selection, then redraws.
void XChart::Clear()
{
    m_items.Clear();
    m_legend->ClearLegendEntries();
    m_legend->updateLayout();
    m_p.SelectedColumn = -1;
    // A refilled chart starts afresh: the first click on any column is a change.
    m_previousSelected = -1;
    DrawChart();
}

// With MeanOn set, the last column is taken as the mean column. It never raises ItemClick and gets
// no mean line in the info box.
bool XChart::isMeanColumn(int k) const
{
    return m_p.MeanOn && k == m_items.count() - 1;
}

void XChart::DrawChart()
{
    // With AutoRedraw off, nothing is drawn: the image, the legend and the info box keep their
    // last state until AutoRedraw is set again.
    if (!m_p.AutoRedraw)
        return;
    const QPalette pal = palette();
    m_legend->setTextColor(m_p.LegendForeColor);
    QPalette infoPalette = m_info->palette();
    infoPalette.setColor(QPalette::Window, toQColor(m_p.InfoBackColor, pal));
    infoPalette.setColor(QPalette::WindowText, toQColor(m_p.InfoForeColor, pal));
    m_info->setPalette(infoPalette);
    m_selectionInfo->setChecked(m_p.SelectionInformation);
    // During a resize the legend keeps its entries and only the chart is redrawn; at any other
    // time the entries are rebuilt from the renderer's output.
    const bool rebuildLegend = !m_resizing;
    // Saved before the entries are cleared so the rebuilt list opens at the same place.
    const int scrollPosition = m_legend->scrollPosition();
    if (rebuildLegend)
        m_legend->ClearLegendEntries();

    const qreal dpr = devicePixelRatioF();
    // The size is never less than 1x1, so a collapsed widget still gets a valid image. The image
    // is reallocated only when its pixel size changes.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_image.size() != size * dpr)
        m_image = QImage(size * dpr, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(dpr);

    ChartRenderContext ctx;
    ctx.surface = surface();
    ctx.font = font();
    ctx.palette = pal;
    // While the legend is shown, the centre is half the width left of the splitter, so titles
    // centre over the plot and not over the whole widget.
    ctx.centre =
        m_legendShown ? m_splitter->x() * twipsPerPixelX() / 2 : ctx.surface.ScaleWidth / 2;
    ctx.selectedColumn = m_p.SelectedColumn;
    ctx.buildLegend = rebuildLegend;
    QList<LegendEntry> entries;
    {
        QPainter painter(&m_image);
        entries = RenderChart(painter, m_p, m_scale, m_items.items(), ctx);
    }
    if (rebuildLegend) {
        for (const LegendEntry &e : entries)
            m_legend->AddLegendEntry(e.text, e.colour, e.textColour);
        m_legend->updateLayout();
        m_legend->setScrollPosition(scrollPosition);
    }
    ShowSelectionInfo();
    if (m_legendShown) {
        m_legend->setBackColor(m_p.LegendBackColor);
        // The legend frames the selected entry only when selection is allowed and a column is
        // selected; in that case it also scrolls that entry into view.
        const bool framed = m_p.Selectable && m_p.SelectedColumn >= 0;
        m_legend->setSelectedEntry(framed ? m_p.SelectedColumn : -1, m_p.SelectedBarColor, framed);
    }
    update();
}

void XChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_image.isNull())
        painter.fillRect(rect(), toQColor(m_p.BackColor, palette()));
    else
        painter.drawImage(QPoint(0, 0), m_image);
}

// The legend is placed first so that DrawChart computes the centre from the new splitter position.
void XChart::resizeEvent(QResizeEvent *)
{
    if (m_legendShown)
        placeLegend();
    if (m_p.LegendCaption.isEmpty())
        m_p.LegendCaption = kDefaultLegendCaption;
    // The flag tells DrawChart to keep the legend entries, so the legend's shortened descriptions
    // and scroll state survive resizing.
    m_resizing = true;
    DrawChart();
    m_resizing = false;
}

// Redraws and refreshes the menu captions in case properties changed while the widget was hidden.
void XChart::showEvent(QShowEvent *)
{
    DrawChart();
    ApplyMenuItems();
    ApplyCustomMenuItems();
}

// ---------------------------------------------------------------- properties

template <typename T>
void XChart::change(T &field, const T &value, const char *name)
{
    if (field == value)
        return;
    field = value;
    DrawChart();
    Q_EMIT PropertyChanged(QLatin1String(name));
}

// Resets the properties to their defaults at the current resolution. The host's right margin is
// recorded before the legend pane's width is added to it.
void XChart::InitProperties()
{
    m_p = ChartProperties::initial(twipsPerPixelX(), twipsPerPixelY());
    m_plainRightMargin = m_p.MarginRight;
    m_previousSelected = -1;
    if (m_legendShown)
        m_p.MarginRight += float(m_legendWidth * twipsPerPixelX());
}

// As with the defaults, the margin read from the bag is the plain one, and the pane width goes on
// top while the legend is shown.
void XChart::ReadProperties(const PropertyBag &bag)
{
    m_p.ReadProperties(bag);
    m_previousSelected = -1;
    m_plainRightMargin = m_p.MarginRight;
    if (m_legendShown)
        m_p.MarginRight += float(m_legendWidth * twipsPerPixelX());
}

void XChart::WriteProperties(PropertyBag &bag) const
{
    // The legend pane's width is no part of the margin a host keeps.
    ChartProperties stored = m_p;
    // A copy is written so that the live margin, which includes the pane, stays as it is.
    stored.MarginRight = m_plainRightMargin;
    stored.WriteProperties(bag);
}

void XChart::setChartType(qint32 v)
{
    change(m_p.ChartType, v, "ChartType");
}
void XChart::setMaxY(double v)
{
    change(m_p.MaxY, v, "MaxY");
}
void XChart::setMinY(double v)
{
    change(m_p.MinY, v, "MinY");
}
void XChart::setIntersectMajor(float v)
{
    change(m_p.IntersectMajor, v, "IntersectMajor");
}
void XChart::setIntersectMinor(float v)
{
    change(m_p.IntersectMinor, v, "IntersectMinor");
}
void XChart::setMajorGridOn(bool v)
{
    change(m_p.MajorGridOn, v, "MajorGridOn");
}
void XChart::setMinorGridOn(bool v)
{
    change(m_p.MinorGridOn, v, "MinorGridOn");
}
void XChart::setMajorGridColor(quint32 v)
{
    change(m_p.MajorGridColor, v, "MajorGridColor");
}
void XChart::setMinorGridColor(quint32 v)
{
    change(m_p.MinorGridColor, v, "MinorGridColor");
}
void XChart::setContentBorder(bool v)
{
    change(m_p.ContentBorder, v, "ContentBorder");
}
void XChart::setAxisYOn(bool v)
{
    change(m_p.AxisYOn, v, "AxisYOn");
}
void XChart::setAxisXOn(bool v)
{
    change(m_p.AxisXOn, v, "AxisXOn");
}
void XChart::setAxisItemsYColor(quint32 v)
{
    change(m_p.AxisItemsYColor, v, "AxisItemsYColor");
}
void XChart::setAxisItemsXColor(quint32 v)
{
    change(m_p.AxisItemsXColor, v, "AxisItemsXColor");
}
void XChart::setAxisLabelY(const QString &v)
{
    change(m_p.AxisLabelY, v, "AxisLabelY");
}
void XChart::setAxisLabelX(const QString &v)
{
    change(m_p.AxisLabelX, v, "AxisLabelX");
}
void XChart::setAxisLabelYColor(quint32 v)
{
    change(m_p.AxisLabelYColor, v, "AxisLabelYColor");
}
void XChart::setAxisLabelXColor(quint32 v)
{
    change(m_p.AxisLabelXColor, v, "AxisLabelXColor");
}
void XChart::setChartTitle(const QString &v)
{
    change(m_p.ChartTitle, v, "ChartTitle");
}
void XChart::setChartSubTitle(const QString &v)
{
    change(m_p.ChartSubTitle, v, "ChartSubTitle");
}
void XChart::setChartTitleColor(quint32 v)
{
    change(m_p.ChartTitleColor, v, "ChartTitleColor");
}
void XChart::setChartSubTitleColor(quint32 v)
{
    change(m_p.ChartSubTitleColor, v, "ChartSubTitleColor");
}
void XChart::setBackColor(quint32 v)
{
    change(m_p.BackColor, v, "BackColor");
}
void XChart::setBarColor(quint32 v)
{
    change(m_p.BarColor, v, "BarColor");
}
void XChart::setSelectedBarColor(quint32 v)
{
    change(m_p.SelectedBarColor, v, "SelectedBarColor");
}
void XChart::setColorBars(bool v)
{
    change(m_p.ColorBars, v, "ColorBars");
}
void XChart::setBarFillStyle(qint16 v)
{
    change(m_p.BarFillStyle, v, "BarFillStyle");
}
void XChart::setBarWidthPercentage(qint16 v)
{
    change(m_p.BarWidthPercentage, v, "BarWidthPercentage");
}
void XChart::setBarShadow(bool v)
{
    change(m_p.BarShadow, v, "BarShadow");
}
void XChart::setBarShadowColor(quint32 v)
{
    change(m_p.BarShadowColor, v, "BarShadowColor");
}
void XChart::setBarPicture(const QImage &v)
{
    change(m_p.BarPicture, v, "BarPicture");
}
void XChart::setBarPictureTile(bool v)
{
    change(m_p.BarPictureTile, v, "BarPictureTile");
}
void XChart::setPicture(const QImage &v)
{
    change(m_p.Picture, v, "Picture");
}
void XChart::setPictureTile(bool v)
{
    change(m_p.PictureTile, v, "PictureTile");
}
void XChart::setBarSymbol(const QString &v)
{
    // Only the first character is kept; an empty string stays empty.
    change(m_p.BarSymbol, v.left(1), "BarSymbol");
}
void XChart::setBarSymbolColor(quint32 v)
{
    change(m_p.BarSymbolColor, v, "BarSymbolColor");
}
void XChart::setLineColor(quint32 v)
{
    change(m_p.LineColor, v, "LineColor");
}
void XChart::setLineStyle(qint16 v)
{
    change(m_p.LineStyle, v, "LineStyle");
}
void XChart::setLineWidth(qint16 v)
{
    change(m_p.LineWidth, v, "LineWidth");
}
void XChart::setMeanOn(bool v)
{
    change(m_p.MeanOn, v, "MeanOn");
}
void XChart::setMeanCaption(const QString &v)
{
    change(m_p.MeanCaption, v, "MeanCaption");
}
void XChart::setMeanColor(quint32 v)
{
    change(m_p.MeanColor, v, "MeanColor");
}
void XChart::setDataFormat(const QString &v)
{
    change(m_p.DataFormat, v, "DataFormat");
}
void XChart::setSelectable(bool v)
{
    change(m_p.Selectable, v, "Selectable");
}
void XChart::setHotTracking(bool v)
{
    change(m_p.HotTracking, v, "HotTracking");
}
void XChart::setSelectionInformation(bool v)
{
    change(m_p.SelectionInformation, v, "SelectionInformation");
}
void XChart::setInfoItems(const QString &v)
{
    change(m_p.InfoItems, v, "InfoItems");
}
void XChart::setInfoBackColor(quint32 v)
{
    change(m_p.InfoBackColor, v, "InfoBackColor");
}
void XChart::setInfoForeColor(quint32 v)
{
    change(m_p.InfoForeColor, v, "InfoForeColor");
}
void XChart::setMenuType(qint32 v)
{
    change(m_p.MenuType, v, "MenuType");
}
void XChart::setMenuItems(const QString &v)
{
    change(m_p.MenuItems, v, "MenuItems");
}
void XChart::setCustomMenuItems(const QString &v)
{
    change(m_p.CustomMenuItems, v, "CustomMenuItems");
}
void XChart::setSaveAsCaption(const QString &v)
{
    change(m_p.SaveAsCaption, v, "SaveAsCaption");
}
void XChart::setLegendCaption(const QString &v)
{
    // An empty caption becomes the default caption, so the legend caption is never empty.
    change(m_p.LegendCaption, v.isEmpty() ? kDefaultLegendCaption : v, "LegendCaption");
}
void XChart::setLegendBackColor(quint32 v)
{
    change(m_p.LegendBackColor, v, "LegendBackColor");
}
void XChart::setLegendForeColor(quint32 v)
{
    change(m_p.LegendForeColor, v, "LegendForeColor");
}
void XChart::setLegendPrintMode(qint32 v)
{
    change(m_p.LegendPrintMode, v, "LegendPrintMode");
}
void XChart::setPrinterFit(qint32 v)
{
    change(m_p.PrinterFit, v, "PrinterFit");
}
void XChart::setPrinterOrientation(qint32 v)
{
    change(m_p.PrinterOrientation, v, "PrinterOrientation");
}
void XChart::setAutoRedraw(bool v)
{
    change(m_p.AutoRedraw, v, "AutoRedraw");
}

// The margins are stored in twips and returned in pixels, rounded half to even: 337.5 twips at 15
// twips per pixel is 22.5 px, which gives 22.
int XChart::MarginTop() const
{
    return int(roundHalfEven(m_p.MarginTop / twipsPerPixelY()));
}
int XChart::MarginBottom() const
{
    return int(roundHalfEven(m_p.MarginBottom / twipsPerPixelY()));
}
int XChart::MarginLeft() const
{
    return int(roundHalfEven(m_p.MarginLeft / twipsPerPixelX()));
}
int XChart::MarginRight() const
{
    return int(roundHalfEven(m_p.MarginRight / twipsPerPixelX()));
}

// Converts to float before comparing, so a value that rounds to the stored float changes nothing.
void XChart::setMargin(float &field, double twips, const char *name)
{
    change(field, float(twips), name);
}

void XChart::setMarginTop(int px)
{
    setMargin(m_p.MarginTop, px * twipsPerPixelY(), "MarginTop");
}
void XChart::setMarginBottom(int px)
{
    setMargin(m_p.MarginBottom, px * twipsPerPixelY(), "MarginBottom");
}
void XChart::setMarginLeft(int px)
{
    setMargin(m_p.MarginLeft, px * twipsPerPixelX(), "MarginLeft");
}
// The host's value is stored on its own, and the pane's width is added only while the legend is
// shown. For example, 10 px plus a 120 px pane at 15 twips per pixel gives 150 + 1800 = 1950
// twips.
void XChart::setMarginRight(int px)
{
    m_plainRightMargin = float(px * twipsPerPixelX());
    const double pane = m_legendShown ? m_legendWidth * twipsPerPixelX() : 0.0;
    setMargin(m_p.MarginRight, m_plainRightMargin + pane, "MarginRight");
}

void XChart::setSelectedColumn(int value)
{
    // Setting the current column again does nothing.
    if (value == m_p.SelectedColumn)
        return;
    // item() is relied on to return a null ref for an index with no item, including negative ones.
    // So -1, or an index past the end, clears the selection.
    const ChartItemRef item = m_items.item(value);
    if (!item) {
        // No such column: nothing is selected.
        if (m_p.SelectedColumn != -1) {
            m_p.SelectedColumn = -1;
            DrawChart();
            Q_EMIT PropertyChanged(QStringLiteral("SelectedColumn"));
        }
        return;
    }
    // The new column is redrawn and reported as a property change. ItemClick follows only for
    // columns other than the mean column.
    m_p.SelectedColumn = qint16(value);
    // So that a click on the same column is no second change.
    m_previousSelected = value;
    DrawChart();
    Q_EMIT PropertyChanged(QStringLiteral("SelectedColumn"));
    if (!isMeanColumn(value))
        Q_EMIT ItemClick(item);
}

// ---------------------------------------------------------------- mouse and selection

int XChart::HitTest(float X, float Y) const
{
    // Takes twips, as the mouse handlers pass them, and returns the column index, or a negative
    // value when no column is hit.
    return m_scale.HitTest(m_p, surface(), X, Y);
}

// Selects the column under a point, used for clicks and for hot tracking. m_busy stops a nested
// call while the redraw or an ItemClick handler is still running.
void XChart::selectAt(float X, float Y)
{
    const int k = HitTest(X, Y);
    if (k < 0 || m_busy)
        return;
    m_busy = true;
    const ChartItemRef item = m_items.item(k);
    if (item) {
        // Being a change is measured against the last column that raised ItemClick, not against
        // the current selection. So after setSelectedColumn(3), a click on column 3 raises no
        // ItemClick. The redraw still happens whenever the clicked column is not the selected one.
        const bool changed = k != m_previousSelected;
        if (changed || k != m_p.SelectedColumn) {
            m_p.SelectedColumn = qint16(k);
            DrawChart();
        }
        if (changed) {
            m_previousSelected = k;
            if (!isMeanColumn(k))
                Q_EMIT ItemClick(item);
        }
    }
    m_busy = false;
}

void XChart::mousePressEvent(QMouseEvent *event)
{
    const float X = float(event->position().x() * twipsPerPixelX());
    const float Y = float(event->position().y() * twipsPerPixelY());
    // Left clicks select. A right click opens the built-in menu only when MenuType is 0. MouseDown
    // is emitted for every press, in twips.
    if (event->button() == Qt::LeftButton)
        selectAt(X, Y);
    else if (event->button() == Qt::RightButton && m_p.MenuType == 0)
        popupMainMenu(event->globalPosition().toPoint());
    Q_EMIT MouseDown(buttonOf(event->button()), shiftOf(event->modifiers()), X, Y);
}

void XChart::mouseReleaseEvent(QMouseEvent *event)
{
    const float X = float(event->position().x() * twipsPerPixelX());
    const float Y = float(event->position().y() * twipsPerPixelY());
    Q_EMIT MouseUp(buttonOf(event->button()), shiftOf(event->modifiers()), X, Y);
}

void XChart::mouseMoveEvent(QMouseEvent *event)
{
    // Hot tracking follows the pointer only while the left button is up, so dragging does not
    // change the selection.
    if ((event->buttons() & Qt::LeftButton) || !m_p.HotTracking)
        return;
    const float X = float(event->position().x() * twipsPerPixelX());
    const float Y = float(event->position().y() * twipsPerPixelY());
    selectAt(X, Y);
    Q_EMIT MouseDown(1, shiftOf(event->modifiers()), X, Y);
}

// The captions are refreshed just before the menu opens, so they reflect the current properties.
void XChart::popupMainMenu(const QPoint &globalPos)
{
    ApplyMenuItems();
    ApplyCustomMenuItems();
    m_mainMenu->popup(globalPos);
}

void XChart::ShowSelectionInfo()
{
    // The box is hidden first, so it stays hidden whenever the method returns early.
    m_info->hide();
    if (!m_p.SelectionInformation || m_p.SelectedColumn < 0)
        return;
    const ChartItemRef item = m_items.item(m_p.SelectedColumn);
    if (!item) {
        // The selection is dropped without a PropertyChanged signal.
        m_p.SelectedColumn = -1; // a selection beyond the list turns the selection off
        return;
    }
    SelectionInfo info;
    info.infoItems = m_p.InfoItems;
    info.dataFormat = m_p.DataFormat;
    info.value = item->Value;
    info.selectedDescription = item->SelectedDescription;
    // The mean line is offered only for a real column, never for the mean column itself.
    info.showMean = m_p.MeanOn && !isMeanColumn(m_p.SelectedColumn);
    info.mean = m_items.mean();
    const QString text = selectionInfoText(info);
    // Windows line breaks are made plain so that QLabel and the font metrics count each line once.
    m_info->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QFontMetrics fm = m_info->fontMetrics();
    // A large rectangle stands in for unlimited space, so the bounds measure the text's natural
    // size, line breaks included.
    const QRect bounds = fm.boundingRect(QRect(0, 0, 10000, 10000), 0, m_info->text());
    // The width adds 5 px of slack plus margin and frame on both sides. The height is 1.2 times
    // the text height, rounded up, plus the frame; for example, 13 px of text gives 16 plus the
    // frame.
    m_info->resize(bounds.width() + 5 + 2 * (m_info->margin() + m_info->frameWidth()),
                   int(std::ceil(1.2 * bounds.height())) + 2 * m_info->frameWidth());
    if (!m_infoPlaced) {
        // Until the user drags it, the box sits in the plot area's top left corner.
        m_info->move(MarginLeft() + 5, MarginTop() + 5);
    }
    m_info->show();
    m_info->raise();
}

void XChart::ApplyMenuItems()
{
    // An empty MenuItems is first replaced by the defaults, so the caption list is built from a
    // non-empty string.
    if (m_p.MenuItems.isEmpty())
        m_p.MenuItems = kDefaultMenuItems;
    const QStringList captions = menuCaptions(m_p.MenuItems);
    // The captions from MenuItems are assigned by position, in this order, to the fixed menu
    // actions.
    const std::array<QAction *, 6> actions{m_saveAs,        m_print,      m_copy,
                                           m_selectionInfo, m_viewLegend, m_legendHide};
    for (std::size_t i = 0; i < actions.size(); ++i)
        actions[i]->setText(captions[int(i)]);
    m_selectionInfo->setChecked(m_p.SelectionInformation);
    m_viewLegend->setChecked(m_legendShown);
}

void XChart::ApplyCustomMenuItems()
{
    const QStringList captions = customMenuCaptions(m_p.CustomMenuItems);
    for (int i = 0; i < m_customItems.size(); ++i) {
        // Actions past the end of the caption list are hidden and their text cleared. The
        // separator shows only when at least one custom item does.
        m_customItems[i]->setVisible(i < captions.size());
        m_customItems[i]->setText(i < captions.size() ? captions[i] : QString());
    }
    m_customSeparator->setVisible(!captions.isEmpty());
}

bool XChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_info) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                // The press point inside the box is kept so that while dragging, the box stays
                // under the pointer at the point where it was grabbed.
                m_draggingInfo = true;
                m_dragOffset = e->position().toPoint();
            } else if (e->button() == Qt::RightButton && m_p.MenuType == 0) {
                popupMainMenu(e->globalPosition().toPoint());
            }
            // Every press on the box is consumed, so the box itself does no default press
            // handling.
            return true;
        }
        if (event->type() == QEvent::MouseMove && m_draggingInfo) {
            auto *e = static_cast<QMouseEvent *>(event);
            const QPoint pos = mapFromGlobal(e->globalPosition().toPoint()) - m_dragOffset;
            m_info->move(pos);
            // Once moved by hand, the box keeps its place instead of returning to the plot corner.
            m_infoPlaced = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            m_draggingInfo = false;
            return true;
        }
    } else if (watched == m_splitter) {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
            type != QEvent::MouseButtonRelease)
            return QWidget::eventFilter(watched, event);
        auto *e = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
            m_draggingSplitter = true;
            return true;
        }
        if (type == QEvent::MouseMove && m_draggingSplitter) {
            const int x = mapFromGlobal(e->globalPosition().toPoint()).x();
            // The splitter stays at least 20 px from each edge. std::max keeps the range valid
            // when the widget is narrower than 40 px.
            m_splitter->move(std::clamp(x, 20, std::max(20, width() - 20)), 0);
            return true;
        }
        if (type == QEvent::MouseButtonRelease && m_draggingSplitter) {
            m_draggingSplitter = false;
            // The pane takes the space right of the splitter.
            m_legendWidth = std::max(20, width() - (m_splitter->x() + kSplitterWidth));
            // The right margin is rebuilt from the host's value, so the old pane width is not
            // counted twice.
            m_p.MarginRight = m_plainRightMargin + float(m_legendWidth * twipsPerPixelX());
            m_viewLegend->setChecked(true);
            placeLegend();
            DrawChart();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- legend

void XChart::placeLegend()
{
    // The pane fills the right edge at its stored width, and the splitter strip sits directly to
    // its left, both at full height.
    m_legend->setGeometry(width() - m_legendWidth, 0, m_legendWidth, height());
    m_splitter->setGeometry(width() - m_legendWidth - kSplitterWidth, 0, kSplitterWidth, height());
}

// The argument says whether to hide: true hides and false shows.
void XChart::ShowLegend(bool bHidden)
{
    const bool show = !bHidden;
    // Only a change of state moves the margin, so that repeated calls cannot shrink the plot.
    if (show == m_legendShown)
        return;
    m_legendShown = show;
    // The pane width is added to or removed from the right margin in twips, so the plot makes room
    // for the pane or takes the space back.
    const float pane = float(m_legendWidth * twipsPerPixelX());
    m_p.MarginRight += show ? pane : -pane;
    if (show) {
        placeLegend();
        m_legend->show();
        m_splitter->show();
        // Raised so that the pane and splitter lie above the info box and any other children.
        m_legend->raise();
        m_splitter->raise();
    } else {
        m_legend->hide();
        m_splitter->hide();
    }
    m_viewLegend->setChecked(show);
}

// A legend click selects its column only when Selectable is set. The index is taken as given, and
// no ItemClick or PropertyChanged is raised.
void XChart::selectFromLegend(int index)
{
    if (!m_p.Selectable)
        return;
    // DrawChart rebuilds the legend entries, so the scroll position is restored afterwards; the
    // clicked entry stays where the user saw it.
    const int scroll = m_legend->scrollPosition();
    m_p.SelectedColumn = qint16(index);
    DrawChart();
    m_legend->setScrollPosition(scroll);
    ShowSelectionInfo();
}

// ---------------------------------------------------------------- clipboard, file, printer

bool XChart::EditCopy()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // The clipboard is cleared even when there is no image. In that case it ends up empty and
    // false is returned.
    clipboard->clear();
    if (m_image.isNull())
        return false;
    clipboard->setImage(m_image);
    return true;
}

bool XChart::SaveChartImage(const QString &fileName, QString *error) const
{
    // The format comes from the file's extension. An extension that Qt cannot write falls back to
    // PNG, so for example "chart.xyz" is written as PNG data.
    QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    // A file the user names: usual permissions; a device or pipe is written, not replaced.
    OutputFile file(fileName);
    const bool ok =
        file.open() && m_image.save(&file.device(), format.constData()) && file.commit();
    // The file's error text is preferred; a generic message naming the format is used only when
    // that text is empty.
    if (!ok && error) {
        *error = file.errorString();
        if (error->isEmpty())
            *error = QStringLiteral("The image could not be written as %1")
                         .arg(QString::fromLatin1(format));
    }
    return ok;
}

void XChart::saveAs()
{
    const QString title =
        m_p.SaveAsCaption.isEmpty() ? QStringLiteral("Save chart as") : m_p.SaveAsCaption;
    QFileDialog dialog(this, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("PNG image (*.png)"), QStringLiteral("BMP image (*.bmp)"),
                           QStringLiteral("JPEG image (*.jpg *.jpeg)")});
    // The last suggested name, if any, sets the folder and file name the dialog opens with.
    if (!m_saveAsFileName.isEmpty()) {
        const QFileInfo suggested(m_saveAsFileName);
        dialog.setDirectory(suggested.absolutePath());
        dialog.selectFile(suggested.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A name typed without an extension gets the chosen type's.
    const QString fileName =
        withImageSuffix(dialog.selectedFiles().value(0), dialog.selectedNameFilter());
    if (fileName.isEmpty())
        return;
    QString error;
    if (!SaveChartImage(fileName, &error))
        showMessage(QStringLiteral("The chart could not be saved to %1: %2").arg(fileName, error),
                    MsgIcon::Critical);
}

void XChart::printWithDialog()
{
    // The shared printer means the dialog's choices are the ones PrintChart then uses.
    QPrintDialog dialog(&printer(), this);
    if (dialog.exec() == QDialog::Accepted)
        PrintChart();
}

// With the legend shown, only the part left of the splitter is printed. The cut is in image
// pixels, hence the scaling by the device pixel ratio.
QImage XChart::chartImageForPrinting() const
{
    if (!m_legendShown)
        return m_image;
    const qreal dpr = m_image.devicePixelRatio();
    QImage cut = m_image.copy(0, 0, int(m_splitter->x() * dpr), m_image.height());
    cut.setDevicePixelRatio(dpr);
    return cut;
}

void XChart::PrintChart()
{
    WaitCursor wait;
    QPrinter &pr = printer();
    // Orientation 1 forces portrait and 2 forces landscape; any other value keeps the printer's
    // setting.
    if (m_p.PrinterOrientation == 1)
        pr.setPageOrientation(QPageLayout::Portrait);
    else if (m_p.PrinterOrientation == 2)
        pr.setPageOrientation(QPageLayout::Landscape);

    const QImage chart = chartImageForPrinting(); // picToPrinter
    QImage legend;                                // picToPrinterLegend
    // Legend print mode 1 draws the legend entries as an image to the right of the chart. Mode 2
    // prints them later as lines of text.
    if (m_legendShown && m_p.LegendPrintMode == 1)
        legend = m_legend->entriesImage(m_legend->container()->width(), palette());

    QPainter painter;
    if (!painter.begin(&pr))
        return;
    // The painter's origin is the top left of the printable area, so only the size of the paint
    // rectangle matters.
    const QRect page = pr.pageLayout().paintRectPixels(pr.resolution());
    const QRect pageArea(0, 0, page.width(), page.height());
    // Screen pixels to printer dots.
    const double own = pr.resolution() / double(logicalDpiX());
    const QSizeF chartSize = QSizeF(chart.size()) / chart.devicePixelRatio();
    const QSizeF legendSize = QSizeF(legend.size());
    double factor = own;
    double legendFactor = own;
    // With PrinterFit 1, the legend is first shrunk to fit the page height, never enlarged. The
    // chart then gets the largest scale that fits the width left over and the page height.
    if (m_p.PrinterFit == 1 && !chartSize.isEmpty()) {
        // The legend beside the chart, as tall as the page allows; the chart takes the rest.
        if (!legend.isNull())
            legendFactor = std::min(own, pageArea.height() / legendSize.height());
        const double width = pageArea.width() - legendSize.width() * legendFactor;
        factor = std::min(width / chartSize.width(), pageArea.height() / chartSize.height());
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, chartSize.width() * factor, chartSize.height() * factor), chart);
    if (!legend.isNull())
        painter.drawImage(QRectF(chartSize.width() * factor, 0, legendSize.width() * legendFactor,
                                 legendSize.height() * legendFactor),
                          legend);
    // When printing to a file, mode 2 adds a page to the same job; a separate job would replace
    // the file.
    if (m_legendShown && m_p.LegendPrintMode == 2 && !pr.outputFileName().isEmpty()) {
        // A second job would overwrite the file: the legend follows on a page of its own.
        if (pr.newPage())
            printLegendLines(painter, pageArea);
        painter.end();
        return;
    }
    painter.end();
    // On a real printer, the legend lines go out as a second print job.
    if (m_legendShown && m_p.LegendPrintMode == 2)
        PrintLegend();
}

// Prints the title, the subtitle and one line per item with its formatted value, in black, from
// the top of the page down.
void XChart::printLegendLines(QPainter &painter, const QRect &page)
{
    QFont titleFont = font();
    titleFont.setBold(true);
    QFont bodyFont = font();
    const QPaintDevice *device = painter.device();
    double y = 0;
    auto line = [&](const QString &text, const QFont &f) {
        painter.setFont(f);
        const QFontMetricsF fm(f, device);
        // A line that would cross the page bottom starts a new page. The y > 0 check keeps a line
        // taller than the page from asking for new pages forever. A failed new page stops the
        // printing.
        if (y + fm.height() > page.height() && y > 0) {
            if (!printer().newPage())
                return false;
            y = 0;
        }
        painter.drawText(QPointF(0, y + fm.ascent()), text);
        y += fm.height();
        return true;
    };
    painter.setPen(Qt::black);
    if (!line(m_p.ChartTitle, titleFont) || !line(m_p.ChartSubTitle, bodyFont))
        return;
    for (const ChartItemRef &item : m_items.items()) {
        if (!line(item->LegendDescription + QStringLiteral(" (") +
                      FormatValue(item->Value, m_p.DataFormat) + QLatin1Char(')'),
                  bodyFont))
            return;
    }
}

// Opens a new print job on the shared printer just for the legend lines, using the page's
// printable size.
void XChart::PrintLegend()
{
    QPrinter &pr = printer();
    QPainter painter;
    if (!painter.begin(&pr))
        return;
    const QRect page = pr.pageLayout().paintRectPixels(pr.resolution());
    printLegendLines(painter, QRect(0, 0, page.width(), page.height()));
    painter.end();
}

} // namespace bw

#pragma once

#include "chartitemlist.h"
#include "chartproperties.h"
#include "chartrenderer.h"
#include "chartscale.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPrinter;

namespace bw {

class ChartLegendPane;
class PropertyBag;

// A bar, symbol and line chart control. The host sets its properties, hands it one ChartItem per
// column with AddItem and calls Refresh; it draws the value axis with major and minor grid lines,
// an optional mean column, captions, titles, a legend pane and a selection information box, and
// reports clicks on columns (ItemClick) and custom menu entries (MenuItemClick).
//
// Every setter that changes a value stores it, redraws (DrawChart) and emits PropertyChanged with
// the property's name. Colours are 0x00BBGGRR numbers (top bit set: a system colour). Margins are
// set and read in pixels and kept in twips; mouse positions in the events are in twips.
class XChart final : public QWidget
{
    Q_OBJECT

public:
    explicit XChart(QWidget *parent = nullptr);
    ~XChart() override;

    // --- methods ---
    // Appends the item (kept by reference); with MeanOn the mean item is rebuilt after it. Does
    // not redraw. Returns true.
    bool AddItem(const ChartItemRef &cItem);
    // Empties the item list and the legend, selects nothing, redraws.
    void Clear();
    void Refresh() { DrawChart(); }
    // Puts the chart image (without legend pane and information box) on the clipboard.
    bool EditCopy();
    // Full redraw into the chart image; nothing while AutoRedraw is false.
    void DrawChart();
    // Hides (true) or shows (false) the legend pane.
    void ShowLegend(bool bHidden);
    // Prints the chart (and the legend, as LegendPrintMode says) on printer() without a dialog.
    void PrintChart();
    // Prints the titles and one line per item with its value on printer().
    void PrintLegend();
    // The column at (X, Y) twips, or -1.
    int HitTest(float X, float Y) const;
    // Saves the chart image; the format follows the file's extension (PNG when none is known).
    bool SaveChartImage(const QString &fileName, QString *error = nullptr) const;
    // The folder and name the "Save as" dialog starts on (not stored with the properties).
    void setSaveAsFileName(const QString &path) { m_saveAsFileName = path; }
    const QString &saveAsFileName() const { return m_saveAsFileName; }

    // --- stored properties ---
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // --- state, for the host and for tests ---
    const QList<ChartItemRef> &items() const { return m_items.items(); }
    int columnCount() const { return int(m_items.count()); }
    double mean() const { return m_items.mean(); }
    const ChartScale &scale() const { return m_scale; }
    ChartSurface surface() const;
    // The persistent chart image (what DrawChart drew last).
    const QImage &image() const { return m_image; }
    bool legendShown() const { return m_legendShown; }
    ChartLegendPane *legendPane() const { return m_legend; }
    QLabel *infoLabel() const { return m_info; }
    QMenu *mainMenu() const { return m_mainMenu; }
    QMenu *legendMenu() const { return m_legendMenu; }
    // The printer PrintChart and PrintLegend use (the print entry asks with a print dialog).
    QPrinter &printer();
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;
    const ChartProperties &properties() const { return m_p; }

    // --- properties ---
    qint32 ChartType() const { return m_p.ChartType; }
    void setChartType(qint32 value);
    double MaxY() const { return m_p.MaxY; }
    void setMaxY(double value);
    double MinY() const { return m_p.MinY; }
    void setMinY(double value);
    float IntersectMajor() const { return m_p.IntersectMajor; }
    void setIntersectMajor(float value);
    float IntersectMinor() const { return m_p.IntersectMinor; }
    void setIntersectMinor(float value);
    bool MajorGridOn() const { return m_p.MajorGridOn; }
    void setMajorGridOn(bool value);
    bool MinorGridOn() const { return m_p.MinorGridOn; }
    void setMinorGridOn(bool value);
    quint32 MajorGridColor() const { return m_p.MajorGridColor; }
    void setMajorGridColor(quint32 value);
    quint32 MinorGridColor() const { return m_p.MinorGridColor; }
    void setMinorGridColor(quint32 value);
    bool ContentBorder() const { return m_p.ContentBorder; }
    void setContentBorder(bool value);
    bool AxisYOn() const { return m_p.AxisYOn; }
    void setAxisYOn(bool value);
    bool AxisXOn() const { return m_p.AxisXOn; }
    void setAxisXOn(bool value);
    quint32 AxisItemsYColor() const { return m_p.AxisItemsYColor; }
    void setAxisItemsYColor(quint32 value);
    quint32 AxisItemsXColor() const { return m_p.AxisItemsXColor; }
    void setAxisItemsXColor(quint32 value);
    QString AxisLabelY() const { return m_p.AxisLabelY; }
    void setAxisLabelY(const QString &value);
    QString AxisLabelX() const { return m_p.AxisLabelX; }
    void setAxisLabelX(const QString &value);
    quint32 AxisLabelYColor() const { return m_p.AxisLabelYColor; }
    void setAxisLabelYColor(quint32 value);
    quint32 AxisLabelXColor() const { return m_p.AxisLabelXColor; }
    void setAxisLabelXColor(quint32 value);
    QString ChartTitle() const { return m_p.ChartTitle; }
    void setChartTitle(const QString &value);
    QString ChartSubTitle() const { return m_p.ChartSubTitle; }
    void setChartSubTitle(const QString &value);
    quint32 ChartTitleColor() const { return m_p.ChartTitleColor; }
    void setChartTitleColor(quint32 value);
    quint32 ChartSubTitleColor() const { return m_p.ChartSubTitleColor; }
    void setChartSubTitleColor(quint32 value);
    int MarginTop() const;
    void setMarginTop(int pixels);
    int MarginBottom() const;
    void setMarginBottom(int pixels);
    int MarginLeft() const;
    void setMarginLeft(int pixels);
    // Includes the legend pane's width while the pane is shown.
    int MarginRight() const;
    // The margin without the legend pane; the pane's width is added while it is shown.
    void setMarginRight(int pixels);
    quint32 BackColor() const { return m_p.BackColor; }
    void setBackColor(quint32 value);
    quint32 BarColor() const { return m_p.BarColor; }
    void setBarColor(quint32 value);
    quint32 SelectedBarColor() const { return m_p.SelectedBarColor; }
    void setSelectedBarColor(quint32 value);
    bool ColorBars() const { return m_p.ColorBars; }
    void setColorBars(bool value);
    qint16 BarFillStyle() const { return m_p.BarFillStyle; }
    void setBarFillStyle(qint16 value);
    qint16 BarWidthPercentage() const { return m_p.BarWidthPercentage; }
    void setBarWidthPercentage(qint16 value);
    bool BarShadow() const { return m_p.BarShadow; }
    void setBarShadow(bool value);
    quint32 BarShadowColor() const { return m_p.BarShadowColor; }
    void setBarShadowColor(quint32 value);
    QImage BarPicture() const { return m_p.BarPicture; }
    void setBarPicture(const QImage &value);
    bool BarPictureTile() const { return m_p.BarPictureTile; }
    void setBarPictureTile(bool value);
    QImage Picture() const { return m_p.Picture; }
    void setPicture(const QImage &value);
    bool PictureTile() const { return m_p.PictureTile; }
    void setPictureTile(bool value);
    QString BarSymbol() const { return m_p.BarSymbol; }
    // Keeps the first character.
    void setBarSymbol(const QString &value);
    quint32 BarSymbolColor() const { return m_p.BarSymbolColor; }
    void setBarSymbolColor(quint32 value);
    quint32 LineColor() const { return m_p.LineColor; }
    void setLineColor(quint32 value);
    qint16 LineStyle() const { return m_p.LineStyle; }
    void setLineStyle(qint16 value);
    qint16 LineWidth() const { return m_p.LineWidth; }
    void setLineWidth(qint16 value);
    bool MeanOn() const { return m_p.MeanOn; }
    void setMeanOn(bool value);
    QString MeanCaption() const { return m_p.MeanCaption; }
    void setMeanCaption(const QString &value);
    quint32 MeanColor() const { return m_p.MeanColor; }
    void setMeanColor(quint32 value);
    QString DataFormat() const { return m_p.DataFormat; }
    void setDataFormat(const QString &value);
    bool Selectable() const { return m_p.Selectable; }
    void setSelectable(bool value);
    bool HotTracking() const { return m_p.HotTracking; }
    void setHotTracking(bool value);
    int SelectedColumn() const { return m_p.SelectedColumn; }
    // Selects a column and raises ItemClick for a real item; a column that does not exist leaves
    // nothing selected.
    void setSelectedColumn(int value);
    bool SelectionInformation() const { return m_p.SelectionInformation; }
    void setSelectionInformation(bool value);
    QString InfoItems() const { return m_p.InfoItems; }
    void setInfoItems(const QString &value);
    quint32 InfoBackColor() const { return m_p.InfoBackColor; }
    void setInfoBackColor(quint32 value);
    quint32 InfoForeColor() const { return m_p.InfoForeColor; }
    void setInfoForeColor(quint32 value);
    qint32 MenuType() const { return m_p.MenuType; }
    void setMenuType(qint32 value);
    QString MenuItems() const { return m_p.MenuItems; }
    void setMenuItems(const QString &value);
    QString CustomMenuItems() const { return m_p.CustomMenuItems; }
    void setCustomMenuItems(const QString &value);
    QString SaveAsCaption() const { return m_p.SaveAsCaption; }
    void setSaveAsCaption(const QString &value);
    QString LegendCaption() const { return m_p.LegendCaption; }
    // An empty caption becomes "Display legend".
    void setLegendCaption(const QString &value);
    quint32 LegendBackColor() const { return m_p.LegendBackColor; }
    void setLegendBackColor(quint32 value);
    quint32 LegendForeColor() const { return m_p.LegendForeColor; }
    void setLegendForeColor(quint32 value);
    qint32 LegendPrintMode() const { return m_p.LegendPrintMode; }
    void setLegendPrintMode(qint32 value);
    qint32 PrinterFit() const { return m_p.PrinterFit; }
    void setPrinterFit(qint32 value);
    qint32 PrinterOrientation() const { return m_p.PrinterOrientation; }
    void setPrinterOrientation(qint32 value);
    bool AutoRedraw() const { return m_p.AutoRedraw; }
    void setAutoRedraw(bool value);

    // Menu handling, also reached from the pop-up menus.
    void ApplyMenuItems();
    void ApplyCustomMenuItems();
    void ShowSelectionInfo();

Q_SIGNALS:
    // The selected column changed to a real item (not the mean item).
    void ItemClick(const bw::ChartItemRef &cItem);
    // A custom pop-up entry was chosen.
    void MenuItemClick(int intMenuItemIndex, const QString &stgMenuItemCaption);
    // Button: 1 left, 2 right, 4 middle; Shift: 1 shift, 2 control, 4 alt; X and Y in twips.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    // A property was changed through its setter (the host saves it with its layout).
    void PropertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <typename T>
    void change(T &field, const T &value, const char *name);
    void setMargin(float &field, double twips, const char *name);
    void selectAt(float X, float Y);
    bool isMeanColumn(int k) const;
    void placeLegend();
    void selectFromLegend(int index);
    void popupMainMenu(const QPoint &globalPos);
    void saveAs();
    void printWithDialog();
    // The chart image cut at the splitter while the legend is shown.
    QImage chartImageForPrinting() const;
    void printLegendLines(QPainter &painter, const QRect &page);

    ChartProperties m_p;
    ChartItemList m_items;
    ChartScale m_scale;
    QImage m_image;
    int m_previousSelected = -1;
    bool m_busy = false;
    bool m_resizing = false;
    bool m_legendShown = false;
    float m_plainRightMargin = 0; // MarginRight without the legend pane, twips
    int m_legendWidth = 160;      // pixels

    QLabel *m_info;
    ChartLegendPane *m_legend;
    QWidget *m_splitter;
    QMenu *m_mainMenu;
    QMenu *m_legendMenu;
    QAction *m_saveAs;
    QString m_saveAsFileName;
    QAction *m_print;
    QAction *m_copy;
    QAction *m_selectionInfo;
    QAction *m_viewLegend;
    QAction *m_customSeparator;
    QList<QAction *> m_customItems;
    QAction *m_legendHide;
    std::unique_ptr<QPrinter> m_printer;

    QPoint m_dragOffset; // where the information box was grabbed
    bool m_draggingInfo = false;
    bool m_infoPlaced = false; // the user has moved the information box
    bool m_draggingSplitter = false;
};

} // namespace bw

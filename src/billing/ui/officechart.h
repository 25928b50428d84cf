#pragma once

#include "chartfeed.h"

#include <QHash>
#include <QWidget>

#include <array>
#include <optional>

class QBarSeries;
class QChart;
class QChartView;
class QAbstractBarSeries;

namespace bw {

// The office-style chart of the result window ("Chart Type 2") on Qt Charts: a column chart
// fed with a data text (TAB-separated fields, CR LF-separated lines, the first line the column
// headings, the first field of every further line the series name). It offers the operations
// the result window asks of such a chart: legend, chart type, title, value labels in place of
// a data table, font sizes, series colours, copying and an optional editing menu.
class OfficeChart final : public QWidget
{
    Q_OBJECT

public:
    // Chart types: 52 stacked columns (the default), 51 side-by-side columns.
    static constexpr int StackedColumns = 52;
    static constexpr int ClusteredColumns = 51;

    explicit OfficeChart(QWidget *parent = nullptr);
    ~OfficeChart() override;

    // The data text; Update() rebuilds the chart from it.
    void setDataText(const QString &text);
    const QString &dataText() const { return m_dataText; }
    void Update();

    void setHasLegend(bool on);
    bool hasLegend() const;
    void setChartType(int type);
    int chartType() const { return m_chartType; }
    void setHasTitle(bool on);
    void setTitleText(const QString &text);
    QString titleText() const;
    void setTitleFontSize(int points);
    // The daily values written on the columns.
    void setHasDataTable(bool on);
    bool hasDataTable() const { return m_hasDataTable; }
    void setDataTableFontSize(int points);
    // Axis 1 the categories (days), 2 the values.
    void setTickLabelFontSize(int axis, int points);
    int tickLabelFontSize(int axis) const;
    // Colours the series of that name; false when there is no such series.
    bool setSeriesColor(const QString &name, quint32 color);
    std::optional<quint32> seriesColor(const QString &name) const;
    QStringList seriesNames() const;
    QStringList categories() const;
    QList<double> seriesValues(const QString &name) const;

    // The editing menu (series colours, chart type) on the right mouse button.
    void setVerbMenuEnabled(bool on) { m_verbMenu = on; }
    bool verbMenuEnabled() const { return m_verbMenu; }

    // The chart as a picture on the clipboard.
    void copyToClipboard();
    QImage image();

    QChart *chart() const { return m_chart; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void rebuild();
    void applyFonts();

    QChartView *m_view = nullptr;
    QChart *m_chart = nullptr;
    QString m_dataText;
    ChartTable m_table;
    int m_chartType = StackedColumns;
    bool m_hasDataTable = false;
    bool m_hasLegend = true;
    bool m_verbMenu = false;
    int m_titleFontSize = 8;
    int m_dataTableFontSize = 9;
    std::array<int, 2> m_tickFontSize{10, 10};
    QHash<QString, quint32> m_seriesColors;
};

} // namespace bw

#pragma once

#include "reporttable.h"

#include <QAbstractTableModel>
#include <QColor>

#include <array>
#include <memory>

namespace bw {

// The report's detail table as a model of rows for a view that lays out only what is on
// screen: the six log columns and the daily total, coloured by usage type as the report
// document colours them. A rebuild gives it a new table; an option or colour change that keeps
// the rows as they are repaints them in place (no reset: scroll position and selection stay).
class ReportModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        From,
        To,
        Upload,
        Download,
        Total,
        Charged,
        DailyTotal,
        ColumnCount
    };
    enum Role
    {
        // "free", "nonfree" or "mixed" (as the document's usagetype attribute).
        UsageTypeRole = Qt::UserRole + 1,
        // On a daily-total cell: the number of rows it spans (0 on the rows below the first).
        SpanRole,
    };
    // The six row colours (0x00BBGGRR numbers): text and background per usage type.
    struct RowColors
    {
        quint32 freeText = 0, freeBack = 0xFFFFFF;
        quint32 mixedText = 0, mixedBack = 0xFFFFFF;
        quint32 nonFreeText = 0, nonFreeBack = 0xFFFFFF;
        friend bool operator==(const RowColors &, const RowColors &) = default;
    };

    explicit ReportModel(QObject *parent = nullptr);

    void setTable(std::shared_ptr<const ReportTable> table);
    const ReportTable *table() const { return m_table.get(); }
    void setRowColors(const RowColors &colors);
    const RowColors &rowColors() const { return m_colors; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The rows as tab-separated text with a header line, one line per row ("\n"), in the
    // order given; the six log columns as a reader sees them.
    QString copyText(const QList<int> &rows) const;
    // The next row from `from` (forward or back, wrapping round) whose log cells or date
    // contain `text` (any letter case); -1 when none does.
    int find(const QString &text, int from, bool forward) const;

    // The colour of a colour number as the document writes it (#RRGGBB of its low 24 bits).
    static QColor colorOf(quint32 color);

private:
    std::shared_ptr<const ReportTable> m_table;
    RowColors m_colors;
};

} // namespace bw

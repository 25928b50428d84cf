#pragma once

#include "reportmodel.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;

namespace bw {

// The report on screen: the summary table above the detail table, as the report document
// shows them, but laid out only where rows are visible (uniform row heights), so that a month
// of any size opens and repaints at once. Rows can be selected and copied (Ctrl+C: tab-separated
// with a header), searched (Ctrl+F, Enter for the next match, Shift+Enter for the previous,
// Escape closes the find bar) and zoomed (Ctrl+plus, Ctrl+minus, Ctrl+0).
class ReportView final : public QWidget
{
    Q_OBJECT

public:
    explicit ReportView(QWidget *parent = nullptr);

    // A new build: a table with the same rows repaints in place, another one replaces it.
    void setTable(std::shared_ptr<const ReportTable> table);
    void setRowColors(const ReportModel::RowColors &colors);

    ReportModel &model() { return m_model; }
    QTableView *detailTable() const { return m_detail; }

    // Copies the selected rows (all rows when none is selected) to the clipboard.
    void copySelection();
    // Selects the next (or previous) row that contains the find bar's text.
    bool findNext(bool forward = true);
    void showFindBar();
    // Font size steps: +1 larger, -1 smaller, 0 back to the normal size.
    void zoom(int step);
    int zoomStep() const { return m_zoom; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFont();
    void applySpans();
    void showHeadings();

    ReportModel m_model;
    int m_zoom = 0;
    int m_baseSize = 0;
    QLabel *m_summaryTitle = nullptr;
    QTableWidget *m_summary = nullptr;
    QLabel *m_detailTitle = nullptr;
    QTableView *m_detail = nullptr;
    QWidget *m_findBar = nullptr;
    QLineEdit *m_findText = nullptr;
    QLabel *m_findStatus = nullptr;
};

} // namespace bw

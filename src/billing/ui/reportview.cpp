/*
 * Builds the on-screen report: a one-row summary table of kilobyte, megabyte and gigabyte totals
 * above a detail QTableView that reads the ReportModel member, plus a find bar that starts hidden.
 * setTable hands the shared table to the model and refreshes the titles and summary cells; the
 * model's reset then rebuilds the daily-total spans, whose cells a custom delegate paints. Key
 * handling is split: QShortcuts scoped to this widget and its children open the find bar and zoom,
 * while an event filter on the detail table and the find field takes Ctrl+C, Enter, Shift+Enter
 * and Escape. Zoom changes only a step counter, and applyFont derives every font, row height and
 * column width from it.
 */
#include "reportview.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace bw {

namespace {

// One header style sheet, used by both the summary and the detail table so their headers match.
const QString kHeaderStyle = QStringLiteral(
    "QHeaderView::section { background-color: rgb(51, 51, 255); color: white; font-weight: "
    "bold; border: 1px solid black; padding: 2px; }");

// The daily-total cell: its lines as the document stacks them when the day's rows leave room,
// else the date and the first amount on one line (all of it in the tooltip).
class DailyTotalDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only a non-empty daily-total cell is drawn by hand; any other cell, or an empty one, gets
    // the base delegate's painting. The cell is cleared to white and drawn in black, so the row
    // colour and the selection highlight do not show in it. Lines are first checked against the
    // whole cell height less 2 px, then drawn in the rectangle inset by 2 px sideways and 1 px
    // vertically.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (index.column() != ReportModel::DailyTotal || text.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->fillRect(option.rect, Qt::white);
        painter->setPen(Qt::black);
        QStringList lines = text.split(u'\n');
        const QFontMetrics metrics(option.font);
        // A day of few rows drops the MB and GB lines before it falls back to one line.
        if (lines.size() * metrics.height() > option.rect.height() - 2) {
            // Example: five lines of 15 px need 75 px; in a 60 px cell the lines ending in " MB"
            // or " GB" go, and if the three left (45 px) fit the inset area they are stacked.
            lines.removeIf([](const QString &line) {
                return line.endsWith(u" MB") || line.endsWith(u" GB");
            });
        }
        const int lineHeight = metrics.height();
        const QRect area = option.rect.adjusted(2, 1, -2, -1);
        QFont bold = option.font;
        bold.setBold(true);
        bold.setUnderline(true);
        if (lines.size() * lineHeight <= area.height()) {
            // Centring example: an area 58 px tall with three 15 px lines starts drawing 6 px
            // below its top, (58 − 45) / 2.
            int y = area.top() + (area.height() - int(lines.size()) * lineHeight) / 2;
            for (const QString &line : lines) {
                const bool caption =
                    &line == &lines.first() || line == u"Charged" || line == u"Free";
                painter->setFont(caption ? bold : option.font);
                painter->drawText(QRect(area.left(), y, area.width(), lineHeight), Qt::AlignCenter,
                                  line);
                y += lineHeight;
            }
        } else {
            painter->setFont(option.font);
            // value() gives an empty string for a missing index, so a cell with one line that
            // still does not fit shows that line followed by ": ".
            const QString brief = lines.value(0) + QStringLiteral(": ") + lines.value(1);
            painter->drawText(area, Qt::AlignCenter,
                              metrics.elidedText(brief, Qt::ElideRight, area.width()));
        }
        painter->restore();
    }
};

} // namespace

// Widgets are created in layout order: summary title and table, detail title and table, then the
// find bar. The zoom base is read from the inherited font last, and applyFont and showHeadings
// give the empty view its sizes and titles before any table arrives.
ReportView::ReportView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportView"));
    m_summaryTitle = new QLabel(this);
    m_summaryTitle->setObjectName(QStringLiteral("lblSummaryTitle"));
    // The summary has one row whose three items exist from the start, so showHeadings can always
    // set text on item(0, c).
    m_summary = new QTableWidget(1, 3, this);
    m_summary->setObjectName(QStringLiteral("tblSummary"));
    m_summary->setHorizontalHeaderLabels(
        {QStringLiteral("KiloByte"), QStringLiteral("MegaByte"), QStringLiteral("GigaByte")});
    m_summary->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_summary->horizontalHeader()->setStyleSheet(kHeaderStyle);
    m_summary->verticalHeader()->hide();
    m_summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_summary->setFocusPolicy(Qt::NoFocus);
    // No scroll bars: applyFont fixes the summary's height to exactly its header, one row and the
    // frame.
    m_summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < 3; ++c) {
        auto *item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        m_summary->setItem(0, c, item);
    }

    m_detailTitle = new QLabel(this);
    m_detailTitle->setObjectName(QStringLiteral("lblDetailTitle"));
    m_detail = new QTableView(this);
    m_detail->setObjectName(QStringLiteral("tblReport"));
    m_detail->setModel(&m_model);
    // The delegate is parented to the detail table, so it is deleted with it; it serves only the
    // daily-total column.
    m_detail->setItemDelegateForColumn(ReportModel::DailyTotal, new DailyTotalDelegate(m_detail));
    m_detail->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_detail->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_detail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_detail->setWordWrap(false);
    m_detail->setCornerButtonEnabled(false);
    m_detail->verticalHeader()->hide();
    // Every row the same height: the view places rows by arithmetic, not by measuring them.
    m_detail->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_detail->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_detail->horizontalHeader()->setStretchLastSection(true);
    m_detail->horizontalHeader()->setStyleSheet(kHeaderStyle);
    m_detail->horizontalHeader()->setHighlightSections(false);
    // Filtering the table's events lets eventFilter take Ctrl+C before the table handles the key,
    // so copying goes through copySelection.
    m_detail->installEventFilter(this);
    // Spans follow the day layout of the current table, so they are rebuilt from the new table
    // after every model reset.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ReportView::applySpans);

    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("fraFind"));
    auto *find = new QHBoxLayout(m_findBar);
    find->setContentsMargins(0, 0, 0, 0);
    auto *findLabel = new QLabel(QStringLiteral("&Find:"), m_findBar);
    m_findText = new QLineEdit(m_findBar);
    m_findText->setObjectName(QStringLiteral("txtFind"));
    m_findText->setClearButtonEnabled(true);
    findLabel->setBuddy(m_findText);
    m_findStatus = new QLabel(m_findBar);
    m_findStatus->setObjectName(QStringLiteral("lblFindStatus"));
    auto *closeFind = new QToolButton(m_findBar);
    closeFind->setText(QStringLiteral("Close"));
    closeFind->setAutoRaise(true);
    find->addWidget(findLabel);
    find->addWidget(m_findText, 1);
    find->addWidget(m_findStatus);
    find->addWidget(closeFind);
    m_findBar->hide();
    m_findText->installEventFilter(this);
    // textEdited fires only on the user's typing, not on text set by code.
    connect(m_findText, &QLineEdit::textEdited, this, [this] {
        // With no current row the search starts at row 0.
        const int current = m_detail->currentIndex().isValid() ? m_detail->currentIndex().row() : 0;
        // Typing searches from the current row on, so that the match stays while it fits.
        const int row = m_model.find(m_findText->text(), current, true);
        // An empty find text shows no "Not found" message.
        m_findStatus->setText(row < 0 && !m_findText->text().isEmpty() ? QStringLiteral("Not found")
                                                                       : QString());
        if (row >= 0) {
            m_detail->selectRow(row);
            m_detail->scrollTo(m_model.index(row, 0));
        }
    });
    connect(closeFind, &QToolButton::clicked, this, [this] {
        m_findBar->hide();
        m_detail->setFocus();
    });

    // WidgetWithChildrenShortcut keeps these keys active only while focus is inside this view.
    auto *findKey = new QShortcut(QKeySequence::Find, this, this, &ReportView::showFindBar);
    findKey->setContext(Qt::WidgetWithChildrenShortcut);
    for (const QKeySequence &key :
         {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        // Zoom in answers to both the platform's zoom-in key and Ctrl+=.
        auto *in = new QShortcut(key, this, this, [this] { zoom(1); });
        in->setContext(Qt::WidgetWithChildrenShortcut);
    }
    auto *out = new QShortcut(QKeySequence::ZoomOut, this, this, [this] { zoom(-1); });
    out->setContext(Qt::WidgetWithChildrenShortcut);
    auto *normal =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this, this, [this] { zoom(0); });
    normal->setContext(Qt::WidgetWithChildrenShortcut);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_summaryTitle);
    layout->addWidget(m_summary);
    layout->addSpacing(6);
    layout->addWidget(m_detailTitle);
    layout->addWidget(m_detail, 1);
    layout->addWidget(m_findBar);
    // Focus given to the view goes to the detail table, where the copy and find keys are handled.
    setFocusProxy(m_detail);

    // pointSize() returns -1 for a font sized in pixels, so 10 points is used as the base then.
    m_baseSize = font().pointSize() > 0 ? font().pointSize() : 10;
    applyFont();
    showHeadings();
}

// Called at construction and after each setTable. With no table the titles get an empty month and
// the three summary cells are cleared.
void ReportView::showHeadings()
{
    const ReportTable *t = m_model.table();
    const QString month = t ? t->monthKey : QString();
    m_summaryTitle->setText(QStringLiteral("Bandwidth usage summary for ") + month +
                            QStringLiteral("\nAll Records"));
    m_detailTitle->setText(QStringLiteral("Detail listing for ") + month +
                           QStringLiteral("\nAll Records"));
    m_summary->item(0, 0)->setText(t ? t->kiloBytes : QString());
    m_summary->item(0, 1)->setText(t ? t->megaBytes : QString());
    m_summary->item(0, 2)->setText(t ? t->gigaBytes : QString());
}

// The model takes the table first, so showHeadings reads the new table through m_model.table().
void ReportView::setTable(std::shared_ptr<const ReportTable> table)
{
    m_model.setTable(std::move(table));
    showHeadings();
}

void ReportView::setRowColors(const ReportModel::RowColors &colors)
{
    m_model.setRowColors(colors);
}

// Old spans are cleared, then each day with more than one row joins its daily-total cells; a
// one-row day needs no span. Example: firstRow 4 and rowCount 3 span rows 4 to 6.
void ReportView::applySpans()
{
    m_detail->clearSpans();
    const ReportTable *t = m_model.table();
    if (!t)
        return;
    for (const ReportTable::Day &d : t->days) {
        if (d.rowCount > 1)
            m_detail->setSpan(int(d.firstRow), ReportModel::DailyTotal, int(d.rowCount), 1);
    }
}

// The point size is base plus zoom step, never below 4: a base of 10 gives 4 at step −6 and 26 at
// step 16.
void ReportView::applyFont()
{
    QFont f = font();
    f.setPointSize(std::max(4, m_baseSize + m_zoom));
    m_detail->setFont(f);
    m_summary->setFont(f);
    m_summaryTitle->setFont(f);
    m_detailTitle->setFont(f);
    const QFontMetrics metrics(f);
    // Rows get 6 px over the line height; setting the minimum as well keeps the fixed rows from
    // going below it.
    const int rowHeight = metrics.height() + 6;
    m_detail->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_detail->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_summary->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Widths from the texts a column holds, not from measuring its rows.
    const int stamp = metrics.horizontalAdvance(QStringLiteral("00-00-0000 00:00:00")) + 14;
    m_detail->setColumnWidth(ReportModel::From, stamp);
    m_detail->setColumnWidth(ReportModel::To, stamp);
    QFont bold = f;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    // Columns Upload through Charged take the wider of their bold heading plus 16 px and ten
    // digits, so both the heading and a ten-digit amount fit.
    for (int c = ReportModel::Upload; c <= ReportModel::Charged; ++c) {
        const QString heading = m_model.headerData(c, Qt::Horizontal).toString();
        m_detail->setColumnWidth(c,
                                 std::max(boldMetrics.horizontalAdvance(heading) + 16,
                                          metrics.horizontalAdvance(QStringLiteral("0000000000"))));
    }
    // Fixing the summary's height to header plus one row plus frames keeps it from taking spare
    // height.
    const int headerHeight = m_summary->horizontalHeader()->sizeHint().height();
    m_summary->setFixedHeight(headerHeight + rowHeight + 2 * m_summary->frameWidth());
    // However small the window, a few rows of the detail table stay in sight.
    m_detail->setMinimumHeight(headerHeight + 5 * rowHeight + 2 * m_detail->frameWidth() +
                               m_detail->horizontalScrollBar()->sizeHint().height());
}

// Step 0 resets the counter to 0; any other step moves it within −6..16. Example: at 16, +1 clamps
// back to 16, equals the current value, and nothing is redone.
void ReportView::zoom(int step)
{
    const int next = step == 0 ? 0 : std::clamp(m_zoom + step, -6, 16);
    if (next == m_zoom)
        return;
    m_zoom = next;
    applyFont();
}

// selectedRows gives one index per fully selected row; the rows are sorted so the text runs top to
// bottom whatever order they were picked in. With no selection every model row is passed to
// copyText.
void ReportView::copySelection()
{
    QList<int> rows;
    if (QItemSelectionModel *selection = m_detail->selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows())
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) {
        rows.reserve(m_model.rowCount());
        for (int r = 0; r < m_model.rowCount(); ++r)
            rows.append(r);
    }
    QApplication::clipboard()->setText(m_model.copyText(rows));
}

// Selecting the field's old text lets the user type a new search over it.
void ReportView::showFindBar()
{
    m_findBar->show();
    m_findText->setFocus();
    m_findText->selectAll();
}

// The search starts one row after (or before) the current row, so pressing Enter again moves on
// instead of finding the same row; with no current row it starts at row 0. Returns true only when
// a row was selected.
bool ReportView::findNext(bool forward)
{
    const QModelIndex current = m_detail->currentIndex();
    const int from = current.isValid() ? current.row() + (forward ? 1 : -1) : 0;
    const int row = m_model.find(m_findText->text(), from, forward);
    m_findStatus->setText(row < 0 ? QStringLiteral("Not found") : QString());
    if (row < 0)
        return false;
    m_detail->selectRow(row);
    m_detail->scrollTo(m_model.index(row, 0));
    return true;
}

// Only key presses are inspected. A handled key returns true, so neither the table nor the line
// edit acts on it as well; Shift with Enter searches backward.
bool ReportView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_detail && key->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
        if (watched == m_findText) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                findNext(!(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                m_findBar->hide();
                m_detail->setFocus();
                return true;
            }
        }
    }
    // Every other event takes the base class's filtering and goes on to its target.
    return QWidget::eventFilter(watched, event);
}

} // namespace bw

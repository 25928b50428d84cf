/*
 * Presents a shared ReportTable to Qt views. rowCount, data and headerData read cells, usage types
 * and day groups straight from the table, and the row colours come separately from RowColors; with
 * no table set the model has no rows. setTable and setRowColors choose between a full reset and an
 * in-place dataChanged, so views keep scroll position and selection whenever the row layout stays
 * the same. copyText and find work on the six log columns only, never on the daily total.
 */
#include "reportmodel.h"

#include "usagerow.h"

#include <QStringList>

namespace bw {

namespace {

// Column headings shared by headerData and copyText, built once on the first call as a
// function-local static.
const std::array<QString, ReportModel::ColumnCount> &headings()
{
    static const std::array<QString, ReportModel::ColumnCount> names = {
        QStringLiteral("From"),        QStringLiteral("To"),
        QStringLiteral("Upload (KB)"), QStringLiteral("Download (KB)"),
        QStringLiteral("Total (KB)"),  QStringLiteral("Charged Bandwidth"),
        QStringLiteral("Daily Total"),
    };
    return names;
}

// Gives the text returned for UsageTypeRole; any value other than Free or Mixed ends up as
// "nonfree".
QString typeName(ReportTable::UsageType type)
{
    switch (type) {
    case ReportTable::UsageType::Free:
        return QStringLiteral("free");
    case ReportTable::UsageType::Mixed:
        return QStringLiteral("mixed");
    case ReportTable::UsageType::NonFree:
        break;
    }
    return QStringLiteral("nonfree");
}

} // namespace

ReportModel::ReportModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

// Reads the low byte as red, the next as green and the third as blue; the top byte, including a
// system-colour bit, is dropped. Example: 0x000080FF gives red 255, green 128, blue 0.
QColor ReportModel::colorOf(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void ReportModel::setTable(std::shared_ptr<const ReportTable> table)
{
    // The (firstRow, rowCount) pair of each day group; two tables with equal shapes group their
    // rows alike, so the daily-total spans are still valid.
    const auto shape = [](const ReportTable *t) {
        std::vector<std::pair<qsizetype, qsizetype>> s;
        if (t) {
            s.reserve(t->days.size());
            for (const ReportTable::Day &d : t->days)
                s.emplace_back(d.firstRow, d.rowCount);
        }
        return s;
    };
    // The same rows in the same day groups: the cells change in place.
    if (m_table && table && m_table->rowCount() == table->rowCount() &&
        shape(m_table.get()) == shape(table.get())) {
        m_table = std::move(table);
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
        return;
    }
    // The rows or day groups differ, or one side has no table: views must drop their layout and
    // spans, so the model resets.
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

void ReportModel::setRowColors(const RowColors &colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    if (rowCount() > 0) {
        // Only the colour roles of the log columns change; the daily total is always black on
        // white, so its column is left out.
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, DailyTotal - 1),
                           {Qt::ForegroundRole, Qt::BackgroundRole});
    }
}

int ReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : int(m_table->rowCount());
}

int ReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReportModel::data(const QModelIndex &index, int role) const
{
    if (!m_table || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    const ReportTable::UsageType type = m_table->row(row).type;
    // A day's total is shown only on its first row, and SpanRole says how many rows it covers;
    // every later row of the day gives an empty text and a span of 0.
    if (column == DailyTotal) {
        const qsizetype day = m_table->dayOf(row);
        const ReportTable::Day &d = m_table->days[size_t(day)];
        const bool first = d.firstRow == row;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return first ? m_table->dailyTotalLines(day).join(u'\n') : QString();
        case SpanRole:
            return first ? int(d.rowCount) : 0;
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        case Qt::BackgroundRole:
            return QColor(Qt::white);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case UsageTypeRole:
            return typeName(type);
        default:
            return QVariant();
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return m_table->cellText(row, column);
    case Qt::ForegroundRole:
        return colorOf(type == ReportTable::UsageType::Free    ? m_colors.freeText
                       : type == ReportTable::UsageType::Mixed ? m_colors.mixedText
                                                               : m_colors.nonFreeText);
    case Qt::BackgroundRole:
        return colorOf(type == ReportTable::UsageType::Free    ? m_colors.freeBack
                       : type == ReportTable::UsageType::Mixed ? m_colors.mixedBack
                                                               : m_colors.nonFreeBack);
    case UsageTypeRole:
        return typeName(type);
    default:
        return QVariant();
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return headings()[size_t(section)];
    case Qt::ForegroundRole:
        return QColor(Qt::white);
    case Qt::BackgroundRole:
        return QColor(51, 51, 255);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return QVariant();
    }
}

QString ReportModel::copyText(const QList<int> &rows) const
{
    QString out;
    // Stopping before DailyTotal keeps the copy to the six log columns.
    for (int c = 0; c < DailyTotal; ++c) {
        if (c > 0)
            out.append(u'\t');
        out.append(headings()[size_t(c)]);
    }
    out.append(u'\n');
    for (const int row : rows) {
        // A row number outside the table is skipped and the copy goes on.
        if (row < 0 || row >= rowCount())
            continue;
        for (int c = 0; c < DailyTotal; ++c) {
            if (c > 0)
                out.append(u'\t');
            out.append(m_table->cellText(row, c));
        }
        out.append(u'\n');
    }
    return out;
}

int ReportModel::find(const QString &text, int from, bool forward) const
{
    const int n = rowCount();
    if (n == 0 || text.isEmpty())
        return -1;
    // Cells are stored escaped: so is the text looked for, and no cell is copied.
    const QString needle = escapeCellText(text);
    for (int step = 0; step < n; ++step) {
        // The second modulo keeps the index in 0 to n-1 when from - step is negative, e.g. n 5,
        // from 1, step 3: (-2 % 5 + 5) % 5 = 3. Each row is tried once, starting with from itself.
        const int row = ((forward ? from + step : from - step) % n + n) % n;
        for (int c = 0; c < DailyTotal; ++c) {
            if (m_table->rawCell(row, c).contains(needle, Qt::CaseInsensitive))
                return row;
        }
    }
    return -1;
}

} // namespace bw

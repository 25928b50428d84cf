/*
 * Renders aligned plain text for command output. TextTable pads each column to the widest of its
 * header and row cells and joins the columns with two blanks. FieldList pads each label to the
 * widest label before " : ". Both produce one newline-terminated line per header, row or field.
 */
#include "texttable.h"

#include <algorithm>

namespace bw::cli {

TextTable::TextTable(QStringList header, QList<bool> rightAligned)
    : m_header(std::move(header))
    , m_right(std::move(rightAligned))
{}

QString TextTable::toString() const
{
    // The header sets the column count; row cells beyond it are neither measured nor written.
    QList<qsizetype> widths(m_header.size(), 0);
    auto measure = [&](const QStringList &cells) {
        for (qsizetype i = 0; i < cells.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    };
    measure(m_header);
    for (const auto &row : m_rows)
        measure(row);

    QString text;
    auto write = [&](const QStringList &cells) {
        QString line;
        for (qsizetype i = 0; i < widths.size(); ++i) {
            // value(i) gives an empty cell for a short row, so the missing column is padded with
            // blanks.
            const QString cell = cells.value(i);
            if (i > 0)
                line += QStringLiteral("  ");
            const bool right = m_right.value(i, false);
            line += right ? cell.rightJustified(widths[i]) : cell.leftJustified(widths[i]);
        }
        // Trailing padding is stripped, so a short last cell leaves no trailing spaces.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
    };
    write(m_header);
    for (const auto &row : m_rows)
        write(row);
    return text;
}

QString FieldList::toString() const
{
    qsizetype width = 0;
    for (const auto &[label, value] : m_fields)
        width = std::max(width, label.size());
    QString text;
    for (const auto &[label, value] : m_fields)
        text += label.leftJustified(width) + QStringLiteral(" : ") + value + u'\n';
    return text;
}

} // namespace bw::cli

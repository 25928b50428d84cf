#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace bw::cli {

// Columns padded to their widest cell, two blanks apart; columns marked numeric are aligned to
// the right.
class TextTable final
{
public:
    explicit TextTable(QStringList header, QList<bool> rightAligned = {});
    void addRow(QStringList cells) { m_rows.append(std::move(cells)); }
    QString toString() const;

private:
    QStringList m_header;
    QList<bool> m_right;
    QList<QStringList> m_rows;
};

// "label : value" lines with the labels padded to the widest.
class FieldList final
{
public:
    void add(const QString &label, const QString &value) { m_fields.append({label, value}); }
    QString toString() const;

private:
    QList<std::pair<QString, QString>> m_fields;
};

} // namespace bw::cli

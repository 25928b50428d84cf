#pragma once

#include "chartitem.h"

#include <QList>

namespace bw {

// The chart's ordered item list. While the mean is on, the last element is a synthetic item that
// holds the mean of the others and is rebuilt by every add.
class ChartItemList final
{
public:
    // Appends item (the same object, not a copy). With meanOn, the previous last element (taken
    // to be the mean item) is dropped first and a new mean item is appended after item;
    // *meanCaption becomes "Mean" when it is empty.
    void AddItem(const ChartItemRef &item, bool meanOn, QString *meanCaption);
    void Clear();

    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // The item of column k, or nullptr when there is no such column.
    ChartItemRef item(qsizetype k) const;
    const QList<ChartItemRef> &items() const { return m_items; }
    // The mean computed by the last add with the mean on.
    double mean() const { return m_mean; }

    static double ComputeMean(const QList<ChartItemRef> &items);

private:
    QList<ChartItemRef> m_items;
    double m_mean = 0.0;
};

} // namespace bw

/*
 * Holds the chart's items in order, with an optional trailing mean item. With the mean on, each
 * add drops the old last element, appends the new item, averages the list and appends a fresh mean
 * item.
 */
#include "chartitemlist.h"

namespace bw {

void ChartItemList::AddItem(const ChartItemRef &item, bool meanOn, QString *meanCaption)
{
    // The last element goes whatever it is, even one added while the mean was off.
    if (meanOn && !m_items.isEmpty())
        m_items.removeLast();
    // A null item becomes an empty one, so ComputeMean can read every Value.
    m_items.append(item ? item : std::make_shared<ChartItem>());
    if (!meanOn)
        return;
    m_mean = ComputeMean(m_items);
    // With meanOn, meanCaption must point to a string.
    if (meanCaption->isEmpty())
        *meanCaption = QStringLiteral("Mean");
    auto meanItem = std::make_shared<ChartItem>();
    meanItem->Value = m_mean;
    meanItem->ItemID = *meanCaption;
    meanItem->SelectedDescription = *meanCaption;
    meanItem->LegendDescription = *meanCaption;
    meanItem->XAxisDescription = *meanCaption;
    m_items.append(meanItem);
}

void ChartItemList::Clear()
{
    m_items = QList<ChartItemRef>();
}

ChartItemRef ChartItemList::item(qsizetype k) const
{
    if (k < 0 || k >= m_items.size())
        return nullptr;
    return m_items[k];
}

double ChartItemList::ComputeMean(const QList<ChartItemRef> &items)
{
    if (items.isEmpty())
        return 0.0;
    double sum = 0.0;
    for (const ChartItemRef &i : items)
        sum += i->Value;
    // For example, values 2, 4 and 9 give 5.
    return sum / double(items.size());
}

} // namespace bw

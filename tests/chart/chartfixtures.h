#pragma once

#include "chartitem.h"

#include <QString>

#include <initializer_list>

namespace bw::test {

// A chart item with a value and the texts a day column of the usage chart has.
inline ChartItemRef chartItem(double value, const QString &caption = QString(),
                              const QString &legend = QString())
{
    auto item = std::make_shared<ChartItem>();
    item->Value = value;
    item->XAxisDescription = caption;
    item->LegendDescription = legend;
    item->ItemID = caption;
    item->SelectedDescription = caption;
    return item;
}

} // namespace bw::test

// The office-style chart on its own: rebuilding it keeps exactly one pair of axes alive.
#include "officechart.h"

#include <QAbstractAxis>
#include <QChart>
#include <QPointer>

#include <gtest/gtest.h>

using namespace bw;

// Three rebuilds each record the current axes and then replace them, so every axis recorded along
// the way must be gone by the end.
TEST(OfficeChart, RebuildingDeletesTheAxesItReplaces)
{
    OfficeChart chart;
    chart.setDataText(QStringLiteral("\t01\t02\r\nNonFree\t3.00\t2.00\r\nFree\t1.50\t0.50"));
    chart.Update();
    // A QPointer turns null once its axis is deleted, which lets the checks after the loop tell
    // deleted axes from ones still alive.
    QList<QPointer<QAbstractAxis>> earlier;
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        const QList<QAbstractAxis *> axes = chart.chart()->axes();
        ASSERT_EQ(axes.size(), 2);
        for (QAbstractAxis *axis : axes)
            earlier.append(axis);
        // The type alternates by parity (rebuilds 0, 1 and 2 pick clustered, stacked, clustered),
        // so each Update follows a change of chart type.
        chart.setChartType(rebuild % 2 ? OfficeChart::StackedColumns
                                       : OfficeChart::ClusteredColumns);
        chart.Update();
    }
    for (const QPointer<QAbstractAxis> &axis : std::as_const(earlier))
        EXPECT_TRUE(axis.isNull());
    EXPECT_EQ(chart.chart()->axes().size(), 2);
}

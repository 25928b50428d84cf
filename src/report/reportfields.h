#pragma once

#include <QString>
#include <QtGlobal>

namespace bw {

// The main window's shared display fields: read and written by the result window, read by the
// report builder and the chart feeding. Colours are 0x00BBGGRR numbers (red in the low byte);
// a value with the top bit set names a system colour.
struct MainDisplayFields
{
    QString mstrChartData;
    QString mstrChartDataAvg;
    bool mblnExcludeFree = false;
    bool mblnExcludeNonFree = false;
    bool mblnExcludeMixed = false;
    bool mblnNightUnlimitedPlan = false;
    bool mblnShowAverage = false;
    bool mblnShowTotalValue = false;
    quint32 mlngColorFree = 0;
    quint32 mlngColorBackFree = 0;
    quint32 mlngColorMixed = 0;
    quint32 mlngColorBackMixed = 0;
    quint32 mlngColorNonFree = 0;
    quint32 mlngColorBackNonFree = 0;
    quint32 mlngChartColorFree = 0;
    quint32 mlngChartColorNonFree = 0;
    quint32 mlngInbuiltChartColor = 0;
    // 0 the built-in chart control, 1 the office chart object.
    quint8 ChartType = 0;
    QString mstrMonthKey;
};

// The result window's fields that the report builder fills. Sums are 64-bit: 32 bits overflow
// at 2 TB a month.
struct ResultFields
{
    bool blnOLEChartReady = false;
    bool blnSettingUp = false;
    qint64 lngTotalKB = 0;
    qint64 lngChargedKB = 0;
    // Days since 1899-12-30, the fraction being the time of day.
    double dtLastSessionStart = 0.0;
    qint64 lngUsageToday = -1;
    bool blnChartInitialised = false;
};

// Plan type index (glngPlanType).
enum PlanType : qint32
{
    LimitedBandwidth = 0,
    LimitedBandwidthNightUnlimited = 1,
    UnlimitedBandwidth = 2,
};

} // namespace bw

#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace bw {

// "k KB" below 1024 KB; otherwise "k KB<BR>m.mm MB", and from 1024 MB on also "<BR>g.gg GB".
QString GetKBMBGBString(qint64 kb);

// "05-03-2008 10:22" → "05-Mar-2008 10:22": the second hyphen-separated part, read as a month
// number, becomes its English three-letter name; anything after a third hyphen is dropped.
// Empty when the text has fewer than three parts or the month is not 1 to 12.
QString DateMMtoMMM(QStringView text);

// 0x00BBGGRR → "#RRGGBB" (upper-case hexadecimal).
QString ColorToHTML(quint32 color);

// numerator / denominator written with exactly `decimals` decimals, rounded half away from
// zero, "." as decimal point (the "0.00" and "0.000" formats). Exact: no floating point.
QString formatFixed(qint64 numerator, qint64 denominator, int decimals);

// The same value rounded to `decimals` decimals, written in its shortest form: no trailing
// zeros, no decimal point when whole ("12.5", "12", "0").
QString formatShortest(qint64 numerator, qint64 denominator, int decimals);

// Appending forms, for building large texts without temporaries.
void appendFixed(QString &out, qint64 numerator, qint64 denominator, int decimals);
void appendKBMBGBString(QString &out, qint64 kb);

} // namespace bw

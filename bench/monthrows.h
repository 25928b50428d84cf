#pragma once

// A month of usage records as a cache holds them (oldest first): evenly spread over the month,
// random lengths and amounts, some in the free night hours.
#include "usagerow.h"

#include <QDate>
#include <QString>

#include <random>

inline QString monthOfRows(int year, int month, int count, unsigned seed = 20090301)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> minutes(1, 600);
    std::uniform_int_distribution<int> kilobytes(10, 2500);
    const QDate first(year, month, 1);
    const qint64 span = qint64(first.daysInMonth()) * 86400;
    const qint64 spacing = span / count;
    QString text;
    text.reserve(qsizetype(count) * 130);
    const auto stamp = [&first](qint64 seconds) -> QString {
        const QDate day = first.addDays(seconds / 86400);
        const int s = int(seconds % 86400);
        return day.toString(QStringLiteral("dd-MM-yyyy ")) +
               QStringLiteral("%1:%2:%3")
                   .arg(s / 3600, 2, 10, QLatin1Char('0'))
                   .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(s % 60, 2, 10, QLatin1Char('0'));
    };
    for (int i = 0; i < count; ++i) {
        const qint64 start = qint64(i) * spacing;
        const qint64 end = std::min(start + 60LL * minutes(random), span - 1);
        const int up = kilobytes(random) / 10;
        const int down = kilobytes(random);
        const int hour = int(start % 86400 / 3600);
        const bool night = hour >= 2 && hour < 8;
        bw::UsageRow row;
        row.cells = {stamp(start),
                     stamp(end),
                     QString::number(up),
                     QString::number(down),
                     QString::number(up + down),
                     QString::number(night ? 0 : up + down)};
        bw::appendRowText(text, row);
    }
    return text;
}

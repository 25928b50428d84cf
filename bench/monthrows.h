#pragma once

// A month of usage records as a cache holds them (oldest first): evenly spread over the month,
// random lengths and amounts, some in the free night hours.
#include "usagerow.h"

#include <QDate>
#include <QRandomGenerator>
#include <QString>

#include <random>

// maxKilobytes: the largest download of one record.
inline QString monthOfRows(int year, int month, int count, unsigned seed = 20090301,
                           int maxKilobytes = 2500)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> minutes(1, 600);
    std::uniform_int_distribution<int> kilobytes(10, maxKilobytes);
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

// March 2009 as the log reader leaves it, oldest first: sessions of a minute to three hours,
// several a day over 30 days, many at night, a quarter of them half charged.
inline QString sessionRows(int count)
{
    const auto two = [](int v) {
        return QString::number(v).rightJustified(2, u'0');
    };
    QRandomGenerator random(20090301);
    QString text;
    text.reserve(qsizetype(count) * 120);
    const int perDay = std::max(1, count / 30);
    for (int i = 0; i < count; ++i) {
        const int day = std::min(30, 1 + i / perDay);
        const int start = int(qint64(i % perDay) * 86000 / perDay);
        const int end = std::min(86399, start + 60 + int(random.bounded(3 * 3600)));
        const auto stamp = [&](int s) -> QString {
            return two(day) + u"-03-2009 " + two(s / 3600) + u':' + two(s / 60 % 60) + u':' +
                   two(s % 60);
        };
        const int up = int(random.bounded(50000));
        const int down = int(random.bounded(900000));
        const int charged = random.bounded(4) == 0 ? (up + down) / 2 : up + down;
        bw::appendRowText(text, bw::UsageRow{{stamp(start), stamp(end), QString::number(up),
                                              QString::number(down), QString::number(up + down),
                                              QString::number(charged)}});
    }
    return text;
}

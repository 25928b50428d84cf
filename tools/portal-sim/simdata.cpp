/*
 * Builds the simulator's account data, either the fixed demo accounts or a JSON file, and produces
 * each phone's monthly usage records in the portal's cell form. Records are either given outright
 * or generated from a generator seeded by a hash of the user id, phone and month, so every run and
 * machine sees the same log. makeRecord turns one session's start and end into cells with a
 * charged figure that leaves out the free night hours, and monthRecords lays sessions over a
 * month's days and applies the plan type.
 */
#include "simdata.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace bw::portalsim {

namespace {

// Fixed hashing and a small generator, so that the data is the same in every run and on every
// machine (qHash is seeded per process).
quint64 fnv1a(const QString &text)
{
    // Standard FNV-1a over the UTF-16 code units; unlike qHash it is not seeded per process.
    quint64 h = 1469598103934665603ULL;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 1099511628211ULL;
    }
    return h;
}

class Rng
{
public:
    explicit Rng(quint64 seed)
        : m_state(seed)
    {}
    quint64 next()
    {
        // splitmix64 step: each call advances the state once, so the sequence depends only on the
        // seed and the number of calls made.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    qint64 between(qint64 lo, qint64 hi) { return lo + qint64(next() % quint64(hi - lo + 1)); }

private:
    quint64 m_state;
};

QDateTime at(QDate day, int seconds)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(seconds);
}

} // namespace

QString recordsKey(const QString &phone, const QString &monthKey)
{
    return phone + u'|' + monthKey;
}

QString monthKeyOf(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM"));
}

QString portalDateTime(const QDateTime &at)
{
    return at.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
}

std::optional<QDateTime> parsePortalDateTime(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    if (!t.isValid())
        return std::nullopt;
    // Reinterprets the parsed wall-clock fields as UTC, matching at(), so portalDateTime and this
    // function round-trip the same instant.
    t.setTimeSpec(Qt::UTC);
    return t;
}

UsageRecord makeRecord(const QDateTime &from, const QDateTime &to, quint64 seed)
{
    Rng rng(seed);
    // Sessions under a minute still count as one minute, so download is never zero. Download is
    // capped at 900000.
    const qint64 minutes = std::max<qint64>(1, from.secsTo(to) / 60);
    const qint64 download = std::min<qint64>(minutes * rng.between(20, 900), 900000);
    const qint64 upload = download / rng.between(6, 14) + rng.between(1, 40);
    const qint64 total = upload + download;
    // Traffic in the free night hours (02:00-08:00) is not charged; a session's traffic is
    // taken as spread evenly over its minutes.
    qint64 freeSeconds = 0;
    // Walks every calendar day the session touches and adds the overlap with that day's
    // 02:00-08:00 window.
    for (QDate d = from.date().addDays(-1); d <= to.date(); d = d.addDays(1)) {
        const QDateTime windowStart = at(d, 2 * 3600);
        const QDateTime windowEnd = at(d, 8 * 3600);
        const QDateTime a = std::max(from, windowStart);
        const QDateTime b = std::min(to, windowEnd);
        if (a < b)
            freeSeconds += a.secsTo(b);
    }
    const qint64 seconds = std::max<qint64>(1, from.secsTo(to));
    // Charges the uncovered share of the traffic. For 01:00 to 03:00, freeSeconds is 3600 of 7200,
    // so a total of 1000 gives a charged value of 1000 - 1000*3600/7200 = 500.
    const qint64 charged = total - total * std::min(freeSeconds, seconds) / seconds;
    UsageRecord r;
    r.cells = {portalDateTime(from),       portalDateTime(to),     QString::number(upload),
               QString::number(download),  QString::number(total), QString::number(charged),
               QStringLiteral("BROADBAND")};
    // Sessions that run over midnight carry one more cell, as the portal shows them.
    if (from.date() != to.date())
        r.cells.append(QStringLiteral("Continued"));
    return r;
}

QList<UsageRecord> monthRecords(const SimAccount &account, const QString &phone, QDate month,
                                QDate lastDay)
{
    const QDate first(month.year(), month.month(), 1);
    const QString key = monthKeyOf(first);
    // A no-data month returns nothing even if records were also given for it.
    if (account.noDataMonths.contains(key))
        return {};
    const auto given = account.records.constFind(recordsKey(phone, key));
    // Given records are returned as stored, without the plan-type charge below.
    if (given != account.records.constEnd())
        return *given;

    // Clamps the month to lastDay, so no generated day lies after it.
    const QDate last = std::min(first.addMonths(1).addDays(-1), lastDay);
    // The seed covers user, phone and month, so each month's records stay the same however many
    // other months are generated.
    Rng rng(fnv1a(account.userId + u'|' + phone + u'|' + key));
    QList<UsageRecord> out;
    // Plans without free night hours charge every kilobyte.
    const auto charge = [&account](UsageRecord record) {
        // Cell 5 is the charged cell and cell 4 the total. Only plan type 1 keeps the night
        // discount that makeRecord computed.
        if (account.planType != 1)
            record.cells[5] = record.cells[4];
        return record;
    };
    if (account.sessionsPerDay > 0) {
        // Evenly spread sessions of an exact count a day (used for load figures).
        const int n = account.sessionsPerDay;
        const int slot = 86400 / n;
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            for (int j = 0; j < n; ++j) {
                // With n = 4, slot is 21600: a start falls in [j*21600, j*21600+5400] and a length
                // in [2701, 10800], so each session ends before the next slot and inside its day.
                const int start = j * slot + int(rng.between(0, slot / 4));
                const int length = int(rng.between(slot / 8 + 1, slot / 2));
                out.append(charge(makeRecord(at(d, start), at(d, start + length), rng.next())));
            }
        }
        return out;
    }
    // A timeline of sessions and pauses: some sessions run over midnight, some lie inside or
    // across the free night hours (02:00-08:00).
    QDateTime t = at(first, int(rng.between(600, 4 * 3600)));
    // A session may start on the last day and end after this midnight, which is how over-midnight
    // sessions get their "Continued" cell.
    const QDateTime end = at(last.addDays(1), 0);
    while (t < end) {
        const QDateTime to = t.addSecs(rng.between(180, 4 * 3600));
        out.append(charge(makeRecord(t, to, rng.next())));
        t = to.addSecs(rng.between(600, 6 * 3600));
    }
    return out;
}

SimConfig demoConfig(QDate today)
{
    SimConfig c;
    c.today = today;
    // The month five months before today's month; every demo account has no data for it.
    const QString missing = monthKeyOf(QDate(today.year(), today.month(), 1).addMonths(-5));
    // Positional initialisation in SimAccount's field order: user, password, phones,
    // sessionsPerDay, noDataMonths, records, planType.
    c.accounts = {
        {QStringLiteral("demo"),
         QStringLiteral("demo123"),
         {QStringLiteral("04712345678")},
         0,
         {missing},
         {},
         0},
        {QStringLiteral("duo"),
         QStringLiteral("duo123"),
         {QStringLiteral("04842223344"), QStringLiteral("04842225566")},
         0,
         {missing},
         {},
         1},
        {QStringLiteral("family"),
         QStringLiteral("family123"),
         {QStringLiteral("08031112222"), QStringLiteral("08031113333"),
          QStringLiteral("08031114444")},
         0,
         {missing},
         {},
         2},
    };
    SimAccount guard;
    guard.userId = QStringLiteral("guard");
    guard.password = QStringLiteral("guard123");
    guard.phones = {QStringLiteral("04713335555")};
    guard.noDataMonths = {missing};
    guard.oneTimeCode = true;
    SimAccount notice;
    notice.userId = QStringLiteral("notice");
    notice.password = QStringLiteral("notice123");
    notice.phones = {QStringLiteral("04716667777")};
    notice.noDataMonths = {missing};
    notice.termsNotice = true;
    c.accounts << guard << notice;
    return c;
}

std::optional<SimConfig> loadConfig(const QString &path, QString *error)
{
    // error may be null. When it is given, the message is prefixed with the file path.
    auto fail = [&](const QString &why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Parse errors and a top level that is not an object both end here.
    if (!doc.isObject())
        return fail(parseError.errorString());
    const QJsonObject root = doc.object();

    SimConfig c;
    // A missing "today" means the real current date, but one that is present and unparsable fails.
    c.today = root.contains(u"today"_s)
                  ? QDate::fromString(root.value(u"today"_s).toString(), Qt::ISODate)
                  : QDate::currentDate();
    if (!c.today.isValid())
        return fail(QStringLiteral("\"today\" is not a yyyy-MM-dd date"));
    c.pageSize = root.value(u"pageSize"_s).toInt(10);
    if (c.pageSize < 1)
        return fail(QStringLiteral("\"pageSize\" must be at least 1"));

    for (const QJsonValue &v : root.value(u"accounts"_s).toArray()) {
        const QJsonObject o = v.toObject();
        SimAccount a;
        a.userId = o.value(u"user"_s).toString();
        a.password = o.value(u"password"_s).toString();
        for (const QJsonValue &p : o.value(u"phones"_s).toArray())
            a.phones.append(p.toString());
        // Out-of-range values are clamped rather than rejected, so -5 becomes 0 (the varied
        // timeline).
        a.sessionsPerDay = std::clamp(o.value(u"sessionsPerDay"_s).toInt(0), 0, 2000);
        a.planType = o.value(u"planType"_s).toInt(0);
        if (a.planType < 0 || a.planType > 2)
            return fail(QStringLiteral("\"planType\" must be 0, 1 or 2"));
        a.oneTimeCode = o.value(u"oneTimeCode"_s).toBool(false);
        a.termsNotice = o.value(u"termsNotice"_s).toBool(false);
        for (const QJsonValue &m : o.value(u"noDataMonths"_s).toArray())
            a.noDataMonths.insert(m.toString());
        // "records": { phone: { "yyyy-MM": [ [cell, cell, ...], ... ] } }, oldest first.
        const QJsonObject byPhone = o.value(u"records"_s).toObject();
        for (auto p = byPhone.begin(); p != byPhone.end(); ++p) {
            const QJsonObject byMonth = p.value().toObject();
            for (auto m = byMonth.begin(); m != byMonth.end(); ++m) {
                QList<UsageRecord> rows;
                for (const QJsonValue &row : m.value().toArray()) {
                    UsageRecord r;
                    for (const QJsonValue &cell : row.toArray())
                        r.cells.append(cell.toString());
                    // Fewer than six cells would leave no charged cell to read.
                    if (r.cells.size() < 6)
                        return fail(QStringLiteral("a record of %1 %2 has fewer than six cells")
                                        .arg(p.key(), m.key()));
                    rows.append(r);
                }
                a.records.insert(recordsKey(p.key(), m.key()), rows);
            }
        }
        // Checked only after the records are read, so a bad record is reported before a missing
        // user or phones.
        if (a.userId.isEmpty() || a.phones.isEmpty())
            return fail(QStringLiteral("every account needs a \"user\" and \"phones\""));
        c.accounts.append(a);
    }
    // An absent or empty "accounts" array fails here.
    if (c.accounts.isEmpty())
        return fail(QStringLiteral("no accounts"));
    return c;
}

} // namespace bw::portalsim

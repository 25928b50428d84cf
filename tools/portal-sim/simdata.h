#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace bw::portalsim {

// One connection record as the usage log shows it: at least six cells (from, to, upload,
// download, total, charged), sometimes more.
struct UsageRecord
{
    QStringList cells;
};

// A subscriber of the simulated portal.
struct SimAccount
{
    QString userId;
    QString password;
    QStringList phones;
    // Sessions a day in generated months; 0 gives a varied, realistic number.
    int sessionsPerDay = 0;
    // Months ("yyyy-MM") for which the portal has no data.
    QSet<QString> noDataMonths;
    // Records given outright, oldest first, by recordsKey(phone, month); they replace the
    // generated records of that month.
    QHash<QString, QList<UsageRecord>> records;
    // The subscriber's plan type, numbered as in Bandwatch's "Plan type" box: 0 limited, 1
    // limited with night unlimited, 2 unlimited. Only a night-unlimited plan leaves the night
    // hours (02:00-08:00) uncharged in generated records; the others are charged in full.
    int planType = 0;
    // After the password, the sign-in asks for a one-time code "sent to the phone" (printed on
    // the simulator's standard error), unless the browser shows a remembered device's cookie.
    bool oneTimeCode = false;
    // Sign-ins show a notice of changed terms, with a Continue button, until it is accepted.
    bool termsNotice = false;
};

struct SimConfig
{
    // The simulated "today": the unbilled month is its month, the billed months the ten before.
    QDate today;
    int pageSize = 10;
    QList<SimAccount> accounts;
};

QString recordsKey(const QString &phone, const QString &monthKey);
QString monthKeyOf(QDate date); // yyyy-MM

// The demo accounts: "demo" (one phone, plan type 0), "duo" (two phones, plan type 1, night
// unlimited), "family" (three phones, plan type 2, unlimited), "guard" (one phone, plan type 0,
// asks for a one-time code after the password) and "notice" (one phone, plan type 0, shows a
// notice of changed terms until it is accepted); every account has no data for the fifth billed
// month before today's month.
SimConfig demoConfig(QDate today);

// Reads accounts and data from a JSON file (see the program's --help). nullopt and *error on
// failure.
std::optional<SimConfig> loadConfig(const QString &path, QString *error);

// The records of one phone and month, oldest first: given ones if the account has them,
// otherwise generated from the user id, phone and month alone (the same every time), charged as
// the account's plan type charges. Days after lastDay get no records.
QList<UsageRecord> monthRecords(const SimAccount &account, const QString &phone, QDate month,
                                QDate lastDay);

// A record that starts at the given time; sizes derived from seed. Its charged cell leaves out
// the traffic of the night hours (02:00-08:00), as a night-unlimited plan charges.
UsageRecord makeRecord(const QDateTime &from, const QDateTime &to, quint64 seed);

// "dd-MM-yyyy HH:mm:ss", the portal's date form.
QString portalDateTime(const QDateTime &at);
std::optional<QDateTime> parsePortalDateTime(const QString &text);

} // namespace bw::portalsim

#include "portalsim.h"

#include "simpages.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <thread>

using namespace Qt::StringLiterals;

namespace bw::portalsim {

namespace {

// Cap on open sessions; newSession evicts the oldest once it is reached.
constexpr int kMaxSessions = 1000;
// Sign-ins waiting for their one-time code, and devices remembered after one.
constexpr int kMaxTickets = 1000;
constexpr int kMaxDevices = 1000;
// Wrong codes a sign-in may try before it has to start again.
constexpr int kCodeTries = 5;
// Name of the cookie holding a remembered device's token: postVerify sets it and rememberedDevice
// reads it.
constexpr char kDeviceCookie[] = "bw_device";

// The usage view a session last chose; queryRecords keeps the records whose start date lies
// between from and to.
struct Query
{
    bool billed = false;
    int account = -1;
    QString phone;
    QDate from; // inclusive
    QDate to;   // inclusive
};

// query stays empty until an UnbilledQuery or BilledQuery post succeeds; serial comes from
// sessionSerial and orders sessions for eviction.
struct Session
{
    int account = -1;
    std::optional<Query> query;
    quint64 serial = 0;
};

// A sign-in whose password was right, waiting for its one-time code.
struct Ticket
{
    int account = -1;
    QString code; // empty once used
    // Decremented on each wrong code; at 0 the ticket is treated as void, though it stays in the
    // map until evicted.
    int triesLeft = kCodeTries;
    quint64 serial = 0;
};

// A device remembered for an account: the value of its cookie.
struct Device
{
    int account = -1;
    quint64 serial = 0;
};

// Drops the entry of the lowest serial (the oldest) when the map is full.
template <typename Map>
void makeRoom(Map &map, int limit)
{
    // A linear scan over the whole map; at the limit exactly one entry is erased, so the caller's
    // following insertion keeps the size at the limit. With 1000 sessions, the one with the
    // smallest serial goes before the new one is added.
    if (int(map.size()) < limit)
        return;
    auto oldest = map.begin();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second.serial < oldest->second.serial)
            oldest = it;
    map.erase(oldest);
}

// The value of one cookie the request carries, from any of its Cookie headers.
QString cookie(const httplib::Request &req, const char *name)
{
    // The headers multimap can hold several Cookie headers, so each is split on ';' and the first
    // pair with a matching name wins. The check eq > 0 skips pairs that have no '=' or an empty
    // name; with no match, an empty string is returned.
    const auto [begin, end] = req.headers.equal_range("Cookie");
    for (auto it = begin; it != end; ++it) {
        for (const QString &pair : QString::fromStdString(it->second).split(u';')) {
            const qsizetype eq = pair.indexOf(u'=');
            if (eq > 0 && pair.left(eq).trimmed() == QLatin1StringView(name))
                return pair.mid(eq + 1).trimmed();
        }
    }
    return {};
}

QString param(const httplib::Request &req, const char *name)
{
    // A missing parameter and an empty one both read as empty here, so handlers that must tell
    // them apart call has_param first.
    return QString::fromStdString(req.get_param_value(name));
}

void sendHtml(httplib::Response &res, const QString &html)
{
    // no-store keeps browsers from reusing pages whose content depends on the session's current
    // state.
    res.set_header("Cache-Control", "no-store");
    res.set_content(html.toStdString(), "text/html; charset=utf-8");
}

void sendError(httplib::Response &res, int status, const char *why)
{
    res.status = status;
    res.set_content(why, "text/plain; charset=utf-8");
}

// A value the portal's pick lists send: the choice's text in double quotes, exactly.
std::optional<QString> unquote(const QString &value, QChar quote)
{
    // A value with fewer than two characters, or missing the quote at either end, yields nullopt;
    // "\"abc\"" yields abc.
    if (value.size() < 2 || !value.startsWith(quote) || !value.endsWith(quote))
        return std::nullopt;
    return value.mid(1, value.size() - 2);
}

// 'DD/MM/YYYY', single quotes included.
std::optional<QDate> quotedDate(const QString &value)
{
    // Anchored, so nothing may surround the quoted date. A string that fits the pattern but names
    // no real day, such as day 31 of month 02, builds an invalid QDate and also yields nullopt.
    static const QRegularExpression re(u"^'(\\d\\d)/(\\d\\d)/(\\d\\d\\d\\d)'$"_s);
    const auto m = re.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QDate firstOfMonth(QDate d)
{
    return QDate(d.year(), d.month(), 1);
}

} // namespace

struct PortalSimulator::Impl
{
    // An invalid today falls back to the current date, and pageSize is raised to at least 1
    // because logPage divides by it. The generator is seeded with two random_device draws combined
    // into 64 bits.
    explicit Impl(SimConfig c)
        : config(std::move(c))
    {
        if (!config.today.isValid())
            config.today = QDate::currentDate();
        config.pageSize = std::max(1, config.pageSize);
        std::random_device rd;
        rng.seed((quint64(rd()) << 32) ^ rd());
    }

    mutable std::mutex mutex;
    SimConfig config;
    bool omitTable = false;
    bool endlessPager = false;
    // Log page number answered with a 500 page; 0 matches none, since pages start at 1.
    int failLogPage = 0;
    // Atomic because the pre-routing handler and setHangAfterLogPages read and write it without
    // taking the mutex.
    std::atomic<int> hangAfter{-1}; // log pages still to serve before hanging; -1: never
    // Set by stop() so that requests held by waitWhileHanging return and the server can shut down.
    std::atomic<bool> stopping{false};
    // Atomic so logPagesServed can read it without taking the mutex.
    std::atomic<int> logPages{0};
    std::map<QString, Session> sessions;
    quint64 sessionSerial = 0;
    std::map<QString, Ticket> tickets;
    std::map<QString, Device> devices;
    quint64 serial = 0;                // of tickets and devices
    QHash<QString, QString> lastCodes; // by user id
    QSet<int> termsAccepted;           // accounts
    // Records of each (account, phone, month) once read, so that appended records stay.
    QHash<QString, QList<UsageRecord>> months;
    std::mt19937_64 rng;

    httplib::Server server;
    std::thread thread;
    int port = 0;

    // --- data (mutex held) ---

    QStringList billedMonthTexts() const
    {
        QStringList out;
        const QLocale c = QLocale::c();
        const QDate first = firstOfMonth(config.today);
        for (int i = 1; i <= 10; ++i) {
            const QDate m = first.addMonths(-i);
            out.append(u"Bill of "_s + c.monthName(m.month(), QLocale::ShortFormat) + u' ' +
                       QString::number(m.year()));
        }
        return out;
    }

    int accountIndex(const QString &userId) const
    {
        for (int i = 0; i < config.accounts.size(); ++i)
            if (config.accounts[i].userId == userId)
                return i;
        return -1;
    }

    // Builds a month's records with monthRecords on first use and caches them, so the records
    // appended later by appendRecords and appendRecord are still there on the next read.
    QList<UsageRecord> &monthData(int account, const QString &phone, QDate month)
    {
        const SimAccount &a = config.accounts[account];
        const QString key = a.userId + u'|' + recordsKey(phone, monthKeyOf(month));
        auto it = months.find(key);
        if (it == months.end())
            it = months.insert(key, monthRecords(a, phone, month, config.today));
        return *it;
    }

    // The query's records, newest first; nullopt when the portal has no data for it.
    std::optional<QList<UsageRecord>> queryRecords(const Query &q)
    {
        // Walks each month from the first of from's month through to, skips months listed in
        // noDataMonths and keeps records that start inside the range. For example, a range from
        // the 15th of one month to the 10th of the next reads both months and drops the records
        // outside those days. Months hold records oldest first, so the result is reversed.
        const SimAccount &a = config.accounts[q.account];
        QList<UsageRecord> out;
        for (QDate m = firstOfMonth(q.from); m <= q.to; m = m.addMonths(1)) {
            if (a.noDataMonths.contains(monthKeyOf(m)))
                continue;
            for (const UsageRecord &r : monthData(q.account, q.phone, m)) {
                const auto from = parsePortalDateTime(r.cells.value(0));
                // Records whose start is not a date (given by a data file) count as in range.
                if (!from || (from->date() >= q.from && from->date() <= q.to))
                    out.append(r);
            }
        }
        if (out.isEmpty())
            return std::nullopt;
        std::reverse(out.begin(), out.end());
        return out;
    }

    Session *session(const QString &sid)
    {
        auto it = sessions.find(sid);
        return it == sessions.end() ? nullptr : &it->second;
    }

    // The id is a 64-bit draw written as 16 hex digits, and the loop draws again on a collision.
    // Eviction comes first, so the map never grows past kMaxSessions.
    QString newSession(int account)
    {
        makeRoom(sessions, kMaxSessions); // forgets the oldest session
        QString sid;
        do {
            sid = QString::number(rng(), 16).rightJustified(16, u'0');
        } while (sessions.count(sid));
        sessions[sid] = Session{account, std::nullopt, ++sessionSerial};
        return sid;
    }

    // A token nobody can guess: 128 random bits in hex.
    QString randomToken()
    {
        // Two 16-digit hex draws make 32 characters.
        return QString::number(rng(), 16).rightJustified(16, u'0') +
               QString::number(rng(), 16).rightJustified(16, u'0');
    }

    // The end of a sign-in: a session, and the portal's frames or the notice of changed terms
    // before them.
    void finishSignIn(httplib::Response &res, int account)
    {
        const QString sid = newSession(account);
        const bool notice =
            config.accounts[account].termsNotice && !termsAccepted.contains(account);
        // A 303 makes the browser follow with a GET. The notice page is shown instead of the
        // portal until the account accepts the terms once.
        res.set_redirect((notice ? "/notice?sid=" : "/?sid=") + sid.toStdString(), 303);
    }

    // A right password of an account that asks for a one-time code: a new ticket with a new
    // code, "sent" to the phone by printing it.
    void askForCode(httplib::Response &res, int account)
    {
        makeRoom(tickets, kMaxTickets);
        QString ticket;
        do {
            ticket = randomToken();
        } while (tickets.count(ticket));
        // Six digits, zero-padded. The code is kept in lastCodes for lastOneTimeCode as well as
        // printed, and a later sign-in replaces it.
        const QString code = QString::number(rng() % 1000000).rightJustified(6, u'0');
        tickets[ticket] = Ticket{account, code, kCodeTries, ++serial};
        const QString &userId = config.accounts[account].userId;
        lastCodes.insert(userId, code);
        std::fprintf(stderr, "One-time code for %s: %s\n", qPrintable(userId), qPrintable(code));
        std::fflush(stderr);
        res.set_redirect("/verify?ticket=" + ticket.toStdString(), 303);
    }

    // The cookie's token must be known and bound to this same account; a device remembered for
    // another account does not skip the code.
    bool rememberedDevice(const httplib::Request &req, int account) const
    {
        const auto it = devices.find(cookie(req, kDeviceCookie));
        return it != devices.end() && it->second.account == account;
    }

    QString phoneEnd(int account) const
    {
        // The last four characters of the account's first phone, or empty when it has none.
        return config.accounts[account].phones.value(0).right(4);
    }

    // --- pages ---

    void logPage(httplib::Response &res, const QString &sid, Session &s, int page)
    {
        if (!s.query) {
            sendHtml(res, pages::notice(u"Choose a usage view first."_s));
            return;
        }
        const auto records = queryRecords(*s.query);
        if (!records) {
            sendHtml(res, pages::notAvailable(s.query->billed));
            return;
        }
        const int size = config.pageSize;
        const int total = int(records->size());
        // Ceiling division, e.g. 23 records at 10 rows give 3 pages. With endlessPager, the count
        // is always at least one page past the one asked for, so a next page always exists.
        int count = (total + size - 1) / size;
        if (endlessPager)
            count = std::max(count, page) + 1;
        if (page < 1 || page > count) {
            sendError(res, 404, "No such log page");
            return;
        }
        if (page == failLogPage) {
            res.status = 500;
            res.set_content("<html><head><title>500 Internal Server Error</title></head><body>"
                            "<h1>Internal Server Error</h1><p>The server could not answer your "
                            "request.</p></body></html>",
                            "text/html; charset=utf-8");
            return;
        }
        pages::LogPage p;
        p.sid = sid;
        p.billed = s.query->billed;
        p.page = page;
        p.pageCount = count;
        // One-based number of the page's first row, e.g. 11 on page 2 at 10 rows.
        p.firstRow = (page - 1) * size + 1;
        p.totalRows = endlessPager ? count * size : total;
        p.rows = records->mid((page - 1) * size, size);
        if (p.rows.isEmpty()) {
            // Past the log's end of an endless pager: records of a day long ago, one page each.
            const QDateTime day(firstOfMonth(config.today).addDays(-page), QTime(1, 0), Qt::UTC);
            for (int i = 0; i < size; ++i)
                p.rows.append(makeRecord(day.addSecs(60 * i), day.addSecs(60 * i + 30), page));
        }
        p.omitTable = omitTable;
        // Counts only pages actually served, not notices or error pages. Once hangAfter reaches 0,
        // the pre-routing handler holds every later request.
        ++logPages;
        if (hangAfter > 0)
            --hangAfter;
        sendHtml(res, pages::logPage(p));
    }

    // Holds a request unanswered while the portal is to stop answering.
    void waitWhileHanging()
    {
        // Polls every 20 ms; stop() sets stopping so a held request returns before the server is
        // joined.
        while (hangAfter == 0 && !stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    void getContent(const httplib::Request &req, httplib::Response &res)
    {
        const QString sid = param(req, "sid");
        const QString view = param(req, "view");
        std::lock_guard lock(mutex);
        Session *s = session(sid);
        // The start view works without a session. The login page is told whether a sid was given,
        // which is how postLogin's "0" redirect reaches it after a wrong password.
        if (view == u"start") {
            if (s)
                sendHtml(res, pages::home(config.accounts[s->account].userId));
            else
                sendHtml(res, pages::login(!sid.isEmpty()));
        } else if (!s) {
            sendHtml(res, pages::notice(u"Your session has ended. Please sign in again."_s));
        } else if (view == u"services") {
            sendHtml(res, pages::services(sid));
        } else if (view == u"log") {
            bool ok = false;
            // A page that is not a whole number gets 400; one outside the log gets 404 from
            // logPage.
            const int page = param(req, "page").toInt(&ok);
            if (!ok) {
                sendError(res, 400, "Bad page number");
                return;
            }
            logPage(res, sid, *s, page);
        } else {
            sendError(res, 400, "Unknown view");
        }
    }

    void postContent(const httplib::Request &req, httplib::Response &res)
    {
        const QString sid = param(req, "sid");
        const QString cmd = param(req, "SWECmd");
        std::lock_guard lock(mutex);
        Session *s = session(sid);
        if (!s) {
            sendHtml(res, pages::notice(u"Your session has ended. Please sign in again."_s));
            return;
        }
        const SimAccount &a = config.accounts[s->account];
        // The forms for choosing a view are only returned when the command comes with its matching
        // applet name. Malformed fields of a query get a 400 error, while well-formed but unknown
        // choices get a notice page.
        if (cmd == u"UnbilledUsage" && param(req, "SWEApplet") == u"s_2_1_2_0") {
            sendHtml(res, pages::unbilledQuery(sid, a.phones));
        } else if (cmd == u"BilledUsage" && param(req, "SWEApplet") == u"s_2_1_3_0") {
            sendHtml(res, pages::billedQuery(sid, a.phones, billedMonthTexts()));
        } else if (cmd == u"UnbilledQuery" || cmd == u"BilledQuery") {
            const bool billed = cmd == u"BilledQuery";
            const char *phoneField = billed ? "s_1_2_24_0" : "s_1_2_15_0";
            if (!req.has_param(phoneField)) {
                sendError(res, 400, "Missing phone number");
                return;
            }
            const auto phone = unquote(param(req, phoneField), u'"');
            if (!phone) {
                sendError(res, 400, "The phone number must be given in double quotes");
                return;
            }
            if (!a.phones.contains(*phone)) {
                sendHtml(res, pages::notice(u"Select a phone number."_s));
                return;
            }
            Query q;
            q.billed = billed;
            q.account = s->account;
            q.phone = *phone;
            if (billed) {
                if (!req.has_param("s_1_2_11_0")) {
                    sendError(res, 400, "Missing bill");
                    return;
                }
                const auto bill = unquote(param(req, "s_1_2_11_0"), u'"');
                if (!bill) {
                    sendError(res, 400, "The bill must be given in double quotes");
                    return;
                }
                const int index = int(billedMonthTexts().indexOf(*bill));
                if (index < 0) {
                    sendHtml(res, pages::notice(u"Select a bill."_s));
                    return;
                }
                // Index 0 gives the whole previous month, from its first to its last day.
                q.from = firstOfMonth(config.today).addMonths(-(index + 1));
                q.to = q.from.addMonths(1).addDays(-1);
            } else {
                if (!req.has_param("s_1_2_13_0") || !req.has_param("s_1_2_14_0")) {
                    sendError(res, 400, "Missing date");
                    return;
                }
                const auto from = quotedDate(param(req, "s_1_2_13_0"));
                const auto to = quotedDate(param(req, "s_1_2_14_0"));
                if (!from || !to) {
                    sendError(res, 400, "Dates must be given as 'DD/MM/YYYY'");
                    return;
                }
                // A reversed range, or one longer than 366 days, gets a notice. The end is then
                // clipped to today, so future days add nothing.
                if (*from > *to || from->daysTo(*to) > 366) {
                    sendHtml(res, pages::notice(u"Enter a date range of at most a year."_s));
                    return;
                }
                q.from = *from;
                q.to = std::min(*to, config.today);
            }
            s->query = q;
            logPage(res, sid, *s, 1);
        } else {
            sendError(res, 400, "Unknown command");
        }
    }

    // The fields are checked before the mutex is taken. An unknown user and a wrong password lead
    // to the same redirect.
    void postLogin(const httplib::Request &req, httplib::Response &res)
    {
        if (!req.has_param("s_1_1_17_0") || !req.has_param("s_1_1_18_0")) {
            sendError(res, 400, "Missing user id or password");
            return;
        }
        const QString user = param(req, "s_1_1_17_0");
        const QString password = param(req, "s_1_1_18_0");
        std::lock_guard lock(mutex);
        const int account = accountIndex(user);
        if (account < 0 || config.accounts[account].password != password) {
            // "0" is never issued: the pages then show a failed sign-in.
            res.set_redirect("/?sid=0", 303);
            return;
        }
        if (config.accounts[account].oneTimeCode && !rememberedDevice(req, account))
            askForCode(res, account);
        else
            finishSignIn(res, account);
    }

    // A ticket with no tries left counts as void; a used ticket still shows the form, but
    // postVerify accepts no code for it.
    void getVerify(const httplib::Request &req, httplib::Response &res)
    {
        const QString ticket = param(req, "ticket");
        std::lock_guard lock(mutex);
        const auto it = tickets.find(ticket);
        if (it == tickets.end() || it->second.triesLeft <= 0)
            sendHtml(res, pages::verifyVoid());
        else
            sendHtml(res, pages::verify(ticket, phoneEnd(it->second.account), false));
    }

    void postVerify(const httplib::Request &req, httplib::Response &res)
    {
        const QString ticket = param(req, "ticket");
        const QString code = param(req, "otp").trimmed();
        std::lock_guard lock(mutex);
        const auto it = tickets.find(ticket);
        if (it == tickets.end() || it->second.triesLeft <= 0) {
            sendHtml(res, pages::verifyVoid());
            return;
        }
        Ticket &t = it->second;
        if (t.code.isEmpty() || code != t.code) {
            // A used ticket takes no code at all; each try counts.
            if (--t.triesLeft <= 0)
                sendHtml(res, pages::verifyVoid());
            else
                sendHtml(res, pages::verify(ticket, phoneEnd(t.account), true));
            return;
        }
        // Clearing the code makes the ticket single-use; it stays in the map until evicted.
        t.code.clear();
        // Any non-empty value remembers the device: a new token is stored for the account and sent
        // as the cookie.
        if (!param(req, "remember").isEmpty()) {
            makeRoom(devices, kMaxDevices);
            QString token;
            do {
                token = randomToken();
            } while (devices.count(token));
            devices[token] = Device{t.account, ++serial};
            // Path=/ makes the browser send the cookie to every route, including /login where it
            // is checked.
            res.set_header("Set-Cookie", std::string(kDeviceCookie) + '=' + token.toStdString() +
                                             "; Path=/; Max-Age=2592000; HttpOnly; SameSite=Lax");
        }
        finishSignIn(res, t.account);
    }

    void getNotice(const httplib::Request &req, httplib::Response &res)
    {
        const QString sid = param(req, "sid");
        std::lock_guard lock(mutex);
        sendHtml(res, session(sid) ? pages::termsNotice(sid) : pages::sessionEnded());
    }

    void postNoticeAccept(const httplib::Request &req, httplib::Response &res)
    {
        const QString sid = param(req, "sid");
        std::lock_guard lock(mutex);
        const Session *s = session(sid);
        if (!s) {
            sendHtml(res, pages::sessionEnded());
            return;
        }
        // Recorded per account, so every later sign-in of that account skips the notice until
        // resetTermsNotice.
        termsAccepted.insert(s->account);
        res.set_redirect("/?sid=" + sid.toStdString(), 303);
    }

    void routes()
    {
        // While hangAfter is 0, each request is held here and answered with 503 only once the
        // server stops; -1 or a positive count lets requests through to their routes.
        server.set_pre_routing_handler([this](const httplib::Request &, httplib::Response &res) {
            if (hangAfter != 0)
                return httplib::Server::HandlerResponse::Unhandled;
            waitWhileHanging();
            sendError(res, 503, "Service unavailable");
            return httplib::Server::HandlerResponse::Handled;
        });
        server.Get("/", [this](const httplib::Request &req, httplib::Response &res) {
            sendHtml(res, pages::top(param(req, "sid")));
        });
        // These pages only echo the sid, so they take no lock.
        server.Get("/frames", [](const httplib::Request &req, httplib::Response &res) {
            sendHtml(res, pages::frames(param(req, "sid")));
        });
        server.Get("/banner", [](const httplib::Request &, httplib::Response &res) {
            sendHtml(res, pages::banner());
        });
        server.Get("/menu", [this](const httplib::Request &req, httplib::Response &res) {
            const QString sid = param(req, "sid");
            std::lock_guard lock(mutex);
            sendHtml(res, pages::menu(sid, session(sid) != nullptr));
        });
        server.Get("/view", [](const httplib::Request &req, httplib::Response &res) {
            sendHtml(res, pages::view(param(req, "sid")));
        });
        server.Get("/content", [this](const httplib::Request &req, httplib::Response &res) {
            getContent(req, res);
        });
        server.Post("/content", [this](const httplib::Request &req, httplib::Response &res) {
            postContent(req, res);
        });
        server.Post("/login", [this](const httplib::Request &req, httplib::Response &res) {
            postLogin(req, res);
        });
        server.Get("/verify", [this](const httplib::Request &req, httplib::Response &res) {
            getVerify(req, res);
        });
        server.Post("/verify", [this](const httplib::Request &req, httplib::Response &res) {
            postVerify(req, res);
        });
        server.Get("/notice", [this](const httplib::Request &req, httplib::Response &res) {
            getNotice(req, res);
        });
        server.Post("/notice/accept", [this](const httplib::Request &req, httplib::Response &res) {
            postNoticeAccept(req, res);
        });
        // Any exception a handler throws becomes a plain-text 500 response.
        server.set_exception_handler(
            [](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
                sendError(res, 500, "Internal error");
            });
    }
};

PortalSimulator::PortalSimulator(SimConfig config)
    : d(std::make_unique<Impl>(std::move(config)))
{
    // Routes are registered here, before start() can bind and listen.
    d->routes();
}

PortalSimulator::~PortalSimulator()
{
    stop();
}

bool PortalSimulator::start(int port)
{
    // A second start while running returns true and ignores the port given.
    if (d->thread.joinable())
        return true;
    if (port == 0) {
        // bind_to_any_port returns the port it chose, or a non-positive value on failure;
        // bind_to_port only reports success, so -1 marks its failure.
        d->port = d->server.bind_to_any_port("127.0.0.1");
    } else {
        d->port = d->server.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (d->port <= 0) {
        d->port = 0;
        return false;
    }
    // Waits at most about 5000 one-millisecond sleeps and returns true even if the loop has not
    // reported running by then.
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // The socket already listens; wait until the loop runs so that stop() always reaches it.
    for (int i = 0; i < 5000 && !d->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void PortalSimulator::stop()
{
    if (!d->thread.joinable())
        return;
    // Set before server.stop so held requests end and the listening thread can be joined.
    d->stopping = true;
    d->server.stop();
    d->thread.join();
    d->stopping = false;
}

int PortalSimulator::port() const
{
    return d->port;
}

QString PortalSimulator::hostAndPort() const
{
    return u"127.0.0.1:"_s + QString::number(d->port);
}

void PortalSimulator::setPageSize(int rows)
{
    std::lock_guard lock(d->mutex);
    // Values below 1 are raised to 1, as in the constructor.
    d->config.pageSize = std::max(1, rows);
}

void PortalSimulator::appendRecords(const QString &userId, const QString &phone,
                                    const QString &monthKey, int count)
{
    std::lock_guard lock(d->mutex);
    const int account = d->accountIndex(userId);
    // A monthKey of yyyy-MM becomes the first of that month; an unknown user or a bad key does
    // nothing.
    const QDate month = QDate::fromString(monthKey + u"-01"_s, Qt::ISODate);
    if (account < 0 || !month.isValid())
        return;
    // Reading the month first fills it with its generated records, so new ones follow them and
    // persist.
    QList<UsageRecord> &records = d->monthData(account, phone, month);
    QDateTime t(month, QTime(0, 5), Qt::UTC);
    // New records start a minute after the last record ends, or at 00:05 UTC in an empty month. If
    // that start lies after today, they start a minute after the last record's start instead.
    if (!records.isEmpty()) {
        const auto lastFrom = parsePortalDateTime(records.last().cells.value(0));
        const auto lastTo = parsePortalDateTime(records.last().cells.value(1));
        if (lastTo)
            t = lastTo->addSecs(60);
        // Keep the new records inside the unbilled date range, which ends today.
        if (lastFrom && t.date() > d->config.today)
            t = lastFrom->addSecs(60);
    }
    // Each record lasts 120 seconds and the next starts 60 seconds after it; for 2 records in an
    // empty month, that is 00:05-00:07 and 00:08-00:10.
    for (int i = 0; i < count; ++i) {
        const QDateTime to = t.addSecs(120);
        records.append(makeRecord(t, to, quint64(records.size()) * 7919 + 17));
        t = to.addSecs(60);
    }
}

void PortalSimulator::appendRecord(const QString &userId, const QString &phone,
                                   const QString &monthKey, const UsageRecord &record)
{
    std::lock_guard lock(d->mutex);
    const int account = d->accountIndex(userId);
    const QDate month = QDate::fromString(monthKey + u"-01"_s, Qt::ISODate);
    if (account < 0 || !month.isValid())
        return;
    // The record is appended as given, without any check of its dates or order.
    d->monthData(account, phone, month).append(record);
}

void PortalSimulator::setOmitLogTable(bool omit)
{
    std::lock_guard lock(d->mutex);
    d->omitTable = omit;
}

void PortalSimulator::setEndlessPager(bool endless)
{
    std::lock_guard lock(d->mutex);
    d->endlessPager = endless;
}

void PortalSimulator::setFailLogPage(int page)
{
    std::lock_guard lock(d->mutex);
    d->failLogPage = page;
}

void PortalSimulator::setHangAfterLogPages(int count)
{
    // Any negative count means never; e.g. 2 lets two more log pages through before requests hang.
    d->hangAfter = count < 0 ? -1 : count;
}

int PortalSimulator::logPagesServed() const
{
    return d->logPages.load();
}

QString PortalSimulator::lastOneTimeCode(const QString &userId) const
{
    std::lock_guard lock(d->mutex);
    // Empty when no code was issued for that user.
    return d->lastCodes.value(userId);
}

void PortalSimulator::forgetRememberedDevices()
{
    std::lock_guard lock(d->mutex);
    d->devices.clear();
}

void PortalSimulator::resetTermsNotice()
{
    std::lock_guard lock(d->mutex);
    d->termsAccepted.clear();
}

QStringList PortalSimulator::billedMonthTexts() const
{
    std::lock_guard lock(d->mutex);
    return d->billedMonthTexts();
}

} // namespace bw::portalsim

#pragma once

#include "simdata.h"

#include <QString>

#include <memory>

namespace bw::portalsim {

// The provider's self-care portal, simulated: a real HTTP server bound to 127.0.0.1 that serves
// the portal's frames, sign-in, services menu, usage query views and the paged usage log, running
// on a thread of its own. Tests start it in-process on a free port; the bandwatch-portal-sim
// program runs it for the demo.
//
// Walk: "/" (frames) → sign in with the login form of the content frame → "My Services" (s_st1)
// in the menu → SWESubmitForm(...) in "_sweview" opens the unbilled or billed query → the query's
// button shows page 1 of the log, newest records first, with a next-page link until the last.
//
// Accounts may put a top-level page between the password and the frames. One asking for a
// one-time code goes to /verify?ticket=<ticket>: a new six-digit code each sign-in, printed on
// standard error as "One-time code for <user>: <code>" and taken once (a ticket allows five
// wrong tries, then the sign-in starts again); with "Remember this device" ticked the right code
// sets the bw_device cookie, and later sign-ins that carry it skip the code. One with a notice of
// changed terms goes to /notice?sid=<sid> until its Continue button (POST /notice/accept) is
// pressed once. Both end at "/?sid=<sid>" like any sign-in.
class PortalSimulator final
{
public:
    explicit PortalSimulator(SimConfig config);
    ~PortalSimulator();
    PortalSimulator(const PortalSimulator &) = delete;
    PortalSimulator &operator=(const PortalSimulator &) = delete;

    // Listens on 127.0.0.1:port (0: a free port). False when the port cannot be bound.
    bool start(int port = 0);
    void stop();
    int port() const;
    // "127.0.0.1:<port>", the form the program's site list takes.
    QString hostAndPort() const;

    // Test hooks; safe while the server runs.
    void setPageSize(int rows);
    // Adds count newer records after the newest one of that phone's month.
    void appendRecords(const QString &userId, const QString &phone, const QString &monthKey,
                       int count);
    // Adds one record (cells as given) as the newest of that phone's month.
    void appendRecord(const QString &userId, const QString &phone, const QString &monthKey,
                      const UsageRecord &record);
    // Serves log pages without their log table (a broken page).
    void setOmitLogTable(bool omit);
    // A pager that never ends: every log page has a next-page link, and pages past the log's
    // end hold new records of their own.
    void setEndlessPager(bool endless);
    // Log page number page (1-based) is answered with HTTP status 500 and an error page; 0: off.
    void setFailLogPage(int page);
    // After count more log pages have been served, the portal stops answering: every further
    // request waits, unanswered, until this mode is turned off (count < 0) or the server stops.
    // 0 stops at once, the start page included.
    void setHangAfterLogPages(int count);
    // The one-time code of the user's latest sign-in that asked for one; empty if none did.
    QString lastOneTimeCode(const QString &userId) const;
    // Forgets every remembered device: their cookies no longer skip the code.
    void forgetRememberedDevices();
    // Shows the notice of changed terms again, as if no account had accepted it.
    void resetTermsNotice();
    // How many usage log pages were served since the start.
    int logPagesServed() const;
    // The texts of the billed month list, latest first ("Billed 1" is the first).
    QStringList billedMonthTexts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace bw::portalsim

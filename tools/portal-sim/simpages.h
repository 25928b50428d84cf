#pragma once

#include "simdata.h"

#include <QString>
#include <QStringList>

// The portal's pages as HTML text. Every text that comes from data is HTML-escaped here.
namespace bw::portalsim::pages {

// The frame layout: the top page holds frame 0, whose page holds a banner, the menu (frame 1) and
// the view frame "_sweview" (frame 2), whose page holds the content frame.
QString top(const QString &sid);
QString frames(const QString &sid);
QString banner();
QString menu(const QString &sid, bool signedIn);
QString view(const QString &sid);

QString login(bool failed);
QString home(const QString &userId);
QString services(const QString &sid);
QString unbilledQuery(const QString &sid, const QStringList &phones);
QString billedQuery(const QString &sid, const QStringList &phones, const QStringList &billedMonths);
// A notice in the content frame (a choice missing in a query, a session that ended).
QString notice(const QString &text);
QString notAvailable(bool billed);

// Top-level pages between the password and the portal's frames.
// The one-time code form: the code "sent" to the phone ending in phoneEnd, a "remember this
// device" box; wrongCode adds the red line of a rejected code.
QString verify(const QString &ticket, const QString &phoneEnd, bool wrongCode);
// A code form that can no longer be used (too many wrong codes, or unknown): sign in again.
QString verifyVoid();
// The notice of changed terms; its Continue button accepts them for the session's account.
QString termsNotice(const QString &sid);
// A top-level page for a session that has ended, with a link to the sign-in.
QString sessionEnded();

inline constexpr char16_t kNotAvailableText[] =
    u"The usage details are currently not available,please try after some time or contact call "
    u"center representative";

struct LogPage
{
    QString sid;
    bool billed = false;
    int page = 1; // 1-based
    int pageCount = 1;
    int firstRow = 1; // 1-based position of rows.first() in the whole log
    int totalRows = 0;
    QList<UsageRecord> rows; // newest first
    bool omitTable = false;  // a broken page: the log table is missing
};
QString logPage(const LogPage &page);

} // namespace bw::portalsim::pages

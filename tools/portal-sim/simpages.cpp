/*
 * Builds the simulated self-care portal's pages as complete HTML strings, one function per page.
 * Private helpers supply the shared pieces: a document shell, a styled body, HTML escaping,
 * percent-encoded session ids for query strings, pick lists and hidden sid fields. The frame pages
 * (top, frames, view) nest frames whose addresses carry the sid, so the menu, view and content
 * frames stay tied to one session. The form pages post back to /content, /login, /verify or
 * /notice/accept, with the sid or ticket in a hidden field. logPage renders one page of usage
 * records under a pager whose links step through page numbers.
 */
#include "simpages.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace bw::portalsim::pages {

namespace {

// toHtmlEscaped replaces <, >, & and the double quote, so the result can go into element text and
// into double-quoted attribute values alike.
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// A session id as it goes into a query string (the simulator's ids are hex; a foreign one is
// encoded all the same).
QString sidArg(const QString &sid)
{
    // toPercentEncoding keeps letters, digits and -._~ and turns every other byte into %XX, so the
    // output is pure ASCII and fromLatin1 reads it back exactly; for example "a b" becomes
    // "a%20b".
    return QString::fromLatin1(QUrl::toPercentEncoding(sid));
}

// Only the title is escaped here; head and body go in as raw markup, so callers must escape any
// data they put in them.
QString document(const QString &title, const QString &body, const QString &head = {})
{
    return u"<html><head><meta charset=\"utf-8\"><title>"_s + esc(title) + u"</title>"_s + head +
           u"</head>"_s + body + u"</html>\n"_s;
}

// Every ordinary page goes through here, so they all share the same font and margin.
QString page(const QString &title, const QString &content, const QString &head = {})
{
    return document(title,
                    u"<body style=\"font-family:sans-serif;font-size:13px;margin:8px\">"_s +
                        content + u"</body>"_s,
                    head);
}

// A pick list of the portal: a blank first choice, then the given texts. Each choice's value is
// its text in double quotes, which is also the value the portal receives.
QString pickList(const QString &id, const QStringList &texts)
{
    // The blank choice's value decodes to two double-quote characters. A text such as April gets
    // the value "April" with its quotes, which the browser submits. The id is not escaped, because
    // callers pass fixed field names.
    QString out = u"<select id=\""_s + id + u"\" name=\""_s + id +
                  u"\"><option value=\"&quot;&quot;\"></option>"_s;
    for (const QString &t : texts)
        out += u"<option value=\"&quot;"_s + esc(t) + u"&quot;\">"_s + esc(t) + u"</option>"_s;
    return out + u"</select>"_s;
}

QString hiddenSid(const QString &sid)
{
    // The sid is HTML-escaped but not percent-encoded, because the browser encodes form values
    // itself when it submits.
    return u"<input type=\"hidden\" name=\"sid\" value=\""_s + esc(sid) + u"\">"_s;
}

} // namespace

QString top(const QString &sid)
{
    // The top page is a single frame named _swe that loads /frames with the same sid.
    return document(u"Telvanta Self Care"_s,
                    u"<frameset rows=\"*\" border=\"0\"><frame name=\"_swe\" "
                    u"src=\"/frames?sid="_s +
                        sidArg(sid) + u"\"></frameset>"_s);
}

QString frames(const QString &sid)
{
    // The encoded sid is computed once and used in both the menu and view addresses.
    const QString s = sidArg(sid);
    // The banner takes a 48-pixel row. The row below splits into a 170-pixel menu column and the
    // view frame.
    return document(u"Telvanta Self Care"_s,
                    u"<frameset rows=\"48,*\" border=\"0\">"
                    u"<frame name=\"_swebanner\" src=\"/banner\" scrolling=\"no\">"
                    u"<frameset cols=\"170,*\" border=\"0\">"
                    u"<frame name=\"_swemenu\" src=\"/menu?sid="_s +
                        s + u"\"><frame name=\"_sweview\" src=\"/view?sid="_s + s +
                        u"\"></frameset></frameset>"_s);
}

QString banner()
{
    return page(u"Banner"_s, u"<div style=\"background:#1b4f8a;color:white;padding:10px;"
                             u"font-size:18px\">Telvanta Broadband Self Care</div>"_s);
}

QString menu(const QString &sid, bool signedIn)
{
    // A page that is not signed in gets no links, so nothing in the menu can reach the content
    // views.
    if (!signedIn)
        return page(u"Menu"_s,
                    u"<p><b>Not signed in.</b></p><p>The user id or password is not valid, or "
                    u"the session has ended.</p>"_s);
    // The link targets swecontent, the iframe built by view, so My Services opens inside the view
    // frame rather than in the menu. The encoded sid is also HTML-escaped because it sits inside
    // an href attribute.
    return page(u"Menu"_s, u"<p><b>My Account</b></p><p><a id=\"s_st1\" target=\"swecontent\" "
                           u"href=\"/content?view=services&amp;sid="_s +
                               esc(sidArg(sid)) +
                               u"\">My Services</a></p><p><a id=\"s_st2\" href=\"#\">My "
                               u"Profile</a></p>"_s);
}

// The page holds the hidden form SWEForm2_0, which posts to /content into the swecontent iframe,
// and the script that fills that form. A call such as SWESubmitForm(form, s_24, ...) sets SWECmd
// to UnbilledUsage, along with the applet and row, and then submits.
QString view(const QString &sid)
{
    // The usage views are opened by script addresses run in this frame:
    // SWESubmitForm(document.SWEForm2_0, s_24 or s_22, applet id, "").
    const QString head =
        u"<script>var s_22 = \"BilledUsage\"; var s_24 = \"UnbilledUsage\";"
        u"function SWESubmitForm(form, cmd, applet, row) {"
        u" form.SWECmd.value = cmd; form.SWEApplet.value = applet; form.SWERow.value = row;"
        u" form.submit(); }</script>"_s;
    return document(u"View"_s,
                    u"<body style=\"margin:0\"><form name=\"SWEForm2_0\" method=\"post\" "
                    u"action=\"/content\" target=\"swecontent\">"_s +
                        hiddenSid(sid) +
                        u"<input type=\"hidden\" name=\"SWECmd\" value=\"\">"
                        u"<input type=\"hidden\" name=\"SWEApplet\" value=\"\">"
                        u"<input type=\"hidden\" name=\"SWERow\" value=\"\"></form>"
                        u"<iframe name=\"swecontent\" src=\"/content?view=start&amp;sid="_s +
                        esc(sidArg(sid)) +
                        u"\" style=\"border:0;width:100%;height:96vh\"></iframe></body>"_s,
                    head);
}

QString login(bool failed)
{
    // SWELogin submits the page's first form and returns false, so the Login link's href="#" is
    // not followed.
    const QString head = u"<script>function SWELogin() { document.forms[0].submit(); return "
                         u"false; }</script>"_s;
    // The form targets _top, so the server's answer replaces the whole window instead of loading
    // inside a frame.
    return page(u"Login"_s,
                u"<h3>Sign in</h3>"_s +
                    (failed ? u"<p style=\"color:#a00\">Sign in failed.</p>"_s : QString()) +
                    u"<form name=\"SWEEntryForm\" method=\"post\" action=\"/login\" "
                    u"target=\"_top\"><table>"
                    u"<tr><td>User ID</td><td><input type=\"text\" name=\"s_1_1_17_0\" "
                    u"id=\"s_1_1_17_0\"></td></tr>"
                    u"<tr><td>Password</td><td><input type=\"password\" name=\"s_1_1_18_0\" "
                    u"id=\"s_1_1_18_0\"></td></tr></table>"
                    u"<p><a id=\"s_1_1_21_0\" href=\"#\" onclick=\"return false;\">Login "
                    u"help</a> &nbsp; <a id=\"s_1_1_19_0\" href=\"#\" "
                    u"onclick=\"return SWELogin();\">Login</a></p></form>"_s,
                head);
}

// The user id is escaped because it comes from what the user typed.
QString home(const QString &userId)
{
    return page(u"Home"_s, u"<h3>Welcome, "_s + esc(userId) +
                               u"</h3><p>Choose My Services in the menu to see your usage.</p>"_s);
}

// The sid parameter is ignored; the page is the same for every session.
QString services(const QString &)
{
    return page(u"Services"_s,
                u"<h3>My Services</h3><p>Broadband: usage details of the current month "
                u"(unbilled) and of the last ten bills.</p>"_s);
}

// The form posts SWECmd=UnbilledQuery with the sid, the picked phone and the two date texts. The
// page does not check the dates' format.
QString unbilledQuery(const QString &sid, const QStringList &phones)
{
    return page(u"Unbilled usage"_s,
                u"<h3>Unbilled usage</h3><form name=\"SWEForm1_0\" method=\"post\" "
                u"action=\"/content\">"_s +
                    hiddenSid(sid) +
                    u"<input type=\"hidden\" name=\"SWECmd\" value=\"UnbilledQuery\"><table>"
                    u"<tr><td>Phone number</td><td>"_s +
                    pickList(u"s_1_2_15_0"_s, phones) +
                    u"</td></tr><tr><td>From date</td><td><input type=\"text\" "
                    u"id=\"s_1_2_13_0\" name=\"s_1_2_13_0\"></td></tr>"
                    u"<tr><td>To date</td><td><input type=\"text\" id=\"s_1_2_14_0\" "
                    u"name=\"s_1_2_14_0\"></td></tr></table>"
                    u"<button type=\"submit\" id=\"s_1_1_3_0\">Go</button></form>"_s);
}

// The form posts SWECmd=BilledQuery with the picked phone and bill month. Each of these pick lists
// starts with the blank choice.
QString billedQuery(const QString &sid, const QStringList &phones, const QStringList &billedMonths)
{
    return page(u"Billed usage"_s,
                u"<h3>Billed usage</h3><form name=\"SWEForm1_0\" method=\"post\" "
                u"action=\"/content\">"_s +
                    hiddenSid(sid) +
                    u"<input type=\"hidden\" name=\"SWECmd\" value=\"BilledQuery\"><table>"
                    u"<tr><td>Phone number</td><td>"_s +
                    pickList(u"s_1_2_24_0"_s, phones) + u"</td></tr><tr><td>Bill</td><td>"_s +
                    pickList(u"s_1_2_11_0"_s, billedMonths) +
                    u"</td></tr></table>"
                    u"<button type=\"submit\" id=\"s_1_1_8_0\">Go</button></form>"_s);
}

// The notice text is escaped, so it shows as plain text.
QString notice(const QString &text)
{
    return page(u"Notice"_s, u"<p>"_s + esc(text) + u"</p>"_s);
}

QString notAvailable(bool billed)
{
    // The form is named SWEForm1_0 for billed usage and SWEForm2_0 otherwise, the same choice
    // logPage makes. The fixed message goes in without escaping.
    return page(u"Usage details"_s, u"<form name=\""_s +
                                        (billed ? u"SWEForm1_0"_s : u"SWEForm2_0"_s) +
                                        u"\"><div><p>"_s + QString::fromUtf16(kNotAvailableText) +
                                        u"</p></div></form>"_s);
}

QString verify(const QString &ticket, const QString &phoneEnd, bool wrongCode)
{
    // Both phoneEnd and ticket are escaped. The ticket goes back to /verify in a hidden field, and
    // the code field accepts at most 6 characters. A browser sends remember=on only when the box
    // is checked.
    return page(u"Confirm it's you"_s,
                u"<h3>Confirm it's you</h3><p>We sent a one-time code by SMS to your phone "
                u"number ending in "_s +
                    esc(phoneEnd) + u". Enter it below to finish signing in.</p>"_s +
                    (wrongCode ? u"<p id=\"error\" style=\"color:#a00\">That code is not "
                                 u"right.</p>"_s
                               : QString()) +
                    u"<form name=\"verify\" method=\"post\" action=\"/verify\">"
                    u"<input type=\"hidden\" name=\"ticket\" value=\""_s +
                    esc(ticket) +
                    u"\"><p><label for=\"otp\">One-time code</label> <input type=\"text\" "
                    u"id=\"otp\" name=\"otp\" inputmode=\"numeric\" autocomplete=\"one-time-code\" "
                    u"maxlength=\"6\" autofocus></p>"
                    u"<p><input type=\"checkbox\" id=\"remember\" name=\"remember\" "
                    u"value=\"on\"> <label for=\"remember\">Remember this device</label></p>"
                    u"<p><button type=\"submit\" id=\"verify\">Verify</button></p></form>"_s);
}

// The page has no form; its only way forward is the link to / to start signing in again.
QString verifyVoid()
{
    return page(u"Confirm it's you"_s,
                u"<h3>Confirm it's you</h3><p style=\"color:#a00\">This code can no longer be "
                u"used. Please <a id=\"signin\" href=\"/\">sign in again</a>.</p>"_s);
}

QString termsNotice(const QString &sid)
{
    // Continue posts the sid to /notice/accept.
    return page(u"Our terms have changed"_s,
                u"<h3>Our terms have changed</h3><p>We have updated the terms of our broadband "
                u"service and of this self-care site. Please read the new terms; by continuing "
                u"you accept them.</p><form name=\"terms\" method=\"post\" "
                u"action=\"/notice/accept\">"_s +
                    hiddenSid(sid) +
                    u"<button type=\"submit\" id=\"continue\">Continue</button></form>"_s);
}

QString sessionEnded()
{
    // Unlike notice, this page carries its own sign-in link, so it can stand as a whole window.
    return page(u"Session ended"_s, u"<p>Your session has ended. Please <a id=\"signin\" "
                                    u"href=\"/\">sign in again</a>.</p>"_s);
}

QString logPage(const LogPage &p)
{
    // The form name depends only on billed, matching the choice made in notAvailable.
    const QString formName = p.billed ? u"SWEForm1_0"_s : u"SWEForm2_0"_s;
    // The link ends in page= so pageLink only appends the number. Page 3 yields
    // /content?view=log&amp;sid=…&amp;page=3.
    const QString link = u"/content?view=log&amp;sid="_s + esc(sidArg(p.sid)) + u"&amp;page="_s;
    const auto pageLink = [&](int n, const QString &caption) -> QString {
        return u"<a href=\""_s + link + QString::number(n) + u"\">"_s + caption + u"</a>"_s;
    };
    // With firstRow 21 and 10 rows, lastRow is 30. With no rows and firstRow 1, it is 0, so the
    // pager reads "0 - 0".
    const int lastRow = p.firstRow + int(p.rows.size()) - 1;

    // The pager: its third cell holds the pager table, whose fifth cell holds the next-page
    // link, or a plain text on the last page.
    QString pager =
        u"<table class=\"pager\" width=\"100%\"><tr><td>Records</td><td>"_s +
        QString::number(p.rows.isEmpty() ? 0 : p.firstRow) + u" - "_s + QString::number(lastRow) +
        u" of "_s + QString::number(p.totalRows) +
        u"</td><td><table class=\"pagerctl\"><tr><td>"_s +
        (p.page > 1 ? pageLink(1, u"First"_s) : u"<span>First</span>"_s) + u"</td><td>"_s +
        (p.page > 1 ? pageLink(p.page - 1, u"Previous"_s) : u"<span>Previous</span>"_s) +
        u"</td><td>Page "_s + QString::number(p.page) + u" of "_s + QString::number(p.pageCount) +
        u"</td><td>|</td><td>"_s +
        (p.page < p.pageCount ? pageLink(p.page + 1, u"Next"_s)
                              : u"<span class=\"disabled\">Next</span>"_s) +
        u"</td></tr></table></td></tr></table>"_s;

    QString table;
    // When omitTable is set the pager is still shown but the record table is left out.
    if (!p.omitTable) {
        table = u"<table class=\"list\" width=\"100%\"><tr><td><table class=\"log\" border=\"1\" "
                u"cellspacing=\"0\" cellpadding=\"2\"><tr><th>From</th><th>To</th><th>Upload "
                u"(KB)</th><th>Download (KB)</th><th>Total (KB)</th><th>Charged "
                u"(KB)</th><th>Service</th></tr>"_s;
        // About 200 characters per row are reserved ahead, so the loop rarely has to reallocate.
        table.reserve(table.size() + p.rows.size() * 200);
        for (const UsageRecord &r : p.rows) {
            table += u"<tr>"_s;
            // Each cell is escaped. A row gets as many cells as r.cells holds, with no check
            // against the seven headings.
            for (const QString &cell : r.cells)
                table += u"<td>"_s + esc(cell) + u"</td>"_s;
            table += u"</tr>"_s;
        }
        table += u"</table></td></tr></table>"_s;
    }

    // The hidden sid comes after the applet div but inside the form, so it is posted with the
    // form.
    return page(u"Usage details"_s,
                u"<form name=\""_s + formName +
                    u"\" method=\"post\" action=\"/content\"><div class=\"applet\">"
                    u"<table class=\"title\"><tr><td><b>Usage details</b></td></tr></table>"_s +
                    pager + table + u"</div>"_s + hiddenSid(p.sid) + u"</form>"_s);
}

} // namespace bw::portalsim::pages

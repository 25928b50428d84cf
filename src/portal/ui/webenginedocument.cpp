/*
 * Implements the portal document on Qt WebEngine. Each operation writes a JavaScript function body
 * and passes its arguments as a JSON object. run wraps the body with the frameDoc and at helpers,
 * runs it in the page, parses the JSON it returns and hands the value to the operation's callback
 * later. Load progress from the page becomes loadFailed with a reason in words, and the page's own
 * document-complete reports are forwarded unchanged.
 */
#include "webenginedocument.h"

#include "portalpage.h"
#include "portalprofile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace bw {

namespace {

// Helpers every operation's script starts with.
constexpr char16_t kPrelude[] =
    u"function frameDoc(path) {"
    u"  var w = window;"
    u"  for (var i = 0; i < path.length; ++i) {"
    u"    if (!w || path[i] < 0 || path[i] >= w.frames.length) return null;"
    u"    w = w.frames[path[i]];"
    u"  }"
    u"  try { return w ? w.document : null; } catch (e) { return null; }"
    u"}"
    u"function at(el, steps) {"
    u"  for (var i = 0; i < steps.length; ++i) {"
    u"    if (!el) return null;"
    u"    var c = el[steps[i][0]];"
    u"    if (!c || steps[i][1] < 0 || steps[i][1] >= c.length) return null;"
    u"    el = c[steps[i][1]];"
    u"  }"
    u"  return el || null;"
    u"}";

// A frame path lists frame indices from the top window down: [1, 0] is the first frame inside the
// top window's second frame. frameDoc answers null when an index is out of range or the frame's
// document cannot be read.
QJsonArray jsonPath(const FramePath &frame)
{
    QJsonArray a;
    for (int i : frame)
        a.append(i);
    return a;
}

// Each step becomes [collection, index] with the collection name lower-cased, so {"Rows", 2} gives
// ["rows", 2]. at() follows such steps as el.rows[2] and answers null at the first missing
// collection or out-of-range index.
QJsonArray jsonSteps(const DomPath &path)
{
    QJsonArray a;
    for (const DomStep &s : path)
        a.append(QJsonArray{s.collection.toLower(), s.index});
    return a;
}

} // namespace

QString loadFailureReason(const QWebEngineLoadingInfo &info)
{
    // about: loads, such as a blank frame, are never reported as failures.
    if (info.url().scheme() == u"about")
        return QString();
    const int code = info.errorCode();
    // A page that loaded reports its HTTP status in this domain too, 200 and all.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        if (code < 400)
            return QString();
        return u"it answered with HTTP status "_s + QString::number(code);
    }
    // Outside the HTTP domain, only loads that actually failed get a reason; loads that started or
    // succeeded give an empty one.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return QString();
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return u"its certificate was not accepted ("_s + info.errorString() + u')';
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return u"its name was not found"_s;
    default:
        break;
    }
    // Chromium's network error numbers for the usual cases.
    switch (code) {
    case -102:
        return u"the connection was refused: nothing answers at that address"_s;
    case -105:
    case -137:
        return u"its name was not found"_s;
    case -106:
        return u"this computer is not connected to the internet"_s;
    case -109:
        return u"the address cannot be reached"_s;
    case -118:
        return u"the connection timed out"_s;
    case -101:
    case -100:
    case -324:
        return u"the connection was closed before the page came"_s;
    case -312:
        return u"the browser does not connect to that port, which belongs to another kind of "
               u"service"_s;
    case -3:
        return QString(); // a load replaced by another one
    default:
        break;
    }
    // Any other code from -200 to -299 is worded as a certificate failure. Everything left gets
    // the generic message with the engine's own error string.
    if (code <= -200 && code > -300)
        return u"its certificate was not accepted ("_s + info.errorString() + u')';
    return u"the page could not be loaded ("_s + info.errorString() + u')';
}

// m_profile is declared before m_page, so the profile exists when the page is built on it.
WebEngineDocument::WebEngineDocument(QObject *parent, int profileWaitMs)
    : QObject(parent)
    , m_profile(PortalProfile::open(profileWaitMs))
    , m_page(new PortalPage(m_profile->profile(), this))
{
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    connect(m_page, &PortalPage::documentComplete, this, &WebEngineDocument::DocumentComplete);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebEngineDocument::loadingChanged);
}

void WebEngineDocument::loadingChanged(const QWebEngineLoadingInfo &info)
{
    const QString reason = loadFailureReason(info);
    // Only a non-empty reason is emitted, so successful, about: and replaced loads raise no
    // signal.
    if (!reason.isEmpty())
        Q_EMIT loadFailed(info.url().toString(), reason);
}

// The page is a child of this object, but QObject deletes its children only after the members,
// m_profile among them, are gone. Deleting the page here keeps the page-before-profile order.
WebEngineDocument::~WebEngineDocument()
{
    // The page must go before its profile.
    delete m_page;
}

QWebEnginePage *WebEngineDocument::page() const
{
    return m_page;
}

bool WebEngineDocument::hasStoredProfile() const
{
    return m_profile->isStored();
}

// The body runs inside a function that is called at once, with the JSON args as its parameter a.
// Its result comes back as the string of {v: result}, or as null when the body threw, so no
// exception escapes into the page.
void WebEngineDocument::run(const QString &body, const QJsonObject &args, bool pageWorld,
                            std::function<void(const QJsonValue &)> answer)
{
    // The arguments travel as JSON, never spliced into the script as text.
    const QString script = u"(function (a) {"_s + QString::fromUtf16(kPrelude) +
                           u"try { return JSON.stringify({v: (function () {"_s + body +
                           u"})()}); } catch (e) { return null; } })("_s +
                           QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)) +
                           u')';
    // The guard drops the answer when this document was destroyed before the engine called back.
    QPointer<WebEngineDocument> self(this);
    m_page->runJavaScript(
        script, pageWorld ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld,
        [self, answer](const QVariant &result) {
            if (!self)
                return;
            // A null result parses to an empty object, and a body returning undefined stringifies
            // to "{}". Both reach answer as an undefined value, while a returned null arrives as
            // null.
            const QJsonObject o = QJsonDocument::fromJson(result.toString().toUtf8()).object();
            answer(o.contains(u"v"_s) ? o.value(u"v"_s) : QJsonValue(QJsonValue::Undefined));
        });
}

void WebEngineDocument::runBool(const QString &body, const QJsonObject &args, Done done)
{
    // Anything but a JSON true, an undefined answer included, is reported as false.
    run(body, args, false, [done](const QJsonValue &v) { done(v.toBool(false)); });
}

void WebEngineDocument::Navigate(const QString &address)
{
    m_page->load(QUrl(address));
}

// Runs in the page world so that eval sees the portal's globals. find walks the frame tree depth
// first and takes the first window whose name equals targetFrame, skipping frames it may not read;
// with no match the answer is false. For a javascript: address, the 11 characters of the scheme
// are cut off and the rest is percent-decoded if it decodes cleanly, or used as is if not.
void WebEngineDocument::Navigate2(const QString &address, const QString &targetFrame, Done done)
{
    // A "javascript:" address runs in the target frame's own scope, as the portal's scripts
    // expect; anything else loads there.
    run(u"function find(w) {"
        u"  try { if (w.name === a.target) return w; } catch (e) {}"
        u"  for (var i = 0; i < w.frames.length; ++i) {"
        u"    var f = find(w.frames[i]); if (f) return f;"
        u"  }"
        u"  return null;"
        u"}"
        u"var w = find(window);"
        u"if (!w) return false;"
        u"if (/^javascript:/i.test(a.url)) {"
        u"  var code = a.url.substring(11);"
        u"  try { code = decodeURIComponent(code); } catch (e) {}"
        u"  w.eval(code);"
        u"} else {"
        u"  w.location.href = a.url;"
        u"}"
        u"return true;"_s,
        QJsonObject{{u"url"_s, address}, {u"target"_s, targetFrame}}, true,
        [done](const QJsonValue &v) { done(v.toBool(false)); });
}

void WebEngineDocument::setFormElementValue(const FramePath &frame, int form, const QString &name,
                                            const QString &value, Done done)
{
    // The form is taken by its index in the frame's document.forms and the element by its name
    // within that form; any missing link answers false.
    runBool(u"var d = frameDoc(a.frame);"
            u"var f = d && d.forms[a.form];"
            u"var e = f && f.elements[a.name];"
            u"if (!e) return false;"
            u"e.value = a.value;"
            u"return true;"_s,
            QJsonObject{{u"frame"_s, jsonPath(frame)},
                        {u"form"_s, form},
                        {u"name"_s, name},
                        {u"value"_s, value}},
            std::move(done));
}

void WebEngineDocument::setElementValue(const FramePath &frame, const QString &id,
                                        const QString &value, Done done)
{
    // Unlike setFormElementValue, this finds the element by id anywhere in the frame's document.
    runBool(u"var d = frameDoc(a.frame);"
            u"var e = d && d.getElementById(a.id);"
            u"if (!e) return false;"
            u"e.value = a.value;"
            u"return true;"_s,
            QJsonObject{{u"frame"_s, jsonPath(frame)}, {u"id"_s, id}, {u"value"_s, value}},
            std::move(done));
}

void WebEngineDocument::clickElement(const FramePath &frame, const QString &id, Done done)
{
    // An empty id answers false without a lookup.
    runBool(u"var d = frameDoc(a.frame);"
            u"var e = d && a.id !== '' && d.getElementById(a.id);"
            u"if (!e) return false;"
            u"e.click();"
            u"return true;"_s,
            QJsonObject{{u"frame"_s, jsonPath(frame)}, {u"id"_s, id}}, std::move(done));
}

void WebEngineDocument::elementsByTagName(
    const FramePath &frame, const QString &tag,
    std::function<void(std::optional<QList<ElementText>>)> done)
{
    // Each element comes back as its id, its innerText and whether it has any client rectangles,
    // that is, whether it is rendered. An unreachable frame gives nullopt rather than an empty
    // list.
    run(u"var d = frameDoc(a.frame);"
        u"if (!d) return null;"
        u"var out = [], list = d.getElementsByTagName(a.tag);"
        u"for (var i = 0; i < list.length; ++i)"
        u"  out.push([list[i].id, list[i].innerText, list[i].getClientRects().length > 0]);"
        u"return out;"_s,
        QJsonObject{{u"frame"_s, jsonPath(frame)}, {u"tag"_s, tag}}, false,
        [done](const QJsonValue &v) {
            if (!v.isArray())
                return done(std::nullopt);
            QList<ElementText> out;
            for (const QJsonValue &e : v.toArray())
                out.append({e[0].toString(), e[1].toString(), e[2].toBool(true)});
            done(out);
        });
}

void WebEngineDocument::optionTexts(const FramePath &frame, const QString &id,
                                    std::function<void(std::optional<QStringList>)> done)
{
    // Only an element with an options collection, such as a select, gives texts; a missing element
    // gives nullopt.
    run(u"var d = frameDoc(a.frame);"
        u"var e = d && d.getElementById(a.id);"
        u"if (!e || !e.options) return null;"
        u"var out = [];"
        u"for (var i = 0; i < e.options.length; ++i) out.push(e.options[i].text);"
        u"return out;"_s,
        QJsonObject{{u"frame"_s, jsonPath(frame)}, {u"id"_s, id}}, false,
        [done](const QJsonValue &v) {
            if (!v.isArray())
                return done(std::nullopt);
            QStringList out;
            for (const QJsonValue &t : v.toArray())
                out.append(t.toString());
            done(out);
        });
}

// All probes run in one script, and the answer list keeps their order. An id counts as found when
// it matches an element's id or, failing that, the first element with that name.
void WebEngineDocument::probeElements(const QList<ElementProbe> &probes,
                                      std::function<void(std::optional<QList<bool>>)> done)
{
    QJsonArray list;
    for (const ElementProbe &probe : probes)
        list.append(QJsonObject{{u"frame"_s, jsonPath(probe.frame)}, {u"id"_s, probe.id}});
    run(u"var out = [];"
        u"for (var i = 0; i < a.probes.length; ++i) {"
        u"  var d = frameDoc(a.probes[i].frame), id = a.probes[i].id;"
        u"  out.push(!!(d && (d.getElementById(id) || d.getElementsByName(id)[0])));"
        u"}"
        u"return out;"_s,
        QJsonObject{{u"probes"_s, list}}, false, [done](const QJsonValue &v) {
            if (!v.isArray())
                return done(std::nullopt);
            QList<bool> found;
            for (const QJsonValue &b : v.toArray())
                found.append(b.toBool());
            done(found);
        });
}

void WebEngineDocument::readLogPage(const FramePath &frame, const LogPageQuery &query,
                                    std::function<void(LogPageRead)> done)
{
    // The page is read in stages, and each stage can end the read. No-data text anywhere in the
    // page ends it at once. A missing form returns the title and body text, cut to 400 characters.
    // A missing table ends it with table false.
    run(u"var d = frameDoc(a.frame);"
        u"if (!d || !d.documentElement) return null;"
        u"var r = {noData: String(d.documentElement.innerText).indexOf(a.noData) >= 0};"
        u"if (r.noData) return r;"
        u"var form = d.getElementsByName(a.form)[0];"
        u"r.form = !!form;"
        u"if (!form) {"
        u"  r.text = (d.title ? d.title + ' ' : '') + String(d.body ? d.body.innerText : '');"
        u"  r.text = r.text.substring(0, 400);"
        u"  return r;"
        u"}"
        u"var table = at(form, a.table);"
        u"r.table = !!(table && table.rows);"
        u"if (!r.table) return r;"
        u"r.rows = [];"
        u"for (var i = 1; i < table.rows.length; ++i) {"
        u"  var cells = table.rows[i].cells, n = Math.min(cells.length, a.cells), t = [];"
        u"  for (var j = 0; j < n; ++j) t.push(cells[j].innerText);"
        u"  r.rows.push(t);"
        u"}"
        u"var pager = at(form, a.pager);"
        u"r.pager = !!pager;"
        u"var next = pager && at(pager, a.next);"
        u"r.next = !!next;"
        u"r.nextTag = next ? String(next.tagName) : '';"
        u"r.pagerText = pager ? String(pager.innerText).substring(0, 400) : '';"
        u"return r;"_s,
        QJsonObject{{u"frame"_s, jsonPath(frame)},
                    {u"noData"_s, query.noDataText},
                    {u"form"_s, query.formName},
                    {u"table"_s, jsonSteps(query.logTablePath)},
                    {u"pager"_s, jsonSteps(query.pagerTablePath)},
                    {u"next"_s, jsonSteps(query.nextElementPath)},
                    {u"cells"_s, query.cellCount}},
        false, [done](const QJsonValue &v) {
            LogPageRead page;
            // A null or undefined answer, from an unreachable frame or a failed script, marks the
            // read unreadable and gives an error.
            if (!v.isObject()) {
                page.readable = false;
                page.error = u"The log page could not be read."_s;
                return done(page);
            }
            const QJsonObject o = v.toObject();
            page.noData = o.value(u"noData"_s).toBool();
            page.formFound = o.value(u"form"_s).toBool();
            page.tableFound = o.value(u"table"_s).toBool();
            // Rows come from the table's second row on, each cut to query.cellCount cells: with 3,
            // a row of five cells keeps its first three. An early return in the script leaves rows
            // absent, which gives an empty list.
            const QJsonArray rows = o.value(u"rows"_s).toArray();
            page.rows.reserve(rows.size());
            for (const QJsonValue &row : rows) {
                QStringList cells;
                for (const QJsonValue &c : row.toArray())
                    cells.append(c.toString());
                page.rows.append(cells);
            }
            page.pagerFound = o.value(u"pager"_s).toBool();
            page.nextFound = o.value(u"next"_s).toBool();
            page.nextTagName = o.value(u"nextTag"_s).toString();
            page.pagerText = o.value(u"pagerText"_s).toString();
            // pageText is filled only when the form was missing.
            page.pageText = o.value(u"text"_s).toString();
            done(page);
        });
}

void WebEngineDocument::clickAt(const FramePath &frame, const QString &formName,
                                const DomPath &path, Done done)
{
    // The path starts at the first element named formName in the frame, not at the document.
    runBool(u"var d = frameDoc(a.frame);"
            u"var form = d && d.getElementsByName(a.form)[0];"
            u"var e = form && at(form, a.path);"
            u"if (!e) return false;"
            u"e.click();"
            u"return true;"_s,
            QJsonObject{
                {u"frame"_s, jsonPath(frame)}, {u"form"_s, formName}, {u"path"_s, jsonSteps(path)}},
            std::move(done));
}

} // namespace bw

#pragma once

#include "checkfields.h"
#include "grabbingsink.h"
#include "logreader.h"
#include "portaldocument.h"
#include "portalinputs.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace bw {

// The content frame of the portal (login form, query forms, usage log) and its menu frame.
inline const FramePath kPortalFrame{0, 2, 0};
inline const FramePath kMenuFrame{0, 1};

// What a finished top-level page of the portal is, as far as the walk can tell.
enum class PortalPageKind
{
    Unknown,    // neither the sign-in form nor the services menu: a page only a person can answer
    SignInForm, // the sign-in form in the content frame, without the services menu
    SignedIn,   // the services menu: the portal has signed in
};

// The walk through the self-care portal, one step per page-complete event of the portal browser,
// states 0 to 5 in CheckFields::mlngPageState:
//   0 any event → 1;
//   1 top-level event only, showing the sign-in form → 2: sign in (showing the services menu,
//     because the portal remembered the sign-in → 3);
//   2 top-level event only, showing the services menu → 3: click "s_st1" in the menu frame (the
//     sign-in form again means the portal refused the user id or password);
//   3 any event → 4: open the unbilled or billed usage view in "_sweview";
//   4 any event → 5: choose phone and month or dates, submit the query;
//   5 every event: StartGrab, which hands the content frame to the log reader, until the log
//     has been read to its end: the report and the cache file are made once per check.
// In states 1 and 2 a top-level page that is neither expected nor a known failure (a one-time
// code, a notice, a captcha) pauses the walk: personNeeded() is raised and the state is kept.
// While paused, every top-level page is looked at again; the sign-in form resumes the walk at
// signing in, the services menu at opening the services, with no further input.
// A step advances the state first, then acts; a failing step reports one message (a message box
// unless setFailureReport says otherwise) and the walk waits for whatever event comes next. Time
// limits, the page limit and cancelling belong to the CheckController that runs a walk.
class PortalWalk final : public QObject
{
    Q_OBJECT
public:
    PortalWalk(PortalDocument &document, CheckFields &fields, PortalInputSource inputs,
               GrabbingSink &sink, QObject *parent = nullptr);

    // Sets state 0 and loads "http://" + siteHost + "/". Answers still on their way from the
    // browser for an earlier check are dropped.
    void start(const QString &siteHost);

    // Abandons the walk under way: answers still on their way are dropped and the state leaves
    // the walk's range (kStopped), so no page-complete event acts until the next start().
    void stop();
    static constexpr qint32 kStopped = -1;

    // The page-complete event: topLevel when the top-level document finished, not a frame.
    void DocumentComplete(bool topLevel, const QString &address);

    // The id of the first element whose inner text is exactly caption (case and blanks
    // included); "" when none is.
    static QString FindElementID(const QList<ElementText> &elements, const QString &caption);
    // The login link: the first shown element whose text, without surrounding blanks, is
    // "Login" (case as it stands); "" when none is. A hidden link is never clicked.
    static QString loginLinkId(const QList<ElementText> &elements);
    // "01/MM/YYYY" and the last day of the month, "DD/MM/YYYY", from bw::clock().
    static QString GetFromDate();
    static QString GetToDate();
    // The value given to a phone list of these options: option 1 of two; of more, the last
    // option containing phoneNumber; nullopt to leave the list as it is.
    static std::optional<QString> phoneChoice(const QStringList &options,
                                              const QString &phoneNumber);
    // The message when a phone number was given and no option of the portal's list holds it;
    // nullopt when one does or none was given.
    static std::optional<Message> phoneMismatch(const QStringList &options,
                                                const QString &phoneNumber, const QString &site);
    // The message when the portal did not sign in with the user id and password.
    static Message signInRejected(const QString &site);
    // The kind of page that shows the sign-in form and/or the services menu. A portal may show
    // both at once: while signing in the form counts (preferSignIn), after it the menu does.
    static PortalPageKind recognisePage(bool signInForm, bool servicesMenu, bool preferSignIn);
    // Paused on a page that a person has to answer.
    bool isWaitingForPerson() const { return m_waitingForPerson; }

    LogReader &reader() { return m_reader; }

    // Where failure messages of the walk and its reader go (a message box when unset).
    void setFailureReport(FailureReport report);
    // Reads the log page once more after a next-page click that did not bring a page (see
    // LogReader::ReadLogPage); does nothing outside state 5 or after the log's end.
    void retryLogPage();
    const QString &siteHost() const { return m_siteHost; }

    static QString unbilledScript();
    static QString billedScript();

Q_SIGNALS:
    // A log page has been dealt with (for the main window's progress and for tests).
    void logPageDone(bw::LogPageOutcome outcome);
    // A step of states 1 to 4 failed and its message was shown.
    void stepFailed();
    // A page-complete event moved the walk to state (1 to 5), also when it resumed after a pause.
    void stateEntered(int state);
    // A top-level page that only a person can answer paused the walk (address: that page).
    void personNeeded(const QString &address);

private:
    // Looks at the top-level page that just finished and acts on what it is.
    void inspectTopLevel(const QString &address);
    void pageRecognised(PortalPageKind kind, const QString &address);
    void enter(qint32 state);
    void signIn();
    void openServices();
    void openUsageView();
    void submitQuery();
    void StartGrab();
    // Hands the content frame to the log reader (retry: see LogReader::ReadLogPage).
    void grab(bool retry);
    void stepFailure();
    void fail(const Message &message);
    // Sets the phone list's value as phoneChoice says, then goes on with next.
    void choosePhone(const QString &listId, std::function<void()> next);

    // Wraps a callback so that it runs only while this walk and its current check live.
    template <typename F>
    auto guarded(F f);

    PortalDocument &m_document;
    CheckFields &m_fields;
    PortalInputSource m_inputs;
    LogReader m_reader;
    FailureReport m_report;
    QString m_siteHost;
    quint64 m_generation = 0;
    // The reader finished this check (cache written, report started). A later page-complete
    // (the user following a link in the portal view) must not read the page again: it would
    // add its rows a second time to the rows, the report and the cache file.
    bool m_grabFinished = false;
    bool m_waitingForPerson = false;
    // Answers of an earlier look at a top-level page are dropped once a newer page finished.
    quint64 m_inspection = 0;
};

} // namespace bw

/*
 * Drives the portal from its home page to the usage log as a state machine kept in mlngPageState.
 * DocumentComplete advances it: state 0 becomes 1 on the first load, and in states 1 and 2
 * top-level pages are probed for the sign-in form or the services menu. State 3 opens the usage
 * view, state 4 fills in and submits the query, and state 5 hands each loaded page to the
 * LogReader until it reports Finished. Every browser callback is wrapped by guarded, so answers
 * that belong to the walk before the last start or stop are dropped. A page it cannot recognise
 * pauses the walk and hands over to a person until a known page loads.
 */
#include "portalwalk.h"

#include "clock.h"
#include "messages.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace bw {

// The returned callable forwards whatever arguments it is given, so one wrapper serves callbacks
// taking a bool, an optional or an outcome. It runs f only while the walk exists and its
// generation is unchanged.
template <typename F>
auto PortalWalk::guarded(F f)
{
    return [self = QPointer<PortalWalk>(this), generation = m_generation,
            f = std::move(f)](auto &&...args) {
        if (!self || self->m_generation != generation)
            return;
        f(std::forward<decltype(args)>(args)...);
    };
}

// The reader shares the document, the fields and the sink. Its billed or unbilled choice is read
// from the inputs for each page, not fixed here.
PortalWalk::PortalWalk(PortalDocument &document, CheckFields &fields, PortalInputSource inputs,
                       GrabbingSink &sink, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_fields(fields)
    , m_inputs(std::move(inputs))
    , m_reader(
          document, fields, sink, [this] { return m_inputs().unbilled; }, this)
{}

QString PortalWalk::unbilledScript()
{
    return u"javascript:SWESubmitForm(document.SWEForm2_0,s_24,\"s_2_1_2_0\",\"\")"_s;
}

QString PortalWalk::billedScript()
{
    return u"javascript:SWESubmitForm(document.SWEForm2_0,s_22,\"s_2_1_3_0\",\"\")"_s;
}

// The same report goes to the walk and the reader, so failures from both reach one place.
void PortalWalk::setFailureReport(FailureReport report)
{
    m_report = report;
    m_reader.setFailureReport(std::move(report));
}

// The generation is raised and the reader reset before the navigation, so late answers from a
// previous check are dropped. State 0 makes the first page-complete move to 1. The texts of the
// fields are left for the check command to empty.
void PortalWalk::start(const QString &siteHost)
{
    m_siteHost = siteHost;
    ++m_generation;
    m_reader.reset();
    m_grabFinished = false;
    m_waitingForPerson = false;
    m_fields.mlngPageState = 0;
    m_document.Navigate(u"http://"_s + siteHost + u'/');
}

void PortalWalk::stop()
{
    // Callbacks still on their way belong to the old generation and do nothing.
    ++m_generation;
    m_reader.reset();
    m_grabFinished = false;
    m_waitingForPerson = false;
    m_fields.mlngPageState = kStopped;
}

// Exact match on the inner text; the first match wins, and none found gives an empty id.
QString PortalWalk::FindElementID(const QList<ElementText> &elements, const QString &caption)
{
    for (const ElementText &e : elements)
        if (e.innerText == caption)
            return e.id;
    return QString();
}

// Unlike FindElementID, this trims the text and skips hidden elements, so a hidden "Login" anchor
// earlier in the document is not taken.
QString PortalWalk::loginLinkId(const QList<ElementText> &elements)
{
    for (const ElementText &e : elements)
        if (e.visible && e.innerText.trimmed() == u"Login")
            return e.id;
    return QString();
}

QString PortalWalk::GetFromDate()
{
    // The quoted literal fixes the day at 01, giving the first of the current month as dd/MM/yyyy.
    return clock().today().toString(u"'01/'MM/yyyy"_s);
}

QString PortalWalk::GetToDate()
{
    const QDate today = clock().today();
    // The first of the month plus one month, less a day, is the month's last day: 30 or 31, and 28
    // or 29 in February.
    return QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1).toString(u"dd/MM/yyyy"_s);
}

// Exactly two options take the second, whatever the number. Fewer than two give nullopt. With
// more, the last option containing the number wins, so options "", "111" and "222" with the number
// "22" give "\"222\"". An empty number is contained in every option, so the last one is taken.
std::optional<QString> PortalWalk::phoneChoice(const QStringList &options,
                                               const QString &phoneNumber)
{
    auto quoted = [](const QString &text) {
        return QString(u'"' + text + u'"');
    };
    if (options.size() == 2)
        return quoted(options[1]);
    if (options.size() < 2)
        return std::nullopt;
    std::optional<QString> choice;
    for (const QString &option : options)
        if (option.contains(phoneNumber))
            choice = quoted(option);
    return choice;
}

// A mismatch needs a number that no option contains. The message lists the options that are not
// blank, trimmed.
std::optional<Message> PortalWalk::phoneMismatch(const QStringList &options,
                                                 const QString &phoneNumber, const QString &site)
{
    if (phoneNumber.isEmpty())
        return std::nullopt;
    QStringList offered;
    for (const QString &option : options) {
        if (option.contains(phoneNumber))
            return std::nullopt;
        if (!option.trimmed().isEmpty())
            offered.append(option.trimmed());
    }
    const QString list = offered.isEmpty()
                             ? u"The portal lists no phone number for this account."_s
                             : u"The portal offers: "_s + offered.join(u", "_s) + u'.';
    return Message{u"The phone number "_s + phoneNumber + u" is not on this account at "_s + site +
                       u". "_s + list +
                       u" Correct the phone number on the Login Info tab, or leave it empty."_s,
                   QString(), MsgIcon::Warning};
}

Message PortalWalk::signInRejected(const QString &site)
{
    return Message{u"The portal "_s + site +
                       u" did not accept the user id or password. Check both on the Login Info "
                       u"tab and try again."_s,
                   QString(), MsgIcon::Warning};
}

// When a page shows both, preferSignIn decides: in state 1 it counts as the sign-in form, and
// otherwise as signed in.
PortalPageKind PortalWalk::recognisePage(bool signInForm, bool servicesMenu, bool preferSignIn)
{
    if (signInForm && (preferSignIn || !servicesMenu))
        return PortalPageKind::SignInForm;
    if (servicesMenu)
        return PortalPageKind::SignedIn;
    return PortalPageKind::Unknown;
}

void PortalWalk::DocumentComplete(bool topLevel, const QString &address)
{
    if (m_waitingForPerson) {
        // Frames of the page the person works on change nothing; a whole new page may be one
        // the walk knows.
        if (topLevel)
            inspectTopLevel(address);
        return;
    }
    // Remembered so that stateEntered fires only when the switch changed the state. States 1 and 2
    // return early because enter() emits it for them.
    const qint32 before = m_fields.mlngPageState;
    switch (m_fields.mlngPageState) {
    case 0:
        // The first page-complete only moves to 1; pages are probed from the next top-level
        // complete on.
        m_fields.mlngPageState = 1;
        break;
    case 1:
    case 2:
        if (topLevel)
            inspectTopLevel(address);
        return;
    case 3:
        m_fields.mlngPageState = 4;
        openUsageView();
        break;
    case 4:
        m_fields.mlngPageState = 5;
        submitQuery();
        break;
    // Each next-page click ends in another page-complete here, which reads that page, until the
    // reader reports Finished.
    case 5:
        if (!m_grabFinished)
            StartGrab();
        break;
    default:
        break;
    }
    if (m_fields.mlngPageState != before && m_fields.mlngPageState > 0)
        Q_EMIT stateEntered(m_fields.mlngPageState);
}

void PortalWalk::enter(qint32 state)
{
    m_fields.mlngPageState = state;
    Q_EMIT stateEntered(state);
}

void PortalWalk::inspectTopLevel(const QString &address)
{
    // Only the latest probe may act; an earlier probe that answers late is dropped.
    const quint64 inspection = ++m_inspection;
    const QList<ElementProbe> probes{{kPortalFrame, u"s_1_1_17_0"_s}, {kMenuFrame, u"s_st1"_s}};
    m_document.probeElements(
        probes, guarded([this, inspection, address](std::optional<QList<bool>> found) {
            if (inspection != m_inspection)
                return;
            // A document that could not be read answers neither, so the page counts as Unknown.
            const bool signInForm = found && found->value(0);
            const bool servicesMenu = found && found->value(1);
            const bool preferSignIn = !m_waitingForPerson && m_fields.mlngPageState == 1;
            pageRecognised(recognisePage(signInForm, servicesMenu, preferSignIn), address);
        }));
}

void PortalWalk::pageRecognised(PortalPageKind kind, const QString &address)
{
    const qint32 state = m_fields.mlngPageState;
    // An answer that arrives after the state has moved past 2 is ignored, unless a person is being
    // waited for.
    if (state != 1 && state != 2 && !m_waitingForPerson)
        return;
    if (kind == PortalPageKind::Unknown) {
        // personNeeded is emitted once per spell of waiting, not for every page the person loads.
        if (!m_waitingForPerson) {
            m_waitingForPerson = true;
            Q_EMIT personNeeded(address);
        }
        return;
    }
    if (kind == PortalPageKind::SignInForm && state == 2 && !m_waitingForPerson) {
        // The portal answered the sign-in with its sign-in form again. The state moves on as
        // after any step, so a failure reported elsewhere than to a controller lets the next
        // event run the next state.
        enter(3);
        fail(signInRejected(m_siteHost));
        return;
    }
    // A known page ends the wait.
    m_waitingForPerson = false;
    if (kind == PortalPageKind::SignInForm) {
        enter(2);
        signIn();
    } else {
        enter(3);
        openServices();
    }
}

// stepFailed is emitted whether the message went to the report or to a box.
void PortalWalk::fail(const Message &message)
{
    if (m_report)
        m_report(message);
    else
        showMessage(message);
    Q_EMIT stepFailed();
}

void PortalWalk::stepFailure()
{
    fail(Message{u"Error retrieving bandwidth logs, Data not available for selected month"_s,
                 QString(), MsgIcon::Information});
}

void PortalWalk::retryLogPage()
{
    // A retry makes sense only while log pages are being read and the log is not yet done.
    if (m_fields.mlngPageState != 5 || m_grabFinished)
        return;
    grab(true);
}

// Runs as a chain: user name, then password, then the anchors, then a click on Login. Each step
// starts only after the one before it succeeded. The lambdas are defined in reverse order because
// each one captures the next.
void PortalWalk::signIn()
{
    const PortalInputs in = m_inputs();
    auto fail = guarded([this] { stepFailure(); });
    auto clickLogin = guarded([this, fail](std::optional<QList<ElementText>> anchors) {
        const QString id = anchors ? loginLinkId(*anchors) : QString();
        if (id.isEmpty())
            return fail();
        m_document.clickElement(kPortalFrame, id, guarded([fail](bool ok) {
                                    if (!ok)
                                        fail();
                                }));
    });
    auto findLogin = guarded([this, fail, clickLogin](bool ok) {
        if (!ok)
            return fail();
        m_document.elementsByTagName(kPortalFrame, u"A"_s, clickLogin);
    });
    auto setPassword = guarded([this, fail, findLogin, password = in.password](bool ok) {
        if (!ok)
            return fail();
        m_document.setFormElementValue(kPortalFrame, 0, u"s_1_1_18_0"_s, password, findLogin);
    });
    m_document.setFormElementValue(kPortalFrame, 0, u"s_1_1_17_0"_s, in.userName, setPassword);
}

// A click that fails is taken as a rejected sign-in.
void PortalWalk::openServices()
{
    // Without the services menu the portal has not signed in: it answers a wrong user id or
    // password with its sign-in page again.
    m_document.clickElement(kMenuFrame, u"s_st1"_s, guarded([this](bool ok) {
                                if (!ok)
                                    fail(signInRejected(m_siteHost));
                            }));
}

void PortalWalk::openUsageView()
{
    // Which script runs is chosen from the inputs at this moment.
    const QString script = m_inputs().unbilled ? unbilledScript() : billedScript();
    m_document.Navigate2(script, u"_sweview"_s, guarded([this](bool ok) {
                             if (!ok)
                                 stepFailure();
                         }));
}

// A number missing from the list stops the walk with its own warning. Otherwise the chosen option
// is set in the list, and next runs only once that has succeeded. With no option chosen, next runs
// at once.
void PortalWalk::choosePhone(const QString &listId, std::function<void()> next)
{
    m_document.optionTexts(
        kPortalFrame, listId, guarded([this, listId, next](std::optional<QStringList> options) {
            if (!options)
                return stepFailure();
            const QString phone = m_inputs().phoneNumber;
            if (const auto mismatch = phoneMismatch(*options, phone, m_siteHost))
                return fail(*mismatch);
            const std::optional<QString> value = phoneChoice(*options, phone);
            // The line is the option taken; a list left alone holds one option.
            if (!phone.isEmpty())
                m_fields.mstrLine = value ? value->mid(1, value->size() - 2).trimmed()
                                          : options->value(0).trimmed();
            if (!value)
                return next();
            m_document.setElementValue(kPortalFrame, listId, *value, guarded([this, next](bool ok) {
                                           if (!ok)
                                               return stepFailure();
                                           next();
                                       }));
        }));
}

// Unbilled: phone, from date, to date, then the query click. Billed: phone, then the month option,
// then its query click. Each step waits for the one before it to succeed.
void PortalWalk::submitQuery()
{
    auto click = [this](const QString &id) {
        m_document.clickElement(kPortalFrame, id, guarded([this](bool ok) {
                                    if (!ok)
                                        stepFailure();
                                }));
    };
    auto setThen = [this](const QString &id, const QString &value, std::function<void()> next) {
        m_document.setElementValue(kPortalFrame, id, value, guarded([this, next](bool ok) {
                                       if (!ok)
                                           return stepFailure();
                                       next();
                                   }));
    };

    if (m_inputs().unbilled) {
        choosePhone(u"s_1_2_15_0"_s, [=] {
            // The dates are set wrapped in single quotes.
            setThen(u"s_1_2_13_0"_s, u'\'' + GetFromDate() + u'\'', [=] {
                setThen(u"s_1_2_14_0"_s, u'\'' + GetToDate() + u'\'',
                        [=] { click(u"s_1_1_3_0"_s); });
            });
        });
        return;
    }
    choosePhone(u"s_1_2_24_0"_s, [=, this] {
        m_document.optionTexts(kPortalFrame, u"s_1_2_11_0"_s,
                               guarded([=, this](std::optional<QStringList> months) {
                                   // "Billed 1 - Latest" is option 1, "Billed 10 - oldest"
                                   // option 10.
                                   const int index = m_inputs().billedIndex + 1;
                                   if (!months || index < 0 || index >= months->size())
                                       return stepFailure();
                                   setThen(u"s_1_2_11_0"_s, u'"' + months->at(index) + u'"',
                                           [=] { click(u"s_1_1_8_0"_s); });
                               }));
    });
}

void PortalWalk::StartGrab()
{
    grab(false);
}

// Finished marks the grab done, so later page-completes in state 5 start nothing. Escaped gets its
// message here, since the reader shows none for it. logPageDone fires for every outcome.
void PortalWalk::grab(bool retry)
{
    m_reader.ReadLogPage(
        kPortalFrame, guarded([this](LogPageOutcome outcome) {
            if (outcome == LogPageOutcome::Finished)
                m_grabFinished = true;
            if (outcome == LogPageOutcome::Escaped) {
                const Message m{u"Error retrieving log pages"_s, QString(), MsgIcon::Information};
                if (m_report)
                    m_report(m);
                else
                    showMessage(m);
            }
            Q_EMIT logPageDone(outcome);
        }),
        retry);
}

} // namespace bw

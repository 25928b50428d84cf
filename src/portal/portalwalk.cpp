#include "portalwalk.h"

#include "clock.h"
#include "messages.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace bw {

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

void PortalWalk::start(const QString &siteHost)
{
    ++m_generation;
    m_reader.reset();
    m_grabFinished = false;
    m_fields.mlngPageState = 0;
    m_document.Navigate(u"http://"_s + siteHost + u'/');
}

void PortalWalk::stop()
{
    ++m_generation;
    m_reader.reset();
    m_grabFinished = false;
    m_fields.mlngPageState = kStopped;
}

QString PortalWalk::FindElementID(const QList<ElementText> &elements, const QString &caption)
{
    for (const ElementText &e : elements)
        if (e.innerText == caption)
            return e.id;
    return QString();
}

QString PortalWalk::GetFromDate()
{
    return clock().today().toString(u"'01/'MM/yyyy"_s);
}

QString PortalWalk::GetToDate()
{
    const QDate today = clock().today();
    return QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1).toString(u"dd/MM/yyyy"_s);
}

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

void PortalWalk::DocumentComplete(bool topLevel, const QString &)
{
    switch (m_fields.mlngPageState) {
    case 0:
        m_fields.mlngPageState = 1;
        break;
    case 1:
        if (!topLevel)
            return;
        m_fields.mlngPageState = 2;
        signIn();
        break;
    case 2:
        if (!topLevel)
            return;
        m_fields.mlngPageState = 3;
        openServices();
        break;
    case 3:
        m_fields.mlngPageState = 4;
        openUsageView();
        break;
    case 4:
        m_fields.mlngPageState = 5;
        submitQuery();
        break;
    case 5:
        if (!m_grabFinished)
            StartGrab();
        break;
    default:
        break;
    }
}

void PortalWalk::stepFailure()
{
    showMessage(u"Error retrieving bandwidth logs, Data not available for selected month"_s,
                MsgIcon::Information);
    Q_EMIT stepFailed();
}

void PortalWalk::signIn()
{
    const PortalInputs in = m_inputs();
    auto fail = guarded([this] { stepFailure(); });
    auto clickLogin = guarded([this, fail](std::optional<QList<ElementText>> anchors) {
        const QString id = anchors ? FindElementID(*anchors, u"Login"_s) : QString();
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

void PortalWalk::openServices()
{
    m_document.clickElement(kMenuFrame, u"s_st1"_s, guarded([this](bool ok) {
                                if (!ok)
                                    stepFailure();
                            }));
}

void PortalWalk::openUsageView()
{
    const QString script = m_inputs().unbilled ? unbilledScript() : billedScript();
    m_document.Navigate2(script, u"_sweview"_s, guarded([this](bool ok) {
                             if (!ok)
                                 stepFailure();
                         }));
}

void PortalWalk::choosePhone(const QString &listId, std::function<void()> next)
{
    m_document.optionTexts(
        kPortalFrame, listId, guarded([this, listId, next](std::optional<QStringList> options) {
            if (!options)
                return stepFailure();
            const std::optional<QString> value = phoneChoice(*options, m_inputs().phoneNumber);
            if (!value)
                return next();
            m_document.setElementValue(kPortalFrame, listId, *value, guarded([this, next](bool ok) {
                                           if (!ok)
                                               return stepFailure();
                                           next();
                                       }));
        }));
}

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
    m_reader.ReadLogPage(kPortalFrame, guarded([this](LogPageOutcome outcome) {
                             if (outcome == LogPageOutcome::Finished)
                                 m_grabFinished = true;
                             if (outcome == LogPageOutcome::Escaped)
                                 showMessage(u"Error retrieving log pages"_s, MsgIcon::Information);
                             Q_EMIT logPageDone(outcome);
                         }));
}

} // namespace bw

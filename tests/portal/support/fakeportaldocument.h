#pragma once

#include "portaldocument.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace bw::test {

// An element of a fake frame.
struct FakeElement
{
    QString tag;
    QString id;
    QString innerText;
    QString value;
    QStringList options;
    QString name; // for forms(0).elements(name)
};

struct FakeFrame
{
    QList<FakeElement> elements; // document order; all in forms(0)
    bool hasForm = true;
    LogPageRead logPage;       // what readLogPage answers
    bool nextClickable = true; // clickAt succeeds
};

// A document of frames held in memory. Answers at once, or, when deferred, only on flush(), as
// a browser answers later. Every operation that acts is written to actions, e.g.
// "set 0/2/0 s_1_2_15_0 \"123\"", "click 0/1 s_st1", "navigate2 _sweview javascript:...".
class FakePortalDocument final : public PortalDocument
{
public:
    QMap<QString, FakeFrame> frames; // by path "0/2/0"
    QStringList actions;
    bool deferred = false;
    // Called after an action was recorded (a test can load the next "page" from here).
    std::function<void(const QString &action)> onAction;

    static QString key(const FramePath &path);
    FakeFrame &frame(const FramePath &path) { return frames[key(path)]; }
    FakeElement *element(const FramePath &path, const QString &id);
    // Runs the answers held back while deferred.
    void flush();

    void Navigate(const QString &address) override;
    void Navigate2(const QString &address, const QString &targetFrame, Done done) override;
    void setFormElementValue(const FramePath &frame, int form, const QString &name,
                             const QString &value, Done done) override;
    void setElementValue(const FramePath &frame, const QString &id, const QString &value,
                         Done done) override;
    void clickElement(const FramePath &frame, const QString &id, Done done) override;
    void elementsByTagName(const FramePath &frame, const QString &tag,
                           std::function<void(std::optional<QList<ElementText>>)> done) override;
    void optionTexts(const FramePath &frame, const QString &id,
                     std::function<void(std::optional<QStringList>)> done) override;
    void probeElements(const QList<ElementProbe> &probes,
                       std::function<void(std::optional<QList<bool>>)> done) override;
    void readLogPage(const FramePath &frame, const LogPageQuery &query,
                     std::function<void(LogPageRead)> done) override;
    void clickAt(const FramePath &frame, const QString &formName, const DomPath &path,
                 Done done) override;

    QList<LogPageQuery> queries; // every readLogPage query

private:
    void answer(std::function<void()> f);
    void act(const QString &action);
    QList<std::function<void()>> m_pending;
};

// A log page as the portal would show it: rows of cells, and a next-page element of that tag.
LogPageRead logPage(const QList<QStringList> &rows, const QString &nextTag = QStringLiteral("A"));

} // namespace bw::test

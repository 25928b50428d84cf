/*
 * Stands in for the portal's document in tests: frames are kept in a map keyed by their path as
 * text, and each holds fake elements, a form flag, a canned log page and a next-button flag. Each
 * call looks up its frame, changes element values or reads them, and records what it did in
 * actions while also passing it to onAction. Results go to the callers' callbacks through answer,
 * which calls them at once or, while deferred is set, queues them until flush. readLogPage also
 * records every query it receives.
 */
#include "fakeportaldocument.h"

using namespace Qt::StringLiterals;

namespace bw::test {

// Path {0, 2} becomes "0/2", and an empty path becomes the empty key.
QString FakePortalDocument::key(const FramePath &path)
{
    QStringList parts;
    for (int i : path)
        parts.append(QString::number(i));
    return parts.join(u'/');
}

FakeElement *FakePortalDocument::element(const FramePath &path, const QString &id)
{
    // Returns the first element with that id, or null when the frame or the element is missing.
    auto f = frames.find(key(path));
    if (f == frames.end())
        return nullptr;
    for (FakeElement &e : f->elements)
        if (e.id == id)
            return &e;
    return nullptr;
}

void FakePortalDocument::answer(std::function<void()> f)
{
    // While deferred is set, results are held back until flush, so a test can look at the state
    // while a call is still outstanding.
    if (deferred)
        m_pending.append(std::move(f));
    else
        f();
}

void FakePortalDocument::flush()
{
    // Callbacks run first in, first out, each taken off the queue before it runs; one that queues
    // another answer gets it run in the same flush.
    while (!m_pending.isEmpty())
        m_pending.takeFirst()();
}

void FakePortalDocument::act(const QString &action)
{
    // The action is recorded before onAction runs, so the hook already sees it in actions.
    actions.append(action);
    if (onAction)
        onAction(action);
}

void FakePortalDocument::Navigate(const QString &address)
{
    // Navigate only records the address; it has no callback to answer.
    act(u"navigate "_s + address);
}

void FakePortalDocument::Navigate2(const QString &address, const QString &targetFrame, Done done)
{
    act(u"navigate2 "_s + targetFrame + u' ' + address);
    // Navigate2 always reports success.
    answer([done] { done(true); });
}

void FakePortalDocument::setFormElementValue(const FramePath &path, int form, const QString &name,
                                             const QString &value, Done done)
{
    FakeElement *target = nullptr;
    auto f = frames.find(key(path));
    // Only form 0 exists, and only in a frame with hasForm set; the first element whose name or id
    // matches is set.
    if (f != frames.end() && f->hasForm && form == 0)
        for (FakeElement &e : f->elements)
            if (e.name == name || e.id == name) {
                target = &e;
                break;
            }
    if (target) {
        target->value = value;
        act(u"setform "_s + key(path) + u' ' + name + u' ' + value);
    }
    // When nothing matches, no value changes, nothing is recorded and done gets false.
    answer([done, ok = target != nullptr] { done(ok); });
}

void FakePortalDocument::setElementValue(const FramePath &path, const QString &id,
                                         const QString &value, Done done)
{
    FakeElement *e = element(path, id);
    if (e) {
        e->value = value;
        act(u"set "_s + key(path) + u' ' + id + u' ' + value);
    }
    answer([done, ok = e != nullptr] { done(ok); });
}

void FakePortalDocument::clickElement(const FramePath &path, const QString &id, Done done)
{
    // A click only checks that the element exists; nothing about it changes.
    const bool ok = element(path, id) != nullptr;
    if (ok)
        act(u"click "_s + key(path) + u' ' + id);
    answer([done, ok] { done(ok); });
}

void FakePortalDocument::probeElements(const QList<ElementProbe> &probes,
                                       std::function<void(std::optional<QList<bool>>)> done)
{
    QList<bool> found;
    for (const ElementProbe &probe : probes) {
        bool there = false;
        auto f = frames.find(key(probe.frame));
        if (f != frames.end())
            for (const FakeElement &e : f->elements)
                there = there || e.id == probe.id || (e.id.isEmpty() && e.name == probe.id);
        found.append(there);
    }
    // The result is a list with one entry per probe, in order, and is never nullopt, even for a
    // missing frame.
    answer([done, found] { done(found); });
}

void FakePortalDocument::elementsByTagName(
    const FramePath &path, const QString &tag,
    std::function<void(std::optional<QList<ElementText>>)> done)
{
    // A missing frame gives nullopt, while a frame with no matching tag gives an empty list; tags
    // are compared without regard to case.
    std::optional<QList<ElementText>> out;
    auto f = frames.find(key(path));
    if (f != frames.end()) {
        out.emplace();
        for (const FakeElement &e : f->elements)
            if (e.tag.compare(tag, Qt::CaseInsensitive) == 0)
                out->append({e.id, e.innerText});
    }
    answer([done, out] { done(out); });
}

void FakePortalDocument::optionTexts(const FramePath &path, const QString &id,
                                     std::function<void(std::optional<QStringList>)> done)
{
    std::optional<QStringList> out;
    // nullopt when the element is missing; otherwise a copy of its options.
    if (FakeElement *e = element(path, id))
        out = e->options;
    answer([done, out] { done(out); });
}

void FakePortalDocument::readLogPage(const FramePath &path, const LogPageQuery &query,
                                     std::function<void(LogPageRead)> done)
{
    // The query is recorded even when the frame is missing.
    queries.append(query);
    LogPageRead read;
    auto f = frames.find(key(path));
    if (f == frames.end()) {
        read.readable = false;
        read.error = u"no such frame"_s;
    } else {
        // Returns the frame's canned page as it stands, whatever the query asked for.
        read = f->logPage;
    }
    answer([done, read] { done(read); });
}

void FakePortalDocument::clickAt(const FramePath &path, const QString &formName, const DomPath &,
                                 Done done)
{
    auto f = frames.find(key(path));
    // The DOM path is ignored; success depends only on the frame existing with nextClickable set.
    const bool ok = f != frames.end() && f->nextClickable;
    if (ok)
        act(u"next "_s + key(path) + u' ' + formName);
    answer([done, ok] { done(ok); });
}

// Builds a page on which the form, table, pager and next button are all found, with the given rows
// and the next button's tag name.
LogPageRead logPage(const QList<QStringList> &rows, const QString &nextTag)
{
    LogPageRead p;
    p.formFound = true;
    p.tableFound = true;
    p.rows = rows;
    p.pagerFound = true;
    p.nextFound = true;
    p.nextTagName = nextTag;
    return p;
}

} // namespace bw::test

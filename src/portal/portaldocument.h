#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bw {

// A frame addressed from the browser's top-level document: the indexes of frames(i) taken one
// after another ({0, 2, 0} is top.frames(0).frames(2).frames(0)).
using FramePath = QList<int>;

// One step from an element to an element of one of its collections ("children", "rows",
// "cells"), by 0-based index.
struct DomStep
{
    QString collection;
    int index = 0;
};
using DomPath = QList<DomStep>;

// An element's id and inner text, as FindElementID compares them, and whether it is shown.
struct ElementText
{
    QString id;
    QString innerText;
    bool visible = true; // rendered: not hidden itself or inside something hidden
};

// An element looked for in a frame by its id, or failing that by its name.
struct ElementProbe
{
    FramePath frame;
    QString id;
};

// What the log reader asks of a usage log page, answered in one pass over the document so that a
// page costs one round trip to the browser.
struct LogPageQuery
{
    QString noDataText;      // looked for in the document element's inner text
    QString formName;        // the log form: getElementsByName(formName).item(0)
    DomPath logTablePath;    // from the log form
    DomPath pagerTablePath;  // from the log form
    DomPath nextElementPath; // from the pager table
    int cellCount = 6;       // cells read from each data row
};

struct LogPageRead
{
    // False when the document could not be read at all (no such frame, a script failure).
    bool readable = true;
    QString error;

    bool noData = false; // the no-data text is on the page
    bool formFound = false;
    bool tableFound = false;
    // The data rows (table rows 1 .. length - 1) in page order, each with the inner texts of its
    // first cellCount cells; a row with fewer cells has fewer texts.
    QList<QStringList> rows;
    bool pagerFound = false;
    bool nextFound = false;
    QString nextTagName;
    // The pager table's text ("Records 1 - 10 of 230 ... Page 1 of 23 ..."), for progress.
    QString pagerText;
    // When the log form is missing: the start of the page's own text, which tells what the
    // portal sent instead (an error page, a notice).
    QString pageText;
};

// The document operations of the portal browser that the walk and the log reader use. The browser
// answers asynchronously: every operation reports through its callback, later (a real browser) or
// at once (a test double); callers must accept both. A missing frame, form or element makes the
// operation report failure (false or nullopt), never an exception.
class PortalDocument
{
public:
    using Done = std::function<void(bool ok)>;

    virtual ~PortalDocument();

    // Loads an address in the top-level document.
    virtual void Navigate(const QString &address) = 0;
    // Loads an address in the frame of that name; a "javascript:" address runs its script there.
    virtual void Navigate2(const QString &address, const QString &targetFrame, Done done) = 0;

    // forms(form).elements(name).value = value
    virtual void setFormElementValue(const FramePath &frame, int form, const QString &name,
                                     const QString &value, Done done) = 0;
    // getElementById(id).value = value, the text stored as it stands.
    virtual void setElementValue(const FramePath &frame, const QString &id, const QString &value,
                                 Done done) = 0;
    // getElementById(id).click()
    virtual void clickElement(const FramePath &frame, const QString &id, Done done) = 0;
    // getElementsByTagName(tag): each element's id and inner text, in document order.
    virtual void elementsByTagName(const FramePath &frame, const QString &tag,
                                   std::function<void(std::optional<QList<ElementText>>)> done) = 0;
    // getElementById(id).options(i).Text for every option.
    virtual void optionTexts(const FramePath &frame, const QString &id,
                             std::function<void(std::optional<QStringList>)> done) = 0;

    // Whether each element is on the page, one answer per probe in order (a missing frame
    // answers false); nullopt when the document could not be read at all.
    virtual void probeElements(const QList<ElementProbe> &probes,
                               std::function<void(std::optional<QList<bool>>)> done) = 0;

    virtual void readLogPage(const FramePath &frame, const LogPageQuery &query,
                             std::function<void(LogPageRead)> done) = 0;
    // Clicks the element at path from getElementsByName(formName).item(0).
    virtual void clickAt(const FramePath &frame, const QString &formName, const DomPath &path,
                         Done done) = 0;
};

} // namespace bw

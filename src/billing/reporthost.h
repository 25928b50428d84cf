#pragma once

#include "cachefiles.h"

#include <QString>
#include <QtGlobal>

namespace bw {

struct MainDisplayFields;

// What the result window needs of the main window: the report rebuild and the shared display
// fields that its options and colours change. The main window implements it.
class ReportHost
{
public:
    virtual ~ReportHost() = default;

    // Rebuilds the report from the current rows and display fields (document, charts, summary).
    virtual void WriteOutput() = 0;
    // The main window's shared display fields (exclusions, chart options, colours, ChartType).
    virtual MainDisplayFields &displayFields() = 0;
    // The plan type index of the current report (0, 1 night unlimited, 2 unlimited).
    virtual qint32 glngPlanType() const = 0;

    // The row text of the report shown (its days feed the pace chart); empty when not known.
    virtual QString reportRows() const { return QString(); }
    // Which month, bill type, user and phone line the report shows (a cache entry's name, or
    // what the check asked for when nothing was cached); empty fields where not known.
    virtual CacheEntryInfo reportEntry() const { return {}; }
    // Shows the report of a cached month (the History tab's double-click) in the result window;
    // false when it cannot (the reason has been shown).
    virtual bool openCachedMonth(const QString &entry)
    {
        Q_UNUSED(entry);
        return false;
    }
    // Whether the report is of unbilled usage (the current month) rather than a bill: it names
    // the files the result window suggests saving to.
    virtual bool unbilledReport() const { return true; }
};

} // namespace bw

#pragma once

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
    // Whether the report is of unbilled usage (the current month) rather than a bill: it names
    // the files the result window suggests saving to.
    virtual bool unbilledReport() const { return true; }
};

} // namespace bw

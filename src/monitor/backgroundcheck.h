#pragma once

#include <QObject>
#include <QString>

namespace bw {

// How one check of the current month ended.
struct CheckOutcome
{
    bool ok = false;
    QString error;      // one line, when the check failed
    QString rows;       // the month's row text (cached rows included)
    QString monthKey;   // "yyyy-MM" of the rows; empty when the month has no usage yet
    QString cacheEntry; // the cache entry written, when caching is on
    int records = 0;    // rows of the month
    int newRecords = 0; // rows this check fetched (not in the cache before)
    // The portal showed a page only the person can answer (a one-time code, a notice): the check
    // stopped there, with `error` asking them to open Bandwatch and check once. Never with ok.
    bool needsPerson = false;
};

// A check of the current month with the stored login, run where the user does not see it and
// without any message box. The program implements it on the web engine; tests use a fake.
class BackgroundCheck : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~BackgroundCheck() override;

    // Starts a check; finished() follows, also when it fails at once.
    virtual void start() = 0;
    // True while a check of this object, or one the user started in the main window, runs.
    virtual bool isBusy() const = 0;

Q_SIGNALS:
    void finished(const bw::CheckOutcome &outcome);
};

} // namespace bw

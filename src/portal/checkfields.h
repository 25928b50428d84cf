#pragma once

#include <QString>
#include <QtGlobal>

namespace bw {

// The per-check fields of the main window. frmMain owns them; the portal walk and the log reader
// work on them by reference. The check command empties them before every check.
struct CheckFields
{
    qint32 mlngPageState = 0; // state of the portal walk, 0..5
    QString mstrUserName;     // user id as typed when the check started
    bool mblnCachingEnabled = false;
    QString mstrMonthKey;   // yyyy-MM of the first log record
    QString mstrRows;       // row text read so far, oldest first
    QString mstrCacheFile;  // full path of this check's cache file
    QString mstrCachedRows; // row text read from that file
    // The phone line of a check made with a phone number: the portal's phone list option that
    // was chosen. Empty without a phone number. A line's rows have a cache file of their own.
    QString mstrLine;

    // Empties the texts and the caching flag (the state is set by the walk's start).
    void clear()
    {
        mstrUserName.clear();
        mblnCachingEnabled = false;
        mstrMonthKey.clear();
        mstrRows.clear();
        mstrCacheFile.clear();
        mstrCachedRows.clear();
        mstrLine.clear();
    }
};

} // namespace bw

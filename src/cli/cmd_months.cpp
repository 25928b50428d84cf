// months: the cached months of the data folder, as the cache list of the main window lists
// them, with what each file holds.
#include "cacheentry.h"
#include "cachefiles.h"
#include "commandparser.h"
#include "commands.h"
#include "jsonwriter.h"
#include "texttable.h"
#include "usagerow.h"

#include <QDir>

namespace bw::cli {

namespace {

// One cached month as this command reports it. A non-empty error marks the file unreadable. In
// that case records stays 0, first and last stay empty, and the outputs show the error in place of
// those fields.
struct MonthInfo
{
    CacheEntryName name;
    QString path;
    qsizetype records = 0;
    QString first; // From of the oldest record
    QString last;  // From of the newest record
    QString error; // the file could not be read
};

// Parses the entry name, resolves the file path and reads the whole cache to count its rows. A
// CliError from reading is kept in error instead of being thrown, so one bad file does not stop
// the listing of the others.
MonthInfo describe(const QString &entry)
{
    MonthInfo info;
    info.name = parseCacheEntryName(entry);
    info.path = cacheEntryPath(cacheFolder(), entry);
    // When cacheEntryPath gives an empty path, the folder, entry and extension are joined. The row
    // then still names a file in the warning and the JSON.
    if (info.path.isEmpty())
        info.path = cacheFolder() + entry + kCacheExtension;
    try {
        const CacheContent cache = readCache(info.path);
        info.records = qsizetype(cache.rows.size());
        // An empty cache gives 0 records, and first and last stay empty.
        if (!cache.rows.empty()) {
            // As a reader sees them: cell texts are kept HTML-escaped.
            info.first = unescapeCellText(cache.rows.front().cells[0]);
            info.last = unescapeCellText(cache.rows.back().cells[0]);
        }
    } catch (const CliError &error) {
        info.error = error.message();
    }
    return info;
}

} // namespace

int runMonths(CliIo &io, const QStringList &arguments)
{
    CommandParser cmd(
        QStringLiteral("months"),
        QStringLiteral("Lists the cached months in the data folder: entry name, "
                       "month key, bill type, phone line, user id, number of records, and the "
                       "start of the first (oldest) and last (newest) record."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Writes JSON."));
    cmd.addOption(json);
    int status = ExitOk;
    if (!cmd.parse(io, arguments, 0, &status))
        return status;

    QList<MonthInfo> months;
    // Every entry is read before anything is printed, so all warnings come before the table or the
    // JSON.
    for (const QString &entry : cacheEntries(cacheFolder()))
        months.append(describe(entry));

    // An unreadable file is warned about and makes the exit status ExitFailure. The listing still
    // goes on and includes that month.
    for (const MonthInfo &month : months) {
        if (!month.error.isEmpty()) {
            io.warn(month.error);
            status = ExitFailure;
        }
    }

    if (cmd.isSet(json)) {
        JsonWriter out(io.out());
        out.beginArray();
        for (const MonthInfo &month : months) {
            out.beginObject();
            out.member(u"entry", month.name.entry);
            out.member(u"monthKey", month.name.month);
            out.member(u"billType", month.name.billType);
            out.member(u"line", month.name.line);
            out.member(u"userId", month.name.userId);
            out.member(u"file", month.path);
            // A readable month has records, first and last; an unreadable one has error instead. A
            // JSON reader can tell the two cases apart by which members are present.
            if (month.error.isEmpty()) {
                out.member(u"records", qint64(month.records));
                out.member(u"first", month.first);
                out.member(u"last", month.last);
            } else {
                out.member(u"error", month.error);
            }
            out.endObject();
        }
        out.endArray();
        return status;
    }

    // With no entries the status stays ExitOk, because no file failed.
    if (months.isEmpty()) {
        io.printLine(
            QStringLiteral("No cached months in %1").arg(QDir::toNativeSeparators(cacheFolder())));
        return status;
    }
    // One flag per heading; only the numeric RECORDS column has it set.
    TextTable table({QStringLiteral("ENTRY"), QStringLiteral("MONTH"), QStringLiteral("BILL"),
                     QStringLiteral("LINE"), QStringLiteral("USER"), QStringLiteral("RECORDS"),
                     QStringLiteral("FIRST"), QStringLiteral("LAST")},
                    {false, false, false, false, false, true, false, false});
    for (const MonthInfo &month : months) {
        table.addRow(
            {month.name.entry, month.name.month, month.name.billType, month.name.line,
             month.name.userId,
             month.error.isEmpty() ? QString::number(month.records) : QStringLiteral("unreadable"),
             month.first, month.last});
    }
    io.print(table.toString());
    return status;
}

} // namespace bw::cli

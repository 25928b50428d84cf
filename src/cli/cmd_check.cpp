// check: a portal check without windows. The web engine stays out of bandwatch-cli (the other
// commands start as fast as before): the check runs in "bandwatch --background-check", which
// reads the stored login and writes the same cache files as the window, and hands its outcome
// over as JSON; the summary is then built from the cache like "bill" does.
#include "billoutput.h"
#include "commandparser.h"
#include "commands.h"
#include "paceoutput.h"
#include "planchoice.h"
#include "plantable.h"
#include "reportjob.h"
#include "texttable.h"

#include "clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace bw::cli {

namespace {

// The check's own time limit is a safety net over the per-page limits; the process gets a
// little longer to say why before it is ended.
constexpr int kDefaultTimeoutSeconds = 180;
// Added to the check's own limit to give the wait for the process: with the default 180 s, the
// process is waited on for 210 s before it is killed.
constexpr int kProcessGraceSeconds = 30;

// The windowed program beside this one (as installed), else on the PATH;
// BANDWATCH_CHECK_PROGRAM names another (the build tree keeps them in separate folders).
QString checkProgram()
{
    // The environment variable wins even when it names a program that does not exist;
    // findExecutable gives an empty string when the PATH holds no such program, which
    // runCheckProcess reports.
    const QString fromEnvironment = qEnvironmentVariable("BANDWATCH_CHECK_PROGRAM");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/bandwatch");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("bandwatch"));
}

// Reads an option as a whole number in the closed range low to high; text that is not a number
// fails toInt. For --billed 11 with 1 to 10 the message is "bad value '11' for --billed: give a
// number from 1 to 10".
int intOption(const CommandParser &cmd, const QCommandLineOption &option, int low, int high)
{
    bool ok = false;
    const int value = cmd.value(option).toInt(&ok);
    if (!ok || value < low || value > high)
        throw usageError(QStringLiteral("bad value '%1' for --%2: give a number from %3 to %4")
                             .arg(cmd.value(option), option.names().first())
                             .arg(low)
                             .arg(high));
    return value;
}

// Reads only one line of standard input as UTF-8 and drops its line end, so "abc\r\n" gives "abc";
// it returns an empty string when standard input cannot be opened, which the caller treats like a
// missing password.
QString readPasswordLine()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    QString line = QString::fromUtf8(in.readLine());
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

// What the check process reports: the cache entry it wrote (empty when it wrote none), the month
// key, and how many records it read and how many of those were new.
struct Outcome
{
    QString entry;
    QString monthKey;
    int records = 0;
    int newRecords = 0;
};

// Runs the check process; throws CliError with the check's one-line reason when it fails.
Outcome runCheckProcess(CliIo &io, const QStringList &arguments, const QString &password,
                        bool passwordGiven, int timeoutSeconds)
{
    // When no program is found the command fails before anything is started.
    const QString program = checkProgram();
    if (program.isEmpty())
        throw CliError(QStringLiteral("cannot find the program 'bandwatch' that runs the check"));
    QProcess process;
    process.start(program, arguments);
    // The program gets ten seconds to start; a failure names the program and Qt's reason.
    if (!process.waitForStarted(10000))
        throw CliError(QStringLiteral("cannot start %1: %2").arg(program, process.errorString()));
    // The password goes through a pipe, never on a command line; the pipe is closed at once so
    // that the check never waits for input.
    if (passwordGiven)
        process.write((password + u'\n').toUtf8());
    process.closeWriteChannel();
    // The wait is the check's limit plus the grace, in milliseconds: 180 s gives 210000 ms. On
    // time-out the process is killed and reaped for up to five seconds, and the error names only
    // the check's own limit.
    if (!process.waitForFinished((timeoutSeconds + kProcessGraceSeconds) * 1000)) {
        process.kill();
        process.waitForFinished(5000);
        throw CliError(
            QStringLiteral("the check did not end within %1 seconds").arg(timeoutSeconds));
    }
    // The engine's own start-up lines are of no use; the program's notes are passed on.
    const QStringList errLines =
        QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    // Only lines beginning with "bandwatch: " are passed on as warnings, without those 11
    // characters of prefix.
    for (const QString &line : errLines) {
        if (line.startsWith(QStringLiteral("bandwatch: ")))
            io.warn(line.mid(11));
    }
    // The outcome is read from standard output, not from the exit code; the exit code and exit
    // status appear only in the message when no JSON object with "ok" comes back.
    const QJsonDocument doc = QJsonDocument::fromJson(process.readAllStandardOutput().trimmed());
    const QJsonObject json = doc.object();
    // A crash gets its own message; any other missing or malformed result names the exit code.
    if (!doc.isObject() || !json.contains(QStringLiteral("ok")))
        throw CliError(process.exitStatus() == QProcess::CrashExit
                           ? QStringLiteral("the check ended unexpectedly")
                           : QStringLiteral("the check gave no result (exit status %1)")
                                 .arg(process.exitCode()));
    // A check that failed hands over its one-line reason in "error", which becomes the whole
    // message of the CliError.
    if (!json.value(QStringLiteral("ok")).toBool())
        throw CliError(json.value(QStringLiteral("error")).toString());
    Outcome o;
    // A member that is missing reads as an empty string or as 0.
    o.entry = json.value(QStringLiteral("cacheEntry")).toString();
    o.monthKey = json.value(QStringLiteral("monthKey")).toString();
    o.records = json.value(QStringLiteral("records")).toInt();
    o.newRecords = json.value(QStringLiteral("newRecords")).toInt();
    return o;
}

// Kilobytes to megabytes with two decimals and a point: 1536 gives "1.50 MB".
QString kbText(qint64 kb)
{
    return QString::number(double(kb) / 1024.0, 'f', 2) + QStringLiteral(" MB");
}

} // namespace

// Parses the options, checks the numeric ones, reads the stored state, chooses the plan and reads
// the password before the check process starts, so a usage error never reaches the portal. It then
// builds the report from the entry that the check wrote and prints the summary, with the bill and
// pace only when a plan is chosen.
int runCheck(CliIo &io, const QStringList &arguments)
{
    CommandParser cmd(
        QStringLiteral("check"),
        QStringLiteral("Checks the portal without windows, as the main window's check does, and "
                       "updates the cache; then prints the month's summary. Each option not "
                       "given comes from the main window's settings, the password from the "
                       "keyring (or the settings file) when it is remembered. Needs caching to be "
                       "on in the main window. Exit status 1 when the check fails, with its "
                       "reason on standard error; it never waits for a person, so a portal page "
                       "only you can answer (a one-time code, a notice) ends it at once with "
                       "\"The portal needs you: open Bandwatch and check once\"."));
    const QCommandLineOption site(QStringLiteral("site"),
                                  QStringLiteral("Self-care portal host (default: the stored "
                                                 "choice)."),
                                  QStringLiteral("HOST"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User id."),
                                  QStringLiteral("ID"));
    const QCommandLineOption passwordStdin(QStringLiteral("password-stdin"),
                                           QStringLiteral("Reads the password from one line of "
                                                          "standard input."));
    const QCommandLineOption phone(
        QStringLiteral("phone"), QStringLiteral("Phone number of the line."), QStringLiteral("N"));
    const QCommandLineOption billed(QStringLiteral("billed"),
                                    QStringLiteral("Checks the K-th billed month (1 the latest, "
                                                   "up to 10) instead of the current one."),
                                    QStringLiteral("K"));
    const QCommandLineOption timeout(
        QStringLiteral("timeout"),
        QStringLiteral("Time limit of the whole check in seconds (default %1).")
            .arg(kDefaultTimeoutSeconds),
        QStringLiteral("S"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Writes JSON."));
    ReportOptions options;
    const PlanOptions planOptions;
    for (const QCommandLineOption *option :
         {&site, &user, &passwordStdin, &phone, &billed, &timeout})
        cmd.addOption(*option);
    options.addTo(cmd);
    planOptions.addTo(cmd);
    cmd.addOption(json);
    int status = ExitOk;
    if (!cmd.parse(io, arguments, 0, &status))
        return status;

    // 0 stands for the current month, and then --billed is not forwarded to the child; 1 to 10
    // pick a billed month.
    const int billedMonth = cmd.isSet(billed) ? intOption(cmd, billed, 1, 10) : 0;
    // The default limit is used when --timeout is not given.
    const int timeoutSeconds =
        cmd.isSet(timeout) ? intOption(cmd, timeout, 1, 3600) : kDefaultTimeoutSeconds;
    const std::optional<qint32> planType = planTypeOption(cmd, options);
    const StoredState state(io, !cmd.isSet(options.noSettings));
    // The bill when a plan is given or one was chosen last in the result window; a bad --plan
    // is a usage error before any check.
    PlanTable table;
    std::optional<ChosenPlan> chosen;
    if (cmd.isSet(planOptions.plan) || cmd.isSet(planOptions.custom)) {
        chosen = choosePlan(table, cmd, planOptions, state);
    } else {
        // Only a CliError is swallowed, and only when neither --plan nor --custom was given.
        try {
            chosen = choosePlan(table, cmd, planOptions, state);
        } catch (const CliError &) {
            // No plan chosen yet: the summary goes without the bill.
        }
    }

    // The limit is always passed, the default too, so the child and the wait in runCheckProcess
    // use the same number.
    QStringList childArguments{QStringLiteral("--background-check"), QStringLiteral("--timeout"),
                               QString::number(timeoutSeconds)};
    const std::pair<const QCommandLineOption *, QString> passed[] = {
        {&site, QStringLiteral("--site")},
        {&user, QStringLiteral("--user")},
        {&phone, QStringLiteral("--phone")},
        {&billed, QStringLiteral("--billed")}};
    // Only options given on this command line are forwarded; for the rest the child is left to its
    // own stored settings.
    for (const auto &[option, name] : passed) {
        if (cmd.isSet(*option))
            childArguments << name << cmd.value(*option);
    }
    QString password;
    // The password is read before the child starts, and an empty line is a usage error; the child
    // is only told to read its own standard input, which runCheckProcess then feeds.
    if (cmd.isSet(passwordStdin)) {
        password = readPasswordLine();
        if (password.isEmpty())
            throw usageError(QStringLiteral("--password-stdin: no password on standard input"));
        childArguments << QStringLiteral("--password-stdin");
    }

    const Outcome outcome =
        runCheckProcess(io, childArguments, password, cmd.isSet(passwordStdin), timeoutSeconds);
    // The user and phone shown in the output come from the options or, failing those, from the
    // trimmed stored settings.
    const QString userName =
        cmd.isSet(user) ? cmd.value(user) : state.settings().txtUserName.trimmed();
    const QString phoneNumber =
        cmd.isSet(phone) ? cmd.value(phone) : state.settings().txtPhoneNumber.trimmed();
    const QString billType =
        billedMonth > 0 ? QStringLiteral("billed") : QStringLiteral("unbilled");
    // No entry but some records read means that the check had usage to cache while caching is off,
    // which is an error; no entry and no records is a month without usage, which succeeds.
    if (outcome.entry.isEmpty()) {
        if (outcome.records > 0)
            throw CliError(QStringLiteral("the check read %1 records, but caching is off in the "
                                          "main window: the summary is built from the cache")
                               .arg(outcome.records));
        // A month without usage yet has no cache.
        if (cmd.isSet(json)) {
            // Uses the same member names as the full JSON below, with zeros and a null pace, and
            // has no planType or bill members.
            JsonWriter out(io.out());
            out.beginObject();
            out.member(u"entry", QString());
            out.member(u"month", outcome.monthKey);
            out.member(u"billType", billType);
            out.member(u"user", userName);
            out.member(u"phone", phoneNumber);
            out.member(u"records", 0);
            out.member(u"newRecords", 0);
            out.member(u"totalKB", 0);
            out.member(u"chargedKB", 0);
            out.key(u"pace");
            out.null();
            out.endObject();
        } else {
            io.printLine(QStringLiteral("No usage recorded in the month yet."));
        }
        return ExitOk;
    }

    // The report is built from the entry that the check just wrote, with the plan type given, if
    // any.
    const ReportJob job = buildReport(outcome.entry, state, planType);
    std::optional<BillOfMonth> bill;
    // Billed against the clock's day, since check takes no --today option.
    if (chosen)
        bill = computeBill(table, *chosen, job, clock().today());
    // The pace needs the summary input, so there is none without a bill.
    const std::optional<Pace> pace = bill ? paceOfReport(job, bill->input) : std::nullopt;

    if (cmd.isSet(json)) {
        JsonWriter out(io.out());
        out.beginObject();
        out.member(u"entry", job.source.entry);
        out.member(u"month", outcome.monthKey);
        out.member(u"billType", billType);
        out.member(u"user", userName);
        out.member(u"phone", phoneNumber);
        out.member(u"records", outcome.records);
        out.member(u"newRecords", outcome.newRecords);
        // The totals are written as qint64 whatever their type in the report's output.
        out.member(u"totalKB", qint64(job.output.lngTotalKB));
        out.member(u"chargedKB", qint64(job.output.lngChargedKB));
        out.member(u"planType", job.planType);
        if (bill)
            writeBillMembers(out, bill->plan, bill->input, bill->display);
        writePaceJson(out, pace);
        out.endObject();
        return ExitOk;
    }

    FieldList text;
    text.add(QStringLiteral("Month"), outcome.monthKey + QStringLiteral(" (") + billType + u')');
    text.add(QStringLiteral("Records"),
             QStringLiteral("%1 (%2 new)").arg(outcome.records).arg(outcome.newRecords));
    if (bill) {
        // With a bill, the used amount and the limit are the summary's labels, trimmed; without
        // one, the charged kilobytes are shown through kbText and no limit is given.
        text.add(QStringLiteral("Used"), bill->display.lblUsedBandWidth.trimmed() +
                                             QStringLiteral(" of ") +
                                             bill->display.lblBandWidthLimit.trimmed());
        text.add(QStringLiteral("Percent"), bill->display.txtPercentage);
    } else {
        text.add(QStringLiteral("Used"),
                 kbText(job.output.lngChargedKB) + QStringLiteral(" (no plan chosen: no limit)"));
    }
    io.print(text.toString());
    if (bill)
        io.print(paceText(pace));
    return ExitOk;
}

} // namespace bw::cli

/*
 * Runs the automatic check in a child process and turns the child's output back into a
 * CheckOutcome. In the parent, ProcessBackgroundCheck starts the program with its arguments,
 * discards its standard error, arms a kill timer, and on exit reads standard output through
 * outcomeFromJson, emitting finished once per run. In the child, runBackgroundCheckProcess reads
 * command-line overrides into a PortalBackgroundCheck, starts it, writes its outcome as one line
 * through outcomeToJson and leaves the event loop. m_process doubles as the busy flag: it is set
 * for the whole run and cleared before each finished emission.
 */
#include "processbackgroundcheck.h"

#include "portalbackgroundcheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace bw {

// Every field is written whatever ok is, so the reader finds each key; Compact keeps the object on
// a single line.
QByteArray outcomeToJson(const CheckOutcome &o)
{
    QJsonObject json;
    json.insert(QStringLiteral("ok"), o.ok);
    json.insert(QStringLiteral("error"), o.error);
    json.insert(QStringLiteral("rows"), o.rows);
    json.insert(QStringLiteral("monthKey"), o.monthKey);
    json.insert(QStringLiteral("cacheEntry"), o.cacheEntry);
    json.insert(QStringLiteral("records"), o.records);
    json.insert(QStringLiteral("newRecords"), o.newRecords);
    json.insert(QStringLiteral("needsPerson"), o.needsPerson);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

CheckOutcome outcomeFromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    CheckOutcome o;
    // Anything that is not an object with an "ok" key, such as empty output from a killed child,
    // yields a default outcome plus the error; any other missing key reads as empty text, 0 or
    // false.
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("ok"))) {
        if (error)
            *error = QStringLiteral("The background check gave no result.");
        return o;
    }
    const QJsonObject obj = doc.object();
    o.ok = obj.value(QStringLiteral("ok")).toBool();
    o.error = obj.value(QStringLiteral("error")).toString();
    o.rows = obj.value(QStringLiteral("rows")).toString();
    o.monthKey = obj.value(QStringLiteral("monthKey")).toString();
    o.cacheEntry = obj.value(QStringLiteral("cacheEntry")).toString();
    o.records = obj.value(QStringLiteral("records")).toInt();
    o.newRecords = obj.value(QStringLiteral("newRecords")).toInt();
    // needsPerson counts only on a failure, as in PortalBackgroundCheck::finish.
    o.needsPerson = !o.ok && obj.value(QStringLiteral("needsPerson")).toBool();
    return o;
}

ProcessBackgroundCheck::ProcessBackgroundCheck(QString program, QStringList arguments,
                                               std::function<bool()> userCheckRunning,
                                               QObject *parent)
    : BackgroundCheck(parent)
    , m_program(std::move(program))
    , m_arguments(std::move(arguments))
    , m_userCheckRunning(std::move(userCheckRunning))
{
    m_kill.setSingleShot(true);
    m_kill.setInterval(kKillSeconds * 1000);
    // The kill ends the process, so onFinished reports it like any crash instead of this lambda.
    connect(&m_kill, &QTimer::timeout, this, [this] {
        if (m_process)
            m_process->kill(); // finished() follows and reports the failure
    });
}

ProcessBackgroundCheck::~ProcessBackgroundCheck()
{
    // Disconnecting first keeps onFinished from emitting finished from an object being destroyed;
    // the wait of at most 3000 ms bounds how long destruction can block.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

bool ProcessBackgroundCheck::isBusy() const
{
    // An empty userCheckRunning counts as no user check under way.
    return m_process || (m_userCheckRunning && m_userCheckRunning());
}

void ProcessBackgroundCheck::start()
{
    // One child at a time: a start while one runs is ignored.
    if (m_process)
        return;
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(m_arguments);
    // Its messages (the web engine's start-up lines) are of no use to the user.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, &ProcessBackgroundCheck::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // Only FailedToStart ends the run here; other errors are left to onFinished.
        if (e == QProcess::FailedToStart)
            fail(QStringLiteral("The background check could not be started: %1")
                     .arg(m_process->errorString()));
    });
    // The kill timer is armed before the launch, so fail() has a running timer to stop even if the
    // start fails straight away.
    m_kill.start();
    m_process->start();
}

void ProcessBackgroundCheck::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // Returns when fail() already ended this run and cleared m_process.
    if (!m_process)
        return;
    const QByteArray out = m_process->readAllStandardOutput();
    QString error;
    CheckOutcome o = outcomeFromJson(out, &error);
    // A parse error outweighs the exit code: a crash, the kill timer's included, reads "ended
    // unexpectedly", and a normal exit with no JSON reads, say, "The background check gave no
    // result. (exit status 1)". A readable object is taken as it stands, whatever the exit code.
    if (!error.isEmpty()) {
        o.ok = false;
        o.error = status == QProcess::CrashExit
                      ? QStringLiteral("The background check ended unexpectedly.")
                      : error + QStringLiteral(" (exit status %1)").arg(exitCode);
    }
    m_kill.stop();
    // deleteLater, because this runs inside the process's own finished signal.
    m_process->deleteLater();
    m_process = nullptr;
    Q_EMIT finished(o);
}

void ProcessBackgroundCheck::fail(const QString &error)
{
    if (!m_process)
        return;
    m_kill.stop();
    m_process->deleteLater();
    m_process = nullptr;
    // Only the error is set; the other fields keep CheckOutcome's defaults.
    CheckOutcome o;
    o.error = error;
    Q_EMIT finished(o);
}

namespace {

// The options "bandwatch-cli check" passes on; anything it does not know is left alone.
void readOverrides(PortalBackgroundCheck &check)
{
    const QStringList args = QCoreApplication::arguments();
    CheckOverrides overrides;
    // Index 0 is the program itself; an option that needs a value but comes last is ignored.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        // "--billed 1" gives billedIndex 0, and text that is no number reads as 0 and so gives -1;
        // "--timeout 0" or "--timeout abc" is raised to a 1-second limit by qMax.
        if (arg == QLatin1String("--site") && hasValue)
            overrides.host = args.at(++i);
        else if (arg == QLatin1String("--user") && hasValue)
            overrides.userName = args.at(++i);
        else if (arg == QLatin1String("--phone") && hasValue)
            overrides.phone = args.at(++i);
        else if (arg == QLatin1String("--billed") && hasValue)
            overrides.billedIndex = args.at(++i).toInt() - 1;
        else if (arg == QLatin1String("--timeout") && hasValue)
            check.setTimeoutSeconds(qMax(1, args.at(++i).toInt()));
        else if (arg == QLatin1String("--password-stdin")) {
            // One line; the caller writes it and closes the pipe, so this never waits long.
            QFile in;
            QString line;
            if (in.open(stdin, QIODevice::ReadOnly))
                line = QString::fromUtf8(in.readLine()).remove(u'\n').remove(u'\r');
            // Set even when nothing was read: an empty password is still an override, so start()
            // skips the remember rule and the keyring, and walk() then fails with "Automatic
            // checks need a remembered password."
            overrides.password = line;
        }
    }
    check.setOverrides(overrides);
}

} // namespace

int runBackgroundCheckProcess()
{
    // The check lives on this stack frame; rc stays 1 if the loop ends without any outcome.
    PortalBackgroundCheck check;
    readOverrides(check);
    int rc = 1;
    // The outcome is printed as one line and flushed before the loop exits, since the parent reads
    // standard output only in onFinished, after the process ends.
    QObject::connect(&check, &BackgroundCheck::finished, &check, [&rc](const CheckOutcome &o) {
        const QByteArray json = outcomeToJson(o);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        rc = o.ok ? 0 : 1;
        QCoreApplication::exit(rc);
    });
    // start() comes before exec(), and its early failures arrive through zero-time timers, so
    // finished and the exit() in the lambda reach a running loop.
    check.start();
    QCoreApplication::exec();
    return rc;
}

} // namespace bw

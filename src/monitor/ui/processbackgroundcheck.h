#pragma once

#include "backgroundcheck.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace bw {

// The automatic check in a process of its own ("bandwatch --background-check"), so that the web
// engine is loaded only while a check runs: an idle Bandwatch in the tray holds no browser
// processes. The child runs PortalBackgroundCheck and writes its outcome as one JSON object.
class ProcessBackgroundCheck final : public BackgroundCheck
{
    Q_OBJECT

public:
    // A backstop above the child's own time limit.
    static constexpr int kKillSeconds = 240;

    ProcessBackgroundCheck(QString program, QStringList arguments,
                           std::function<bool()> userCheckRunning = {}, QObject *parent = nullptr);
    ~ProcessBackgroundCheck() override;

    void start() override;
    bool isBusy() const override;

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void fail(const QString &error);

    QString m_program;
    QStringList m_arguments;
    std::function<bool()> m_userCheckRunning;
    QProcess *m_process = nullptr;
    QTimer m_kill;
};

// The child's side: runs one check with the stored login, writes the outcome to standard
// output and returns the exit status (0 when the check succeeded). Needs a QApplication.
int runBackgroundCheckProcess();

// The outcome as the child writes it and the parent reads it.
QByteArray outcomeToJson(const CheckOutcome &outcome);
CheckOutcome outcomeFromJson(const QByteArray &json, QString *error);

} // namespace bw

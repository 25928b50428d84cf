#pragma once

#include "usagestatus.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace bw {

// The icon's picture: the whole percent on a square of the level's colour (a dash when unknown);
// with needsPerson, a red "!" badge in its top right corner.
QIcon usageIcon(TrayLevel level, std::optional<int> percent, bool needsPerson = false);
QColor badgeColour();
QColor levelColour(TrayLevel level);

// The tray icon with its tooltip and menu. Knows nothing of the checks: it shows what it is
// given and reports the user's choices as signals.
class TrayIcon final : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    void setStatus(const UsageStatus &status, int firstThreshold, const QString &scheduleLine);
    void setChecking(bool checking);
    void setPaused(bool paused, bool automaticChecksOn);
    void setVisible(bool visible);
    bool isVisible() const;

    QSystemTrayIcon &systemTrayIcon() { return *m_tray; }
    QMenu &menu() { return *m_menu; }

Q_SIGNALS:
    void checkNowRequested();
    void showReportRequested();
    void openRequested();
    void pauseToggled(bool paused);
    void settingsRequested();
    void quitRequested();

private:
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_checkNow = nullptr;
    QAction *m_showReport = nullptr;
    QAction *m_pause = nullptr;
};

} // namespace bw

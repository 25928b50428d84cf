/*
 * Draws the tray's usage icon and runs the tray entry with its context menu. levelColour and
 * usageIcon turn a level, an optional percent and a needs-a-person flag into pixmaps drawn one per
 * common tray size. TrayIcon owns a QSystemTrayIcon and a parentless QMenu, turns menu picks and
 * clicks into its own signals, and takes state back through setStatus, setChecking and setPaused.
 * It decides nothing itself: it shows only the state it is given.
 */
#include "trayicon.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace bw {

QColor levelColour(TrayLevel level)
{
    // Unknown, and any value outside the listed cases, falls through to the grey at the end.
    switch (level) {
    case TrayLevel::Green:
        return QColor(0x2e, 0x9d, 0x4a);
    case TrayLevel::Amber:
        return QColor(0xe8, 0x9a, 0x10);
    case TrayLevel::Red:
        return QColor(0xd3, 0x2f, 0x2f);
    case TrayLevel::Unknown:
        break;
    }
    return QColor(0x80, 0x80, 0x80);
}

QColor badgeColour()
{
    return QColor(0xd3, 0x2f, 0x2f);
}

namespace {

// A round badge with a "!" over the square's top right corner, ringed in white so that it stands
// apart from the square and from a dark or light panel alike.
void drawBadge(QPainter &p, int size)
{
    // The badge spans 58% of the icon's side at its top right: at 32 px, d is 18.56, the circle
    // starts at x 13.44, the ring is 2 px wide and the "!" is 14 px high.
    const qreal d = size * 0.58;
    const QRectF circle(size - d, 0, d, d);
    p.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
    p.setBrush(badgeColour());
    p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    QFont font;
    font.setBold(true);
    font.setPixelSize(int(d * 0.8));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(circle, Qt::AlignCenter, QStringLiteral("!"));
}

} // namespace

QIcon usageIcon(TrayLevel level, std::optional<int> percent, bool needsPerson)
{
    QIcon icon;
    // Drawn per size: a scaled-down 64 px picture would blur the digits.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(levelColour(level));
        const qreal radius = size / 5.0;
        p.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);

        // The percent is capped at 999 so that three digits is the widest text: 1234 shows as 999.
        // Without a percent, or at the Unknown level, a dash is shown instead.
        const QString text = level == TrayLevel::Unknown || !percent
                                 ? QStringLiteral("–")
                                 : QString::number(std::min(*percent, 999));
        QFont font;
        font.setBold(true);
        // Three digits need a narrower face than two.
        font.setPixelSize(int(size * (text.size() >= 3 ? 0.42 : 0.58)));
        if (text.size() >= 3)
            font.setStretch(QFont::Condensed);
        p.setFont(font);
        p.setPen(Qt::white);
        // The badge is drawn after the text, so it sits on top of it.
        if (needsPerson) {
            // The text moves to the bottom left, out of the badge's way.
            p.drawText(QRectF(0, size * 0.3, size * 0.7, size * 0.7), Qt::AlignCenter, text);
            drawBadge(p, size);
        } else {
            p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent)
    , m_tray(new QSystemTrayIcon(this))
    , m_menu(new QMenu)
{
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_checkNow =
        m_menu->addAction(QStringLiteral("&Check now"), this, &TrayIcon::checkNowRequested);
    m_showReport =
        m_menu->addAction(QStringLiteral("Show &report"), this, &TrayIcon::showReportRequested);
    m_menu->addAction(QStringLiteral("&Open Bandwatch"), this, &TrayIcon::openRequested);
    m_menu->addSeparator();
    m_pause = m_menu->addAction(QStringLiteral("&Pause automatic checks"));
    m_pause->setCheckable(true);
    connect(m_pause, &QAction::toggled, this, &TrayIcon::pauseToggled);
    m_menu->addAction(QStringLiteral("&Settings…"), this, &TrayIcon::settingsRequested);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("&Quit"), this, &TrayIcon::quitRequested);
    m_tray->setContextMenu(m_menu);
    // Until setStatus is first called, the icon shows the dash on the Unknown colour.
    m_tray->setIcon(usageIcon(TrayLevel::Unknown, std::nullopt));
    m_tray->setToolTip(QStringLiteral("Bandwatch"));

    // A plain click opens the window, as most trays expect.
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only Trigger and DoubleClick open the window; a context click is left to the
                // tray's menu.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    Q_EMIT openRequested();
            });
}

// The menu has no QObject parent, so it is not deleted with this object's children and must be
// deleted here.
TrayIcon::~TrayIcon()
{
    delete m_menu;
}

void TrayIcon::setStatus(const UsageStatus &status, int firstThreshold, const QString &scheduleLine)
{
    // trayLevel and wholePercent choose the colour and digits; this method only assembles the icon
    // and tooltip, and enables Show report only for a known status.
    const TrayLevel level = trayLevel(status, firstThreshold);
    std::optional<int> percent;
    if (status.percent)
        percent = wholePercent(*status.percent);
    m_tray->setIcon(usageIcon(level, percent, status.needsPerson));
    m_tray->setToolTip(tooltipText(status, scheduleLine));
    m_showReport->setEnabled(status.known);
}

void TrayIcon::setChecking(bool checking)
{
    // While a check runs, Check now is greyed and relabelled, so a second request cannot come from
    // the menu.
    m_checkNow->setEnabled(!checking);
    m_checkNow->setText(checking ? QStringLiteral("Checking…") : QStringLiteral("&Check now"));
}

void TrayIcon::setPaused(bool paused, bool automaticChecksOn)
{
    // The blocker stops setChecked from emitting pauseToggled, so matching the menu to the owner's
    // state does not echo back as a user toggle.
    const QSignalBlocker quiet(m_pause);
    m_pause->setChecked(paused);
    m_pause->setEnabled(automaticChecksOn);
}

void TrayIcon::setVisible(bool visible)
{
    m_tray->setVisible(visible);
}

bool TrayIcon::isVisible() const
{
    return m_tray->isVisible();
}

} // namespace bw

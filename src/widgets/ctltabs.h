#pragma once

#include "tabgeometry.h"

#include <QCursor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace bw {

class PropertyBag;

// A self-drawn tab strip: a row (or column) of tabs beside a page area. Each tab names a frame
// placed on the strip; the selected tab's frame is shown and raised, the other frames hidden.
//
// Frames: Qt has no lookup of a container's children by control kind, so the host registers the
// widgets that act as frames with addFrame() (by default under their object name). They become
// children of the strip; the host positions them (pageRect() gives the page area), or turns on
// setFitFramesToPage() to have them fill it.
//
// Properties keep their names as getters, with set... setters. Every write stores the value,
// redraws, and reports the saved-form name of the property through PropertyChanged so that the
// host knows its layout needs saving. Colours are 32-bit colour numbers (see olecolor.h);
// system colours follow the desktop theme.
class ctlTabs final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int TabsWidth READ TabsWidth WRITE setTabsWidth)
    Q_PROPERTY(int TabsHeight READ TabsHeight WRITE setTabsHeight)
    Q_PROPERTY(int Tabs READ Tabs WRITE setTabs)
    Q_PROPERTY(int SelectedTab READ SelectedTab WRITE setSelectedTab)
    Q_PROPERTY(int Style READ Style WRITE setStyle)
    Q_PROPERTY(int CaptionAlignment READ CaptionAlignment WRITE setCaptionAlignment)
    Q_PROPERTY(bool UseFocusRect READ UseFocusRect WRITE setUseFocusRect)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString TabFrame READ TabFrame WRITE setTabFrame)
    Q_PROPERTY(QFont TabFont READ TabFont WRITE setTabFont)
    Q_PROPERTY(QFont TabFontActive READ TabFontActive WRITE setTabFontActive)
    Q_PROPERTY(quint32 TabColor READ TabColor WRITE setTabColor)
    Q_PROPERTY(quint32 TabColorActive READ TabColorActive WRITE setTabColorActive)
    Q_PROPERTY(quint32 TextColor READ TextColor WRITE setTextColor)
    Q_PROPERTY(quint32 TextColorActive READ TextColorActive WRITE setTextColorActive)
    Q_PROPERTY(bool ShowFrameBorder READ ShowFrameBorder WRITE setShowFrameBorder)

public:
    explicit ctlTabs(QWidget *parent = nullptr);
    ~ctlTabs() override;

    int TabsWidth() const { return m_tabsWidth; }
    void setTabsWidth(int pixels);
    int TabsHeight() const { return m_tabsHeight; }
    void setTabsHeight(int pixels);

    // Number of tabs; values below 1 are ignored. Cutting the count below the selection moves
    // the selection to the last tab and raises TabClick.
    int Tabs() const { return m_tabs; }
    void setTabs(int count);

    // 1..Tabs. Writes are clamped into that range and always raise TabClick(old, new), also
    // when the value stays.
    int SelectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab);

    // 0..7, other values ignored (see TabGeometry for the placements).
    int Style() const { return m_style; }
    void setStyle(int style);
    // 0..8, other values ignored: 0 1 2 top left/centre/right, 3 4 5 middle, 6 7 8 bottom.
    int CaptionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(int alignment);
    bool UseFocusRect() const { return m_useFocusRect; }
    void setUseFocusRect(bool on);

    // Caption and frame name of the selected tab: to set tab 3's caption, select tab 3 first.
    QString Caption() const;
    void setCaption(const QString &caption);
    QString TabFrame() const;
    void setTabFrame(const QString &frameName);

    // The same for any tab by number (1..Tabs), without changing the selection.
    QString tabCaption(int tab) const;
    void setTabCaption(int tab, const QString &caption);
    QString tabFrameName(int tab) const;
    void setTabFrameName(int tab, const QString &frameName);

    QFont TabFont() const { return m_tabFont; }
    void setTabFont(const QFont &font);
    QFont TabFontActive() const { return m_tabFontActive; }
    void setTabFontActive(const QFont &font);

    quint32 TabColor() const { return m_tabColor; }
    void setTabColor(quint32 color);
    quint32 TabColorActive() const { return m_tabColorActive; }
    void setTabColorActive(quint32 color);
    quint32 TextColor() const { return m_textColor; }
    void setTextColor(quint32 color);
    quint32 TextColorActive() const { return m_textColorActive; }
    void setTextColorActive(quint32 color);

    // Whether registered frames that are QFrames get a single-line border once the strip is
    // shown. Stored and marked only; it takes effect at the next show.
    bool ShowFrameBorder() const { return m_showFrameBorder; }
    void setShowFrameBorder(bool on);

    // Always 1 (pixels).
    int ScaleMode() const { return 1; }
    // The native surface the strip draws on (0 while it has none).
    quintptr hDC() const { return quintptr(effectiveWinId()); }

    // Frames. addFrame makes the widget a child of the strip (keeping its geometry) and names it
    // frameName, or its object name when frameName is empty. Registering the same widget again
    // renames it. A destroyed frame drops out by itself.
    void addFrame(QWidget *frame, const QString &frameName = QString());
    void removeFrame(QWidget *frame);
    QWidget *frame(const QString &frameName) const;
    QList<QWidget *> frames() const;

    // When on, every registered frame is kept at pageRect() shrunk by frameMargin() pixels.
    bool fitFramesToPage() const { return m_fitFramesToPage; }
    void setFitFramesToPage(bool on, int margin = 4);
    int frameMargin() const { return m_frameMargin; }

    // The page area of the current size and style, in the strip's coordinates (the pixels inside
    // its raised edge).
    QRect pageRect() const;
    // The layout of the tabs for the current size and properties.
    TabGeometry geometryNow() const;

    // The pointer shown over a tab (a pointing hand unless the host sets one).
    QCursor tabCursor() const { return m_tabCursor; }
    void setTabCursor(const QCursor &cursor);

    // Saved-form properties: names are kept in upper case and read without regard to case.
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void TabClick(int OldTab, int NewTab);
    // The saved-form name of a property just written ("TABWIDE", "TABCAPTION3", ...).
    void PropertyChanged(const QString &savedName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Frame
    {
        QPointer<QWidget> widget;
        QString name;
    };

    void mark(const QString &savedName);
    void redraw();
    void raiseTabClick(int oldTab, int newTab);
    // Shows the frame named by the selected tab (raised), hides every other registered frame.
    void showSelectedFrame();
    void applyFrameBorders();
    void fitFrames();
    void pruneFrames();

    int m_tabsWidth = 70;
    int m_tabsHeight = 20;
    int m_tabs = 2;
    int m_selectedTab = 1;
    int m_style = 0;
    int m_captionAlignment = 4;
    bool m_useFocusRect = false;
    bool m_showFrameBorder = false;
    // Index 0 unused so that tab numbers index directly.
    QStringList m_captions;
    QStringList m_frameNames;
    QFont m_tabFont;
    QFont m_tabFontActive;
    quint32 m_tabColor;
    quint32 m_tabColorActive;
    quint32 m_textColor;
    quint32 m_textColorActive;
    bool mblnHasFocus = false;
    QList<Frame> m_frames;
    bool m_fitFramesToPage = false;
    int m_frameMargin = 4;
    QCursor m_tabCursor{Qt::PointingHandCursor};
    // Depth of TabClick deliveries in progress; see raiseTabClick.
    int m_tabClickDepth = 0;
};

} // namespace bw

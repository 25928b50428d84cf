/*
 * Draws a tab strip itself and switches registered child frames so that only the selected tab's
 * frame is shown. Each property setter stores its value, reports the saved-form name through
 * mark(), and then, as that property needs, refits frames, shows the selected frame and schedules
 * a repaint. The tab layout is not stored: geometryNow() builds a TabGeometry from the current
 * size and properties each time it is asked, for painting, hit testing and the page area.
 * Selection changes from setters, mouse and keys all pass through setSelectedTab, which clamps the
 * value and raises TabClick through raiseTabClick. ReadProperties and WriteProperties use the same
 * saved-form names that the setters report.
 */
#include "ctltabs.h"

#include "olecolor.h"
#include "propertybag.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace bw {

namespace {

// Tab numbers are 16-bit.
constexpr int kMaxTabs = 32767;

// Saved-form name of a tab's caption, also reported through PropertyChanged: tab 3 gives
// "TABCAPTION3".
QString captionKey(int tab)
{
    return QStringLiteral("TABCAPTION") + QString::number(tab);
}

// Saved-form name of a tab's frame name: tab 3 gives "TABFRAME3".
QString frameKey(int tab)
{
    return QStringLiteral("TABFRAME") + QString::number(tab);
}

// A one-pixel raised edge inside r on the given sides: light on the left and top, shadow on the
// right and bottom.
void drawRaisedInnerEdge(QPainter &p, const TabRect &r, unsigned sides, const QPalette &pal)
{
    // An empty or inverted rectangle draws nothing.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QColor light = colorFromNumber(systemColor(kSysButtonHighlight), pal);
    const QColor shadow = colorFromNumber(systemColor(kSysButtonShadow), pal);
    const int x0 = r.left;
    const int y0 = r.top;
    // x1 and y1 are the last pixel column and row, so the right and bottom lines lie inside r,
    // like the left and top ones.
    const int x1 = r.right - 1;
    const int y1 = r.bottom - 1;
    if (sides & TabSideLeft)
        p.fillRect(QRect(x0, y0, 1, r.height()), light);
    if (sides & TabSideTop)
        p.fillRect(QRect(x0, y0, r.width(), 1), light);
    if (sides & TabSideRight)
        p.fillRect(QRect(x1, y0, 1, r.height()), shadow);
    if (sides & TabSideBottom)
        p.fillRect(QRect(x0, y1, r.width(), 1), shadow);
}

// Flips the weight, so a normal font becomes bold and a bold one normal; the default active-tab
// font is the widget font with its weight flipped.
QFont boldTurned(QFont font)
{
    font.setBold(!font.bold());
    return font;
}

} // namespace

ctlTabs::ctlTabs(QWidget *parent)
    : QWidget(parent)
    , m_tabFont(font())
    , m_tabFontActive(boldTurned(font()))
    , m_tabColor(systemColor(kSysButtonShadow))
    , m_tabColorActive(systemColor(kSysButtonFace))
    , m_textColor(systemColor(kSysButtonHighlight))
    , m_textColorActive(systemColor(kSysButtonText))
{
    // Index 0 is a placeholder so that tab numbers index the lists directly; the two real entries
    // match the default of two tabs.
    m_captions = {QString(), QStringLiteral("Tab 1"), QStringLiteral("Tab 2")};
    m_frameNames = {QString(), QString(), QString()};
    // Tab and click focus both reach the widget, so the arrow keys in keyPressEvent work.
    setFocusPolicy(Qt::StrongFocus);
    // Move events also arrive with no button held, so mouseMoveEvent can switch the cursor over
    // tabs.
    setMouseTracking(true);
    // paintEvent fills the whole widget first, so Qt need not erase the background before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ctlTabs::~ctlTabs() = default;

void ctlTabs::mark(const QString &savedName)
{
    Q_EMIT PropertyChanged(savedName);
}

void ctlTabs::redraw()
{
    update();
}

void ctlTabs::raiseTabClick(int oldTab, int newTab)
{
    // A TabClick handler that writes the selection it was just told about would otherwise raise
    // TabClick again without end; a nested write that keeps the value is not raised again.
    if (m_tabClickDepth > 0 && oldTab == newTab)
        return;
    // Example: setSelectedTab(2) from tab 1 raises TabClick(1, 2) at depth 1; if the handler calls
    // setSelectedTab(2), old and new are both 2 and nothing is raised. At depth 0 an unchanged
    // value is still raised.
    ++m_tabClickDepth;
    Q_EMIT TabClick(oldTab, newTab);
    --m_tabClickDepth;
}

void ctlTabs::setTabsWidth(int pixels)
{
    // No range check; the value goes straight into TabGeometry.
    m_tabsWidth = pixels;
    mark(QStringLiteral("TABWIDE"));
    // The page area depends on the tab size, so fitted frames must follow it.
    fitFrames();
    redraw();
}

void ctlTabs::setTabsHeight(int pixels)
{
    m_tabsHeight = pixels;
    mark(QStringLiteral("TABHIGH"));
    fitFrames();
    redraw();
}

void ctlTabs::setTabs(int count)
{
    if (count < 1)
        return;
    // Counts above kMaxTabs are cut to kMaxTabs rather than refused.
    count = qMin(count, kMaxTabs);
    const int oldSelected = m_selectedTab;
    m_tabs = count;
    // The +1 keeps the placeholder at index 0. Growing appends empty captions and frame names;
    // shrinking drops those of the removed tabs.
    m_captions.resize(count + 1);
    m_frameNames.resize(count + 1);
    // Example: with 5 tabs and tab 4 selected, setTabs(3) moves the selection to 3, marks
    // TABSELECTED and raises TabClick(4, 3) after the repaint is scheduled.
    if (m_selectedTab > count)
        m_selectedTab = count;
    mark(QStringLiteral("TABCOUNT"));
    showSelectedFrame();
    redraw();
    if (m_selectedTab != oldSelected) {
        mark(QStringLiteral("TABSELECTED"));
        raiseTabClick(oldSelected, m_selectedTab);
    }
}

void ctlTabs::setSelectedTab(int tab)
{
    const int oldSelected = m_selectedTab;
    // Example: with 3 tabs, 0 becomes 1 and 9 becomes 3; the mark and TabClick that follow happen
    // even when the value stays the same.
    m_selectedTab = qBound(1, tab, m_tabs);
    mark(QStringLiteral("TABSELECTED"));
    showSelectedFrame();
    redraw();
    // Raised last, so a handler already sees the new frame shown.
    raiseTabClick(oldSelected, m_selectedTab);
}

void ctlTabs::setStyle(int style)
{
    // Out-of-range styles are ignored, not clamped.
    if (style < 0 || style >= TabGeometry::kStyleCount)
        return;
    m_style = style;
    mark(QStringLiteral("TABSTYLE"));
    // The style moves the page area, so fitted frames are refitted; a caption alignment change
    // does not move it and only repaints.
    fitFrames();
    redraw();
}

void ctlTabs::setCaptionAlignment(int alignment)
{
    if (alignment < 0 || alignment >= TabGeometry::kAlignmentCount)
        return;
    m_captionAlignment = alignment;
    mark(QStringLiteral("CAPTIONSTYLE"));
    redraw();
}

void ctlTabs::setUseFocusRect(bool on)
{
    m_useFocusRect = on;
    mark(QStringLiteral("FOCUSRECT"));
    redraw();
}

QString ctlTabs::Caption() const
{
    // m_selectedTab stays within 1..m_tabs through every setter and ReadProperties, so this never
    // takes the empty-string branch.
    return tabCaption(m_selectedTab);
}

void ctlTabs::setCaption(const QString &caption)
{
    setTabCaption(m_selectedTab, caption);
}

QString ctlTabs::TabFrame() const
{
    return tabFrameName(m_selectedTab);
}

void ctlTabs::setTabFrame(const QString &frameName)
{
    setTabFrameName(m_selectedTab, frameName);
}

QString ctlTabs::tabCaption(int tab) const
{
    // A tab number outside 1..Tabs gives an empty string rather than indexing past the list.
    return tab >= 1 && tab <= m_tabs ? m_captions[tab] : QString();
}

void ctlTabs::setTabCaption(int tab, const QString &caption)
{
    if (tab < 1 || tab > m_tabs)
        return;
    m_captions[tab] = caption;
    mark(captionKey(tab));
    redraw();
}

QString ctlTabs::tabFrameName(int tab) const
{
    return tab >= 1 && tab <= m_tabs ? m_frameNames[tab] : QString();
}

void ctlTabs::setTabFrameName(int tab, const QString &frameName)
{
    if (tab < 1 || tab > m_tabs)
        return;
    m_frameNames[tab] = frameName;
    mark(frameKey(tab));
    // The renamed tab may be the selected one, so the shown frame is chosen again.
    showSelectedFrame();
    redraw();
}

void ctlTabs::setTabFont(const QFont &font)
{
    m_tabFont = font;
    mark(QStringLiteral("TABFONT"));
    redraw();
}

void ctlTabs::setTabFontActive(const QFont &font)
{
    m_tabFontActive = font;
    mark(QStringLiteral("TABFONTACTIVE"));
    redraw();
}

void ctlTabs::setTabColor(quint32 color)
{
    m_tabColor = color;
    mark(QStringLiteral("TABCOLOR"));
    redraw();
}

void ctlTabs::setTabColorActive(quint32 color)
{
    m_tabColorActive = color;
    mark(QStringLiteral("TABCOLORACTIVE"));
    redraw();
}

void ctlTabs::setTextColor(quint32 color)
{
    m_textColor = color;
    mark(QStringLiteral("TEXTCOLOR"));
    redraw();
}

void ctlTabs::setTextColorActive(quint32 color)
{
    m_textColorActive = color;
    mark(QStringLiteral("TEXTCOLORACTIVE"));
    redraw();
}

void ctlTabs::setShowFrameBorder(bool on)
{
    m_showFrameBorder = on;
    mark(QStringLiteral("ShowFrameBorder"));
}

// --- frames ---------------------------------------------------------------------------------

void ctlTabs::addFrame(QWidget *frame, const QString &frameName)
{
    // A null widget, or the strip itself, is ignored.
    if (!frame || frame == this)
        return;
    // Drops entries whose widget has been destroyed before the list is searched.
    pruneFrames();
    const QString name = frameName.isEmpty() ? frame->objectName() : frameName;
    // The geometry is read before setParent and set again after it, so the frame keeps the same
    // coordinates, now relative to the strip.
    if (frame->parentWidget() != this) {
        const QRect geometry = frame->geometry();
        frame->setParent(this);
        frame->setGeometry(geometry);
    }
    bool known = false;
    // A widget already registered is only renamed, and no second entry is added.
    for (Frame &f : m_frames) {
        if (f.widget == frame) {
            f.name = name;
            known = true;
        }
    }
    if (!known)
        m_frames.append({frame, name});
    // While hidden, borders wait for showEvent.
    if (isVisible())
        applyFrameBorders();
    fitFrames();
    // A newly added frame stays visible only if its name is the selected tab's frame name.
    showSelectedFrame();
}

void ctlTabs::removeFrame(QWidget *frame)
{
    // Destroyed entries are dropped in the same pass; the removed widget stays a child of the
    // strip with its current visibility.
    m_frames.removeIf([frame](const Frame &f) { return f.widget.isNull() || f.widget == frame; });
}

QWidget *ctlTabs::frame(const QString &frameName) const
{
    for (const Frame &f : m_frames) {
        // Returns the first live frame with that name.
        if (f.widget && f.name == frameName)
            return f.widget;
    }
    return nullptr;
}

QList<QWidget *> ctlTabs::frames() const
{
    QList<QWidget *> out;
    for (const Frame &f : m_frames) {
        // Entries whose widget has been destroyed are left out.
        if (f.widget)
            out.append(f.widget);
    }
    return out;
}

void ctlTabs::pruneFrames()
{
    m_frames.removeIf([](const Frame &f) { return f.widget.isNull(); });
}

void ctlTabs::showSelectedFrame()
{
    pruneFrames();
    const QString wanted = TabFrame();
    const auto matches = [&wanted](const Frame &f) {
        // An empty frame name matches nothing, so when the selected tab names no frame every
        // registered frame is hidden. Several frames with the same name are all shown.
        return !wanted.isEmpty() && f.name == wanted;
    };
    // Hide first, then show, so that the page never holds two pages at once.
    for (const Frame &f : m_frames) {
        if (!matches(f))
            f.widget->setVisible(false);
    }
    for (const Frame &f : m_frames) {
        if (matches(f)) {
            f.widget->setVisible(true);
            // Puts the shown frame above its sibling widgets on the strip.
            f.widget->raise();
        }
    }
}

void ctlTabs::applyFrameBorders()
{
    for (const Frame &f : m_frames) {
        // Only registered widgets that are QFrames are touched; others keep their look.
        if (auto *qframe = qobject_cast<QFrame *>(f.widget.data())) {
            if (m_showFrameBorder) {
                qframe->setFrameShape(QFrame::Box);
                qframe->setFrameShadow(QFrame::Plain);
                qframe->setLineWidth(1);
            } else {
                qframe->setFrameShape(QFrame::NoFrame);
            }
        }
    }
}

void ctlTabs::setFitFramesToPage(bool on, int margin)
{
    m_fitFramesToPage = on;
    // A negative margin is treated as 0. Turning fitting off leaves the frames where they are.
    m_frameMargin = qMax(0, margin);
    fitFrames();
}

void ctlTabs::fitFrames()
{
    if (!m_fitFramesToPage)
        return;
    // Example: a page rect at (1, 21) sized 238 by 138 with margin 4 gives frames at (5, 25) sized
    // 230 by 130.
    const QRect target =
        pageRect().adjusted(m_frameMargin, m_frameMargin, -m_frameMargin, -m_frameMargin);
    for (const Frame &f : m_frames) {
        if (f.widget)
            f.widget->setGeometry(target);
    }
}

QRect ctlTabs::pageRect() const
{
    // shrunk(1) leaves out the one-pixel raised edge that paintEvent draws around the page.
    return geometryNow().pageRect().shrunk(1).toQRect();
}

TabGeometry ctlTabs::geometryNow() const
{
    return TabGeometry(m_tabsWidth, m_tabsHeight, m_tabs, m_style, size());
}

void ctlTabs::setTabCursor(const QCursor &cursor)
{
    m_tabCursor = cursor;
}

// --- saved form -----------------------------------------------------------------------------

void ctlTabs::ReadProperties(const PropertyBag &bag)
{
    // A missing or non-numeric value gives the fallback.
    const auto readInt = [&bag](const char *key, int fallback) {
        bool ok = false;
        const int v = bag.readProperty(QLatin1String(key), fallback).toInt(&ok);
        return ok ? v : fallback;
    };
    const auto readColor = [&bag](const char *key, quint32 fallback) {
        bool ok = false;
        const quint32 v = bag.readProperty(QLatin1String(key), fallback).toUInt(&ok);
        return ok ? v : fallback;
    };
    // An empty or unparsable font string gives the fallback font.
    const auto readFont = [&bag](const char *key, const QFont &fallback) {
        const QString text = bag.readProperty(QLatin1String(key)).toString();
        QFont f = fallback;
        if (text.isEmpty() || !f.fromString(text))
            return fallback;
        return f;
    };

    // Fields are assigned directly, so reading raises neither PropertyChanged nor TabClick.
    m_tabsWidth = readInt("TABWIDE", 70);
    m_tabsHeight = readInt("TABHIGH", 20);
    // A stored value the setters would refuse falls back to the default.
    const int tabs = readInt("TABCOUNT", 2);
    m_tabs = tabs >= 1 && tabs <= kMaxTabs ? tabs : 2;
    // The stored selection is clamped into the tab count just read.
    m_selectedTab = qBound(1, readInt("TABSELECTED", 1), m_tabs);
    const int style = readInt("TABSTYLE", 0);
    m_style = style >= 0 && style < TabGeometry::kStyleCount ? style : 0;
    const int alignment = readInt("CAPTIONSTYLE", 4);
    m_captionAlignment = alignment >= 0 && alignment < TabGeometry::kAlignmentCount ? alignment : 4;
    m_useFocusRect = bag.readProperty(QStringLiteral("FOCUSRECT"), false).toBool();
    m_tabFont = readFont("TABFONT", font());
    m_tabFontActive = readFont("TABFONTACTIVE", boldTurned(font()));
    m_tabColor = readColor("TABCOLOR", systemColor(kSysButtonShadow));
    m_tabColorActive = readColor("TABCOLORACTIVE", systemColor(kSysButtonFace));
    m_textColor = readColor("TEXTCOLOR", systemColor(kSysButtonHighlight));
    m_textColorActive = readColor("TEXTCOLORACTIVE", systemColor(kSysButtonText));
    m_showFrameBorder = bag.readProperty(QStringLiteral("ShowFrameBorder"), false).toBool();
    // Both lists are rebuilt at m_tabs + 1 entries with the placeholder at index 0; tabs missing
    // from the bag get empty strings.
    m_captions = QStringList(m_tabs + 1);
    m_frameNames = QStringList(m_tabs + 1);
    for (int i = 1; i <= m_tabs; ++i) {
        m_captions[i] = bag.readProperty(captionKey(i), QString()).toString();
        m_frameNames[i] = bag.readProperty(frameKey(i), QString()).toString();
    }
    // Same follow-up steps as addFrame, so the frames match the loaded names and layout.
    if (isVisible())
        applyFrameBorders();
    fitFrames();
    showSelectedFrame();
    redraw();
}

void ctlTabs::WriteProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("TABWIDE"), m_tabsWidth);
    bag.writeProperty(QStringLiteral("TABHIGH"), m_tabsHeight);
    bag.writeProperty(QStringLiteral("TABCOUNT"), m_tabs);
    bag.writeProperty(QStringLiteral("TABSELECTED"), m_selectedTab);
    bag.writeProperty(QStringLiteral("TABSTYLE"), m_style);
    bag.writeProperty(QStringLiteral("CAPTIONSTYLE"), m_captionAlignment);
    bag.writeProperty(QStringLiteral("FOCUSRECT"), m_useFocusRect);
    bag.writeProperty(QStringLiteral("TABFONT"), m_tabFont.toString());
    bag.writeProperty(QStringLiteral("TABFONTACTIVE"), m_tabFontActive.toString());
    bag.writeProperty(QStringLiteral("TABCOLOR"), m_tabColor);
    bag.writeProperty(QStringLiteral("TABCOLORACTIVE"), m_tabColorActive);
    bag.writeProperty(QStringLiteral("TEXTCOLOR"), m_textColor);
    bag.writeProperty(QStringLiteral("TEXTCOLORACTIVE"), m_textColorActive);
    bag.writeProperty(QStringLiteral("ShowFrameBorder"), m_showFrameBorder, false);
    // One caption and one frame name per tab, under TABCAPTION1..n and TABFRAME1..n.
    for (int i = 1; i <= m_tabs; ++i) {
        bag.writeProperty(captionKey(i), m_captions[i]);
        bag.writeProperty(frameKey(i), m_frameNames[i]);
    }
}

QSize ctlTabs::sizeHint() const
{
    // Styles 4 and above are sized as a column of tabs, the others as a row. Example with 4 tabs
    // of 70 by 20: column gives (max(240, 230), max(160, 100)) = (240, 160); row gives (max(240,
    // 300), max(160, 140)) = (300, 160).
    if (m_style >= 4)
        return {qMax(240, m_tabsWidth + 160), qMax(160, m_tabs * m_tabsHeight + 20)};
    return {qMax(240, m_tabs * m_tabsWidth + 20), qMax(160, m_tabsHeight + 120)};
}

QSize ctlTabs::minimumSizeHint() const
{
    // With the same 4 tabs: column gives (90, 82), row gives (282, 40).
    if (m_style >= 4)
        return {m_tabsWidth + 20, m_tabs * m_tabsHeight + 2};
    return {m_tabs * m_tabsWidth + 2, m_tabsHeight + 20};
}

// --- drawing --------------------------------------------------------------------------------

void ctlTabs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    // Colour numbers are resolved on each paint, so system colours follow the current palette.
    const QColor tabColor = colorFromNumber(m_tabColor, pal);
    const QColor tabColorActive = colorFromNumber(m_tabColorActive, pal);
    const QColor textColor = colorFromNumber(m_textColor, pal);
    const QColor textColorActive = colorFromNumber(m_textColorActive, pal);

    // The host's background (the palette propagates from the parent).
    p.fillRect(rect(), pal.color(backgroundRole()));

    const TabGeometry g = geometryNow();
    const TabRect page = g.pageRect();
    if (page.width() > 0 && page.height() > 0) {
        // The page uses the active tab colour, so the selected tab and the page share one colour.
        p.fillRect(page.toQRect(), tabColorActive);
        drawRaisedInnerEdge(p, page, TabSideAll, pal);
    }

    for (int i = 1; i <= m_tabs; ++i) {
        const TabRect full = g.tabRect(i);
        const bool selected = i == m_selectedTab;
        // Tabs too small to draw, or lying outside the widget, are skipped along with their
        // captions.
        if (full.width() <= 2 || full.height() <= 2 || !full.toQRect().intersects(rect()))
            continue;
        if (selected) {
            p.fillRect(full.toQRect(), tabColorActive);
            drawRaisedInnerEdge(p, full, g.selectedTabEdges(), pal);
            // The focus rectangle needs both the UseFocusRect property and keyboard focus; it sits
            // 2 pixels inside the tab.
            if (m_useFocusRect && mblnHasFocus) {
                QStyleOptionFocusRect option;
                option.initFrom(this);
                option.rect = full.shrunk(2).toQRect();
                // Some styles draw focus only after keyboard navigation; the host asked for it.
                option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
                option.backgroundColor = tabColorActive;
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
            }
        } else {
            // Unselected tabs are inset by one pixel, leaving a background-coloured gap around
            // them.
            p.fillRect(full.shrunk(1).toQRect(), tabColor);
        }
        const QString &caption = m_captions[i];
        if (caption.isEmpty())
            continue;
        const QFont &font = selected ? m_tabFontActive : m_tabFont;
        const QFontMetricsF metrics(font, this);
        const QSizeF textSize(metrics.horizontalAdvance(caption), metrics.height());
        // captionPosition gives the top-left of the text for the alignment; the drawing rectangle
        // is exactly the text size, so that position alone decides where the caption lands.
        const QPointF at = TabGeometry::captionPosition(full, m_captionAlignment, textSize);
        p.setFont(font);
        p.setPen(selected ? textColorActive : textColor);
        p.drawText(QRectF(at, textSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   caption);
    }
}

void ctlTabs::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The page area follows the widget size, so fitted frames are refitted.
    fitFrames();
    redraw();
}

void ctlTabs::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are looked up from the palette at paint time, so palette and style changes only need
    // a repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        redraw();
}

void ctlTabs::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Applies the ShowFrameBorder setting, which otherwise waits for this point.
    applyFrameBorders();
}

// --- mouse, keyboard, focus -----------------------------------------------------------------

void ctlTabs::mousePressEvent(QMouseEvent *event)
{
    // hitTest returns a tab number above 0, or 0 or less off the tabs; clicking the selected tab
    // still raises TabClick with equal values.
    const int hit = geometryNow().hitTest(event->position().toPoint(), m_selectedTab);
    if (hit > 0)
        setSelectedTab(hit);
    // The press is accepted even off the tabs, so it does not reach the parent.
    event->accept();
}

void ctlTabs::mouseMoveEvent(QMouseEvent *event)
{
    // The tab cursor is shown only over a tab; elsewhere the widget's own cursor returns.
    if (geometryNow().hitTest(event->position().toPoint(), m_selectedTab) > 0)
        setCursor(m_tabCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void ctlTabs::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // At either end setSelectedTab clamps: Left on tab 1 stays on 1 but still raises
        // TabClick(1, 1).
        setSelectedTab(m_selectedTab - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        setSelectedTab(m_selectedTab + 1);
        break;
    default:
        // Other keys go to QWidget and are not accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ctlTabs::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // paintEvent reads this flag to decide on the focus rectangle.
    mblnHasFocus = true;
    // Without the focus rectangle, focus changes alter nothing drawn, so no repaint is needed.
    if (m_useFocusRect)
        redraw();
}

void ctlTabs::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Cleared so the next paint drops the focus rectangle.
    mblnHasFocus = false;
    if (m_useFocusRect)
        redraw();
}

} // namespace bw

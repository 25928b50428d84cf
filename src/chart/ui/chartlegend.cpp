/*
 * Shows the chart's legend as a bordered pane holding a scrollable inner panel. AddLegendEntry
 * stacks entries in panel coordinates, and updateLayout sizes the panel and scroll bar, sets each
 * description's width and fits the texts. Scrolling only moves the panel. The panel paints through
 * the pane's paintEntries and reports clicks through the pane's signals, while entriesImage paints
 * the same entries into an image.
 */
#include "chartlegend.h"

#include "chartcolor.h"
#include "chartmenus.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace bw {

namespace {
constexpr int kGap = 10; // between entries, and above the first
constexpr int kIndent = 5;
constexpr int kBorder = 1;
} // namespace

// The inner panel: paints the entries and passes clicks to the pane.
class ChartLegendContainer final : public QWidget
{
public:
    explicit ChartLegendContainer(ChartLegendPane *pane)
        : QWidget(pane)
        , m_pane(pane)
    {
        setObjectName(QStringLiteral("picContainer"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_pane->paintEntries(painter, palette(), width());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton) {
            // Right clicks open the menu wherever they land; left clicks select only on a box or a
            // description.
            Q_EMIT m_pane->menuRequested(event->globalPosition().toPoint());
            return;
        }
        if (event->button() == Qt::LeftButton) {
            // The position is in panel coordinates, the same as the entry rectangles, because
            // scrolling moves the panel itself.
            const int index = m_pane->entryAt(event->position().toPoint());
            if (index >= 0)
                Q_EMIT m_pane->entryClicked(index);
        }
    }

private:
    ChartLegendPane *m_pane;
};

ChartLegendPane::ChartLegendPane(QWidget *parent)
    : QWidget(parent)
    , m_container(new ChartLegendContainer(this))
    , m_scroll(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("picLegend"));
    m_scroll->setObjectName(QStringLiteral("vsbContainer"));
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this,
            [this](int value) { m_container->move(kBorder, kBorder - value); });
    updateLayout();
}

QWidget *ChartLegendPane::container() const
{
    return m_container;
}

int ChartLegendPane::scrollPosition() const
{
    return m_scroll->value();
}

void ChartLegendPane::setScrollPosition(int value)
{
    m_scroll->setValue(value);
}

void ChartLegendPane::ClearLegendEntries()
{
    m_entries.clear();
    m_selected = -1;
}

int ChartLegendPane::descriptionWidth() const
{
    const int boxSize = fontMetrics().height();
    const int scroll = !m_scroll->isHidden() ? m_scroll->width() : 0;
    // Example: a 200-pixel pane, a 16-pixel line height and no scroll bar leave 200 - 2 - 26 - 5 =
    // 167.
    return std::max(0, width() - 2 * kBorder - scroll - (kIndent + boxSize + kIndent) - kIndent);
}

void ChartLegendPane::AddLegendEntry(const QString &text, quint32 colour, quint32 textColour)
{
    Entry e;
    e.text = text;
    e.shownText = text;
    e.colour = colour;
    e.textColour = textColour;
    const int h = fontMetrics().height();
    // Each entry starts kGap below the previous description: with a 16-pixel line height the first
    // lies at 10 with its box at (5, 11), sized 14, and the second at 10 + 16 + 10 = 36.
    const int top = m_entries.isEmpty() ? kGap : m_entries.last().description.bottom() + 1 + kGap;
    e.box = QRect(kIndent, top + 1, h - 2, h - 2);
    // The width stays 0 until the next updateLayout sets it and fits the text.
    e.description = QRect(kIndent + h + kIndent, top, 0, h);
    m_entries.append(e);
    m_needsShortening = true;
}

void ChartLegendPane::updateLayout()
{
    const int innerHeight = height() - 2 * kBorder;
    const int contentHeight =
        m_entries.isEmpty() ? 0 : m_entries.last().description.bottom() + 1 + kGap;
    // The scroll bar shows only when the entries are taller than the inside of the border, and its
    // range is the overflow.
    const bool needScroll = contentHeight > innerHeight;
    m_scroll->setVisible(needScroll);
    const int scrollWidth = needScroll ? m_scroll->sizeHint().width() : 0;
    m_scroll->setGeometry(width() - kBorder - scrollWidth, kBorder, scrollWidth, innerHeight);
    m_scroll->setRange(0, std::max(0, contentHeight - innerHeight));
    m_scroll->setPageStep(std::max(1, innerHeight));
    m_scroll->setSingleStep(std::max(1, fontMetrics().height()));
    // The panel is at least as tall as the inside, so its background fills the pane even with few
    // entries.
    m_container->setGeometry(kBorder, kBorder - m_scroll->value(),
                             std::max(0, width() - 2 * kBorder - scrollWidth),
                             std::max(contentHeight, innerHeight));
    const int width = descriptionWidth();
    for (Entry &e : m_entries) {
        if (e.description.width() != width) {
            e.description.setWidth(width);
            m_needsShortening = true;
        }
    }
    // Descriptions are fitted only while the pane is shown: a hidden pane costs no text
    // measuring on the redraws of hot tracking.
    if (!isHidden())
        shortenDescriptions();
    m_container->update();
}

void ChartLegendPane::shortenDescriptions()
{
    if (!m_needsShortening)
        return;
    m_needsShortening = false;
    const int width = descriptionWidth();
    // Fitted texts are cached per text for one width; a new width, or more than 4096 cached texts,
    // starts the cache afresh.
    if (width != m_shortenedWidth || m_shortened.size() > 4096) {
        m_shortened.clear();
        m_shortenedWidth = width;
    }
    const QFontMetrics fm = fontMetrics();
    auto measure = [&fm](const QString &s) {
        return fm.horizontalAdvance(s);
    };
    for (Entry &e : m_entries) {
        auto it = m_shortened.constFind(e.text);
        if (it == m_shortened.constEnd()) {
            // The platform's elision finds nearly the right length with one measurement.
            const QString elided = fm.elidedText(e.text, Qt::ElideRight, width);
            // One under the elided length, which counts the ellipsis when there is one, is passed
            // to shortenToFit as its starting length.
            const qsizetype hint = std::max<qsizetype>(0, elided.size() - 1);
            it = m_shortened.insert(e.text, shortenToFit(e.text, width, measure, hint));
        }
        e.shownText = *it;
    }
}

void ChartLegendPane::setBackColor(quint32 colour)
{
    // An unchanged colour repaints nothing; a new one repaints both the border pane and the panel.
    if (m_backColor == colour)
        return;
    m_backColor = colour;
    update();
    m_container->update();
}

void ChartLegendPane::setTextColor(quint32 colour)
{
    for (Entry &e : m_entries)
        e.textColour = colour;
    m_container->update();
}

void ChartLegendPane::setSelectedEntry(int index, quint32 frameColour, bool scrollIntoView)
{
    // An index out of range clears the selection.
    m_selected = index >= 0 && index < m_entries.size() ? index : -1;
    m_frameColor = frameColour;
    if (m_selected >= 0 && scrollIntoView) {
        const Entry &e = m_entries[m_selected];
        const int inner = height() - 2 * kBorder;
        // Scrolls just enough to show the entry with half a gap above and below: up when it lies
        // above the view, down when it lies below.
        const int top = e.description.top() - kGap / 2;
        const int bottom = e.description.bottom() + kGap / 2;
        if (top < m_scroll->value())
            m_scroll->setValue(top);
        else if (bottom > m_scroll->value() + inner)
            m_scroll->setValue(bottom - inner);
    }
    m_container->update();
}

int ChartLegendPane::entryAt(const QPoint &pos) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].box.contains(pos) || m_entries[i].description.contains(pos))
            return i;
    }
    return -1;
}

void ChartLegendPane::paintEntries(QPainter &painter, const QPalette &palette, int width) const
{
    // Fills the whole device height, so neither an image nor the panel keeps unpainted rows.
    painter.fillRect(QRect(0, 0, width, std::max(painter.device()->height(), 1)),
                     toQColor(m_backColor, palette));
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        painter.fillRect(e.box, toQColor(e.colour, palette));
        painter.setPen(QPen(palette.color(QPalette::Dark), 0));
        // The half-pixel inset puts the one-pixel cosmetic line inside the rectangle.
        painter.drawRect(QRectF(e.box).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(toQColor(e.textColour, palette));
        painter.drawText(e.description, Qt::AlignLeft | Qt::AlignVCenter, e.shownText);
        if (i == m_selected) {
            // A frame 3 px outside the entry.
            const QRect r = e.box.united(e.description).adjusted(-3, -3, 3, 3);
            painter.setPen(QPen(toQColor(m_frameColor, palette), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
}

QImage ChartLegendPane::entriesImage(int width, const QPalette &palette) const
{
    // The image covers all entries whatever the scroll position, and is at least one pixel in each
    // direction.
    const int height = m_entries.isEmpty() ? 1 : m_entries.last().description.bottom() + 1 + kGap;
    QImage image(std::max(1, width), height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(font());
    paintEntries(painter, palette, image.width());
    return image;
}

void ChartLegendPane::resizeEvent(QResizeEvent *)
{
    updateLayout();
}

void ChartLegendPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The pane paints only its background and border; the panel covers the rest.
    painter.fillRect(rect(), toQColor(m_backColor, palette()));
    painter.setPen(QPen(palette().color(QPalette::Dark), 0));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ChartLegendPane::showEvent(QShowEvent *)
{
    updateLayout();
}

void ChartLegendPane::mousePressEvent(QMouseEvent *event)
{
    // Right clicks on the pane outside the panel, such as on the border, open the same menu.
    if (event->button() == Qt::RightButton)
        Q_EMIT menuRequested(event->globalPosition().toPoint());
}

} // namespace bw

#pragma once

#include "chartrenderer.h"

#include <QHash>
#include <QWidget>

class QScrollBar;

namespace bw {

class ChartLegendContainer;

// The legend pane (picLegend): one colour box and one description per column, stacked in an
// inner panel (picContainer) that a vertical scroll bar (vsbContainer) moves when the entries are
// taller than the pane. Descriptions too wide for the pane are shortened and end in "..".
class ChartLegendPane final : public QWidget
{
    Q_OBJECT

public:
    explicit ChartLegendPane(QWidget *parent = nullptr);

    struct Entry
    {
        QString text;      // as given
        QString shownText; // shortened to fit (while the pane is shown)
        quint32 colour = 0;
        quint32 textColour = 0;
        QRect box; // colour box, in the inner panel's pixels
        QRect description;
    };

    void ClearLegendEntries();
    // Adds an entry below the last one; call updateLayout() after the last.
    void AddLegendEntry(const QString &text, quint32 colour, quint32 textColour);
    // Sizes the inner panel to the entries and shows the scroll bar when they do not fit.
    void updateLayout();
    const QList<Entry> &entries() const { return m_entries; }
    bool hasEntries() const { return !m_entries.isEmpty(); }

    void setBackColor(quint32 colour);
    void setTextColor(quint32 colour);
    // Frames entry index (none for -1) in frameColour and, when asked, scrolls it into view.
    void setSelectedEntry(int index, quint32 frameColour, bool scrollIntoView);
    int selectedEntry() const { return m_selected; }
    // The entry at a point of the inner panel, or -1.
    int entryAt(const QPoint &containerPos) const;

    QWidget *container() const;
    QScrollBar *scrollBar() const { return m_scroll; }
    int scrollPosition() const;
    void setScrollPosition(int value);

    // Draws the entries (boxes and descriptions, unscrolled) for printing, width pixels wide.
    QImage entriesImage(int width, const QPalette &palette) const;

Q_SIGNALS:
    void entryClicked(int index);
    void menuRequested(const QPoint &globalPos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class ChartLegendContainer;
    void paintEntries(QPainter &painter, const QPalette &palette, int width) const;
    int descriptionWidth() const;

    void shortenDescriptions();

    QList<Entry> m_entries;
    QHash<QString, QString> m_shortened; // description -> shown text, for m_shortenedWidth
    int m_shortenedWidth = -1;
    bool m_needsShortening = false;
    ChartLegendContainer *m_container;
    QScrollBar *m_scroll;
    quint32 m_backColor = 0x80000005u;
    quint32 m_frameColor = 0;
    int m_selected = -1;
};

} // namespace bw

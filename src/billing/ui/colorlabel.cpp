/*
 * A QLabel used as a colour swatch that acts like a button. Colours are kept as numbers and
 * converted through colorFromNumber into the palette's WindowText and Window roles. Mouse and key
 * input emit clicked and MouseDown, and the label draws a focus rectangle while it has focus.
 */
#include "colorlabel.h"

#include "olecolor.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionFocusRect>

namespace bw {

QColor colorOfNumber(quint32 color, const QPalette &palette)
{
    return colorFromNumber(color, palette);
}

ColorLabel::ColorLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    applyColors();
}

void ColorLabel::setForeColor(quint32 color)
{
    // Equal colours return early, so setting the same value does not rebuild the palette.
    if (m_foreColor == color)
        return;
    m_foreColor = color;
    applyColors();
}

void ColorLabel::setBackColor(quint32 color)
{
    if (m_backColor == color)
        return;
    m_backColor = color;
    applyColors();
}

void ColorLabel::applyColors()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colorOfNumber(m_foreColor, pal));
    pal.setColor(QPalette::Window, colorOfNumber(m_backColor, pal));
    setPalette(pal);
}

void ColorLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    Q_EMIT MouseDown(event->button());
}

void ColorLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // clicked is emitted only when the left button is released inside the label, so dragging off
    // before release cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ColorLabel::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Space, Return and Enter act like a left click. Menu or Shift+F10 emit only a right-button
    // MouseDown, with no clicked.
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        Q_EMIT MouseDown(Qt::LeftButton);
        Q_EMIT clicked();
    } else if (key == Qt::Key_Menu ||
               (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        Q_EMIT MouseDown(Qt::RightButton);
    } else {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ColorLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The focus frame is inset one pixel inside the contents, within the sunken panel border.
    option.rect = contentsRect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ColorLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The stored colours are applied again whenever the enabled state changes.
    if (event->type() == QEvent::EnabledChange)
        applyColors();
}

} // namespace bw

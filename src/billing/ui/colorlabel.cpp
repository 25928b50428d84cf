#include "colorlabel.h"

#include "olecolor.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPalette>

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
    applyColors();
}

void ColorLabel::setForeColor(quint32 color)
{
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
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ColorLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        applyColors();
}

} // namespace bw

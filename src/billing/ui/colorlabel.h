#pragma once

#include <QLabel>

namespace bw {

// A label whose text and background colours are colour numbers (0x00BBGGRR, or a system colour
// with the top bit set): the row colour labels and the chart colour swatches of the result
// window. It reports presses with their button; from the keyboard, Space or Enter stand for the
// left button and the context-menu key (or Shift+F10) for the right one.
class ColorLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ColorLabel(const QString &text = QString(), QWidget *parent = nullptr);

    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 color);

Q_SIGNALS:
    void MouseDown(Qt::MouseButton button);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    quint32 m_foreColor = 0;
    quint32 m_backColor = 0xFFFFFF;
};

// A colour number as a QColor: red in the low byte; a system colour (top bit set) follows the
// widget's palette.
QColor colorOfNumber(quint32 color, const QPalette &palette);

} // namespace bw

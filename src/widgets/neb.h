#pragma once

#include "numberboxrules.h"

#include <QWidget>

class QLineEdit;

namespace bw {

class PropertyBag;
class NebLineEdit;

// A single-line edit box for decimal numbers with a fixed number of integer and decimal digits
// and a permitted range. It wraps one QLineEdit (object name "txtNeb") that fills it: keys are
// filtered so that only well-formed numbers can be typed, pasted text is trimmed to the sizes,
// the text is reformatted when the box loses the focus, and InvalidRange tells whether the value
// lies outside MinimumValue..MaximumValue.
//
// Setters that refuse a value show "Invalid property value" (title "NumberBox", critical icon)
// and keep the old one. Every accepted write is reported through PropertyChanged.
class neb final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int IntegerSize READ IntegerSize WRITE setIntegerSize)
    Q_PROPERTY(int DecimalSize READ DecimalSize WRITE setDecimalSize)
    Q_PROPERTY(double MinimumValue READ MinimumValue WRITE setMinimumValue)
    Q_PROPERTY(double MaximumValue READ MaximumValue WRITE setMaximumValue)
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(bool EnableEnterKey READ EnableEnterKey WRITE setEnableEnterKey)
    Q_PROPERTY(bool InvalidRange READ InvalidRange)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)

public:
    explicit neb(QWidget *parent = nullptr);
    ~neb() override;

    // 1..12 digits before the point.
    int IntegerSize() const { return m_rules.IntegerSize; }
    void setIntegerSize(int digits);
    // 0..9 digits after the point; the text is reformatted.
    int DecimalSize() const { return m_rules.DecimalSize; }
    void setDecimalSize(int digits);
    // Not below the negative of the largest number the sizes can hold.
    double MinimumValue() const { return m_rules.MinimumValue; }
    void setMinimumValue(double value);
    // Not above the largest number the sizes can hold.
    double MaximumValue() const { return m_rules.MaximumValue; }
    void setMaximumValue(double value);
    // The number at the start of the text ("" gives 0); the setter writes it with the mask.
    double Value() const;
    void setValue(double value);
    // Enter moves the focus to the next control.
    bool EnableEnterKey() const { return m_rules.EnableEnterKey; }
    void setEnableEnterKey(bool on);
    // The current text's value is above MaximumValue or below MinimumValue.
    bool InvalidRange() const { return m_invalidRange; }

    // Colour numbers (see olecolor.h); by default the system's window and window-text colours.
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 color);

    // The display format: "0" or "0." followed by DecimalSize zeros.
    QString mask() const { return m_rules.mask(); }
    // The largest and smallest numbers the sizes can hold.
    double largest() const { return m_rules.largest(); }
    double smallest() const { return m_rules.smallest(); }

    QString text() const;
    QLineEdit *txtNeb() const;

    // Saved-form properties under the property names ("IntegerSize", "Value", ...).
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // Key events of the text box. KeyCode is the Qt key, Shift the modifiers as 1 shift, 2 ctrl,
    // 4 alt. KeyPress carries the character's code: a handler may change it, or set 0 to drop it.
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    // The text changed (typed, pasted or set); raised before the text is checked and trimmed.
    void Change();
    // The name of a property just written, for the host's saved form.
    void PropertyChanged(const QString &name);

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class NebLineEdit;

    static void refuse();
    void limitsChanged();
    void onTextChanged(const QString &text);
    void applyColors();
    void mark(const QString &name) { Q_EMIT PropertyChanged(name); }

    NumberBoxRules m_rules;
    NebLineEdit *m_edit = nullptr;
    bool m_invalidRange = false;
    quint32 m_backColor;
    quint32 m_foreColor;
};

} // namespace bw

/*
 * Implements the numeric edit box: a neb owns one NebLineEdit that fills it and sends every key
 * through the shared NumberBoxRules before the line edit acts on it. A key press raises KeyDown,
 * then one KeyPress per character, and the rules turn the possibly changed code into a discard, a
 * plain pass, an insert, a text replacement or a focus move. Every text change, however made,
 * reaches onTextChanged, which raises Change and then lets the rules trim the text and recompute
 * InvalidRange; leaving the box rewrites the text in the display format. Setters validate, store
 * into m_rules and report each accepted write through PropertyChanged.
 */
#include "neb.h"

#include "messages.h"
#include "olecolor.h"
#include "propertybag.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace bw {

namespace {

// System colour indexes as olecolor.cpp maps them: 5 reads the palette's Base role and 8 its Text
// role, giving the default back and fore colours.
constexpr int kSysWindow = 5;
constexpr int kSysWindowText = 8;

// Packs the modifiers into the Shift argument of KeyDown and KeyUp; Ctrl+Shift, for example, gives
// 1 | 2 = 3. Meta is not counted.
int shiftMask(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= 1;
    if (modifiers & Qt::ControlModifier)
        mask |= 2;
    if (modifiers & Qt::AltModifier)
        mask |= 4;
    return mask;
}

} // namespace

// The text box inside the control: runs every typed character through the rules and handles the
// focus behaviour.
class NebLineEdit final : public QLineEdit
{
public:
    // The owner is also the Qt parent, so it deletes this edit and the pointer stays valid for the
    // edit's whole life.
    explicit NebLineEdit(neb *owner)
        : QLineEdit(owner)
        , m_owner(owner)
    {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // KeyDown goes out for every key before any filtering, so it fires even for keys the rules
        // later drop.
        Q_EMIT m_owner->KeyDown(event->key(), shiftMask(event->modifiers()));
        const QString typed = event->text();
        // Keys without a character (arrows, Home, Delete) work as in any line edit.
        if (typed.isEmpty() || typed == QStringLiteral("\x7f")) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // With Ctrl held a letter is its control character (Ctrl+V is 22), as the line edit's
        // own shortcuts expect; other Ctrl combinations type nothing.
        const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        // A Ctrl key whose text is one ASCII letter continues into the loop as its control code;
        // any other Ctrl or Meta text goes straight to the line edit, without KeyPress or the
        // rules.
        if (control && !(typed.size() == 1 && typed[0].unicode() < 128 && typed[0].isLetter())) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // Keeps the line edit's own handler to at most one run per event, even when the event text
        // holds several characters.
        bool controlPassed = false;
        for (const QChar ch : typed) {
            int keyAscii = ch.unicode();
            if (control)
                keyAscii = ch.toUpper().unicode() - 64;
            const int originalKey = keyAscii;
            // KeyAscii goes out by reference, so a connected handler may rewrite it, and 0 makes
            // the rules discard the key; originalKey keeps the code from before the handler ran.
            Q_EMIT m_owner->KeyPress(keyAscii);
            const QChar key = QChar(char16_t(keyAscii & 0xFFFF));
            // A snapshot of text, caret and selection; the selection fields stay zero when nothing
            // is selected, which the rules read as no selection.
            NumberBoxRules::EditState state;
            state.text = this->text();
            state.cursor = cursorPosition();
            if (hasSelectedText()) {
                state.selectionStart = selectionStart();
                state.selectionLength = int(selectedText().size());
            }
            const auto result = m_owner->m_rules.keyPress(state, key);
            switch (result.action) {
            case NumberBoxRules::KeyAction::Discard:
                break;
            case NumberBoxRules::KeyAction::Pass:
                // Control keys (backspace, copy, paste, ...) go to the line edit unchanged
                // when the handler left them as they were.
                if (key.unicode() == char16_t(originalKey) && !controlPassed) {
                    controlPassed = true;
                    QLineEdit::keyPressEvent(event);
                }
                break;
            case NumberBoxRules::KeyAction::Insert:
                // insert() and setText() both emit textChanged, so onTextChanged trims the result
                // straight after.
                insert(QString(key));
                break;
            case NumberBoxRules::KeyAction::ReplaceText:
                setText(result.text);
                setCursorPosition(int(result.text.size()));
                break;
            case NumberBoxRules::KeyAction::MoveFocus:
                focusNextChild();
                break;
            }
        }
        // Accepting keeps the key from reaching the parent neb even when every character was
        // discarded.
        event->accept();
    }

    void keyReleaseEvent(QKeyEvent *event) override
    {
        Q_EMIT m_owner->KeyUp(event->key(), shiftMask(event->modifiers()));
        QLineEdit::keyReleaseEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        // Coming back from the box's own context menu is not entering it.
        if (event->reason() == Qt::PopupFocusReason)
            return;
        // Entering by Tab or by a programmatic focus change selects the whole text, so typing
        // replaces it.
        selectAll();
        // A click that brought the focus would place the caret right after; select afterwards.
        if (event->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, this, [this] { selectAll(); });
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        if (event->reason() == Qt::PopupFocusReason)
            return;
        // Example with two decimals: "12.5" becomes "12.50" and "" becomes "0.00"; setText is
        // skipped when nothing changes, so no extra Change is raised.
        const QString shown = m_owner->m_rules.textOnLeave(text());
        if (shown != text())
            setText(shown);
    }

private:
    neb *m_owner;
};

neb::neb(QWidget *parent)
    : QWidget(parent)
    , m_backColor(systemColor(kSysWindow))
    , m_foreColor(systemColor(kSysWindowText))
{
    m_edit = new NebLineEdit(this);
    m_edit->setObjectName(QStringLiteral("txtNeb"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    // Focus given to the neb is forwarded to the edit, so the focus handling lives in NebLineEdit.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    // Connected before the first setText, so the initial "0.00" (default two decimals) already
    // passes through onTextChanged and raises Change.
    connect(m_edit, &QLineEdit::textChanged, this, &neb::onTextChanged);
    m_edit->setText(m_rules.format(0));
    applyColors();
}

neb::~neb() = default;

QLineEdit *neb::txtNeb() const
{
    return m_edit;
}

QString neb::text() const
{
    return m_edit->text();
}

void neb::refuse()
{
    showMessage(QStringLiteral("Invalid property value"), MsgIcon::Critical,
                QStringLiteral("NumberBox"));
}

void neb::setIntegerSize(int digits)
{
    // The allowed range is 1..kMaxIntegerSize; a refused size leaves rules and text as they were.
    // An accepted size does not reformat the text.
    if (digits < 1 || digits > NumberBoxRules::kMaxIntegerSize) {
        refuse();
        return;
    }
    m_rules.IntegerSize = digits;
    mark(QStringLiteral("IntegerSize"));
    limitsChanged();
}

void neb::setDecimalSize(int digits)
{
    if (digits < 0 || digits > NumberBoxRules::kMaxDecimalSize) {
        refuse();
        return;
    }
    // The value is read while the old decimals still apply so it can be rewritten; 12.34 with one
    // decimal becomes format(12.34) = "12.3".
    const double value = Value();
    m_rules.DecimalSize = digits;
    mark(QStringLiteral("DecimalSize"));
    limitsChanged();
    m_edit->setText(m_rules.format(value));
}

void neb::limitsChanged()
{
    // Limits that the new sizes can no longer hold are brought within them.
    if (m_rules.MaximumValue > m_rules.largest())
        setMaximumValue(m_rules.largest());
    if (m_rules.MinimumValue < m_rules.smallest())
        setMinimumValue(m_rules.smallest());
}

void neb::setMinimumValue(double value)
{
    // The negated test also refuses NaN. The minimum is not compared with MaximumValue, and the
    // text is left as it is; only InvalidRange is recomputed from it.
    if (!(value >= m_rules.smallest())) {
        refuse();
        return;
    }
    m_rules.MinimumValue = value;
    mark(QStringLiteral("MinimumValue"));
    m_invalidRange = m_rules.isInvalidRange(Value());
}

void neb::setMaximumValue(double value)
{
    // Same NaN-refusing form as setMinimumValue; a current value above the new maximum is only
    // flagged, not clamped, until the text next changes.
    if (!(value <= m_rules.largest())) {
        refuse();
        return;
    }
    m_rules.MaximumValue = value;
    mark(QStringLiteral("MaximumValue"));
    m_invalidRange = m_rules.isInvalidRange(Value());
}

double neb::Value() const
{
    return NumberBoxRules::valueOf(m_edit->text());
}

void neb::setValue(double value)
{
    // The formatted text passes through onTextChanged, which cuts extra integer digits and clamps
    // to MaximumValue: 123456 with five integer digits shows "12345.00".
    m_edit->setText(m_rules.format(value));
    mark(QStringLiteral("Value"));
}

void neb::setEnableEnterKey(bool on)
{
    m_rules.EnableEnterKey = on;
    mark(QStringLiteral("EnableEnterKey"));
}

void neb::setBackColor(quint32 color)
{
    m_backColor = color;
    mark(QStringLiteral("BackColor"));
    applyColors();
}

void neb::setForeColor(quint32 color)
{
    m_foreColor = color;
    mark(QStringLiteral("ForeColor"));
    applyColors();
}

void neb::applyColors()
{
    QPalette pal = m_edit->palette();
    const QPalette &own = palette();
    // Colours are resolved against the neb's own palette, so system colour numbers follow the
    // current theme; only the edit's Base and Text roles are set.
    pal.setColor(QPalette::Base, colorFromNumber(m_backColor, own));
    pal.setColor(QPalette::Text, colorFromNumber(m_foreColor, own));
    m_edit->setPalette(pal);
}

void neb::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange: // system colours follow the theme
        applyColors();
        break;
    case QEvent::FontChange:
        mark(QStringLiteral("Font"));
        break;
    case QEvent::EnabledChange:
        mark(QStringLiteral("Enabled"));
        break;
    default:
        break;
    }
}

bool neb::event(QEvent *event)
{
    // Tooltip changes do not reach changeEvent.
    if (event->type() == QEvent::ToolTipChange)
        mark(QStringLiteral("ToolTipText"));
    return QWidget::event(event);
}

void neb::onTextChanged(const QString &text)
{
    // Change goes out first, with the untrimmed text; a handler that calls setText re-enters this
    // method.
    Q_EMIT Change();
    const NumberBoxRules::Correction c = m_rules.correctText(text);
    m_invalidRange = c.invalidRange;
    // The correction is applied only if no Change handler has already replaced the text; the
    // setText re-enters this method with the corrected text.
    if (c.changed && m_edit->text() == text) {
        m_edit->setText(c.text);
        m_edit->setCursorPosition(int(c.text.size()));
    }
}

void neb::ReadProperties(const PropertyBag &bag)
{
    // A stored value that does not convert falls back to the default, so a non-numeric IntegerSize
    // reads as 5.
    const auto readInt = [&bag](const QString &key, int fallback) {
        bool ok = false;
        const int v = bag.readProperty(key, fallback).toInt(&ok);
        return ok ? v : fallback;
    };
    const auto readDouble = [&bag](const QString &key, double fallback) {
        bool ok = false;
        const double v = bag.readProperty(key, fallback).toDouble(&ok);
        return ok ? v : fallback;
    };
    // Order matters: sizes first so the value and limits are checked against them, and the value
    // before the limits so InvalidRange ends up computed against the final limits. An out-of-range
    // stored size shows the refusal message and keeps the current size.
    setIntegerSize(readInt(QStringLiteral("IntegerSize"), 5));
    setDecimalSize(readInt(QStringLiteral("DecimalSize"), 2));
    setEnableEnterKey(bag.readProperty(QStringLiteral("EnableEnterKey"), true).toBool());
    setValue(readDouble(QStringLiteral("Value"), 0));
    setMinimumValue(readDouble(QStringLiteral("MinimumValue"), m_rules.MinimumValue));
    // A missing maximum falls back to the largest number the just-read sizes can hold, not to the
    // default 99999.99.
    setMaximumValue(readDouble(QStringLiteral("MaximumValue"), m_rules.largest()));
    const QString fontText = bag.readProperty(QStringLiteral("Font")).toString();
    QFont f = font();
    // The font is applied only when the stored string parses.
    if (!fontText.isEmpty() && f.fromString(fontText))
        setFont(f);
    bool ok = false;
    const quint32 back =
        bag.readProperty(QStringLiteral("BackColor"), systemColor(kSysWindow)).toUInt(&ok);
    setBackColor(ok ? back : systemColor(kSysWindow));
    setEnabled(bag.readProperty(QStringLiteral("Enabled"), true).toBool());
    setToolTip(bag.readProperty(QStringLiteral("ToolTipText"), QString()).toString());
}

void neb::WriteProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("IntegerSize"), m_rules.IntegerSize);
    bag.writeProperty(QStringLiteral("DecimalSize"), m_rules.DecimalSize);
    bag.writeProperty(QStringLiteral("EnableEnterKey"), m_rules.EnableEnterKey);
    // Value is the number parsed from the current text, so a lone "-" is saved as 0.
    bag.writeProperty(QStringLiteral("Value"), Value());
    bag.writeProperty(QStringLiteral("MinimumValue"), m_rules.MinimumValue);
    bag.writeProperty(QStringLiteral("MaximumValue"), m_rules.MaximumValue);
    bag.writeProperty(QStringLiteral("Font"), font().toString());
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor);
    bag.writeProperty(QStringLiteral("Enabled"), isEnabled());
    bag.writeProperty(QStringLiteral("ToolTipText"), toolTip());
}

QSize neb::sizeHint() const
{
    // With zero margins the edit fills the widget, so its size hint serves as the control's.
    return m_edit->sizeHint();
}

} // namespace bw

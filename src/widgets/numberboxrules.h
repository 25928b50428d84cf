#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace bw {

// What the numeric edit box lets through: the key filter, the trimming of changed (typed or
// pasted) text, the display format and the range test. No widgets; the box asks these rules
// about every key and every change.
class NumberBoxRules final
{
public:
    // Most digits before and after the point, and the permitted range.
    int IntegerSize = 5;
    int DecimalSize = 2;
    double MinimumValue = 0;
    double MaximumValue = 99999.99;
    bool EnableEnterKey = true;

    static constexpr int kMaxIntegerSize = 12;
    static constexpr int kMaxDecimalSize = 9;

    // IntegerSize nines, a point and DecimalSize nines (5 and 2 give 99999.99), and its negative.
    double largest() const;
    double smallest() const { return -largest(); }
    // "0" without decimals, else "0." and DecimalSize zeros.
    QString mask() const;
    // The value written with the mask: DecimalSize decimals, no thousands separators, no "-0".
    QString format(double value) const;
    bool isInvalidRange(double value) const { return value > MaximumValue || value < MinimumValue; }

    // A plain decimal number: optional leading minus, digits, at most one point, at least one
    // digit ("5.", ".5", "-0.25"; not "", "-", ".", "1e5", "1,000", " 5").
    static bool isNumeric(QStringView text);
    // The number at the start of the text ("" and "-" give 0, "12.5x" gives 12.5).
    static double valueOf(QStringView text);

    // The edit box as a key reaches it.
    struct EditState
    {
        QString text;
        int cursor = 0;         // caret position
        int selectionStart = 0; // valid when selectionLength > 0
        int selectionLength = 0;
        // Where the key goes: the selection's start, else the caret.
        int position() const { return selectionLength > 0 ? selectionStart : cursor; }
    };

    enum class KeyAction
    {
        Discard,     // the key is dropped
        Pass,        // the box handles the key as usual (control keys, backspace)
        Insert,      // the character replaces the selection / goes in at the caret
        ReplaceText, // the text becomes KeyResult::text with the caret at its end
        MoveFocus    // Enter: the focus moves on to the next control; the key is dropped
    };
    struct KeyResult
    {
        KeyAction action = KeyAction::Discard;
        QString text;
        bool operator==(const KeyResult &) const = default;
    };

    // Decides what a typed character (after the host's KeyPress handler) does.
    KeyResult keyPress(const EditState &state, QChar key) const;

    // Trims a changed text: surrounding blanks are dropped, a text that is not a number is
    // cleared, integer and decimal digits beyond the sizes are cut (keeping the first ones), and
    // a value above MaximumValue becomes MaximumValue in the display format. "" and "-" stay.
    struct Correction
    {
        QString text;
        bool changed = false;
        bool invalidRange = false;
    };
    Correction correctText(const QString &text) const;

    // The text shown when the box loses the focus: the value in the display format ("" gives 0).
    QString textOnLeave(const QString &text) const { return format(valueOf(text)); }
};

} // namespace bw

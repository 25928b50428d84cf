/*
 * Shows a Message as a modal QMessageBox and turns the pressed button into a MsgAnswer. The
 * helpers translate the program's icons, button sets and answers into QMessageBox's enums and
 * back. show builds the box as plain text over the active window, sets the default button and runs
 * it.
 */
#include "messageboxsink.h"

#include <QApplication>
#include <QMessageBox>

namespace bw {

namespace {

QMessageBox::StandardButton toButton(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    case MsgAnswer::Retry:
        return QMessageBox::Retry;
    case MsgAnswer::Abort:
        return QMessageBox::Abort;
    case MsgAnswer::Ignore:
        return QMessageBox::Ignore;
    }
    // This is reached only for a value outside the enumeration, since the switch names every
    // enumerator.
    return QMessageBox::Ok;
}

// Any result not listed, Ok included, maps to MsgAnswer::Ok.
MsgAnswer fromButton(int b)
{
    switch (b) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Abort:
        return MsgAnswer::Abort;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    default:
        return MsgAnswer::Ok;
    }
}

QMessageBox::StandardButtons buttonsOf(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(MsgIcon i)
{
    switch (i) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MsgAnswer MessageBoxSink::show(const Message &message)
{
    // A box without a title of its own is the program's: its name as users know it, not the
    // lower-case name its files go by.
    const QString title = message.title.isEmpty() ? QStringLiteral("Bandwatch") : message.title;
    // The active window is the parent, so the box is modal over it; when there is no active
    // window, the box has no parent.
    QMessageBox box(iconOf(message.icon), title, message.text, buttonsOf(message.buttons),
                    QApplication::activeWindow());
    // Messages can quote page or file text; never let it be read as markup.
    box.setTextFormat(Qt::PlainText);
    // The default is set only when the box offers that button; for example, a YesNo box asked for
    // Ok keeps QMessageBox's own default.
    const QMessageBox::StandardButton def = toButton(message.defaultButton);
    if (box.standardButtons() & def)
        box.setDefaultButton(def);
    // exec blocks until a button is pressed, and its result is mapped back through fromButton.
    return fromButton(box.exec());
}

} // namespace bw

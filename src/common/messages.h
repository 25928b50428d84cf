#pragma once

#include <QList>
#include <QString>

namespace bw {

enum class MsgIcon
{
    None,
    Information,
    Warning,
    Critical,
    Question
};
enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    AbortRetryIgnore
};
enum class MsgAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
    Retry,
    Abort,
    Ignore
};

// One message box as the code asks for it. An empty title means "no title of its own": the box
// then shows the application's title.
struct Message
{
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // The button that Enter presses; Ok/Yes/first button when unset.
    MsgAnswer defaultButton = MsgAnswer::Ok;
};

// Where every message box of the program goes. The program installs one backed by QMessageBox;
// tests install a recorder.
class MessageSink
{
public:
    virtual ~MessageSink();
    virtual MsgAnswer show(const Message &message) = 0;
};

// Installs the process-wide sink (not owned); nullptr restores the fallback, which writes the
// message to standard error and answers with the default button.
void setMessageSink(MessageSink *sink);
MessageSink &messageSink();

// Shows a message through the installed sink and returns the user's answer.
MsgAnswer showMessage(const Message &message);
MsgAnswer showMessage(const QString &text, MsgIcon icon = MsgIcon::None,
                      const QString &title = QString(), MsgButtons buttons = MsgButtons::Ok);

// An error's description with only an OK button and no title: how unexpected errors end a
// procedure.
void showError(const QString &description);

// Records every message; answers from a queue (then the default button).
class MessageRecorder final : public MessageSink
{
public:
    MsgAnswer show(const Message &message) override;

    void queueAnswer(MsgAnswer answer) { m_answers.append(answer); }
    void clear();
    const QList<Message> &messages() const { return m_messages; }
    bool isEmpty() const { return m_messages.isEmpty(); }
    const Message &last() const { return m_messages.last(); }
    // Texts only, for compact assertions.
    QStringList texts() const;

private:
    QList<Message> m_messages;
    QList<MsgAnswer> m_answers;
};

} // namespace bw

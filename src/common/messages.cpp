/*
 * Routes every message through one process-wide MessageSink: the installed sink if there is one,
 * otherwise a fallback that prints to standard error. The fallback and the test recorder answer
 * without a user by picking the requested default button when the box offers it, or else the set's
 * first button. The showMessage overloads and showError build a Message and pass it to whichever
 * sink is current.
 */
#include "messages.h"

#include <cstdio>

namespace bw {

MessageSink::~MessageSink() = default;

namespace {

// The requested default is kept only when the set offers it: YesNo with No gives No, but YesNo
// with Ok gives Yes.
MsgAnswer defaultAnswerOf(const Message &message)
{
    switch (message.buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
        return message.defaultButton == MsgAnswer::Cancel ? MsgAnswer::Cancel : MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        if (message.defaultButton == MsgAnswer::No || message.defaultButton == MsgAnswer::Cancel)
            return message.defaultButton;
        return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
        return message.defaultButton == MsgAnswer::Cancel ? MsgAnswer::Cancel : MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore:
        if (message.defaultButton == MsgAnswer::Retry || message.defaultButton == MsgAnswer::Ignore)
            return message.defaultButton;
        return MsgAnswer::Abort;
    }
    return MsgAnswer::Ok;
}

class StderrSink final : public MessageSink
{
public:
    MsgAnswer show(const Message &message) override
    {
        // The title and ": " are printed only when the title is non-empty, giving "Title: text" or
        // just "text".
        std::fprintf(stderr, "%s%s%s\n", qPrintable(message.title),
                     message.title.isEmpty() ? "" : ": ", qPrintable(message.text));
        return defaultAnswerOf(message);
    }
};

// This object lives for the whole program, so messageSink() can always return a sink.
StderrSink g_fallback;
MessageSink *g_sink = nullptr;

} // namespace

void setMessageSink(MessageSink *sink)
{
    g_sink = sink;
}

MessageSink &messageSink()
{
    return g_sink ? *g_sink : g_fallback;
}

MsgAnswer showMessage(const Message &message)
{
    return messageSink().show(message);
}

MsgAnswer showMessage(const QString &text, MsgIcon icon, const QString &title, MsgButtons buttons)
{
    Message m;
    m.text = text;
    m.icon = icon;
    m.title = title;
    m.buttons = buttons;
    // This overload asks for Yes on yes/no boxes and Ok otherwise; a No or Cancel default needs
    // the Message overload.
    m.defaultButton = buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel
                          ? MsgAnswer::Yes
                          : MsgAnswer::Ok;
    return showMessage(m);
}

void showError(const QString &description)
{
    showMessage(description, MsgIcon::None, QString(), MsgButtons::Ok);
}

MsgAnswer MessageRecorder::show(const Message &message)
{
    m_messages.append(message);
    // Queued answers are used in order, one per message; once the queue is empty, the default
    // answer is returned.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return defaultAnswerOf(message);
}

void MessageRecorder::clear()
{
    m_messages.clear();
    m_answers.clear();
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Message &m : m_messages)
        out.append(m.text);
    return out;
}

} // namespace bw

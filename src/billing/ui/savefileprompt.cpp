#include "savefileprompt.h"

#include "messages.h"
#include "reportexport.h"

#include <QFileDialog>
#include <QFileInfo>

namespace bw {

namespace {

SaveFilePrompt &savePrompt()
{
    static SaveFilePrompt prompt;
    return prompt;
}

QString systemSavePrompt(QWidget *owner, const QString &filter, const QString &title)
{
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // The window asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

void setSaveFilePrompt(SaveFilePrompt prompt)
{
    savePrompt() = std::move(prompt);
}

QString promptSaveFileName(QWidget *owner, const QString &ext)
{
    const QString filter = QStringLiteral("Output file (*.") + ext + QLatin1Char(')');
    const QString title = QStringLiteral("Enter Filename to save");
    const QString chosen =
        savePrompt() ? savePrompt()(owner, filter, title) : systemSavePrompt(owner, filter, title);
    return withSaveExtension(chosen, ext);
}

bool confirmOverwrite(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    Message question;
    question.text = QStringLiteral("File Already exist. So you want to overwrite ?");
    question.icon = MsgIcon::Question;
    question.buttons = MsgButtons::YesNo;
    question.defaultButton = MsgAnswer::No;
    return showMessage(question) == MsgAnswer::Yes;
}

} // namespace bw

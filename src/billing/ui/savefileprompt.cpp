/*
 * Asks where to save a file: the suggested name is placed in Documents, or in the home folder when
 * there is none, and offered either by the prompt installed through setSaveFilePrompt or by a
 * QFileDialog; withSaveExtension then adds the extension to the answer. confirmOverwrite asks its
 * own Yes/No question, and only when the file exists.
 */
#include "savefileprompt.h"

#include "messages.h"
#include "reportexport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace bw {

namespace {

// A function-local static, built on first use, so a prompt object exists before any caller sets
// one; while it is empty the system dialog is used.
SaveFilePrompt &savePrompt()
{
    static SaveFilePrompt prompt;
    return prompt;
}

QString systemSavePrompt(QWidget *owner, const QString &filter, const QString &title,
                         const QString &suggested)
{
    QFileDialog dialog(owner, title);
    // The dialog opens in the suggested path's folder with its file name already filled in.
    dialog.setDirectory(QFileInfo(suggested).absolutePath());
    dialog.selectFile(QFileInfo(suggested).fileName());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // The window asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string if nothing was selected.
    return dialog.selectedFiles().value(0);
}

} // namespace

void setSaveFilePrompt(SaveFilePrompt prompt)
{
    savePrompt() = std::move(prompt);
}

QString suggestedSavePath(const QString &suggestedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(suggestedName);
}

QString promptSaveFileName(QWidget *owner, const QString &ext, const QString &suggestedName)
{
    const QString filter = QStringLiteral("Output file (*.") + ext + QLatin1Char(')');
    const QString title = QStringLiteral("Enter Filename to save");
    const QString suggested = suggestedSavePath(suggestedName);
    const QString chosen = savePrompt() ? savePrompt()(owner, filter, title, suggested)
                                        : systemSavePrompt(owner, filter, title, suggested);
    return withSaveExtension(chosen, ext);
}

bool confirmOverwrite(const QString &fileName)
{
    // A file that does not exist needs no question.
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

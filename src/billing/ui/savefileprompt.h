#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace bw {

// The result window's save-file dialog: owner, filter, title and the suggested file (folder and
// name it starts on) → the chosen name ("" on cancel). Tests replace it through
// setSaveFilePrompt; nullptr restores the system dialog.
using SaveFilePrompt = std::function<QString(QWidget *owner, const QString &filter,
                                             const QString &title, const QString &suggested)>;
void setSaveFilePrompt(SaveFilePrompt prompt);

// Asks for a file name to save to, with the filter "Output file (*.ext)" and the title "Enter
// Filename to save", starting in the user's Documents folder on suggestedName; "" when
// cancelled. "." + ext is appended unless the name contains it already (in any letter case).
QString promptSaveFileName(QWidget *owner, const QString &ext, const QString &suggestedName);

// suggestedName in the user's Documents folder (the home folder when there is none).
QString suggestedSavePath(const QString &suggestedName);

// True when fileName does not exist or the user agrees to overwrite it (No is the default).
bool confirmOverwrite(const QString &fileName);

} // namespace bw

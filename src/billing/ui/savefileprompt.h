#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace bw {

// The result window's save-file dialog: owner, filter, title → the chosen name ("" on cancel).
// Tests replace it through setSaveFilePrompt; nullptr restores the system dialog.
using SaveFilePrompt =
    std::function<QString(QWidget *owner, const QString &filter, const QString &title)>;
void setSaveFilePrompt(SaveFilePrompt prompt);

// Asks for a file name to save to, with the filter "Output file (*.ext)" and the title "Enter
// Filename to save"; "" when cancelled. "." + ext is appended unless the name contains it
// already (in any letter case).
QString promptSaveFileName(QWidget *owner, const QString &ext);

// True when fileName does not exist or the user agrees to overwrite it (No is the default).
bool confirmOverwrite(const QString &fileName);

} // namespace bw

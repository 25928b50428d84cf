/*
 * Runs the common colour dialog starting from the current colour, and returns the chosen colour,
 * or nullopt when cancelled.
 */
#include "colorprompt.h"

#include "clscommondialog.h"

#include <QWidget>

namespace bw {

std::optional<quint32> promptColor(QWidget *owner, quint32 current)
{
    clsCommonDialog dialog;
    dialog.setOwner(owner);
    dialog.setFLAGS(clsCommonDialog::kFlagStartFromColor);
    dialog.setColor(current);
    if (!dialog.ShowColor())
        return std::nullopt;
    return dialog.Color();
}

} // namespace bw

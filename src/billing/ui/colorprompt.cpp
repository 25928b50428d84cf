#include "colorprompt.h"

#include "colorlabel.h"

#include <QColorDialog>

namespace bw {

namespace {

ColorPrompt &prompt()
{
    static ColorPrompt p;
    return p;
}

std::optional<quint32> dialogColor(QWidget *owner, quint32 current)
{
    const QColor chosen = QColorDialog::getColor(colorOfNumber(current, QPalette()), owner);
    if (!chosen.isValid())
        return std::nullopt;
    return quint32(chosen.red()) | (quint32(chosen.green()) << 8) | (quint32(chosen.blue()) << 16);
}

} // namespace

void setColorPrompt(ColorPrompt p)
{
    prompt() = std::move(p);
}

std::optional<quint32> promptColor(QWidget *owner, quint32 current)
{
    if (prompt())
        return prompt()(owner, current);
    return dialogColor(owner, current);
}

} // namespace bw

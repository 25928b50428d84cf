#include "olecolor.h"

#include <QPalette>

namespace bw {

namespace {

// The classic system colour indexes, mapped onto the palette roles that play the same part in
// a Qt theme.
QColor systemColorFromPalette(int index, const QPalette &p)
{
    switch (index) {
    case 0: // scroll bar
        return p.color(QPalette::Button);
    case 1: // desktop
        return p.color(QPalette::Window);
    case 2: // active caption
        return p.color(QPalette::Active, QPalette::Highlight);
    case 3: // inactive caption
        return p.color(QPalette::Inactive, QPalette::Highlight);
    case 4: // menu
        return p.color(QPalette::Window);
    case 5: // window
        return p.color(QPalette::Base);
    case 6: // window frame
        return p.color(QPalette::Shadow);
    case 7: // menu text
        return p.color(QPalette::WindowText);
    case 8: // window text
        return p.color(QPalette::Text);
    case 9: // active caption text
        return p.color(QPalette::Active, QPalette::HighlightedText);
    case 10: // active border
    case 11: // inactive border
        return p.color(QPalette::Button);
    case 12: // application workspace
        return p.color(QPalette::Mid);
    case 13: // highlight
        return p.color(QPalette::Highlight);
    case 14: // highlighted text
        return p.color(QPalette::HighlightedText);
    case kSysButtonFace:
        return p.color(QPalette::Button);
    case kSysButtonShadow:
        return p.color(QPalette::Dark);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case kSysButtonText:
        return p.color(QPalette::ButtonText);
    case 19: // inactive caption text
        return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case kSysButtonHighlight:
        return p.color(QPalette::Light);
    case 21: // 3-D dark shadow
        return p.color(QPalette::Shadow);
    case 22: // 3-D light
        return p.color(QPalette::Midlight);
    case 23: // tooltip text
        return p.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return p.color(QPalette::ToolTipBase);
    default:
        return p.color(QPalette::Button);
    }
}

} // namespace

QColor colorFromNumber(quint32 color, const QPalette &palette)
{
    if (isSystemColor(color))
        return systemColorFromPalette(static_cast<int>(color & 0xFFFFu), palette);
    return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu));
}

quint32 numberFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

} // namespace bw

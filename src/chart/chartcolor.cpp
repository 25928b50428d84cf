#include "chartcolor.h"

namespace bw {

namespace {

// The classic system colour indexes, mapped onto the nearest palette roles.
QPalette::ColorRole roleOf(quint32 index, QPalette::ColorGroup *group)
{
    *group = QPalette::Active;
    switch (index) {
    case 0:  // scroll bar
    case 15: // button face
        return QPalette::Button;
    case 1: // desktop
    case 4: // menu
        return QPalette::Window;
    case 2:  // active caption
    case 13: // highlight
        return QPalette::Highlight;
    case 3: // inactive caption
        *group = QPalette::Inactive;
        return QPalette::Highlight;
    case 5: // window
        return QPalette::Base;
    case 6:  // window frame
    case 10: // active border
    case 11: // inactive border
        return QPalette::Mid;
    case 7: // menu text
        return QPalette::WindowText;
    case 8: // window text
        return QPalette::Text;
    case 9:  // caption text
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 12: // application workspace
        return QPalette::Dark;
    case 16: // button shadow
        return QPalette::Dark;
    case 17: // grey text
        *group = QPalette::Disabled;
        return QPalette::Text;
    case 18: // button text
        return QPalette::ButtonText;
    case 19: // inactive caption text
        *group = QPalette::Inactive;
        return QPalette::HighlightedText;
    case 20: // button highlight
        return QPalette::Light;
    case 21: // 3-D dark shadow
        return QPalette::Shadow;
    case 22: // 3-D light
        return QPalette::Midlight;
    case 23: // tooltip text
        return QPalette::ToolTipText;
    case 24: // tooltip background
        return QPalette::ToolTipBase;
    default:
        return QPalette::Base;
    }
}

} // namespace

QColor toQColor(quint32 value, const QPalette &palette)
{
    if (value & kSystemColorFlag) {
        QPalette::ColorGroup group;
        const QPalette::ColorRole role = roleOf(value & 0xFFu, &group);
        return palette.color(group, role);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 fromQColor(const QColor &color)
{
    return chartRgb(color.red(), color.green(), color.blue());
}

} // namespace bw

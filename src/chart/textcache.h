#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>

namespace bw {

// Laid-out texts kept from one redraw to the next: a chart prints the same captions and numbers
// at every redraw (and hot tracking redraws at every column the mouse crosses), so shaping them
// once saves most of a redraw's text cost. Used on the user-interface thread only.
// fontKey is font.key(), which is costly enough to be worth computing once per font.
const QStaticText &cachedText(const QFont &font, const QString &fontKey, const QString &text);
inline const QStaticText &cachedText(const QFont &font, const QString &text)
{
    return cachedText(font, font.key(), text);
}

} // namespace bw

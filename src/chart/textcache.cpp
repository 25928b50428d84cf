/*
 * Keeps each laid-out text in one static hash keyed by font key and text, emptied wholly once it
 * holds more than 2048 entries.
 */
#include "textcache.h"

#include <QHash>
#include <QTransform>

namespace bw {

const QStaticText &cachedText(const QFont &font, const QString &fontKey, const QString &text)
{
    static QHash<QString, QStaticText> cache;
    const QString key = fontKey + QChar(0x1F) + text;
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    if (cache.size() > 2048)
        cache.clear(); // old captions, months ago
    QStaticText st(text);
    st.setTextFormat(Qt::PlainText);
    st.setPerformanceHint(QStaticText::AggressiveCaching);
    st.prepare(QTransform(), font);
    // Hold the returned reference only until the next call, since a later insert or clear may move
    // or drop the entry.
    return *cache.insert(key, st);
}

} // namespace bw

/*
 * Builds the chart's caption texts. Menu captions are laid over the defaults by position, custom
 * menu captions are capped at kCustomMenuItemCount, and the selection box text has a value line
 * plus optional description and mean lines. shortenToFit cuts a text to a width, adding "..".
 */
#include "chartmenus.h"

#include "dataformat.h"

namespace bw {

QStringList menuCaptions(const QString &menuItems)
{
    // Parts are matched by position, so "|Copy" keeps the first default and replaces the second;
    // extra parts are ignored and the count never changes.
    const QStringList defaults = kDefaultMenuItems.split(QLatin1Char('|'));
    const QStringList parts = menuItems.split(QLatin1Char('|'));
    QStringList out = defaults;
    for (int i = 0; i < defaults.size() && i < parts.size(); ++i) {
        if (!parts[i].isEmpty())
            out[i] = parts[i];
    }
    return out;
}

QStringList customMenuCaptions(const QString &customMenuItems)
{
    QStringList out;
    if (customMenuItems.trimmed().isEmpty())
        return out;
    for (const QString &part : customMenuItems.split(QLatin1Char('|'))) {
        // The cap counts kept captions only, since blank parts are skipped.
        if (out.size() == kCustomMenuItemCount)
            break;
        const QString caption = part.trimmed();
        if (!caption.isEmpty())
            out.append(caption);
    }
    return out;
}

QString selectionInfoText(const SelectionInfo &info)
{
    QStringList captions =
        (info.infoItems.isEmpty() ? kDefaultInfoItems : info.infoItems).split(QLatin1Char('|'));
    // Padding lets captions[1] and [2] be read when fewer than three parts are given.
    while (captions.size() < 3)
        captions.append(QString());
    const QString crlf = QStringLiteral("\r\n");
    QString text = captions[0] + QStringLiteral(": ") + FormatValue(info.value, info.dataFormat);
    if (!info.selectedDescription.isEmpty())
        text += crlf + captions[1] + QStringLiteral(": ") + info.selectedDescription;
    if (info.showMean)
        text += crlf + captions[2] + QStringLiteral(": ") + FormatValue(info.mean, info.dataFormat);
    return text;
}

QString shortenToFit(const QString &text, double maxWidth,
                     const std::function<double(const QString &)> &textWidth, qsizetype lengthHint)
{
    if (textWidth(text) <= maxWidth)
        return text;
    const QString dots = QStringLiteral("..");
    auto fits = [&](qsizetype n) {
        // A length of 0 always fits, so a very narrow width still yields "..", even if that is
        // wider than maxWidth.
        return n == 0 || textWidth(text.left(n) + dots) <= maxWidth;
    };
    if (lengthHint >= 0 && lengthHint < text.size()) {
        // Walk from the guess: shorter until it fits, or longer while the next one fits.
        qsizetype n = lengthHint;
        if (fits(n)) {
            while (n + 1 < text.size() && fits(n + 1))
                ++n;
        } else {
            // Stops at 0 at the latest, because fits(0) is always true.
            while (!fits(--n)) {
            }
        }
        return text.left(n) + dots;
    }
    // Widths grow with length, so a binary search finds the same prefix as cutting one
    // character at a time.
    qsizetype lo = 0, hi = text.size() - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo) + dots;
}

} // namespace bw

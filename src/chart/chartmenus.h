#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace bw {

inline const QString kDefaultMenuItems =
    QStringLiteral("&Save as...|&Print|&Copy|Selection &information|&Legend|&Hide");
inline const QString kDefaultInfoItems = QStringLiteral("Value|Description|Mean");
inline constexpr int kCustomMenuItemCount = 8;

// Captions of the six fixed pop-up entries (save as, print, copy, selection information, legend,
// hide legend) from a "|"-separated list; an empty or missing part keeps the default caption.
QStringList menuCaptions(const QString &menuItems);

// Captions of the visible custom entries: the parts that are not blank, trimmed, at most eight.
QStringList customMenuCaptions(const QString &customMenuItems);

// The text of the selection information box: value, then the description when there is one,
// then the mean when the mean is on and the column is not the mean column. Lines end CR LF.
struct SelectionInfo
{
    QString infoItems; // "|"-separated captions; empty means the default list
    QString dataFormat;
    double value = 0;
    QString selectedDescription;
    bool showMean = false;
    double mean = 0;
};
QString selectionInfoText(const SelectionInfo &info);

// A legend description that fits maxWidth: shortened one character at a time, with ".."
// appended (and fitting too) when anything was cut. lengthHint, when given, is a guess at the
// length of the kept part (it saves measuring).
QString shortenToFit(const QString &text, double maxWidth,
                     const std::function<double(const QString &)> &textWidth,
                     qsizetype lengthHint = -1);

} // namespace bw

#pragma once

#include <QString>

#include <optional>

namespace bw {

// The file name the save dialog's answer becomes: unless it contains "." + ext anywhere
// (in any letter case), "." + ext is appended. Text after a NUL is dropped first; an empty
// answer (cancel) stays empty.
QString withSaveExtension(const QString &chosen, const QString &ext);

// The name a save dialog suggests for the month's report ("htm"), rows ("csv") or chart ("png"):
// "bandwatch-2009-03-unbilled.htm". A month key that already names the bill type, as a cache
// entry's does ("2009-03-billed"), keeps it; characters that may not stand in a file name are
// replaced by "_".
QString suggestedSaveName(const QString &monthKey, bool unbilled, const QString &ext);

// The text up to its first NUL character.
QString TrimAtNul(const QString &text);

// The usage rows of the report document's detail table (its second table) as comma-separated
// text: per usage row the trimmed text of its six log cells joined by ", ", each line ended
// by CR LF, no header line, no quoting; a line break inside a cell becomes a blank. nullopt when
// the document has no second table.
std::optional<QString> exportUsageRows(const QString &documentHtml);

// The markup of the report document's root element: the document without any document type
// line before it. nullopt when there is no <html> element.
std::optional<QString> documentMarkup(const QString &documentHtml);

// The inner text of a piece of markup: tags removed (a line break tag becomes a line break),
// character references decoded.
QString innerText(QStringView markup);

} // namespace bw

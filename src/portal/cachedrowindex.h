#pragma once

#include <QString>

namespace bw {

// Whether a row text ("<TR>" cells "</TR>") is one of the rows of the cached row text. The
// cached text's rows are indexed once and the index is kept while that text is the one asked
// about, so each new row of a check costs a hash look-up, not a search of the whole cached
// month.
bool cachedRowsContain(const QString &cachedRows, const QString &rowText);

} // namespace bw

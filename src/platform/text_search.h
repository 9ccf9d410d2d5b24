#pragma once

#include <QStringView>

namespace platform {

// The 1-based position of the first occurrence of `sought` in `text` at or
// after the 1-based position `start`, ignoring case (Unicode case folding);
// 0 when there is none. An empty `sought` gives `start` when it lies within
// the text; a start beyond the end, or an empty `text`, gives 0. Positions
// are 64-bit: a document of any length can be searched.
qsizetype FindText(qsizetype start, QStringView text, QStringView sought);

} // namespace platform

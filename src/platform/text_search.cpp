#include "platform/text_search.h"

namespace platform {

qsizetype FindText(qsizetype start, QStringView text, QStringView sought)
{
    if (text.isEmpty())
        return 0;
    if (start < 1)
        start = 1;
    if (start > text.size())
        return 0;
    if (sought.isEmpty())
        return start;
    // Qt folds each character on its own (full Unicode simple case folding),
    // so a match is exactly as long as the sought text.
    const qsizetype index = text.indexOf(sought, start - 1, Qt::CaseInsensitive);
    return index < 0 ? 0 : index + 1;
}

} // namespace platform

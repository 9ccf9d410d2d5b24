#pragma once

#include "recovery/format.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace recovery {

// A text as the editor holds it, in document characters: every line break
// (CR LF, a lone CR, a lone LF, and U+2029, U+FDD0 and U+FDD1, which the
// editor also takes as line breaks) becomes one U+2029.
QString ToDocumentCharacters(QStringView text);

// Document characters back to a document text: each U+2029 becomes CR LF.
QString FromDocumentCharacters(QStringView characters);

// Applies the journal's edits in order to `base` (document characters,
// without the editor's final line break, which the edits' positions count).
// Nothing when an edit falls outside the text it applies to, or the edits
// remove the final line break: they were not made on this base.
//
// The edits are laid over the base as pieces, so the cost grows with the
// number of edits and the length of the result, not with their product.
std::optional<QString> ReplayEdits(const QString& base, const std::vector<JournalEdit>& edits);

// The same without the base, which is `baseLength` characters long: the
// edits from the last one that replaced the whole text on. Nothing when no
// edit did.
std::optional<QString> ReplayFromWholeText(qint64 baseLength, const std::vector<JournalEdit>& edits);

} // namespace recovery

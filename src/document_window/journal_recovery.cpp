#include "document_window/journal_recovery.h"

#include "platform/journal_replay.h"

namespace document_window {

RebuiltDocument RebuildFromJournal(QByteArrayView bytes)
{
    RebuiltDocument rebuilt;
    std::optional<platform::JournalContents> contents = platform::DecodeJournal(bytes);
    if (!contents)
        return rebuilt;
    rebuilt.header = contents->header;
    rebuilt.completeBytes = contents->completeBytes;
    rebuilt.outcome = RebuiltDocument::Outcome::BaseChanged;

    QString base;
    switch (contents->header.base) {
    case platform::JournalBase::Empty:
        break;
    case platform::JournalBase::Snapshot:
        base = std::move(contents->snapshot);
        break;
    case platform::JournalBase::File:
        // Only a file that is verifiably the one the edits were made on
        // could serve; none is taken on trust.
        return rebuilt;
    }
    if (base.size() != contents->header.baseLength)
        return rebuilt;
    std::optional<QString> characters = platform::ReplayEdits(base, contents->edits);
    if (!characters)
        return rebuilt;
    rebuilt.text = platform::FromDocumentCharacters(*characters);
    rebuilt.outcome = RebuiltDocument::Outcome::Rebuilt;
    return rebuilt;
}

} // namespace document_window

#include "document_window/journal_recovery.h"

#include "platform/file_fingerprint.h"
#include "platform/journal_replay.h"
#include "platform/text_file.h"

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
    case platform::JournalBase::File: {
        // The file serves only while it still holds what it held when the
        // edits began. It is compared after it was read, so that a change
        // made while it was being read is seen too.
        const platform::FileFingerprint known{contents->header.fileSize, contents->header.fileModified,
                                              contents->header.fileHash};
        platform::ReadResult read = platform::ReadTextFile(contents->header.file);
        if (!read.result.ok
            || platform::CompareWithDisk(contents->header.file, known) != platform::DiskState::Unchanged)
            return rebuilt;
        base = platform::ToDocumentCharacters(read.document.text);
        break;
    }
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

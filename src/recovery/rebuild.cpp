/*
 * Turns a journal's bytes into a RebuiltDocument by decoding them, choosing a base the header
 * points to (nothing, the journal's own snapshot, or the document's file with the kept copy as
 * fallback) and replaying the edits on it in document characters. The outcome is only raised to
 * Rebuilt once a replay yields text, so every early return already carries an outcome that
 * explains it.
 */
#include "recovery/rebuild.h"

#include "recovery/replay.h"

#include "platform/file_fingerprint.h"
#include "platform/text_file.h"

namespace recovery {
namespace {

// The text of the file at `path` in document characters, when the file holds
// what `known` describes. It is compared after it was read, so that a change
// made while it was being read is seen too.
std::optional<QString> ReadBase(const QString& path, const platform::FileFingerprint& known)
{
    platform::ReadResult read = platform::ReadTextFile(path);
    // A failed read and any disk state other than Unchanged both give nothing, so a caller cannot
    // tell a changed file from a missing one by this result alone.
    if (!read.result.ok || platform::CompareWithDisk(path, known) != platform::DiskState::Unchanged)
        return std::nullopt;
    return ToDocumentCharacters(read.document.text);
}

} // namespace

RebuiltDocument RebuildFromJournal(QByteArrayView bytes, const QString& keptBase)
{
    RebuiltDocument rebuilt;
    rebuilt.totalBytes = bytes.size();
    std::optional<JournalContents> contents = DecodeJournal(bytes);
    if (!contents) {
        // No header is filled in here: a journal that cannot be decoded counts as NoJournal only
        // when nothing was ever written to it, and otherwise as Unreadable.
        rebuilt.outcome = HoldsNothingWritten(bytes) ? RebuiltDocument::Outcome::NoJournal
                                                     : RebuiltDocument::Outcome::Unreadable;
        return rebuilt;
    }
    rebuilt.header = contents->header;
    rebuilt.completeBytes = contents->completeBytes;
    // Set before the base is sought, so a missing base or a failed replay returns with BaseLost
    // and with the header and completeBytes already filled in.
    rebuilt.outcome = RebuiltDocument::Outcome::BaseLost;

    const JournalHeader& header = contents->header;
    std::optional<QString> base;
    switch (header.base) {
    case JournalBase::Empty:
        base = QString();
        break;
    case JournalBase::Snapshot:
        base = std::move(contents->snapshot);
        break;
    case JournalBase::File: {
        const QString& file = header.document.file;
        const platform::FileFingerprint& known = *header.document.onDisk;
        base = ReadBase(file, known);
        if (base) {
            rebuilt.base = RebuiltDocument::Base::File;
            break;
        }
        // Asked again because ReadBase folds a changed file and a missing one into the same
        // nothing; the kept copy is checked against the same fingerprint, so it serves only when
        // it holds exactly what the file held.
        rebuilt.fileGone = platform::CompareWithDisk(file, known) == platform::DiskState::Gone;
        if (!keptBase.isEmpty())
            base = ReadBase(keptBase, known);
        rebuilt.base = RebuiltDocument::Base::KeptCopy;
        break;
    }
    }
    std::optional<QString> characters;
    // The length check rejects a base that was read but is not the one the edits were made on,
    // e.g. a 10-character text under a baseLength of 12; only a file base then falls back to the
    // last whole-text edit.
    if (base && base->size() == header.baseLength)
        characters = ReplayEdits(*base, contents->edits);
    else if (header.base == JournalBase::File)
        characters = ReplayFromWholeText(header.baseLength, contents->edits);
    if (!characters)
        return rebuilt;
    rebuilt.text = FromDocumentCharacters(*characters);
    rebuilt.editsKept = qsizetype(contents->edits.size());
    rebuilt.outcome = RebuiltDocument::Outcome::Rebuilt;
    return rebuilt;
}

} // namespace recovery

#pragma once

#include "platform/document_identity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace recovery {

// The recovery journal's file: the edits made to a document since it was
// last unchanged, recorded against a base they can be replayed on.
//
//   file    := magic record*
//   magic   := "YSJOURN1"
//   record  := length:u32 type:u8 payload[length] check[16]
//   check   := BLAKE2s-128 of length, type and payload
//   'H'     := the header (always first): the document's identity (its file,
//              its format, and what the file held, when that is known) and
//              the base (below)
//   'S'     := the base text itself, UTF-16 (only for a snapshot base; second)
//   'E'     := one edit: position:i64 removed:i64 inserted (UTF-16, the rest)
//
// Numbers are little-endian. Records are only ever appended, so a journal
// that ends in the middle of a record lost its last write; reading stops at
// the first record that is incomplete or whose check does not match, and
// everything before it stands.
//
// Positions count document characters: a line break is one character
// (U+2029) and the text ends with one more line break, as in the editor.

enum class JournalBase : quint8 {
    Empty = 0,     // an untitled document that was empty
    File = 1,      // the document's file as it was opened or last saved
    Snapshot = 2,  // the journal's own copy of the text (record 'S')
};

struct JournalHeader {
    // The document the edits belong to. A file base is the file that
    // `document.onDisk` describes.
    platform::DocumentIdentity document;
    JournalBase base = JournalBase::Empty;
    // The base's length in document characters, without the final line
    // break: a text of another length is not the base.
    qint64 baseLength = 0;

    friend bool operator==(const JournalHeader&, const JournalHeader&) = default;
};

struct JournalEdit {
    qint64 position = 0;
    qint64 removed = 0;
    QString inserted;

    friend bool operator==(const JournalEdit&, const JournalEdit&) = default;
};

// The start of a journal file: the magic and the header record.
QByteArray EncodeJournalStart(const JournalHeader& header);
// Appends the record of a snapshot base or of one edit to `out`.
void AppendSnapshotRecord(QByteArray& out, QStringView text);
void AppendEditRecord(QByteArray& out, qint64 position, qint64 removed, QStringView inserted);

struct JournalContents {
    JournalHeader header;
    QString snapshot;                // a snapshot base's text
    std::vector<JournalEdit> edits;  // in the order they were made
    qint64 completeBytes = 0;        // the length of the records read, magic included
    qint64 totalBytes = 0;           // the length of the whole journal

    // Bytes after the records read could not be read: the edits they held
    // are missing.
    bool damaged() const { return completeBytes < totalBytes; }
};

// Reads a journal file's bytes. Nothing when they hold no complete header
// (or a snapshot base without its complete snapshot): there is nothing to
// replay.
std::optional<JournalContents> DecodeJournal(QByteArrayView bytes);

// True when `bytes` hold nothing that was ever written: no more than a part
// of the magic, or the magic followed by zeros only, as a journal cut short
// while it was being created is left. Any other journal that cannot be read
// is damaged.
bool HoldsNothingWritten(QByteArrayView bytes);

} // namespace recovery

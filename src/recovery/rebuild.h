#pragma once

#include "recovery/format.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace recovery {

class JournalFile;

// What a journal left behind rebuilds.
struct RebuiltDocument {
    enum class Outcome {
        Rebuilt,     // `text` is the document as the journal left it (or, when damaged, as far as it could be read)
        BaseLost,    // the edits were made on a base that is no longer at hand
        Unreadable,  // the journal is damaged before anything could be read
        NoJournal,   // nothing was ever written to it
    };
    // Where the base the edits were replayed on came from.
    enum class Base {
        Journal,    // the journal itself (an empty document or its own copy of the text)
        File,       // the document's file, unchanged since the edits began
        KeptCopy,   // the journal's copy of the file, which has changed since or is gone
    };
    Outcome outcome = Outcome::NoJournal;
    Base base = Base::Journal;
    bool fileGone = false;       // with Base::KeptCopy: the file is not there any more
    JournalHeader header;
    QString text;                // the document text, lines separated by CR LF
    qsizetype editsKept = 0;     // the edits replayed
    qint64 completeBytes = 0;    // the bytes read, up to the first that could not be
    qint64 totalBytes = 0;

    // Part of the journal could not be read: the edits in it are missing.
    bool partial() const { return completeBytes < totalBytes; }
};

// Replays a journal's bytes on its base. The edits are applied only to a
// base that is exactly the one they were made on: a file base is read from
// the disk and serves only while the file still holds what it held when
// the edits began; otherwise the copy kept at `keptBase` serves when it
// holds that, and failing both, the last record of the whole text.
RebuiltDocument RebuildFromJournal(QByteArrayView bytes, const QString& keptBase = {});

// A document recovered from a journal left behind, as the document window
// takes it.
struct RecoveredDocument {
    platform::DocumentIdentity identity;  // which document it is now
    QString text;                         // lines separated by CR LF
    // The journal it was rebuilt from, with its header. It goes on as it is
    // when `goesOn`; otherwise it is replaced by a new journal of the whole
    // text (a null journal was set aside already).
    std::unique_ptr<JournalFile> journal;
    JournalHeader header;
    bool goesOn = false;
};

} // namespace recovery

#pragma once

#include "platform/journal_format.h"

#include <QByteArrayView>
#include <QString>

namespace document_window {

// What a journal left behind rebuilds.
struct RebuiltDocument {
    enum class Outcome {
        Rebuilt,      // `text` is the document as the journal left it
        BaseChanged,  // the base is not what the edits were made on
        NoJournal,    // nothing to replay (no complete header)
    };
    Outcome outcome = Outcome::NoJournal;
    platform::JournalHeader header;
    QString text;               // the document text, lines separated by CR LF
    qint64 completeBytes = 0;   // the complete records; anything after them is dropped
};

// Replays a journal's bytes on its base. The edits are applied only to a
// base that is exactly the one they were made on: a file base is read from
// the disk and serves only while the file still holds what it held when
// the edits began.
RebuiltDocument RebuildFromJournal(QByteArrayView bytes);

} // namespace document_window

#pragma once

#include "platform/file_fingerprint.h"
#include "platform/text_file.h"

#include <QString>

#include <optional>

namespace platform {

// Which file a document is and how that file stores its text. An untitled
// document has no file and is written as UTF-8 with CR LF. The document
// window changes it only as a whole, together with its caption and
// DocumentChanged (frmResults::adoptFile and adoptUntitled); the recovery
// journal keeps it in its header.
struct DocumentIdentity {
    QString file;  // empty while the document is untitled
    TextFileFormat format;
    // What the file held when it was opened or last saved, to tell whether
    // another program changed it since; nothing when that is not known.
    std::optional<FileFingerprint> onDisk;

    bool isUntitled() const { return file.isEmpty(); }

    friend bool operator==(const DocumentIdentity&, const DocumentIdentity&) = default;
};

} // namespace platform

#pragma once

#include "platform/file_fingerprint.h"
#include "platform/text_file.h"

#include <QString>

#include <optional>

namespace document_window {

// Which file the document is and how that file stores its text. An untitled
// document has no file and is written as UTF-8 with CR LF. The document
// window changes it only as a whole, together with its caption and
// DocumentChanged (frmResults::adoptFile and adoptUntitled).
struct DocumentIdentity {
    QString file;  // empty while the document is untitled
    platform::TextFileFormat format;
    // What the file held when it was opened or last saved, to tell whether
    // another program changed it since; nothing when that is not known.
    std::optional<platform::FileFingerprint> onDisk;

    bool isUntitled() const { return file.isEmpty(); }
};

} // namespace document_window

/*
 * Saves a text area's text by streaming encoded chunks through an atomic writer and hashing each
 * chunk as it goes. The fingerprint returned therefore describes exactly the bytes that were
 * committed.
 */
#include "platform/text_file_save.h"

#include "platform/atomic_file_writer.h"

#include <QCoreApplication>
#include <QCryptographicHash>

namespace platform {

SavedTextFile SaveTextFile(const QString& path, QStringView text, const TextFileFormat& format)
{
    AtomicFileWriter file(path);
    if (FileResult opened = file.open(); !opened.ok)
        return {opened, std::nullopt};
    QCryptographicHash hash(kFingerprintHash);
    ChunkedTextEncoder encoder(text, format);
    while (!encoder.atEnd()) {
        const std::optional<QByteArrayView> chunk = encoder.next();
        if (!chunk) {
            // Without commit() the writer leaves the old file alone.
            return {FileResult::failure(QCoreApplication::translate(
                        "platform::TextFileSave", "The text holds characters that the file's encoding cannot hold.")),
                    std::nullopt};
        }
        // The chunk is hashed before it is written, so the digest covers every byte given to the
        // writer, in order.
        hash.addData(*chunk);
        if (FileResult written = file.write(*chunk); !written.ok)
            return {written, std::nullopt};
    }
    SavedTextFile saved{file.commit(), std::nullopt};
    // A fingerprint is given only when commit succeeded; every earlier failure returns none.
    if (saved.result.ok)
        saved.onDisk = FingerprintWithHash(path, hash.result());
    return saved;
}

} // namespace platform

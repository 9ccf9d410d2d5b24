/*
 * Encodes and decodes the recovery journal. AppendRecord frames each payload with its length, type
 * and BLAKE2s-128 check, and the three encoders use it for the header, snapshot and edit records.
 * DecodeJournal walks the records in order and verifies each frame before handing the payload to
 * ReadHeader, PayloadReader::rest or ReadEdit. PayloadReader keeps a sticky failure flag, so a
 * chain of reads is checked once at the end. HoldsNothingWritten tells a journal cut short while
 * it was being created from one that is damaged.
 */
#include "recovery/format.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace recovery {
namespace {

constexpr QByteArrayView kMagic("YSJOURN1");
constexpr char kHeader = 'H';
constexpr char kSnapshot = 'S';
constexpr char kEdit = 'E';
// The size of a Blake2s_128 digest.
constexpr qsizetype kCheckBytes = 16;
// The length field and the type byte; the length counts only the payload, and the check comes
// after it.
constexpr qsizetype kFrameBytes = 4 + 1;

// The check covers the length and the type as well as the payload, so a damaged length or type
// fails like a damaged payload.
QByteArray Check(QByteArrayView framedPayload)
{
    return QCryptographicHash::hash(framedPayload, QCryptographicHash::Blake2s_128);
}

void PutU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void PutI64(QByteArray& out, qint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// Writes UTF-16 code units little-endian, two bytes each, with no count of its own: "ab" becomes
// 61 00 62 00. A caller that needs a count writes it first.
void PutText(QByteArray& out, QStringView text)
{
    if (text.isEmpty())
        return;
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data() + at);
}

// Frames the payload written by `fill` as one record of `type`.
template <typename Fill>
void AppendRecord(QByteArray& out, char type, Fill fill)
{
    const qsizetype start = out.size();
    // A placeholder for the length, which is only known after `fill` has run.
    PutU32(out, 0);
    out.append(type);
    fill(out);
    // A worked size: an edit that inserts "x" has a payload of 8+8+2 = 18 bytes, so the record is
    // 5+18+16 = 39 bytes.
    const auto length = static_cast<quint32>(out.size() - start - kFrameBytes);
    // The length is patched before the check is taken; otherwise the check would hash the
    // placeholder zero.
    qToLittleEndian(length, out.data() + start);
    out.append(Check(QByteArrayView(out).sliced(start)));
}

// Reads the fields of one payload in order; any read past its end fails
// the whole payload.
class PayloadReader {
public:
    explicit PayloadReader(QByteArrayView payload) : bytes_(payload) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    quint8 u8()
    {
        if (!take(1))
            return 0;
        return static_cast<quint8>(bytes_[at_ - 1]);
    }
    quint32 u32()
    {
        if (!take(4))
            return 0;
        return qFromLittleEndian<quint32>(bytes_.data() + at_ - 4);
    }
    qint64 i64()
    {
        if (!take(8))
            return 0;
        return qFromLittleEndian<qint64>(bytes_.data() + at_ - 8);
    }
    QByteArray bytes(qsizetype count)
    {
        if (count < 0 || !take(count))
            return {};
        return bytes_.sliced(at_ - count, count).toByteArray();
    }
    QString text(qsizetype characters)
    {
        // Rejects a count beyond the bytes left before multiplying it, so a huge u32 count from a
        // damaged file cannot pass.
        if (characters < 0 || characters > (bytes_.size() - at_) / 2 || !take(characters * 2)) {
            ok_ = false;
            return {};
        }
        if (characters == 0)
            return QString();
        QString text(characters, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(bytes_.data() + at_ - characters * 2, characters, text.data());
        return text;
    }
    QString rest()
    {
        // UTF-16 needs an even number of bytes; an odd remainder fails the payload.
        if ((bytes_.size() - at_) % 2 != 0) {
            ok_ = false;
            return {};
        }
        return text((bytes_.size() - at_) / 2);
    }

private:
    bool take(qsizetype count)
    {
        // Once one read has failed, every later read fails and gives 0 or an empty value.
        if (!ok_ || count > bytes_.size() - at_) {
            ok_ = false;
            return false;
        }
        at_ += count;
        return true;
    }

    QByteArrayView bytes_;
    qsizetype at_ = 0;
    bool ok_ = true;
};

// Reads the fields in exactly the order EncodeJournalStart writes them. Enum values above the
// highest known one, trailing bytes or a negative base length reject the header.
std::optional<JournalHeader> ReadHeader(QByteArrayView payload)
{
    using platform::LineBreak;
    using platform::TextEncoding;
    PayloadReader reader(payload);
    JournalHeader header;
    platform::DocumentIdentity& document = header.document;
    const quint8 encoding = reader.u8();
    const quint8 lineBreak = reader.u8();
    const quint8 base = reader.u8();
    header.baseLength = reader.i64();
    platform::FileFingerprint onDisk;
    onDisk.size = reader.i64();
    const qint64 modified = reader.i64();
    // The hash's byte count comes first as a u32, and the file path's UTF-16 count follows the
    // same way.
    onDisk.hash = reader.bytes(reader.u32());
    document.file = reader.text(reader.u32());
    if (!reader.ok() || !reader.atEnd() || encoding > quint8(TextEncoding::Windows1252)
        || lineBreak > quint8(LineBreak::Cr) || base > quint8(JournalBase::Snapshot) || header.baseLength < 0)
        return std::nullopt;
    document.format = {TextEncoding(encoding), LineBreak(lineBreak)};
    header.base = JournalBase(base);
    // A file that is known holds what its fingerprint says; a file base is
    // always known.
    if (!onDisk.hash.isEmpty()) {
        onDisk.modified = QDateTime::fromMSecsSinceEpoch(modified, Qt::UTC);
        document.onDisk = std::move(onDisk);
    }
    // A file base without a fingerprint or a path has nothing to replay on.
    if (header.base == JournalBase::File && (!document.onDisk || document.file.isEmpty()))
        return std::nullopt;
    return header;
}

// The inserted text is whatever follows the two numbers. Positions are only checked for being
// non-negative here, not against any document length.
std::optional<JournalEdit> ReadEdit(QByteArrayView payload)
{
    PayloadReader reader(payload);
    JournalEdit edit;
    edit.position = reader.i64();
    edit.removed = reader.i64();
    edit.inserted = reader.rest();
    if (!reader.ok() || edit.position < 0 || edit.removed < 0)
        return std::nullopt;
    return edit;
}

} // namespace

QByteArray EncodeJournalStart(const JournalHeader& header)
{
    // A journal always starts with the magic followed by the header record.
    QByteArray out(kMagic.data(), kMagic.size());
    AppendRecord(out, kHeader, [&](QByteArray& payload) {
        const platform::DocumentIdentity& document = header.document;
        payload.append(char(document.format.encoding));
        payload.append(char(document.format.lineBreak));
        payload.append(char(header.base));
        PutI64(payload, header.baseLength);
        // With no fingerprint, the modification time is written as 0; ReadHeader treats an empty
        // hash as no fingerprint.
        const platform::FileFingerprint onDisk = document.onDisk.value_or(platform::FileFingerprint{});
        PutI64(payload, onDisk.size);
        PutI64(payload, document.onDisk ? onDisk.modified.toMSecsSinceEpoch() : 0);
        PutU32(payload, quint32(onDisk.hash.size()));
        payload.append(onDisk.hash);
        // The path's length counts UTF-16 units, as text(u32) reads it back.
        PutU32(payload, quint32(document.file.size()));
        PutText(payload, document.file);
    });
    return out;
}

void AppendSnapshotRecord(QByteArray& out, QStringView text)
{
    AppendRecord(out, kSnapshot, [&](QByteArray& payload) { PutText(payload, text); });
}

void AppendEditRecord(QByteArray& out, qint64 position, qint64 removed, QStringView inserted)
{
    AppendRecord(out, kEdit, [&](QByteArray& payload) {
        PutI64(payload, position);
        PutI64(payload, removed);
        PutText(payload, inserted);
    });
}

std::optional<JournalContents> DecodeJournal(QByteArrayView bytes)
{
    if (!bytes.startsWith(kMagic))
        return std::nullopt;
    JournalContents contents;
    qsizetype at = kMagic.size();
    int records = 0;
    bool headerRead = false;
    bool snapshotRead = false;
    while (at < bytes.size()) {
        const qsizetype left = bytes.size() - at;
        // Too few bytes for a frame and a check is a torn last write: reading stops and everything
        // before it stands.
        if (left < kFrameBytes + kCheckBytes)
            break;
        const quint32 length = qFromLittleEndian<quint32>(bytes.data() + at);
        // The whole record, check included, must fit in the bytes left.
        if (qint64(length) > left - kFrameBytes - kCheckBytes)
            break;
        const QByteArrayView framed = bytes.sliced(at, kFrameBytes + length);
        if (Check(framed) != bytes.sliced(at + framed.size(), kCheckBytes))
            break;
        const char type = framed[4];
        const QByteArrayView payload = framed.sliced(kFrameBytes);
        // A first record that is not a valid header makes the whole journal unreadable, unlike a
        // bad later edit, which only stops the reading.
        if (records == 0) {
            std::optional<JournalHeader> header = type == kHeader ? ReadHeader(payload) : std::nullopt;
            if (!header)
                return std::nullopt;
            contents.header = std::move(*header);
            headerRead = true;
        } else if (records == 1 && contents.header.base == JournalBase::Snapshot) {
            if (type != kSnapshot)
                return std::nullopt;
            PayloadReader reader(payload);
            contents.snapshot = reader.rest();
            if (!reader.ok())
                return std::nullopt;
            snapshotRead = true;
        } else {
            // An edit record that fails to read, or a header or snapshot type appearing later,
            // ends reading like a torn write and keeps the earlier edits.
            std::optional<JournalEdit> edit = type == kEdit ? ReadEdit(payload) : std::nullopt;
            if (!edit)
                break;
            contents.edits.push_back(std::move(*edit));
        }
        ++records;
        at += framed.size() + kCheckBytes;
    }
    // A journal holding only the magic, or a snapshot-based journal that stopped after its header,
    // gives nothing.
    if (!headerRead || (contents.header.base == JournalBase::Snapshot && !snapshotRead))
        return std::nullopt;
    // The end of the last good record; damaged() reports true when bytes follow it.
    contents.completeBytes = at;
    contents.totalBytes = bytes.size();
    return contents;
}

// Traced examples: "YSJO" gives true, the magic followed by zeros gives true, and empty bytes give
// true because both comparisons hold on nothing.
bool HoldsNothingWritten(QByteArrayView bytes)
{
    const qsizetype magic = std::min(bytes.size(), kMagic.size());
    // The leading bytes must either match the magic or be all zeros, and every byte after them
    // must be zero.
    const bool magicOrZeros = bytes.first(magic) == kMagic.first(magic)
                              || std::all_of(bytes.begin(), bytes.begin() + magic, [](char c) { return c == 0; });
    return magicOrZeros && std::all_of(bytes.begin() + magic, bytes.end(), [](char c) { return c == 0; });
}

} // namespace recovery

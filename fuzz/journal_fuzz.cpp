// Random edit scripts through the recovery journal and back. The input is
// read as a base text and a script of edits; the edits are written as
// journal records, read back, replayed on the base, and must give what the
// same edits made on a plain string give; with one bit of the journal
// flipped, it must never read as whole. The same bytes are also read as a
// journal file of their own, cut short anywhere: reading and replaying such
// a file must never fail in any other way than refusing it.
#include "recovery/format.h"
#include "recovery/replay.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    unsigned next() { return empty() ? 0u : data_[at_++]; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Characters that matter to the editor: separators, surrogates, spaces.
QChar Pick(unsigned byte)
{
    static const char16_t kChars[] = {u'a', u'b', u' ', 0x00E9, 0x2029, 0x2028, 0x00A0, 0xD800, 0xDC00, 0, u'\t'};
    return QChar(kChars[byte % (sizeof kChars / sizeof kChars[0])]);
}

void Fail()
{
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes as a journal file: refused or read, never anything else.
    const QByteArrayView raw(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<recovery::JournalContents> read = recovery::DecodeJournal(raw)) {
        if (read->completeBytes > raw.size() || read->totalBytes != raw.size())
            Fail();
        (void)recovery::ReplayEdits(read->snapshot, read->edits);
        (void)recovery::ReplayFromWholeText(read->header.baseLength, read->edits);
    } else {
        (void)recovery::HoldsNothingWritten(raw);
    }

    // The bytes as a base and an edit script.
    Bytes in(data, size);
    QString base;
    for (unsigned n = in.next() % 32; n > 0; --n)
        base.append(Pick(in.next()));
    QString plain = base + QChar::ParagraphSeparator;
    QByteArray journal = recovery::EncodeJournalStart({});
    std::vector<qsizetype> recordEnds{journal.size()};
    while (!in.empty()) {
        const qsizetype length = plain.size();
        const qsizetype position = qsizetype(in.next()) % length;  // before the final break
        const qsizetype removed = qsizetype(in.next()) % (length - position);
        QString inserted;
        for (unsigned n = in.next() % 5; n > 0; --n)
            inserted.append(Pick(in.next()));
        recovery::AppendEditRecord(journal, position, removed, inserted);
        recordEnds.push_back(journal.size());
        plain.replace(position, removed, inserted);
    }
    plain.chop(1);

    const std::optional<recovery::JournalContents> read = recovery::DecodeJournal(journal);
    if (!read || read->damaged())
        Fail();
    if (recovery::ReplayEdits(base, read->edits) != plain)
        Fail();

    // Cut short inside the last record: every earlier edit still stands.
    if (recordEnds.size() > 1) {
        const qsizetype cut = recordEnds[recordEnds.size() - 2] + qsizetype(size % 7) + 1;
        const std::optional<recovery::JournalContents> torn = recovery::DecodeJournal(journal.first(cut));
        if (!torn || torn->edits.size() != recordEnds.size() - 2 || !torn->damaged())
            Fail();
    }

    // One flipped bit anywhere: either nothing is read and the journal does
    // not pass for one that was never written, or what is read is the edits
    // before the damaged record, and the journal tells that it is damaged.
    const qsizetype bit = qsizetype((std::size_t(plain.size()) * 131 + size * 7919) % std::size_t(journal.size() * 8));
    QByteArray flipped = journal;
    flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
    const std::optional<recovery::JournalContents> damaged = recovery::DecodeJournal(flipped);
    if (!damaged) {
        if (recovery::HoldsNothingWritten(flipped))
            Fail();
    } else {
        const auto before = std::upper_bound(recordEnds.begin(), recordEnds.end(), bit / 8) - recordEnds.begin() - 1;
        if (!damaged->damaged() || qsizetype(damaged->edits.size()) != before
            || !std::equal(damaged->edits.begin(), damaged->edits.end(), read->edits.begin()))
            Fail();
    }
    return 0;
}

// Random edit scripts through the recovery journal and back. The input is
// read as a base text and a script of edits; the edits are written as
// journal records, read back, replayed on the base, and must give what the
// same edits made on a plain string give. The same bytes are also read as a
// journal file of their own, cut short anywhere: reading and replaying such
// a file must never fail in any other way than refusing it.
#include "platform/journal_format.h"
#include "platform/journal_replay.h"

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
    if (const std::optional<platform::JournalContents> read = platform::DecodeJournal(raw)) {
        if (read->completeBytes > raw.size())
            Fail();
        (void)platform::ReplayEdits(read->snapshot, read->edits);
    }

    // The bytes as a base and an edit script.
    Bytes in(data, size);
    QString base;
    for (unsigned n = in.next() % 32; n > 0; --n)
        base.append(Pick(in.next()));
    QString plain = base + QChar::ParagraphSeparator;
    QByteArray journal = platform::EncodeJournalStart({});
    std::vector<qsizetype> recordEnds{journal.size()};
    while (!in.empty()) {
        const qsizetype length = plain.size();
        const qsizetype position = qsizetype(in.next()) % length;  // before the final break
        const qsizetype removed = qsizetype(in.next()) % (length - position);
        QString inserted;
        for (unsigned n = in.next() % 5; n > 0; --n)
            inserted.append(Pick(in.next()));
        platform::AppendEditRecord(journal, position, removed, inserted);
        recordEnds.push_back(journal.size());
        plain.replace(position, removed, inserted);
    }
    plain.chop(1);

    const std::optional<platform::JournalContents> read = platform::DecodeJournal(journal);
    if (!read || read->cutShort)
        Fail();
    if (platform::ReplayEdits(base, read->edits) != plain)
        Fail();

    // Cut short inside the last record: every earlier edit still stands.
    if (recordEnds.size() > 1) {
        const qsizetype cut = recordEnds[recordEnds.size() - 2] + qsizetype(size % 7) + 1;
        const std::optional<platform::JournalContents> torn = platform::DecodeJournal(journal.first(cut));
        if (!torn || torn->edits.size() != recordEnds.size() - 2 || !torn->cutShort)
            Fail();
    }
    return 0;
}

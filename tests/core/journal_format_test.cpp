// The recovery journal's records and their replay: round trips, a journal
// cut short at every byte, damaged records, and random edit scripts replayed
// against the same edits made on a plain string.

#include "platform/journal_format.h"
#include "platform/journal_replay.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::JournalBase;
using platform::JournalEdit;
using platform::JournalHeader;

// The paragraph separator stands for one line break inside the document's characters; the tests
// below use it both inside edits and as the final break that ApplyPlainly adds and removes.
const QChar kBreak = QChar::ParagraphSeparator;

// Every field gets a value other than its default, and the path holds a non-ASCII letter, so a
// round trip that drops or mangles any field fails the header comparison.
JournalHeader FileHeader()
{
    JournalHeader header;
    header.file = QStringLiteral("/home/ann/Chronicles/\u00C6rendal.txt");
    header.format = {platform::TextEncoding::Windows1252, platform::LineBreak::Lf};
    header.base = JournalBase::File;
    header.baseLength = 12345;
    header.fileSize = 12400;
    header.fileModified = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    header.fileHash = QByteArray(32, '\x5a');
    return header;
}

// Records are only ever appended, so the size of a journal built with the first n edits is the
// byte offset where the nth edit record ends; the tests below use this to find record boundaries.
// The snapshot argument is written only when the header's base is Snapshot and is otherwise
// ignored.
QByteArray JournalWith(const JournalHeader& header, const std::vector<JournalEdit>& edits,
                       const QString& snapshot = {})
{
    QByteArray bytes = platform::EncodeJournalStart(header);
    if (header.base == JournalBase::Snapshot)
        platform::AppendSnapshotRecord(bytes, snapshot);
    for (const JournalEdit& edit : edits)
        platform::AppendEditRecord(bytes, edit.position, edit.removed, edit.inserted);
    return bytes;
}

// The edits cover an insert at the start, an insert holding a break, a pure removal, a replacement
// with a character outside the basic plane (two UTF-16 units) and a lone surrogate.
const std::vector<JournalEdit> kEdits = {
    {0, 0, QStringLiteral("Eldoria")},
    {7, 0, QString(kBreak) + QStringLiteral("00001 AC")},
    {3, 2, QString()},
    {0, 1, QStringLiteral("\u00A0\u2028\U0001F409")},
    {5, 0, QString(QChar(0xD800))},  // a lone surrogate survives as it is
};

// Three headers are tried: the filled file header, a default-constructed one and a snapshot-based
// one. The same snapshot text is passed each time, but it comes back only for the snapshot header.
TEST(JournalFormat, HeadersAndEditsComeBackAsWritten)
{
    JournalHeader untitled;
    JournalHeader snapshot;
    snapshot.file = QStringLiteral("C:/old.txt");
    snapshot.base = JournalBase::Snapshot;
    snapshot.baseLength = 3;
    for (const JournalHeader& header : {FileHeader(), untitled, snapshot}) {
        const QByteArray bytes = JournalWith(header, kEdits, QStringLiteral("a\u2029b"));
        const std::optional<platform::JournalContents> read = platform::DecodeJournal(bytes);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->header, header);
        EXPECT_EQ(read->edits, kEdits);
        EXPECT_EQ(read->snapshot, header.base == JournalBase::Snapshot ? QStringLiteral("a\u2029b") : QString());
        EXPECT_EQ(read->completeBytes, bytes.size());
        EXPECT_FALSE(read->cutShort);
    }
}

// For every prefix of the journal, the decoder must keep exactly the edits whose records end at or
// before the cut, and report whether bytes were left over.
TEST(JournalFormat, ACutAtAnyByteKeepsEveryCompleteRecordBeforeIt)
{
    const JournalHeader header = FileHeader();
    // recordEnds[0] is where the start record ends; recordEnds[n] is where the nth edit record
    // ends.
    std::vector<qsizetype> recordEnds{platform::EncodeJournalStart(header).size()};
    for (qsizetype n = 1; n <= qsizetype(kEdits.size()); ++n)
        recordEnds.push_back(JournalWith(header, {kEdits.begin(), kEdits.begin() + n}).size());
    const QByteArray whole = JournalWith(header, kEdits);

    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        const std::optional<platform::JournalContents> read = platform::DecodeJournal(whole.first(cut));
        // A cut before the start record is complete leaves nothing to decode, so there is no
        // journal at all.
        if (cut < recordEnds.front()) {
            EXPECT_FALSE(read.has_value()) << "cut at " << cut << " leaves no complete header";
            continue;
        }
        ASSERT_TRUE(read.has_value()) << cut;
        // The index of the last record end not past the cut. With ends {40, 60, 85}, a cut at 70
        // finds 85 at index 2, giving 1: one edit kept, 60 complete bytes, cutShort true. A cut at
        // exactly 60 also gives 1, but cutShort is false.
        const auto complete = std::upper_bound(recordEnds.begin(), recordEnds.end(), cut) - recordEnds.begin() - 1;
        EXPECT_EQ(read->edits, std::vector<JournalEdit>(kEdits.begin(), kEdits.begin() + complete)) << cut;
        EXPECT_EQ(read->completeBytes, recordEnds[complete]) << cut;
        EXPECT_EQ(read->cutShort, cut != recordEnds[complete]) << cut;
    }
}

TEST(JournalFormat, ADamagedRecordEndsTheJournalThere)
{
    const JournalHeader header = FileHeader();
    const QByteArray whole = JournalWith(header, kEdits);
    // The third edit record begins where a journal of the first two edits ends.
    const qsizetype thirdEdit = JournalWith(header, {kEdits.begin(), kEdits.begin() + 2}).size();
    // A flipped bit in the length, the type, the payload or the check.
    for (const qsizetype offset : {qsizetype(0), qsizetype(4), qsizetype(6), qsizetype(25)}) {
        QByteArray damaged = whole;
        // XOR with 0x10 flips one bit, leaving the length of the bytes unchanged.
        damaged[thirdEdit + offset] = char(damaged[thirdEdit + offset] ^ 0x10);
        const std::optional<platform::JournalContents> read = platform::DecodeJournal(damaged);
        // Whichever field is damaged, the two records before it survive and the rest is treated as
        // cut short.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->edits.size(), 2u) << "flipped at +" << offset;
        EXPECT_TRUE(read->cutShort);
    }
    // Garbage (zeros, as a file system can leave after a power cut) after
    // the last record.
    const std::optional<platform::JournalContents> zeros = platform::DecodeJournal(whole + QByteArray(4096, '\0'));
    // Trailing zeros are not counted as complete bytes, and all the edits before them are kept.
    ASSERT_TRUE(zeros.has_value());
    EXPECT_EQ(zeros->edits, kEdits);
    EXPECT_EQ(zeros->completeBytes, whole.size());
}

// Unlike a cut among edit records, a missing or incomplete snapshot refuses the whole journal, as
// do a wrong leading eight bytes and bytes that are no journal.
TEST(JournalFormat, NoJournalWithoutMagicHeaderOrSnapshot)
{
    JournalHeader snapshot;
    snapshot.base = JournalBase::Snapshot;
    const QByteArray withSnapshot = JournalWith(snapshot, {}, QStringLiteral("text"));
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("YSJOURN2") + JournalWith(FileHeader(), kEdits).mid(8),
        QByteArray("not a journal at all"),
        platform::EncodeJournalStart(snapshot),                    // the snapshot never written
        withSnapshot.first(withSnapshot.size() - 1),               // the snapshot cut short
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(platform::DecodeJournal(bytes).has_value()) << bytes.toHex().left(80).toStdString();
    // The uncut snapshot journal decodes, so the last two cases fail only because of what was
    // removed.
    EXPECT_TRUE(platform::DecodeJournal(withSnapshot).has_value());
}

// CRLF, CR and LF each become one separator, and "\n\r" counts as two breaks. U+FDD0 and U+FDD1
// also become separators, while U+2028, NBSP, tab, form feed and NUL stay as they are. Converting
// back writes CRLF for each separator.
TEST(DocumentCharacters, EveryLineBreakBecomesOneSeparatorAndBack)
{
    const struct {
        QString text;
        QString characters;
    } cases[] = {
        {"", ""},
        {"a\r\nb\rc\nd", "a\u2029b\u2029c\u2029d"},
        {"\r\n\r\n", "\u2029\u2029"},
        {"\n\r", "\u2029\u2029"},
        {"a\u2029b\uFDD0c\uFDD1d", "a\u2029b\u2029c\u2029d"},
        {"keep\u00A0\u2028\t\f", "keep\u00A0\u2028\t\f"},
        {QString("nul") + QChar(0) + "x", QString("nul") + QChar(0) + "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ToDocumentCharacters(c.text), c.characters) << c.text.toStdString();
        EXPECT_EQ(platform::ToDocumentCharacters(platform::FromDocumentCharacters(c.characters)), c.characters);
    }
    EXPECT_EQ(platform::FromDocumentCharacters(u"a\u2029\u2029b"), "a\r\n\r\nb");
}

TEST(ReplayEdits, ScriptsGiveTheTextTheyMade)
{
    const struct {
        const char* what;
        QString base;
        std::vector<JournalEdit> edits;
        std::optional<QString> result;
    } cases[] = {
        {"nothing changed", "abc", {}, "abc"},
        {"typing at the end", "", {{0, 0, "a"}, {1, 0, "b"}, {2, 0, QString(kBreak)}, {3, 0, "c"}}, "ab\u2029c"},
        {"typing in the middle", "0123", {{2, 0, "x"}, {3, 0, "y"}}, "01xy23"},
        {"a paste over a selection", "one two", {{4, 3, "three"}}, "one three"},
        {"a cut across a line", "ab\u2029cd", {{1, 3, ""}}, "ad"},
        {"replacing everything, the final break counted", "old", {{0, 4, "new\u2029"}}, "new"},
        {"an edit past the end", "abc", {{5, 0, "x"}}, std::nullopt},
        {"removing more than there is", "abc", {{1, 4, ""}}, std::nullopt},
        {"the final line break removed", "abc", {{3, 1, ""}}, std::nullopt},
        {"text after the final break", "abc", {{4, 0, "x"}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ReplayEdits(c.base, c.edits), c.result) << c.what;
}

// The same edits made on a plain string, one after another.
QString ApplyPlainly(QString text, const std::vector<JournalEdit>& edits)
{
    // The appended break makes positions match ReplayEdits's counting. The random scripts keep it
    // in place, so chopping one character removes it again.
    text.append(kBreak);
    for (const JournalEdit& edit : edits)
        text.replace(edit.position, edit.removed, edit.inserted);
    text.chop(1);
    return text;
}

// Fixed seeds make each run the same, and a failure names the seed that reproduces it.
TEST(ReplayEdits, RandomScriptsThroughTheJournalAndBack)
{
    const QString alphabet = QStringLiteral("ab \u00E9\u2029\u00A0\u2028");
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        // Gives a value from 0 to n - 1; n must be positive.
        auto below = [&](qsizetype n) { return qsizetype(random() % std::uint32_t(n)); };
        QString base;
        for (qsizetype n = below(40); n > 0; --n)
            base.append(alphabet[below(alphabet.size())]);
        std::vector<JournalEdit> edits;
        // The length includes the final break, so it is the number of positions where an edit may
        // start.
        qsizetype length = base.size() + 1;
        for (int step = 0, steps = int(below(60)); step < steps; ++step) {
            JournalEdit edit;
            // The largest position is the final break's own index, so an insert there lands just
            // before it.
            edit.position = below(length);  // before the final break
            // The removal stops before the final break and is at most 8. For example, with length
            // 5 and position 3, below(2) removes 0 or 1 characters, leaving the break at index 4.
            edit.removed = below(std::min<qsizetype>(length - edit.position - 1, 8) + 1);
            for (qsizetype n = below(6); n > 0; --n)
                edit.inserted.append(alphabet[below(alphabet.size())]);
            // The length is updated so the next edit's bounds match the text as this edit leaves
            // it.
            length += edit.inserted.size() - edit.removed;
            edits.push_back(edit);
        }

        // A default header, as in the round-trip test, which needs no snapshot record.
        QByteArray bytes = platform::EncodeJournalStart({});
        for (const JournalEdit& edit : edits)
            platform::AppendEditRecord(bytes, edit.position, edit.removed, edit.inserted);
        const std::optional<platform::JournalContents> read = platform::DecodeJournal(bytes);
        ASSERT_TRUE(read.has_value()) << "seed " << seed;
        ASSERT_EQ(read->edits, edits) << "seed " << seed;
        // The edits come back through the decoder before they are replayed, so the encoding and
        // the replay are checked together against QString::replace.
        EXPECT_EQ(platform::ReplayEdits(base, read->edits), ApplyPlainly(base, edits)) << "seed " << seed;
    }
}

} // namespace

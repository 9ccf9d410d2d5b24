// The recovery journal's records and their replay: round trips, a journal
// cut short at every byte, damaged records, and random edit scripts replayed
// against the same edits made on a plain string.

#include "recovery/format.h"
#include "recovery/replay.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <random>

namespace {

using recovery::JournalBase;
using recovery::JournalEdit;
using recovery::JournalHeader;

// The documents hold each line break as this paragraph separator, so edits and snapshots here use
// it in place of CR or LF.
const QChar kBreak = QChar::ParagraphSeparator;

// A header for a document read from a file: its path, encoding and line-break style, a fingerprint
// of the file on disk, a File base and a base length.
JournalHeader FileHeader()
{
    JournalHeader header;
    header.document = {QStringLiteral("/home/ann/Chronicles/\u00C6rendal.txt"),
                       {platform::TextEncoding::Windows1252, platform::LineBreak::Lf},
                       platform::FileFingerprint{12400, QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC),
                                                 QByteArray(32, '\x5a')}};
    header.base = JournalBase::File;
    header.baseLength = 12345;
    return header;
}

// Builds a journal in the order a writer makes one: the start record for the header, a snapshot
// record only when the base is Snapshot, then one record per edit.
QByteArray JournalWith(const JournalHeader& header, const std::vector<JournalEdit>& edits,
                       const QString& snapshot = {})
{
    QByteArray bytes = recovery::EncodeJournalStart(header);
    if (header.base == JournalBase::Snapshot)
        recovery::AppendSnapshotRecord(bytes, snapshot);
    for (const JournalEdit& edit : edits)
        recovery::AppendEditRecord(bytes, edit.position, edit.removed, edit.inserted);
    return bytes;
}

// Edits that insert at 0, insert a paragraph break, only remove, and insert characters beyond the
// Basic Multilingual Plane and separators other than the paragraph one.
const std::vector<JournalEdit> kEdits = {
    {0, 0, QStringLiteral("Eldoria")},
    {7, 0, QString(kBreak) + QStringLiteral("00001 AC")},
    {3, 2, QString()},
    {0, 1, QStringLiteral("\u00A0\u2028\U0001F409")},
    {5, 0, QString(QChar(0xD800))},  // a lone surrogate survives as it is
};

TEST(JournalFormat, HeadersAndEditsComeBackAsWritten)
{
    JournalHeader untitled;
    JournalHeader snapshot;
    snapshot.document.file = QStringLiteral("C:/old.txt");
    snapshot.base = JournalBase::Snapshot;
    snapshot.baseLength = 3;
    // A file whose text was changed before the journal began: its own copy
    // of the text, and the file as it was last read.
    JournalHeader changedFile = FileHeader();
    changedFile.base = JournalBase::Snapshot;
    // Four headers: default-constructed, snapshot-based with no fingerprint, and file-based with
    // and without a snapshot.
    for (const JournalHeader& header : {FileHeader(), untitled, snapshot, changedFile}) {
        const QByteArray bytes = JournalWith(header, kEdits, QStringLiteral("a\u2029b"));
        const std::optional<recovery::JournalContents> read = recovery::DecodeJournal(bytes);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->header, header);
        EXPECT_EQ(read->edits, kEdits);
        EXPECT_EQ(read->snapshot, header.base == JournalBase::Snapshot ? QStringLiteral("a\u2029b") : QString());
        // completeBytes equal to the input size means every record down to the last was read
        // whole.
        EXPECT_EQ(read->completeBytes, bytes.size());
        EXPECT_FALSE(read->damaged());
    }
}

TEST(JournalFormat, ACutAtAnyByteKeepsEveryCompleteRecordBeforeIt)
{
    const JournalHeader header = FileHeader();
    // recordEnds[i] is the size of a journal with the header and the first i edits, that is, where
    // each record ends.
    std::vector<qsizetype> recordEnds{recovery::EncodeJournalStart(header).size()};
    for (qsizetype n = 1; n <= qsizetype(kEdits.size()); ++n)
        recordEnds.push_back(JournalWith(header, {kEdits.begin(), kEdits.begin() + n}).size());
    const QByteArray whole = JournalWith(header, kEdits);

    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        const std::optional<recovery::JournalContents> read = recovery::DecodeJournal(whole.first(cut));
        if (cut < recordEnds.front()) {
            EXPECT_FALSE(read.has_value()) << "cut at " << cut << " leaves no complete header";
            continue;
        }
        ASSERT_TRUE(read.has_value()) << cut;
        // Complete edits are the record ends at or below the cut, minus one for the header: a cut
        // exactly at recordEnds[2] gives 2 edits and no damage, one byte more still gives 2 but
        // damaged.
        const auto complete = std::upper_bound(recordEnds.begin(), recordEnds.end(), cut) - recordEnds.begin() - 1;
        EXPECT_EQ(read->edits, std::vector<JournalEdit>(kEdits.begin(), kEdits.begin() + complete)) << cut;
        EXPECT_EQ(read->completeBytes, recordEnds[complete]) << cut;
        EXPECT_EQ(read->damaged(), cut != recordEnds[complete]) << cut;
    }
}

TEST(JournalFormat, ADamagedRecordEndsTheJournalThere)
{
    const JournalHeader header = FileHeader();
    const QByteArray whole = JournalWith(header, kEdits);
    // Where the third edit's record starts: the size of a journal with only two edits.
    const qsizetype thirdEdit = JournalWith(header, {kEdits.begin(), kEdits.begin() + 2}).size();
    // A flipped bit in the length, the type, the payload or the check.
    for (const qsizetype offset : {qsizetype(0), qsizetype(4), qsizetype(6), qsizetype(25)}) {
        QByteArray damaged = whole;
        // XOR with 0x10 flips one bit; decoding must keep the two records before it and stop
        // there.
        damaged[thirdEdit + offset] = char(damaged[thirdEdit + offset] ^ 0x10);
        const std::optional<recovery::JournalContents> read = recovery::DecodeJournal(damaged);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->edits.size(), 2u) << "flipped at +" << offset;
        EXPECT_TRUE(read->damaged());
        // totalBytes still counts the whole input, while the edits stop at the damage.
        EXPECT_EQ(read->totalBytes, whole.size());
    }
    // Garbage (zeros, as a file system can leave after a power cut) after
    // the last record.
    const std::optional<recovery::JournalContents> zeros = recovery::DecodeJournal(whole + QByteArray(4096, '\0'));
    ASSERT_TRUE(zeros.has_value());
    EXPECT_EQ(zeros->edits, kEdits);
    // The zeros are not read as records, so completeBytes stops where the real records end.
    EXPECT_EQ(zeros->completeBytes, whole.size());
    EXPECT_TRUE(zeros->damaged()) << "what the zeros stand for is missing";
}

TEST(JournalFormat, NoJournalWithoutMagicHeaderOrSnapshot)
{
    JournalHeader snapshot;
    snapshot.base = JournalBase::Snapshot;
    const QByteArray withSnapshot = JournalWith(snapshot, {}, QStringLiteral("text"));
    // Each input is refused outright rather than read as a damaged journal: a differing magic, or
    // a Snapshot base without its whole snapshot record.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("YSJOURN2") + JournalWith(FileHeader(), kEdits).mid(8),
        QByteArray("not a journal at all"),
        recovery::EncodeJournalStart(snapshot),                    // the snapshot never written
        withSnapshot.first(withSnapshot.size() - 1),               // the snapshot cut short
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(recovery::DecodeJournal(bytes).has_value()) << bytes.toHex().left(80).toStdString();
    // The same snapshot journal whole is read, so the refusal above comes from the one missing
    // byte alone.
    EXPECT_TRUE(recovery::DecodeJournal(withSnapshot).has_value());

    // A file base is always known by its fingerprint.
    JournalHeader unknownFile = FileHeader();
    // Without its on-disk fingerprint a file-based header makes even a bare start record
    // unreadable.
    unknownFile.document.onDisk.reset();
    EXPECT_FALSE(recovery::DecodeJournal(recovery::EncodeJournalStart(unknownFile)).has_value());
}

// Only a journal that never got its first record written holds nothing; one
// that cannot be read for any other reason is damaged.
TEST(JournalFormat, NothingWrittenIsToldFromDamage)
{
    QByteArray headerBitFlipped = JournalWith(FileHeader(), kEdits);
    // One flipped bit inside the header makes decoding fail, and it must count as damage, not as
    // nothing written.
    headerBitFlipped[20] = char(headerBitFlipped[20] ^ 0x04);
    const struct {
        QByteArray bytes;
        bool nothing;
    } cases[] = {
        {QByteArray(), true},
        {QByteArray("YSJOU"), true},
        {QByteArray("YSJOURN1"), true},
        {QByteArray("YSJOURN1") + QByteArray(300, '\0'), true},
        {QByteArray(300, '\0'), true},
        {headerBitFlipped, false},
        {QByteArray("YSJOURN2") + JournalWith(FileHeader(), kEdits).mid(8), false},
        {QByteArray("not a journal at all"), false},
        {QByteArray("YSJOURN1") + QByteArray(30, '\0') + "x", false},
    };
    // Every case fails to decode; HoldsNothingWritten then tells an empty, cut-short or
    // zero-filled start from damage: the magic and 300 zeros is nothing, the magic, 30 zeros and
    // an "x" is damage.
    for (const auto& c : cases) {
        EXPECT_FALSE(recovery::DecodeJournal(c.bytes).has_value()) << c.bytes.toHex().left(60).toStdString();
        EXPECT_EQ(recovery::HoldsNothingWritten(c.bytes), c.nothing) << c.bytes.toHex().left(60).toStdString();
    }
}

// CRLF, CR, LF, U+2029, U+FDD0 and U+FDD1 each become one paragraph separator, while other spaces
// and control characters stay as they are.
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
        EXPECT_EQ(recovery::ToDocumentCharacters(c.text), c.characters) << c.text.toStdString();
        // The round trip is checked from the document side only, since several break forms fold
        // into one separator.
        EXPECT_EQ(recovery::ToDocumentCharacters(recovery::FromDocumentCharacters(c.characters)), c.characters);
    }
    // Going back writes each separator as CRLF.
    EXPECT_EQ(recovery::FromDocumentCharacters(u"a\u2029\u2029b"), "a\r\n\r\nb");
}

// The replay counts a final break after the base, so an edit may reach that break but not remove
// it or write after it; any edit out of range makes the whole replay nullopt.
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
        EXPECT_EQ(recovery::ReplayEdits(c.base, c.edits), c.result) << c.what;
}

// The same edits made on a plain string, one after another.
QString ApplyPlainly(QString text, const std::vector<JournalEdit>& edits)
{
    // Appends the break the replay counts at the end, so positions agree with it, and chop drops
    // it again afterwards.
    text.append(kBreak);
    for (const JournalEdit& edit : edits)
        text.replace(edit.position, edit.removed, edit.inserted);
    text.chop(1);
    return text;
}

// Without its base, a journal rebuilds from the last record of the whole
// text on.
TEST(ReplayEdits, WithoutTheBaseFromTheLastWholeText)
{
    // An edit counts as the whole text only when it removes the entire current text with its
    // break: from the length 5 given below that is 6 characters, or 8 once "ab" is typed.
    const QString whole = QStringLiteral("all\u2029new\u2029");
    const struct {
        const char* what;
        std::vector<JournalEdit> edits;
        std::optional<QString> result;
    } cases[] = {
        {"no whole text", {{0, 0, "x"}, {1, 0, "y"}}, std::nullopt},
        {"whole text first", {{0, 6, whole}, {3, 0, "!"}}, QStringLiteral("all!\u2029new")},
        {"after other edits", {{0, 0, "ab"}, {0, 8, whole}, {0, 1, QString()}}, QStringLiteral("ll\u2029new")},
        {"not the whole length", {{0, 5, whole}}, std::nullopt},
        {"the last one counts", {{0, 6, whole}, {0, 8, QStringLiteral("z\u2029")}}, QStringLiteral("z")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recovery::ReplayFromWholeText(5, c.edits), c.result) << c.what;
}

// Three hundred seeded scripts go through the journal and are replayed, and the result is compared
// with plain string edits; a failure names a seed that repeats it.
TEST(ReplayEdits, RandomScriptsThroughTheJournalAndBack)
{
    const QString alphabet = QStringLiteral("ab \u00E9\u2029\u00A0\u2028");
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        auto below = [&](qsizetype n) { return qsizetype(random() % std::uint32_t(n)); };
        QString base;
        for (qsizetype n = below(40); n > 0; --n)
            base.append(alphabet[below(alphabet.size())]);
        std::vector<JournalEdit> edits;
        // The length counts the final break, so it starts one above the base size.
        qsizetype length = base.size() + 1;
        for (int step = 0, steps = int(below(60)); step < steps; ++step) {
            JournalEdit edit;
            edit.position = below(length);  // before the final break
            // Removal is at most 8 and never reaches the final break: with length 10 and position
            // 6, at most 3 characters.
            edit.removed = below(std::min<qsizetype>(length - edit.position - 1, 8) + 1);
            for (qsizetype n = below(6); n > 0; --n)
                edit.inserted.append(alphabet[below(alphabet.size())]);
            // Tracks the text length after each edit so the next one stays in range.
            length += edit.inserted.size() - edit.removed;
            edits.push_back(edit);
        }

        // A default header carries the edits; the base text goes to ReplayEdits directly, not
        // through the journal.
        QByteArray bytes = recovery::EncodeJournalStart({});
        for (const JournalEdit& edit : edits)
            recovery::AppendEditRecord(bytes, edit.position, edit.removed, edit.inserted);
        const std::optional<recovery::JournalContents> read = recovery::DecodeJournal(bytes);
        ASSERT_TRUE(read.has_value()) << "seed " << seed;
        ASSERT_EQ(read->edits, edits) << "seed " << seed;
        EXPECT_EQ(recovery::ReplayEdits(base, read->edits), ApplyPlainly(base, edits)) << "seed " << seed;
    }
}

} // namespace

// The inputs only the command line has: fixed events, era names, seeds; and
// the year labels they shape.
#include "chronicle/chronicle_options.h"
#include "chronicle/option_table.h"
#include "chronicle/year_reading.h"
#include "engine/seeded_random.h"
#include "engine/year_labels.h"

#include <QCommandLineParser>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <variant>
#include <vector>

namespace {

// One --pin text and what parsing it must give. An accepted pin written without "REALM@" is
// expected to carry an empty realm, and for a refusal only the start of the message is compared.
struct PinCase {
    const char* pinText;
    const char* realm;  // nullptr: refused
    int year;
    const char* text;  // or the start of the message
};

TEST(ChroniclePins, FormsAndRefusals)
{
    // The realms contain "@", ":" and a bare number, so a pin text can split in more than one way
    // and the cases show which split ParsePin takes.
    const QSet<QString> realms = {QStringLiteral("Gondor"), QStringLiteral("Mordor@East"),
                                  QStringLiteral("1:North"), QStringLiteral("5")};
    // The chronicle passed below runs from -150 to 120 and both ends are accepted: -150 and 120
    // parse, while -151 and 121 are refused. In "1:South@3:Text." there is no realm "1:South", so
    // the first colon ends the year, giving year 1 and text "South@3:Text.". In
    // "Gondor@Gondor@4:Text." the "@" after the first "Gondor" is not followed by a year, so the
    // next "@" is tried, and the unknown realm "Gondor@Gondor" refuses the pin.
    const PinCase cases[] = {
        {"-150:Founding of the city.", "", -150, "Founding of the city."},
        {"+12:Plus sign.", "", 12, "Plus sign."},
        {"120:Text: with colon @ and at 5:x", "", 120, "Text: with colon @ and at 5:x"},
        {"Gondor@0:Crowning.", "Gondor", 0, "Crowning."},
        {"Mordor@East@-1:Realm name with @.", "Mordor@East", -1, "Realm name with @."},
        {"Gondor@120:Last year.", "Gondor", 120, "Last year."},
        // The leftmost "@" after a realm given, followed by YEAR:, names it.
        {"1:North@3:Coronation.", "1:North", 3, "Coronation."},
        {"1:North@3:Mail to x@y.", "1:North", 3, "Mail to x@y."},
        {"5@3:Five's pin.", "5", 3, "Five's pin."},
        // A realm given, but no year after its "@": the next "@" is tried.
        {"Gondor@Gondor@4:Text.", nullptr, 0, "The pin \"Gondor@Gondor@4:Text.\" names the realm \"Gondor@Gondor\""},
        {"1:South@3:Text.", "", 1, "South@3:Text."},  // not a realm: for every realm
        {"Gondor@x@7:y", nullptr, 0, "The pin \"Gondor@x@7:y\" names the realm \"Gondor@x\""},
        {"No year here", nullptr, 0, "The pin \"No year here\" must have the form YEAR:TEXT or REALM@YEAR:TEXT"},
        {"12.5:Half.", nullptr, 0,
         "--pin \"12.5:Half.\": \"12.5\" is not a year; write a whole number such as -300, or a year of the "
         "calendar such as \"300 BC\""},
        {"five:x", nullptr, 0, "--pin \"five:x\": \"five\" is not a year"},
        {"100 bc:x", nullptr, 0, "--pin \"100 bc:x\": \"100 bc\" is not a year; write a whole number such as "
                                 "-300, or a year of the calendar such as \"300 BC\" (its ages are BC, AC)"},
        // Years as the labels print them, in either order.
        {"100 BC:Written as printed.", "", -100, "Written as printed."},
        {"BC 100:Abbreviation first.", "", -100, "Abbreviation first."},
        {"Gondor@00100 BC:Leading zeros.", "Gondor", -100, "Leading zeros."},
        {"Gondor@AC 7:In a realm.", "Gondor", 7, "In a realm."},
        {"Gondor@five:x", nullptr, 0, "The pin \"Gondor@five:x\" must have the form"},
        {"12:", nullptr, 0, "The pin \"12:\" has no event text"},
        {"12:two\nlines", nullptr, 0, "The pin \"12:two\\nlines\" must be one line without control characters"},
        {"12:\x1B[2J\a", nullptr, 0, "The pin \"12:\\u001B[2J\\u0007\" must be one line without control characters"},
        {"12:a\u2028b", nullptr, 0, "The pin \"12:a\\u2028b\" must be one line without control characters"},
        {"12:a\u2029b\u0085c\vd\fe", nullptr, 0, "The pin \"12:a\\u2029b\\u0085c\\u000Bd\\u000Ce\" must be one line"},
        // Found before the form, so that no message shows the character.
        {"\x1B[2J", nullptr, 0, "The pin \"\\u001B[2J\" must be one line without control characters"},
        {"Rohan@12:x", nullptr, 0, "The pin \"Rohan@12:x\" names the realm \"Rohan\", which is not one of the realms given"},
        {"@12:x", nullptr, 0, "The pin \"@12:x\" names the realm \"\""},
        {"-151:Too early.", nullptr, 0, "The pinned year -151 lies outside the chronicle, which runs from -150 to 120"},
        {"Gondor@121:Too late.", nullptr, 0, "The pinned year 121 lies outside the chronicle, which runs from -150 to 120"},
        {"99999999999999999999:Huge.", nullptr, 0, "The pinned year 99999999999999999999 lies outside"},
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.pinText);
        // ParsePin returns a variant holding either the engine::Pin or the refusal message as a
        // QString.
        const auto parsed = chronicle::ParsePin(QString::fromUtf8(c.pinText), realms, -150, 120);
        if (c.realm) {
            // The assertion stops this case before std::get<engine::Pin> could throw, and streams
            // the message so an unexpected refusal shows why.
            ASSERT_TRUE(std::holds_alternative<engine::Pin>(parsed)) << std::get<QString>(parsed).toStdString();
            const auto& pin = std::get<engine::Pin>(parsed);
            EXPECT_EQ(pin.realm, QString::fromUtf8(c.realm));
            EXPECT_EQ(pin.year, c.year);
            EXPECT_EQ(pin.text, QString::fromUtf8(c.text));
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(parsed));
            // Only a prefix is compared, so long messages such as the out-of-range ones need not
            // be written in full here.
            EXPECT_TRUE(std::get<QString>(parsed).startsWith(QString::fromUtf8(c.text)))
                << std::get<QString>(parsed).toStdString();
        }
    }
}

// The characters of a UTF-8 text as the reader sees them.
qsizetype Characters(const std::string& utf8)
{
    const QString text = QString::fromStdString(utf8);
    // Grapheme boundaries make "e" followed by U+0301 one character, and a surrogate pair one
    // character, which is how the era widths below are counted.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // toNextBoundary returns the next boundary position, or -1 once past the end; the start
    // position 0 is never returned, so the loop counts one per cluster and an empty text counts 0.
    while (clusters.toNextBoundary() > 0)
        ++count;
    return count;
}

// In every case the expected label is the year as five zero-padded digits, a space, then the era
// name padded so the era field is five characters wider than the longest era name in graphemes.
// "AC,BC" has longest 2, so "BC" is followed by 5 spaces; "CE,BCE" has longest 3, so "CE" gets 6
// spaces and "BCE" gets 5; "AR6789,X" has longest 6, so "X" gets 10.
TEST(ChronicleEras, LabelsKeepTheirShapeAndOneWidth)
{
    struct Case {
        const char* eras;
        int year;
        const char* label;
    } const cases[] = {
        {"AC,BC", -150, "00150 BC     "},
        {"AC,BC", 0, "00000 AC     "},
        {"AC,BC", 8241, "08241 AC     "},
        {"AC,BC", -10000, "10000 BC     "},
        {"CE,BCE", 33, "00033 CE      "},
        {"CE,BCE", -33, "00033 BCE     "},
        {"A,B", 7, "00007 A     "},
        {"Æ2,ÅR", -7, "00007 ÅR     "},
        {"AR6789,X", -1, "00001 X          "},
        // Widths count what the reader sees as one character.
        {"e\u0301ra,BC", 7, "00007 e\u0301ra     "},
        {"e\u0301ra,BC", -7, "00007 BC      "},
        {"\U00010330\U00010331,BCE", 7, "00007 \U00010330\U00010331      "},
        {"a\u0301b\u0301c\u0301d\u0301e\u0301f\u0301,X", -7, "00007 X          "},
        {"\U00010330\U00010331\U00010332\U00010333\U00010334\U00010335,BC", -7, "00007 BC         "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.eras) + " " + std::to_string(c.year));
        // The first name labels years from 0 up and the second labels negative years, as year 0
        // giving "00000 AC" and -150 giving "00150 BC" show.
        const auto parsed = chronicle::ParseEras(QString::fromUtf8(c.eras));
        ASSERT_TRUE(std::holds_alternative<engine::Calendar>(parsed));
        const engine::YearLabels labels(std::get<engine::Calendar>(parsed));
        std::string label;
        // appendLabel appends UTF-8 to the string and takes the year as std::int16_t, so every
        // case year lies within -32768 to 32767.
        labels.appendLabel(label, static_cast<std::int16_t>(c.year));
        EXPECT_EQ(label, c.label);
        // A year of the other era has a label of the same width in characters.
        std::string other;
        // 0 is the first year of the non-negative era and -1 the first of the negative one, so
        // this picks a year from the era the case did not use.
        labels.appendLabel(other, static_cast<std::int16_t>(c.year < 0 ? 0 : -1));
        // Byte counts would differ for names such as "ÅR" or the combining accents, so the two
        // widths are compared in graphemes.
        EXPECT_EQ(Characters(other), Characters(label)) << other;
    }
    std::string label;
    // A default-constructed YearLabels labels with the AC/BC pair.
    engine::YearLabels().appendLabel(label, -150);
    EXPECT_EQ(label, "00150 BC     ");  // the default eras
}

TEST(ChronicleEras, RefusedNames)
{
    // Each text must be exactly two comma-separated names of 1 to 6 letters or digits, counted as
    // graphemes. An empty name, a third name, a space, a hyphen, seven letters, a lone combining
    // mark, an emoji, a zero-width joiner, a soft hyphen and a newline each fail. A letter with
    // its accent counts once, so seven accented letters are seven.
    for (const char* text : {"", "AC", "AC,", ",BC", "AC,BC,XX", "A C,BC", "AC,B-C", "SEVENNN,BC", "AC,BC ",
                             "a\u0301b\u0301c\u0301d\u0301e\u0301f\u0301g\u0301,BC",  // seven
                             "\u0301A,BC",  // a mark with no letter
                             "AC,\U0001F600",  // a picture, not a letter
                             "A\u200DC,BC", "A\u00ADC,BC", "AC,B\nC"}) {
        SCOPED_TRACE(text);
        const auto parsed = chronicle::ParseEras(QString::fromUtf8(text));
        ASSERT_TRUE(std::holds_alternative<QString>(parsed));
        // Every refusal, whatever its cause, carries the same description of what is accepted.
        EXPECT_TRUE(std::get<QString>(parsed).contains(u"1 to 6 letters or digits"));
    }
}

TEST(ChronicleRealms, NamesWithLineBreaksOrControlCharactersAreRefused)
{
    // Spaces, commas, quotes, "@", ":" and "|" are all allowed in a realm name, and so is a
    // character outside the Basic Multilingual Plane.
    for (const char* name : {"Gondor", "Rohan, the Riddermark", "Mordor \"Black Land\"", " x ", "\u00C6r@1:x|y",
                             "\U00010330"}) {
        EXPECT_EQ(chronicle::CheckRealmName(QString::fromUtf8(name)), std::nullopt) << name;
    }
    struct Case {
        QString name;
        const char* shown;
    } const cases[] = {
        {QStringLiteral("Gondor\n00010 AC     Forged."), "Gondor\\n00010 AC     Forged."},
        {QStringLiteral("A\r\nB"), "A\\r\\nB"},
        {QStringLiteral("A\tB"), "A\\tB"},
        {QStringLiteral("A\x1B[31mB"), "A\\u001B[31mB"},
        {QString(QChar(0)) + QStringLiteral("A"), "\\u0000A"},
        {QStringLiteral("A\u0085B"), "A\\u0085B"},
        {QStringLiteral("A\u2028B"), "A\\u2028B"},
        {QStringLiteral("A\u2029B"), "A\\u2029B"},
        {QStringLiteral("A\x7F"), "A\\u007F"},
    };
    for (const Case& c : cases) {
        // The message is compared in full, so the escaping must be exact; the first name, which
        // embeds a label-like line "00010 AC     Forged.", is refused for its "\n".
        EXPECT_EQ(chronicle::CheckRealmName(c.name),
                  QStringLiteral("The realm name \"%1\" must be one line without control characters")
                      .arg(QString::fromUtf8(c.shown)))
            << c.shown;
    }
}

TEST(ChronicleRealms, NamesKeepTheirDirectionAndAreShort)
{
    // Letters of either direction are names; what turns the direction of
    // the text after it is not.
    for (const char* name : {"\u05de\u05de\u05dc\u05db\u05d4", "\u0645\u0645\u0644\u0643\u0629 Gondor",
                             "A\u200DB"}) {
        // The zero-width joiner is accepted in a realm name, though ParseEras refuses it in an era
        // name.
        EXPECT_EQ(chronicle::CheckRealmName(QString::fromUtf8(name)), std::nullopt) << name;
    }
    // Embedding, override, isolate and mark characters, U+061C among them, get their own message
    // instead of the control-character one.
    for (const char16_t control : {u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E', u'\u2066', u'\u2067',
                                   u'\u2068', u'\u2069', u'\u200E', u'\u200F', u'\u061C'}) {
        // The expected escape pads to four uppercase hex digits, so U+061C shows as "061C" and
        // U+200E as "200E".
        const QString hex = QString::number(control, 16).toUpper().rightJustified(4, u'0');
        EXPECT_EQ(chronicle::CheckRealmName(QStringLiteral("Ro") + QChar(control) + QStringLiteral("han")),
                  QStringLiteral("The realm name \"Ro\\u%1han\" must not hold characters that turn the direction "
                                 "of the text")
                      .arg(hex));
    }
    // 256 bytes of UTF-8 at most, however many characters they make.
    EXPECT_EQ(chronicle::CheckRealmName(QString(256, u'R')), std::nullopt);
    // Æ takes two bytes in UTF-8, so 127 of them plus "RR" make exactly 256 bytes and are
    // accepted.
    EXPECT_EQ(chronicle::CheckRealmName(QString(127, u'\u00C6') + QStringLiteral("RR")), std::nullopt);
    // 128 Æ plus "R" make 257 bytes; the message quotes only the first 80 characters followed by
    // "...".
    EXPECT_EQ(chronicle::CheckRealmName(QString(128, u'\u00C6') + QStringLiteral("R")),
              QStringLiteral("The realm name \"%1...\" must be at most 256 bytes long in UTF-8, not 257")
                  .arg(QString(80, u'\u00C6')));
    // The byte count in the message is the full length, here 200000 one-byte characters, while the
    // quote is still cut to 80.
    EXPECT_EQ(chronicle::CheckRealmName(QString(200000, u'R')),
              QStringLiteral("The realm name \"%1...\" must be at most 256 bytes long in UTF-8, not 200000")
                  .arg(QString(80, u'R')));
}

TEST(ChronicleSeeds, WholeNumbersOfThirtyTwoBits)
{
    using Parsed = std::variant<std::uint32_t, QString>;
    // A seed is decimal digits only, with leading zeros allowed: "007" gives 7, and 4294967295 is
    // the largest accepted.
    EXPECT_EQ(chronicle::ParseSeed(QStringLiteral("0")), Parsed(0u));
    EXPECT_EQ(chronicle::ParseSeed(QStringLiteral("4294967295")), Parsed(4294967295u));
    EXPECT_EQ(chronicle::ParseSeed(QStringLiteral("007")), Parsed(7u));
    // One past the largest, a sign (even "+1"), a leading space, a fraction, an exponent, hex and
    // the empty text all give the same message, quoting the text in single quotes.
    for (const char* text : {"", "-1", "+1", "4294967296", "1.5", "1e3", " 1", "0x10", "99999999999999999999999"}) {
        EXPECT_EQ(chronicle::ParseSeed(QString::fromUtf8(text)),
                  Parsed(QStringLiteral("the seed '%1' is not a whole number from 0 to 4294967295").arg(text)))
            << text;
    }
}

TEST(ChronicleFormats, TheFiveNamesAndNothingElse)
{
    using chronicle::Format;
    using Parsed = std::variant<Format, QString>;
    // Names match exactly and in lowercase; another case, a leading space, an abbreviation such as
    // "md" or "htm" and the empty text are refused below.
    EXPECT_EQ(chronicle::ParseFormat(QStringLiteral("text")), Parsed(Format::Text));
    EXPECT_EQ(chronicle::ParseFormat(QStringLiteral("markdown")), Parsed(Format::Markdown));
    EXPECT_EQ(chronicle::ParseFormat(QStringLiteral("csv")), Parsed(Format::Csv));
    EXPECT_EQ(chronicle::ParseFormat(QStringLiteral("json")), Parsed(Format::Json));
    EXPECT_EQ(chronicle::ParseFormat(QStringLiteral("html")), Parsed(Format::Html));
    EXPECT_EQ(chronicle::ParseFormat(QStringLiteral("vault")), Parsed(Format::Vault));
    for (const char* text : {"", "xml", "Text", "CSV", " json", "md", "HTML", "htm", "Vault"}) {
        // The refusal lists the accepted names so the user sees the choices.
        EXPECT_EQ(chronicle::ParseFormat(QString::fromUtf8(text)),
                  Parsed(QStringLiteral("unknown format '%1' (text, markdown, csv, json, html or vault)").arg(text)))
            << text;
    }
}

TEST(ChronicleSeeds, TheEngineIsStdMt19937SeededBySeedSeq)
{
    // Each pair is checked over 100000 outputs, far past the 624 words of the first twist, so the
    // seeding and every later regeneration must both match the standard engine.
    for (const auto& [seed, realm] : {std::pair{0u, 0u}, {1u, 0u}, {1u, 1u}, {4294967295u, 999u}}) {
        // seed_seq over the two words {seed, realm} is the reference that the engine's
        // two-argument seed must reproduce.
        std::seed_seq words{seed, realm};
        std::mt19937 standard(words);
        engine::MersenneTwister32 ours;
        ours.seed(seed, realm);
        for (int i = 0; i < 100000; ++i)
            ASSERT_EQ(ours(), standard()) << seed << " " << realm << " output " << i;
    }
}

// The seeding is written out for two words: its first twist of outputs
// against the standard's for seeds and realms drawn from an independent
// sequence, the edges of both words among them.
TEST(ChronicleSeeds, EverySeedAndRealmStartAsTheStandardEngine)
{
    // A fixed seed makes the drawn pairs, and so any failure, the same on every run.
    std::seed_seq start{20261213u};
    std::mt19937 pick(start);
    // All four corners of the two 32-bit words and one ordinary pair come first.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs{
        {0u, 0u}, {0u, 4294967295u}, {4294967295u, 0u}, {4294967295u, 4294967295u}, {2026u, 999u}};
    for (int i = 0; i < 2000; ++i)
        pairs.emplace_back(pick(), static_cast<std::uint32_t>(i % 3 == 0 ? pick() : pick() % 1000));
    // Seeded side by side too, as a world seeds its realms (four at a time,
    // and the one left over alone).
    std::vector<engine::MersenneTwister32> together(pairs.size());
    std::vector<engine::MersenneTwister32*> engines;
    std::vector<std::uint32_t> seeds;
    std::vector<std::uint32_t> realms;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        engines.push_back(&together[i]);
        seeds.push_back(pairs[i].first);
        realms.push_back(pairs[i].second);
    }
    // SeedEach takes three parallel vectors of equal length, the engines, their seeds and their
    // realms, and must seed each engine exactly as seed(seed, realm) would.
    engine::MersenneTwister32::SeedEach(engines, seeds, realms);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const auto& [seed, realm] = pairs[p];
        std::seed_seq words{seed, realm};
        std::mt19937 standard(words);
        engine::MersenneTwister32 ours;
        ours.seed(seed, realm);
        // 700 outputs cross the regeneration after the first 624.
        for (int i = 0; i < 700; ++i) {
            const std::uint32_t expected = standard();
            ASSERT_EQ(ours(), expected) << seed << " " << realm << " output " << i;
            // Both the singly seeded and the jointly seeded engine are compared to the same
            // standard value, so a difference on this line alone points to SeedEach.
            ASSERT_EQ(together[p](), expected) << seed << " " << realm << " output " << i << ", seeded together";
        }
    }
}

TEST(ChronicleSeeds, TheSequenceIsFixedBySeedAndRealmAndRestartsOnReseed)
{
    engine::SeededRandom a(42, 0);
    engine::SeededRandom b(42, 0);
    engine::SeededRandom otherRealm(42, 1);
    engine::SeededRandom otherSeed(43, 0);
    std::vector<float> first;
    int sameRealm = 0;
    int sameSeed = 0;
    for (int i = 0; i < 1000; ++i) {
        const float value = a.next();
        ASSERT_EQ(value, b.next());
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        // Every value is a whole number of 2^-24.
        ASSERT_EQ(std::ldexp(double(value), 24), std::floor(std::ldexp(double(value), 24)));
        sameRealm += value == otherRealm.next();
        sameSeed += value == otherSeed.next();
        first.push_back(value);
    }
    // A few equal draws by chance are tolerated; the bound only shows that another realm or
    // another seed gives a different stream.
    EXPECT_LT(sameRealm, 5);
    EXPECT_LT(sameSeed, 5);
    // restart must replay the sequence from its seeding, so the next 1000 values repeat the first.
    a.restart();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.next(), first[static_cast<std::size_t>(i)]);
}

// Years and steps as typed: read as printed, or refused naming the option,
// quoting the text and showing what is accepted.
TEST(ChronicleYears, ReadAsPrintedOrRefused)
{
    // The default calendar is the AC/BC one, as its "300 BC" example in the messages shows.
    const engine::Calendar eras;
    const auto threeAges = [] {
        std::vector<engine::Age> ages(3);
        // The ages in order: ED has no start and counts backward from 1, AK begins at -3000
        // numbering from 1, and AE begins at 500 numbering from 0.
        ages[0] = {QStringLiteral("Elder Days"), QStringLiteral("ED"), std::nullopt, 1, engine::Counting::Backward};
        ages[1] = {QStringLiteral("Age of Kings"), QStringLiteral("AK"), -3000, 1, engine::Counting::Forward};
        ages[2] = {QStringLiteral("Age of Embers"), QStringLiteral("AE"), 500, 0, engine::Counting::Forward};
        // Make returns a variant, and std::get would throw if these ages were refused.
        return std::get<engine::Calendar>(engine::Calendar::Make(std::move(ages)));
    }();
    // The example year in this message follows the calendar: "300 BC" for the default one and "300
    // ED" for threeAges.
    const QString notAYear = QStringLiteral("--from: \"%1\" is not a year; write a whole number such as -300, or a "
                                            "year of the calendar such as \"%2\"");
    // For AK, "AK 1" is -3000 and "3500 AK" is -3000 + 3499 = 499, the year before AE begins at
    // 500, so "AK 0" and "3501 AK" are refused as outside the age, while "AE 0" is 500. ED has no
    // end and is refused only below 1.
    struct Case {
        const char* text;
        const engine::Calendar* calendar;
        long long year;       // when read
        const char* refused;  // or the message; "*": the "not a year" message
    } const cases[] = {
        {"-300", &eras, -300, nullptr},
        {"+20", &eras, 20, nullptr},
        {"0", &eras, 0, nullptr},
        {"-0042", &eras, -42, nullptr},
        {" 12 ", &eras, 12, nullptr},
        {"99999999999999999999", &eras, 999999999, nullptr},  // for the range checks to refuse
        {"-99999999999999999999", &eras, -999999999, nullptr},
        {"300 BC", &eras, -300, nullptr},
        {"BC 300", &eras, -300, nullptr},
        {"00300 BC", &eras, -300, nullptr},
        {"00000 AC", &eras, 0, nullptr},
        {"300   BC", &eras, -300, nullptr},
        {"AK 1", &threeAges, -3000, nullptr},
        {"3500 AK", &threeAges, 499, nullptr},
        {"AE 0", &threeAges, 500, nullptr},
        {"abc", &eras, 0, "*"},
        {"1,000", &eras, 0, "*"},
        {"5.4", &eras, 0, "*"},
        {"-3OO", &eras, 0, "*"},
        {"AT5", &eras, 0, "*"},
        {"300BC", &eras, 0, "*"},
        {"-300 BC", &eras, 0, "*"},
        {"300 BC AC", &eras, 0, "*"},
        {"1e3", &eras, 0, "*"},
        {"0x10", &eras, 0, "*"},
        {"\u0663\u0660\u0660", &eras, 0, "*"},  // digits of another script
        {"   ", &eras, 0, "*"},
        {"300 bc", &eras, 0, "--from: \"300 bc\" is not a year; write a whole number such as -300, or a year of "
                             "the calendar such as \"300 BC\" (its ages are BC, AC)"},
        {"TA 3019", &threeAges, 0, "--from: \"TA 3019\" is not a year; write a whole number such as -300, or a "
                                   "year of the calendar such as \"300 ED\" (its ages are ED, AK, AE)"},
        {"AK 0", &threeAges, 0, "There is no year \"AK 0\": the age AK numbers its years from 1 to 3500"},
        {"3501 AK", &threeAges, 0, "There is no year \"3501 AK\": the age AK numbers its years from 1 to 3500"},
        {"0 ED", &threeAges, 0, "There is no year \"0 ED\": the age ED numbers its years from 1 on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // The option name is passed in only to begin the message, as in "--from: ...".
        const auto read = chronicle::ReadYear(QStringLiteral("--from"), text, *c.calendar);
        if (!c.refused) {
            ASSERT_TRUE(std::holds_alternative<long long>(read)) << std::get<QString>(read).toStdString();
            EXPECT_EQ(std::get<long long>(read), c.year);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<QString>(read));
        // A "*" case expects the plain message without the list of ages, which only the "300 bc"
        // and "TA 3019" cases carry.
        const QString expected = std::string_view(c.refused) == "*"
                                     ? notAYear.arg(text, c.calendar == &eras ? QStringLiteral("300 BC")
                                                                              : QStringLiteral("300 ED"))
                                     : QString::fromUtf8(c.refused);
        EXPECT_EQ(std::get<QString>(read), expected);
    }
}

TEST(ChronicleYears, AnIncrementIsAWholeNumberFromZeroTo32767)
{
    // Surrounding spaces and leading zeros are accepted, and 32767 is the largest step because the
    // result is a std::int16_t.
    for (const auto& [text, step] : {std::pair{"0", 0}, std::pair{"100", 100}, std::pair{"32767", 32767},
                                     std::pair{"007", 7}, std::pair{" 5 ", 5}}) {
        const auto read = chronicle::ReadIncrement(QStringLiteral("--increment"), QString::fromUtf8(text));
        ASSERT_TRUE(std::holds_alternative<std::int16_t>(read)) << text;
        EXPECT_EQ(std::get<std::int16_t>(read), step) << text;
    }
    // Any sign is refused, even "-0" and "+5", although ReadYear accepts "+20"; the empty text and
    // anything over 32767 get the same message.
    for (const char* text : {"abc", "-5", "+5", "-0", "40000", "32768", "99999999999999999999", "5.0", "1,000", ""}) {
        const auto read = chronicle::ReadIncrement(QStringLiteral("--increment"), QString::fromUtf8(text));
        ASSERT_TRUE(std::holds_alternative<QString>(read)) << text;
        EXPECT_EQ(std::get<QString>(read),
                  QStringLiteral("--increment: \"%1\" is not a whole number from 0 to 32767").arg(text));
    }
}

// The table of options is what the parser knows and what the values give.
TEST(ChronicleOptionTable, TheParserAndTheValuesReadTheOneTable)
{
    QCommandLineParser parser;
    // AddOptions registers the options of the table that CompanionOptions returns, and
    // ReadOptionValues reads the parsed values back by the same Option keys.
    chronicle::AddOptions(parser);
    // --realm is given twice, once with a separate value and once with "=", to show that both
    // forms collect into one list; "-o" is the short name of the output option.
    ASSERT_TRUE(parser.parse({QStringLiteral("yearsmith-chronicle"), QStringLiteral("--realm"), QStringLiteral("A"),
                              QStringLiteral("--realm=B"), QStringLiteral("--from"), QStringLiteral("-5"),
                              QStringLiteral("--lf"), QStringLiteral("-o"), QStringLiteral("out.txt")}))
        << parser.errorText().toStdString();
    const chronicle::OptionValues values = chronicle::ReadOptionValues(parser);
    using chronicle::Option;
    // values() returns every occurrence in order, value() a single optional value, and given()
    // whether the option was on the command line at all.
    EXPECT_EQ(values.values(Option::Realm), (QStringList{"A", "B"}));
    EXPECT_EQ(values.value(Option::From), QStringLiteral("-5"));
    EXPECT_EQ(values.value(Option::To), std::nullopt);
    EXPECT_TRUE(values.given(Option::Lf));
    EXPECT_FALSE(values.given(Option::PrintCatalogue));
    EXPECT_EQ(values.value(Option::Output), QStringLiteral("out.txt"));
    // Options not given have the table's defaults.
    for (const chronicle::OptionSpec& row : chronicle::CompanionOptions()) {
        SCOPED_TRACE(row.name);
        if (values.given(row.option))
            continue;
        // An option without a default in the table reads as std::nullopt, not as an empty string.
        EXPECT_EQ(values.value(row.option),
                  row.defaultValue ? std::optional<QString>(QString::fromUtf8(row.defaultValue)) : std::nullopt);
    }
    // A default-constructed OptionValues, with nothing parsed, gives the realm list {"Realm"}.
    EXPECT_EQ(chronicle::OptionValues().values(Option::Realm), QStringList{"Realm"});

    // Every option is in the help, with its value's name and its default.
    const QString help = parser.helpText().simplified();  // as one line, whatever the wrapping
    for (const chronicle::OptionSpec& row : chronicle::CompanionOptions()) {
        SCOPED_TRACE(row.name);
        QString entry = QStringLiteral("--") + QString::fromLatin1(row.name);
        // Options that take a value show it as "--name <valueName>".
        if (row.valueName)
            entry += QStringLiteral(" <%1>").arg(QString::fromUtf8(row.valueName));
        EXPECT_TRUE(help.contains(entry)) << help.toStdString();
        if (row.defaultValue) {
            // A default appears in the help as "Default: X.", with the period.
            EXPECT_TRUE(help.contains(QStringLiteral("Default: %1.").arg(QString::fromUtf8(row.defaultValue))));
        }
    }
}

} // namespace

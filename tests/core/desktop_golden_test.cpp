// The desktop program's chronicles for fixed draw sequences and inputs,
// against the bytes recorded in tests/data/desktop_chronicles/: the document
// text after one generation run, lines ended by CR LF as the document holds
// them. A refused run records its warning instead. The companion, asked for
// one realm with the same sequence, writes the same bytes and refuses with the
// same messages.
#include "chronicle/chronicle_request.h"
#include "formats/chronicle_writer.h"
#include "chronicle/window_checks.h"
#include "engine/generation_run.h"
#include "engine/seeded_random.h"
#include "file_bytes.h"
#include "in_memory_document.h"
#include "string_sink.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <variant>
#include <vector>

namespace {

// Where the draws come from: the companion's sequence for a seed (realm 0),
// or one fixed value throughout.
struct Draws {
    // Only the field matching `kind` is read when a draw source is built: the seed for Seeded, the
    // value for Fixed.
    enum class Kind { Seeded, Fixed } kind;
    std::uint32_t seed = 0;
    float value = 0.0f;
};

Draws Seeded(std::uint32_t seed) { return {Draws::Kind::Seeded, seed, 0.0f}; }
Draws Fixed(float value) { return {Draws::Kind::Fixed, 0, value}; }

// The largest float strictly below 1.0f. The cases that use it hold every draw at this value.
const float kLargestBelowOne = std::nextafter(1.0f, 0.0f);

// One recorded file, the four window inputs as text, the draw source, and the document's text
// before the run.
struct GoldenCase {
    const char* file;  // under tests/data/desktop_chronicles/
    engine::GenerationInputs inputs;
    Draws draws;
    QString existing = {};  // the document's text before the run
};

// One value again and again.
class FixedRandom final : public platform::RandomSource {
public:
    explicit FixedRandom(float value) : value_(value) {}
    float next() override { return value_; }
    // Nothing to reset: every call to next() returns the same value.
    void restart() override {}

private:
    float value_;
};

// The document's bytes after the run, or "refused: " and the warning.
QByteArray Generate(const GoldenCase& c)
{
    // Both sources are built on every call, and the reference below picks one of them.
    engine::SeededRandom seeded(c.draws.seed, 0);
    FixedRandom fixed(c.draws.value);
    // The static_cast gives both branches of the conditional the common type RandomSource&.
    // Without it, SeededRandom and FixedRandom would be unrelated operand types.
    platform::RandomSource& random = c.draws.kind == Draws::Kind::Seeded ? static_cast<platform::RandomSource&>(seeded)
                                                                           : fixed;
    engine::Module1 module(random);
    test_support::InMemoryDocument document;
    document.text = c.existing;
    // The result holds either a Refusal or the document's full text after the run.
    const engine::GenerationResult result = engine::RunGeneration(module, c.inputs, document);
    // Refused runs are compared as "refused: " followed by the UTF-8 warning, which is the form
    // the recorded files use for them.
    if (const auto* refusal = std::get_if<engine::Refusal>(&result))
        return "refused: " + refusal->message.toUtf8();
    return std::get<QString>(result).toUtf8();
}

// Inputs are, in order, the name, the year established, the current year and the increment, all as
// text, matching the fields CommandLineChronicle reads. The values cover fractions, non-numbers,
// the range ends -10000 and 8241, and an increment of 32767.
const GoldenCase kCases[] = {
    {"worked_example.txt", {"Kingdom of Ulm", "-150", "120", "100"}, Seeded(1)},
    {"across_zero.txt", {"Ulm", "-300", "300", "3"}, Seeded(2)},
    {"zero_increment.txt", {"Ulm", "1", "400", "0"}, Seeded(3)},
    {"increment_not_a_number.txt", {"Ulm", "-40", "40", "many"}, Seeded(4)},
    {"negative_increment_equal_years.txt", {"Ulm", "500", "500", "-5"}, Seeded(5)},
    {"founding_is_current.txt", {"Ulm", "0", "0", "1"}, Seeded(6)},
    {"rounded_years.txt", {"Ulm", "5.2", "5.4", "x"}, Seeded(7)},
    {"years_not_numbers.txt", {"Ulm", "abc", "xyz", "1"}, Seeded(8)},
    {"earliest_years.txt", {"Ulm", "-10000", "-9000", "1"}, Seeded(9)},
    {"latest_years.txt", {"Ulm", "7000", "8241", "2"}, Seeded(10)},
    {"whole_range.txt", {"Ulm", "-10000", "8241", "9"}, Seeded(11)},
    {"whole_range_largest_increment.txt", {"Ulm", "-10000", "8241", "32767"}, Seeded(12)},
    {"step_past_any_label.txt", {"Ulm", "8000", "8241", "32767"}, Fixed(kLargestBelowOne)},
    {"widest_steps_last_texts.txt", {"Ulm", "-10000", "8241", "1000"}, Fixed(kLargestBelowOne)},
    {"narrowest_steps_first_texts.txt", {"Ulm", "-10000", "-9900", "1000"}, Fixed(0.0f)},
    {"long_texts.txt", {"Ulm", "-300", "300", "1"}, Fixed(0.4f)},
    {"epidemic_texts.txt", {"Ulm", "-100", "100", "1"}, Fixed(0.3f)},
    {"after_existing_text.txt", {"Ulm", "-20", "20", "4"}, Seeded(13), QStringLiteral("Notes on Ulm\r\n")},
    {"after_text_without_line_end.txt", {"Ulm", "1", "9", "2"}, Seeded(14), QStringLiteral("Notes")},
    {"refused_order.txt", {"Ulm", "2000", "1000", "5"}, Seeded(15)},
    {"refused_earliest.txt", {"Ulm", "-10000.5", "0", "5"}, Seeded(16)},
    {"refused_latest.txt", {"Ulm", "0", "8241.5", "5"}, Seeded(17)},
    {"refused_increment.txt", {"Ulm", "0", "10", "32767.5"}, Seeded(18)},
    {"refused_name.txt", {"", "0", "10", "1"}, Seeded(19)},
};

TEST(DesktopGolden, ChroniclesAreTheRecordedBytes)
{
    for (const GoldenCase& c : kCases) {
        SCOPED_TRACE(c.file);
        // The data folder macro is a string literal, joined to the literal after it at compile
        // time.
        const QString path = QStringLiteral(YEARSMITH_TEST_DATA_DIR "/desktop_chronicles/") + QLatin1String(c.file);
        const QByteArray expected = test_support::Bytes(path);
        // ASSERT returns from the whole test, so an unreadable recording stops the loop instead of
        // being reported as a byte mismatch.
        ASSERT_NE(expected, "<unreadable>") << path.toStdString();
        EXPECT_EQ(Generate(c), expected);
    }
}

// The companion's text for one realm, or "refused: " and its message.
QByteArray CommandLineChronicle(const GoldenCase& c)
{
    const engine::GenerationInputs& inputs = c.inputs;
    // The check takes a list of realm names plus the three year fields as text. It yields either a
    // refusal message as a QString or CheckedYears.
    const auto checked = chronicle::CheckWindowInputs(
        {{inputs.name}, inputs.yearEstablished, inputs.currentYear, inputs.increment});
    if (const QString* refused = std::get_if<QString>(&checked))
        return "refused: " + refused->toUtf8();
    const auto& years = std::get<chronicle::CheckedYears>(checked);
    chronicle::ChronicleRequest request;
    request.realms = {inputs.name};
    request.from = years.from;
    request.to = years.to;
    request.increment = years.increment;
    // Only the seed is carried over, so this matches Generate only for seeded cases.
    request.seed = c.draws.seed;
    test_support::StringSink sink;
    // The chronicle is written into an in-memory sink, and the write must report success.
    EXPECT_TRUE(chronicle::WriteChronicle(request, sink));
    return QByteArray::fromStdString(sink.bytes);
}

TEST(DesktopGolden, TheCompanionWritesTheSameChronicleForTheSameSeed)
{
    for (const GoldenCase& c : kCases) {
        // Fixed-draw cases and cases with prior document text are skipped: this path uses only the
        // seed and starts from no existing text.
        if (c.draws.kind != Draws::Kind::Seeded || !c.existing.isEmpty())
            continue;
        SCOPED_TRACE(c.file);
        EXPECT_EQ(CommandLineChronicle(c), Generate(c));
    }
}

// Raw window inputs for the check-agreement test: name, from, to and increment as C strings.
struct CheckCase {
    const char* name;
    const char* from;
    const char* to;
    const char* increment;
};

TEST(DesktopGolden, ChecksGiveTheInputWindowsVerdictsAndMessages)
{
    // Blank and whitespace names, missing fields, reversed and fractional years, values just past
    // -10000 and 8241, and increments at, past and far past 32767, including negative ones and
    // non-numbers.
    const CheckCase cases[] = {
        {"", "", "", ""},
        {" ", "", "", ""},
        {"R", "", "", "1"},
        {"R", "1", "", "1"},
        {"R", "", "1", "1"},
        {"R", "1", "2", ""},
        {"R", "2000", "1000", "1"},
        {"R", "5.4", "5.2", "1"},
        {"R", "5.2", "5.4", "-1"},
        {"R", "-10000", "0", "1"},
        {"R", "-10000.5", "0", "1"},
        {"R", "-20000", "-30000", "1"},
        {"R", "9500", "9000", "1"},
        {"R", "9000", "9500", "1"},
        {"R", "0", "8241", "1"},
        {"R", "0", "8241.5", "1"},
        {"R", "0", "10", "-1"},
        {"R", "0", "10", "-0.5"},
        {"R", "0", "10", "-0.6"},
        {"R", "0", "10", "32767"},
        {"R", "0", "10", "32767.5"},
        {"R", "0", "10", "99999999999999999999999"},
        {"R", "0", "10", "-99999"},
        {"R", "0", "10", "abc"},
        {"R", "7", "7", "-5"},
        {"R", "x", "y", "1"},
    };
    // For each case the desktop run and the companion's check must agree on refusing. When they
    // refuse, the messages must be identical.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.from + "|" + c.to + "|" + c.increment);
        // A fresh random source and an empty document for each case keep one case's run from
        // affecting the next.
        engine::SeededRandom random(1, 0);
        engine::Module1 module(random);
        test_support::InMemoryDocument document;
        const auto result = engine::RunGeneration(module, {c.name, c.from, c.to, c.increment}, document);
        const auto checked = chronicle::CheckWindowInputs({{c.name}, c.from, c.to, c.increment});
        if (const auto* refusal = std::get_if<engine::Refusal>(&result)) {
            ASSERT_TRUE(std::holds_alternative<QString>(checked));
            EXPECT_EQ(std::get<QString>(checked), refusal->message);
        } else {
            // A run that is not refused must be accepted by the check as well.
            EXPECT_TRUE(std::holds_alternative<chronicle::CheckedYears>(checked));
        }
    }
}

TEST(DesktopGolden, EveryRealmNameMustBeNonEmpty)
{
    // The second of two names is empty. The years are blank too, yet the message expected is the
    // one about names.
    const auto checked = chronicle::CheckWindowInputs({{"Gondor", ""}, "", "", ""});
    ASSERT_TRUE(std::holds_alternative<QString>(checked));
    EXPECT_EQ(std::get<QString>(checked), QStringLiteral("You must enter a kingdom or racial name"));
}

} // namespace

// The command-line chronicle against the desktop program's own generation run:
// the same draws give the same text, and the same inputs the same verdicts.
#include "string_sink.h"
#include "chronicle/builtin_catalogue.h"
#include "chronicle/chronicle_request.h"
#include "chronicle/chronicle_writer.h"
#include "chronicle/event_draw.h"
#include "chronicle/input_checks.h"
#include "chronicle/seeded_random.h"
#include "generator/catalogue.h"
#include "generator/generation_run.h"
#include "generator/module1.h"
#include "in_memory_document.h"
#include "scripted_prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using test_support::StringSink;

// Runs the same inputs through two paths and compares what they produce. DesktopChronicle drives
// the desktop generation run over a Module1 with an in-memory document and scripted prompts.
// CommandLineChronicle checks the inputs with CheckWindowInputs and writes a chronicle into a
// string sink. Both paths seed SeededRandom with the same seed and stream, so equal text means
// they consume the same draws in the same order. The later tests also require the desktop run and
// the checks to agree on rejections and their messages, and EventDraw and AddRandomEvent to agree
// draw for draw.
std::string DesktopChronicle(const generator::GenerationInputs& inputs, std::uint32_t seed)
{
    chronicle::SeededRandom random(seed, 0);
    generator::Module1 module(random);
    test_support::InMemoryDocument document;
    test_support::ScriptedPrompts prompts;
    // This uses EXPECT_EQ because gtest's ASSERT macros only compile in functions returning void;
    // a failed run still returns whatever text the document holds.
    EXPECT_EQ(generator::RunGeneration(module, inputs, document, prompts), generator::RunOutcome::Written);
    return document.text.toStdString();
}

std::string CommandLineChronicle(const generator::GenerationInputs& inputs, std::uint32_t seed)
{
    // CheckWindowInputs returns either CheckedYears or a QString message, and std::get below
    // throws bad_variant_access on a rejection, so every MatchCase must be an accepted window.
    const auto checked = chronicle::CheckWindowInputs(
        {{inputs.name}, inputs.yearEstablished, inputs.currentYear, inputs.increment});
    const auto& years = std::get<chronicle::CheckedYears>(checked);
    // The request takes the checked years rather than the raw strings, so turning "5.2" into 5 or
    // "many" into a step of 1 happens only in the checks.
    chronicle::ChronicleRequest request;
    request.realms = {inputs.name};
    request.from = years.from;
    request.to = years.to;
    request.increment = years.increment;
    request.seed = seed;
    StringSink sink;
    EXPECT_TRUE(chronicle::WriteChronicle(request, sink));
    return sink.bytes;
}

// Years and increment stay as text, as the window fields hold them, so the way they are parsed is
// part of what the two paths must agree on.
struct MatchCase {
    const char* from;
    const char* to;
    const char* increment;
    std::uint32_t seed;
};

TEST(ChronicleDesktopMatch, OneRealmTextIsTheDesktopChronicleForTheSameDraws)
{
    const MatchCase cases[] = {
        {"-150", "120", "100", 1},
        {"-150", "120", "100", 4294967295u},
        {"1", "2000", "7", 99},
        {"0", "30", "0", 5},          // every step is 1
        {"0", "30", "many", 5},       // not a number: every step is 1
        {"500", "500", "100", 3},     // equal years: two lines
        {"5.2", "5.4", "-3", 3},      // both become 5; the increment is never looked at
        {"-10000", "8241", "32767", 11},  // one huge step ends the walk
        {"8000", "8241", "32767", 12},    // a step past 32767 ends the walk
        {"-10000", "8241", "1", 2026},    // the largest chronicle
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to + " by " + c.increment);
        // The realm name is fixed; only the years, the increment and the seed vary between cases.
        const generator::GenerationInputs inputs{"Realm", c.from, c.to, c.increment};
        EXPECT_EQ(CommandLineChronicle(inputs, c.seed), DesktopChronicle(inputs, c.seed));
    }
}

struct CheckCase {
    const char* name;
    const char* from;
    const char* to;
    const char* increment;
};

TEST(ChronicleDesktopMatch, ChecksGiveTheInputWindowsVerdictsAndMessages)
{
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
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.from + "|" + c.to + "|" + c.increment);
        // A fresh random, module, document and prompts for each case, so no message box or
        // document text carries over from one case to the next.
        chronicle::SeededRandom random(1, 0);
        generator::Module1 module(random);
        test_support::InMemoryDocument document;
        test_support::ScriptedPrompts prompts;
        const auto outcome = generator::RunGeneration(module, {c.name, c.from, c.to, c.increment},
                                                      document, prompts);
        const auto checked = chronicle::CheckWindowInputs({{c.name}, c.from, c.to, c.increment});
        // A rejection must show exactly one message box whose text equals the QString the checks
        // return; any other outcome only needs the checks to accept.
        if (outcome == generator::RunOutcome::Rejected) {
            ASSERT_EQ(prompts.messageBoxes.size(), 1u);
            ASSERT_TRUE(std::holds_alternative<QString>(checked));
            EXPECT_EQ(std::get<QString>(checked), prompts.messageBoxes.front().text);
        } else {
            EXPECT_TRUE(std::holds_alternative<chronicle::CheckedYears>(checked));
        }
    }
}

TEST(ChronicleDesktopMatch, EveryRealmNameMustBeNonEmpty)
{
    // The second name is empty and the years are empty too, yet the expected message is the name
    // one, so the name check is reported ahead of the year checks.
    const auto checked = chronicle::CheckWindowInputs({{"Gondor", ""}, "", "", ""});
    ASSERT_TRUE(std::holds_alternative<QString>(checked));
    EXPECT_EQ(std::get<QString>(checked), QStringLiteral("You must enter a kingdom or racial name"));
}

// The category a text belongs to (0 for the first of the category roll),
// from the catalogue's own tables; -1 for none.
int CategoryOfText(QStringView text)
{
    using namespace generator::catalogue;
    // The index into this array is the category number compared with drawn.category, so the order
    // must follow the category roll; a text takes the first table with an entry it starts with.
    const EventTable* tables[] = {&kTreaty,   &kTechnology,         &kNaturalDisaster, &kEpidemic,
                                  &kDeath,    &kAssassinationAttempt, &kMilitaryCampaign,
                                  &kRegionalUnrest, &kRaid,          &kReligious,       &kInvasion,
                                  &kIntrigue};
    // 12 is the length of tables, and it is also the size of seen in the test below; all three
    // must change together.
    for (int category = 0; category < 12; ++category) {
        for (const QStringView candidate : tables[category]->texts) {
            if (text.startsWith(candidate))
                return category;
        }
    }
    return -1;
}

TEST(ChronicleDesktopMatch, TheBuiltInCatalogueDrawsAsAddRandomEventAndNamesTheCategoryOfItsText)
{
    const QStringList realms{QStringLiteral("Realm")};
    const chronicle::EventDraw draw(chronicle::BuiltInCatalogue(), realms, 0);
    QString mirror;
    chronicle::SeededRandom ours(77, 0);
    chronicle::SeededRandom theirs(77, 0);
    generator::Module1 drawing(ours);
    generator::Module1 adding(theirs);
    int seen[12] = {};
    for (int i = 0; i < 5000; ++i) {
        // Both texts are cleared each round, so comparing whole strings checks the single event
        // just drawn rather than an accumulated text.
        drawing.EntryText.clear();
        adding.EntryText.clear();
        const chronicle::DrawnEvent drawn = draw.draw(drawing, drawing.EntryText, mirror);
        adding.AddRandomEvent();
        ASSERT_EQ(drawing.EntryText, adding.EntryText);
        ASSERT_EQ(drawn.category, CategoryOfText(drawing.EntryText)) << drawing.EntryText.toStdString();
        // With a single realm no partner is ever reported.
        ASSERT_EQ(drawn.partner, -1);
        ++seen[drawn.category];
    }
    // Both sequences are at the same place afterwards.
    EXPECT_EQ(ours.next(), theirs.next());
    // Every category must turn up at least once in 5000 draws, so the text comparison has covered
    // all twelve tables.
    for (int category = 0; category < 12; ++category)
        EXPECT_GT(seen[category], 0) << category;
}

} // namespace

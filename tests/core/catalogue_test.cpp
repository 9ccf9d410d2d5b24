// The draw, the catalogue and the year labels of Module1.
#include "engine/event_draw.h"
#include "engine/module1.h"
#include "engine/seeded_random.h"
#include "scripted_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using engine::Module1;
using test_support::ScriptedRandom;

// The greatest float below 1.0, the top of a random value's range; the cases use it to check that
// a value this close to 1 still lands on the upper bound and never one past it.
const float kLargestBelowOne = std::nextafter(1.0f, 0.0f);

// Each test scripts `random.values` with the values the module will take, in order, and reads
// `random.taken` to see how many it consumed. `random` is declared before `module` so that it is
// constructed first and already exists when `module` is built from it.
class Draws : public ::testing::Test {
protected:
    ScriptedRandom random;
    Module1 module{random};
};

// The bounds are given as RollRange takes them, upper first, then the one scripted value `r` and
// the RollResult it must produce.
struct RollCase {
    std::int16_t upper;
    std::int16_t lower;
    float r;
    std::int16_t expected;
};

// The width is upper - lower + 1. With r = 0 the table expects the lower bound, and with a
// positive width and r just below 1 it expects the upper bound: {8, 2} has width 7 and gives 2 + 6
// = 8. With width -1 ({-1, 1}) any r above 0 gives 1 - 1 = 0, and {-32767, 1} at the top gives 1 -
// 32767 = -32766.
TEST_F(Draws, RollRangeAtItsBoundaries)
{
    const RollCase cases[] = {
        {6, 1, 0.0f, 1},
        {6, 1, kLargestBelowOne, 6},
        {8, 2, 0.0f, 2},
        {8, 2, kLargestBelowOne, 8},
        {12, 1, kLargestBelowOne, 12},
        {1, 1, kLargestBelowOne, 1},
        {0, 1, 0.0f, 1},  // width 0: always the lower bound
        {0, 1, 0.5f, 1},
        {0, 1, kLargestBelowOne, 1},
        {-1, 1, 0.0f, 1},  // negative width: lower only for 0
        {-1, 1, 0.3f, 0},
        {-1, 1, kLargestBelowOne, 0},
        {32767, 1, 0.0f, 1},
        {32767, 1, kLargestBelowOne, 32767},
        {32766, 0, kLargestBelowOne, 32766},
        {-32767, 1, kLargestBelowOne, -32766},
    };
    // The one value, the counter and a -999 result are reset for each case, so a result left over
    // from the case before cannot pass for this one.
    for (const RollCase& c : cases) {
        random.values = {c.r};
        random.taken = 0;
        module.RollResult = -999;
        EXPECT_TRUE(module.RollRange(c.upper, c.lower));
        EXPECT_EQ(module.RollResult, c.expected) << c.upper << ", " << c.lower << ", r=" << c.r;
        EXPECT_EQ(random.taken, 1);
    }
}

// Each pair's width does not fit in 16 bits. {32767, -1} gives 32768 as soon as it subtracts,
// {32766, -1} reaches 32768 only when the 1 is added, and {-32768, 1} gives -32769. The 77 planted
// beforehand must survive the refusal.
TEST_F(Draws, RollRangeRefusesAWidthOutsideSixteenBitsAndStoresNothing)
{
    const std::pair<std::int16_t, std::int16_t> bounds[] = {
        {32767, -1},      // upper - lower overflows
        {32766, -1},      // + 1 overflows
        {32767, -32768},
        {-32768, 1},      // upper - lower underflows
    };
    for (const auto& [upper, lower] : bounds) {
        random.values = {0.5f};
        random.taken = 0;
        module.RollResult = 77;
        EXPECT_FALSE(module.RollRange(upper, lower)) << upper << ", " << lower;
        EXPECT_EQ(module.RollResult, 77);
        EXPECT_EQ(random.taken, 1);  // the value is consumed all the same
    }
}

// A seeded module rolls in whole numbers from the engine's bits; a module
// given the same sequence as a plain random source rolls from its values in
// floating point.
struct TwinModules {
    // Both engines get the same seed and realm, so they give the same sequence and the two modules
    // can be compared draw by draw.
    TwinModules(std::uint32_t seed, std::uint32_t realm) : seeded(seed, realm), same(seed, realm) {}
    engine::SeededRandom seeded;
    engine::SeededRandom same;
    Module1 whole{seeded};
    // The cast hands the engine over as a plain platform::RandomSource&, so this module is built
    // through the constructor for a general random source and rolls from floating values, while
    // `whole` keeps the seeded type.
    Module1 floating{static_cast<platform::RandomSource&>(same)};
};

// Both must give the same results for every width, at and beyond the edges
// of 16 bits.
TEST(SeededRolls, MatchTheRollsOfTheSameSequenceAsValues)
{
    // The list mixes bounds that fit in 16 bits with the four refused above. Refusal, result and
    // the number of values consumed must all agree, or the two sequences fall out of step and
    // later draws differ.
    const std::pair<std::int16_t, std::int16_t> bounds[] = {
        {6, 1},          {8, 2},          {1, 1},           {0, 1},           {-1, 1},
        {32767, 1},      {32766, 0},      {-32767, 1},      {32767, 32767},   {-32768, -32768},
        {-1, -32767},    {-32768, 0},     {-32768, -1},     {-30000, 2767},   {32767, -1},
        {32766, -1},     {32767, -32768}, {-32768, 1},      {0, -32768},      {100, -100},
    };
    for (const auto& [upper, lower] : bounds) {
        // New twins for each pair of bounds, so every pair starts both modules at the start of the
        // same sequence.
        TwinModules twins(2024, 3);
        Module1& whole = twins.whole;
        Module1& floating = twins.floating;
        for (int draw = 0; draw < 2000; ++draw) {
            // Both results start from the same 12345, so a refused roll that leaves RollResult
            // alone still compares equal.
            whole.RollResult = floating.RollResult = 12345;
            ASSERT_EQ(whole.RollRange(upper, lower), floating.RollRange(upper, lower)) << upper << ", " << lower;
            ASSERT_EQ(whole.RollResult, floating.RollResult) << upper << ", " << lower << ", draw " << draw;
        }
    }
}

// A seeded roll over a draw whose bounds lie within 16 bits skips
// RollRange: the same choices and results as rolling the same values through
// RollRange, at the edges of 16 bits too, and over a draw past them, which
// rolls through RollRange as before.
TEST(SeededRolls, ChoicesMatchTheChoicesOfTheSameSequenceAsValues)
{
    // The draw covers firstRoll through firstRoll + sum(weights) - 1. {32000, 767 ones} ends at
    // 32000 + 767 - 1 = 32766, and {2, {32767}} ends at 2 + 32767 - 1 = 32768, one past the int16
    // range.
    struct Case {
        int firstRoll;
        std::vector<int> weights;
    };
    const Case cases[] = {
        {1, {1, 1, 1, 1, 1, 1}},
        {2, {1, 1, 1, 1, 1, 1, 1}},
        {1, {3, 1, 5}},
        {-5, {2, 2}},
        {1, {32767}},
        {1, {1, 32766}},
        {32000, std::vector<int>(767, 1)},   // up to 32766
        {-32768, {4, 1}},
        {2, {32767}},                        // up to 32768: past 16 bits
        {32000, {700, 68, 1}},               // up to 32768
    };
    for (const Case& c : cases) {
        // Choices are numbered by their index in `weights` and added in that order.
        engine::WeightedDraw draw(c.firstRoll);
        for (std::size_t i = 0; i < c.weights.size(); ++i)
            draw.add(static_cast<int>(i), c.weights[i]);
        TwinModules twins(7, 1);
        Module1& whole = twins.whole;
        Module1& floating = twins.floating;
        // Each of the 2000 rolls must return the same choice and leave the same RollResult in both
        // modules.
        for (int roll = 0; roll < 2000; ++roll) {
            whole.RollResult = floating.RollResult = 1;
            ASSERT_EQ(engine::RollChoice(whole, draw), engine::RollChoice(floating, draw))
                << c.firstRoll << ", roll " << roll;
            ASSERT_EQ(whole.RollResult, floating.RollResult) << c.firstRoll << ", roll " << roll;
        }
    }
}

// `lower` is the lowest roll of the text table, and a roll picks texts[roll - lower]. When
// `followUps` is not empty, a second roll from 1 to its size picks a follow-up that is appended to
// the text.
struct Category {
    int lower;
    std::vector<QString> texts;
    std::vector<QString> followUps;  // empty: no follow-up
};

// Category table, indexed by the category roll minus 1.
std::vector<Category> Catalogue()
{
    // Follows an epidemic (category 4) and is rolled 1 to 12.
    const std::vector<QString> mortality = {
        "Mortality Rate = 0% - 5%.",   "Mortality Rate = 6% - 9%.",   "Mortality Rate = 10% - 19%.",
        "Mortality Rate = 20% - 29%.", "Mortality Rate = 30% - 39%.", "Mortality Rate = 40% - 49%.",
        "Mortality Rate = 50% - 59%.", "Mortality Rate = 60% - 69%.", "Mortality Rate = 70% - 79%.",
        "Mortality Rate = 80% - 89%.", "Mortality Rate = 90% - 99%.", "Mortality Rate = 100%.",
    };
    // Follows a death (category 5) and is rolled 1 to 6.
    const std::vector<QString> causes = {
        "from Sickness.", "by Assassination.", "by Natural Causes.",
        "in Battle.",     "by Accident.",      "by Magic.",
    };
    // The texts are compared byte for byte with what the module writes, spelling included. The
    // trailing spaces in the epidemic and death texts are what separate them from the follow-up.
    // Natural disasters start at 2, so their seven texts span rolls 2 to 8.
    return {
        {1,
         {"Trade Treaty Signed.", "Trade Treaty Broken.", "Peace Treaty Signed.", "Peace Treaty Broken.",
          "Settlement Treaty Signed.", "Settlement Treaty Broken."},
         {}},
        {1,
         {"Defensive Military Tech. Advancement.", "Offensive Military Tech. Advancement.",
          "Engineering Tech. Advancement.", "Medical Tech. Advancement.",
          "Food Production Tech. Advancement.", "Naval Tech. Advancement."},
         {}},
        {2,
         {"Natural Diaster - Flooding.", "Natural Disaster - Avalanche.", "Natural Disaster - Mine Cave-in.",
          "Natural Disaster - Famine.", "Natural Disaster - Major Forest Fire.",
          "Natural Disaster - Earthquake.", "Natural Disaster - Tidal Wave."},
         {}},
        {1,
         {"Epidemic/Disease - Infection Rate = 1% ", "Epidemic/Disease - Infection Rate = 2% - 5% ",
          "Epidemic/Disease - Infection Rate = 6% - 10% ", "Epidemic/Disease - Infection Rate = 11% - 20% ",
          "Epidemic/Disease - Infection Rate = 21% - 30% ", "Epidemic/Disease - Infection Rate = 31% - 40% ",
          "Epidemic/Disease - Infection Rate = 41% - 50% ", "Epidemic/Disease - Infection Rate = 51% - 60% ",
          "Epidemic/Disease - Infection Rate = 61% - 70% ", "Epidemic/Disease - Infection Rate = 71% - 80% "},
         mortality},
        {1,
         {"Death of a Leader ", "Death of a Member from a Leader's family ", "Death of a Major Noble ",
          "Death of a Clergy Member ", "Death of a Hero ", "Death of an Evil Figure "},
         causes},
        {1,
         {"Assassination attempt of a major figure by a Religious Order.",
          "Assassination attempt of a major figure by a Guild.",
          "Assassination attempt of a major figure by a Lesser Noble.",
          "Assassination attempt of a major figure by the Military.",
          "Assassination attempt of a major figure by a Personal Enemy.",
          "Assassination attempt of a major figure by a State/Organizational Enemy."},
         {}},
        {1,
         {"Military Campaign Launched - Reason: Expansion of Borders.",
          "Military Campaign Launched - Reason: Punitive Reasons.",
          "Military Campaign Launched - Reason: Monetary Gain.",
          "Military Campaign Launched - Reason: Regain Lost Territory."},
         {}},
        {1,
         {"Regional Unrest - Peasant Uprising.", "Regional Unrest - Noble Rebellion.",
          "Regional Unrest - Religious Unrest.", "Regional Unrest - Banditry.", "Regional Unrest - Monsters.",
          "Regional Unrest - Foreign Intervention."},
         {}},
        {1,
         {"Attacked by a group of Peasant Raiders.", "Attacked by a group of Poorly Organized Raiders.",
          "Attacked by a group of Highly Organized Raiders.",
          "Attacked by a group of Enemy State Sponsered Raiders.",
          "Attacked by a group of Allied State Sponsered Raiders.",
          "Attacked by a group of Internally Sponsered Raiders."},
         {}},
        {1,
         {"Theft or loss of a major article of faith.", "Fighting between 'Good' temples.",
          "Fighting between 'Evil' temples.", "Fighting between 'Neutral' temples.",
          "Fighting between 'Good' and 'Neutral' temples.", "Fighting between 'Good' and 'Evil' temples.",
          "Fighting between 'Neutral' and 'Evil' temples.", "Recovery of a lost or stolen artifact of the faith.",
          "Act of God 'Good'.", "Act of God 'Neutral'.", "Act of God 'Evil'.", "Violation of Temple Law."},
         {}},
        {1,
         {"Invasion - Reason: Expansion of Borders.", "Invasion - Reason: Punitive Reasons.",
          "Invasion - Reason: Monetary Gain.", "Invasion - Reason: Regain Lost Territory."},
         {}},
        {1,
         {"Overthrow of Government.", "Toppling of Major Noble House.", "Disgrace of Religious Order.", "Spying.",
          "Sabotage.", "Assassination."},
         {}},
    };
}

// The last roll of a table of `count` rows starting at `lower`: lower 2 with 7 rows gives 2 + 7 -
// 1 = 8.
int Upper(int lower, std::size_t count)
{
    return lower + static_cast<int>(count) - 1;
}

// The thirteen-character label StartEntry makes for the year -150, as its test below shows.
const QString kLabel = "00150 BC     ";

// Each category, row and follow-up row is scripted through ScriptedRandom::ForRoll, the category
// from 1 to 12, the row from the table's own bounds and the follow-up from 1 to its count. The
// entry must be the label followed by exactly that text.
TEST_F(Draws, EveryCatalogueRowIsReachedByItsRoll)
{
    const std::vector<Category> catalogue = Catalogue();
    for (int category = 1; category <= 12; ++category) {
        const Category& c = catalogue[category - 1];
        const int upper = Upper(c.lower, c.texts.size());
        // A category without follow-ups counts as one follow-up row, so the inner loop runs once
        // and no third value is scripted.
        const int followRows = c.followUps.empty() ? 1 : static_cast<int>(c.followUps.size());
        for (int row = c.lower; row <= upper; ++row) {
            for (int follow = 1; follow <= followRows; ++follow) {
                random.values = {ScriptedRandom::ForRoll(category, 1, 12), ScriptedRandom::ForRoll(row, c.lower, upper)};
                QString expected = kLabel + c.texts[row - c.lower];
                if (!c.followUps.empty()) {
                    random.values.push_back(ScriptedRandom::ForRoll(follow, 1, followRows));
                    expected += c.followUps[follow - 1];
                }
                random.taken = 0;
                // AddRandomEvent appends after whatever EntryText holds, so the label is planted
                // first and the expected text includes it.
                module.EntryText = kLabel;
                module.AddRandomEvent();
                EXPECT_EQ(module.EntryText, expected) << "category " << category << " row " << row;
                // An event without a follow-up must not take a third value.
                EXPECT_EQ(random.taken, c.followUps.empty() ? 2 : 3);
            }
        }
    }
}

// Sweeps the random values from 0 to the largest below 1 through every draw
// of an event: each lands on a row of its table, never beside one.
TEST_F(Draws, EveryDrawLandsOnATableRow)
{
    // Every text an event may produce: the text alone, or the text joined with each of its
    // follow-ups.
    const std::vector<Category> catalogue = Catalogue();
    std::set<QString> known;
    for (const Category& c : catalogue) {
        for (const QString& t : c.texts) {
            if (c.followUps.empty())
                known.insert(t);
            for (const QString& f : c.followUps)
                known.insert(t + f);
        }
    }
    std::set<QString> seen;
    std::vector<float> sweep;
    // 1025 category values: i/1024 for i from 0 to 1023, then the largest value below 1.
    for (int i = 0; i < 1024; ++i)
        sweep.push_back(static_cast<float>(i) / 1024.0f);
    sweep.push_back(kLargestBelowOne);
    for (float category : sweep) {
        // Three values are always supplied, and an event without a follow-up leaves the third
        // unused.
        for (float text : {0.0f, 0.4999f, kLargestBelowOne}) {
            for (float follow : {0.0f, kLargestBelowOne}) {
                random.values = {category, text, follow};
                module.EntryText = kLabel;
                module.AddRandomEvent();
                ASSERT_TRUE(module.EntryText.startsWith(kLabel));
                // The event is what follows the label.
                const QString event = module.EntryText.mid(kLabel.size());
                ASSERT_TRUE(known.count(event)) << event.toStdString();
                seen.insert(event);
            }
        }
    }
    // The first and last row of every table were among them.
    for (const Category& c : catalogue) {
        // The first text with the first follow-up and the last text with the last follow-up show
        // that values 0 and just below 1 reach both ends of every table.
        const QString first = c.texts.front() + (c.followUps.empty() ? QString() : c.followUps.front());
        const QString last = c.texts.back() + (c.followUps.empty() ? QString() : c.followUps.back());
        EXPECT_TRUE(seen.count(first)) << first.toStdString();
        EXPECT_TRUE(seen.count(last)) << last.toStdString();
    }
}

// Category 3 is scripted first. Its text roll spans 2 to 8, so 0 must give 2 (the first text) and
// the largest value below 1 must give 8 (the seventh text). RollResult keeps this last roll
// because the category has no follow-up.
TEST_F(Draws, NaturalDisasterRollsTwoToEight)
{
    const float naturalDisaster = ScriptedRandom::ForRoll(3, 1, 12);
    random.values = {naturalDisaster, 0.0f};
    module.EntryText.clear();
    module.AddRandomEvent();
    EXPECT_EQ(module.RollResult, 2);
    EXPECT_EQ(module.EntryText, "Natural Diaster - Flooding.");

    random.values = {naturalDisaster, kLargestBelowOne};
    module.EntryText.clear();
    module.AddRandomEvent();
    EXPECT_EQ(module.RollResult, 8);
    EXPECT_EQ(module.EntryText, "Natural Disaster - Tidal Wave.");
}

// Each label is the absolute year in five zero-padded digits, then " BC" for negative years or "
// AC" for 0 and above, then five spaces: 5 + 1 + 2 + 5 = 13 characters. The planted "left over"
// must be replaced, not appended to, and no random value may be taken.
TEST_F(Draws, StartEntryMakesTheThirteenCharacterLabel)
{
    const std::pair<std::int16_t, QString> cases[] = {
        {-150, "00150 BC     "},  {120, "00120 AC     "},   {0, "00000 AC     "},   {-1, "00001 BC     "},
        {-10000, "10000 BC     "}, {8241, "08241 AC     "}, {32767, "32767 AC     "},
    };
    for (const auto& [year, label] : cases) {
        module.EntryText = "left over";
        module.StartEntry(year);
        EXPECT_EQ(module.EntryText, label);
    }
    EXPECT_EQ(random.taken, 0);
}

} // namespace

/*
 * Tests engine::RunGeneration driving engine::Module1 through scripted draws and an in-memory
 * document. The Run fixture chains ScriptedRandom into LoggingRandom and then into the module, so
 * each test can check the exact order of restarts and draws. Its run() copies a passing run's text
 * into the document and keeps a refusal's message. A test scripts random.values before calling
 * run(). Together the tests cover the order of the input checks, what a refusal leaves untouched,
 * how years step and are printed, and where the chronicle lands after the existing text.
 */
#include "engine/generation_run.h"
#include "in_memory_document.h"
#include "scripted_random.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace {

using engine::GenerationInputs;
using engine::GenerationResult;
using engine::Refusal;
using test_support::InMemoryDocument;
using test_support::ScriptedRandom;

// The highest value a draw below one can take; a step draw with it gives a step as wide as the
// increment, e.g. 10 from -10 lands exactly on 0 below.
const float kLargestBelowOne = std::nextafter(1.0f, 0.0f);

// Records the order of draws and restarts.
class LoggingRandom final : public platform::RandomSource {
public:
    explicit LoggingRandom(ScriptedRandom& inner) : inner_(inner) {}
    // Appended before forwarding, so a test sees the full sequence such as "rddd": one restart,
    // then three draws.
    std::string log;  // "r" for a restart, "d" for a draw

    float next() override
    {
        log += 'd';
        return inner_.next();
    }
    void restart() override
    {
        log += 'r';
        inner_.restart();
    }

private:
    // Held by reference, so the wrapped ScriptedRandom must outlive this wrapper.
    ScriptedRandom& inner_;
};

// The members are initialised in declaration order: random before logged and logged before module,
// which take references to them; reordering them would bind those references to objects not yet
// built.
class Run : public ::testing::Test {
protected:
    ScriptedRandom random;
    LoggingRandom logged{random};
    engine::Module1 module{logged};
    InMemoryDocument document;

    // Runs a generation; a passing run's text goes into the document, as
    // the input window puts it there.
    bool run(const QString& established, const QString& current, const QString& increment,
             const QString& name = "Tirelen")
    {
        // The braces build GenerationInputs in the order name, established, current, increment,
        // the same order RejectCase uses.
        GenerationResult result = engine::RunGeneration(module, {name, established, current, increment}, document);
        if (QString* text = std::get_if<QString>(&result)) {
            document.replaceDocumentText(*text);
            return true;
        }
        // Only a refusal sets this, and a passing run leaves it alone, so tests that end by
        // expecting "" prove no run in them was refused.
        refusal = std::get<Refusal>(result).message;
        return false;
    }

    // The chronicle has no CRLF after its last line, so the split yields no empty last element.
    QStringList lines() const { return document.text.split("\r\n"); }

    QString refusal;

};

struct RejectCase {
    GenerationInputs inputs;  // name, established, current, increment
    QString message;
};

// Each case builds its own module and document, and the module's fields are preset to 11, "kept",
// 22 and 33, so any write by a refused run shows. The cases fix the order: name, current,
// established, increment, then the established-before-current comparison, then the year ranges,
// then the increment's range.
TEST_F(Run, ChecksInTheirFixedOrderAndChangeNothingOnFailure)
{
    const QString name = "You must enter a kingdom or racial name";
    const QString current = "You must enter the current year";
    const QString established = "You must enter the year established";
    const QString increment = "You must enter an increment value";
    const QString order = "Year established must be lower than current year";
    const QString low = "Year establised cannot be less than -10,000";
    const QString high = "Current year cannot be greater than 8,241";
    const QString negative = "Increment cannot be less than 0";
    const QString large = "Increment cannot be greater than 32,767";
    const RejectCase cases[] = {
        {{"", "", "", ""}, name},
        {{"", "1", "2", "3"}, name},
        {{" ", "", "", ""}, current},  // a blank name is not empty
        {{"N", "100", "", "5"}, current},
        {{"N", "", "100", "5"}, established},
        {{"N", "1", "2", ""}, increment},
        {{"N", "2000", "1000", "5"}, order},
        {{"N", "5.4", "5.2", "5"}, order},  // compared before conversion
        {{"N", "-20000", "-30000", "5"}, order},  // before the range checks
        {{"N", "9500", "9000", "5"}, order},
        {{"N", "9000", "9500", "5"}, high},
        {{"N", "-10000.5", "100", "5"}, low},
        {{"N", "-20000", "100", "5"}, low},
        {{"N", "0", "8241.5", "5"}, high},
        {{"N", "0", "10", "-5"}, negative},
        {{"N", "0", "10", "-0.6"}, negative},
        {{"N", "0", "10", "-40000"}, negative},
        {{"N", "0", "10", "40000"}, large},
        {{"N", "0", "10", "32767.5"}, large},
        {{"N", "8000", "8241", " -1 step"}, negative},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " for \"" + c.inputs.yearEstablished.toStdString() + "\", \"" +
                     c.inputs.currentYear.toStdString() + "\", \"" + c.inputs.increment.toStdString() + "\"");
        ScriptedRandom fresh;
        LoggingRandom freshLog{fresh};
        engine::Module1 untouched{freshLog};
        untouched.RollResult = 11;
        untouched.EntryText = "kept";
        untouched.WalkYear = 22;
        untouched.EndYear = 33;
        InMemoryDocument doc;
        doc.text = "Existing\r\n";

        const GenerationResult result = engine::RunGeneration(untouched, c.inputs, doc);
        ASSERT_TRUE(std::holds_alternative<Refusal>(result));
        EXPECT_EQ(std::get<Refusal>(result).message, c.message);
        // No read means the checks run before the document is touched.
        EXPECT_EQ(doc.reads, 0);
        EXPECT_EQ(doc.replacements, 0);
        EXPECT_EQ(doc.text, "Existing\r\n");
        EXPECT_EQ(freshLog.log, "");  // no restart, no draw
        EXPECT_EQ(untouched.RollResult, 11);
        EXPECT_EQ(untouched.EntryText, "kept");
        EXPECT_EQ(untouched.WalkYear, 22);
        EXPECT_EQ(untouched.EndYear, 33);
    }
}

struct PassCase {
    QString established;
    QString current;
    QString increment;
    QString expected;  // the whole document afterwards
    std::string draws;  // "r" for the restart, "d" for each draw
};

// Text years convert as the cases show: "5.2" and "5.4" print as 5, and "abc" as 0. A non-numeric
// increment is still accepted. When established equals current, only the restart is logged.
TEST_F(Run, RunsWithoutEventLines)
{
    const PassCase cases[] = {
        {"500", "500", "-5", "00500 AC     Beginning of Recorded History.\r\n00500 AC     Current Year.", "r"},
        {"500", "500", "40000", "00500 AC     Beginning of Recorded History.\r\n00500 AC     Current Year.", "r"},
        {"5.2", "5.4", "x", "00005 AC     Beginning of Recorded History.\r\n00005 AC     Current Year.", "r"},
        {"abc", "xyz", "1", "00000 AC     Beginning of Recorded History.\r\n00000 AC     Current Year.", "r"},
        {"-10000", "-10000", "1", "10000 BC     Beginning of Recorded History.\r\n10000 BC     Current Year.", "r"},
        {"8241", "8241", "1", "08241 AC     Beginning of Recorded History.\r\n08241 AC     Current Year.", "r"},
        // One step draw, too large for any year, ends the walk.
        {"8000", "8241", "32767", "08000 AC     Beginning of Recorded History.\r\n08241 AC     Current Year.",
         "rd"},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE((c.established + " / " + c.current + " / " + c.increment).toStdString());
        // Two values are scripted but at most one is drawn; each case resets the values, the log
        // and the document so nothing carries over between iterations.
        random.values = {kLargestBelowOne, kLargestBelowOne};
        logged.log.clear();
        document = {};
        EXPECT_TRUE(run(c.established, c.current, c.increment));
        EXPECT_EQ(document.text, c.expected);
        EXPECT_EQ(document.replacements, 1);
        EXPECT_EQ(logged.log, c.draws);
    }
    EXPECT_EQ(refusal, "");
}

// Each step draw is added to the year: -150+37=-113, +88=-25, +25=0, +100=100, and +64=164 passes
// 120 and ends the walk. The draws after each step choose the event, two to four per line here.
TEST_F(Run, ReproducesTheWorkedExample)
{
    random.values = {
        ScriptedRandom::ForRoll(37, 1, 100), ScriptedRandom::ForRoll(1, 1, 12), ScriptedRandom::ForRoll(3, 1, 6),
        ScriptedRandom::ForRoll(88, 1, 100), ScriptedRandom::ForRoll(5, 1, 12), ScriptedRandom::ForRoll(5, 1, 6),
        ScriptedRandom::ForRoll(6, 1, 6),
        ScriptedRandom::ForRoll(25, 1, 100), ScriptedRandom::ForRoll(4, 1, 12), ScriptedRandom::ForRoll(2, 1, 10),
        ScriptedRandom::ForRoll(1, 1, 12),
        ScriptedRandom::ForRoll(100, 1, 100), ScriptedRandom::ForRoll(12, 1, 12), ScriptedRandom::ForRoll(4, 1, 6),
        ScriptedRandom::ForRoll(64, 1, 100),
    };
    ASSERT_TRUE(run("-150", "120", "100", "Kingdom of Ulm"));

    EXPECT_EQ(document.text,
              "00150 BC     Beginning of Recorded History.\r\n"
              "00113 BC     Peace Treaty Signed.\r\n"
              "00025 BC     Death of a Hero by Magic.\r\n"
              "00000 AC     Epidemic/Disease - Infection Rate = 2% - 5% Mortality Rate = 0% - 5%.\r\n"
              "00100 AC     Spying.\r\n"
              "00120 AC     Current Year.");
    // The restart comes before the first draw; the log holds one "r" and then fifteen "d".
    EXPECT_EQ(logged.log, "r" + std::string(15, 'd'));  // one restart, before the first draw
    EXPECT_TRUE(random.values.empty());
    EXPECT_EQ(document.reads, 1);
    EXPECT_EQ(document.replacements, 1);
    EXPECT_EQ(refusal, "");
    // The walk stops on the step that overshot: 100+64=164, with no line written for it.
    EXPECT_EQ(module.WalkYear, 164);
    EXPECT_EQ(module.EndYear, 120);
    EXPECT_EQ(module.EntryText, "00120 AC     ");
}

TEST_F(Run, AStepLandingOnTheCurrentYearWritesItsLineAndEndsTheWalk)
{
    // The largest draw with increment 10 gives a step of 10, so -10 becomes 0, the current year.
    random.values = {kLargestBelowOne, ScriptedRandom::ForRoll(12, 1, 12), ScriptedRandom::ForRoll(6, 1, 6)};
    ASSERT_TRUE(run("-10", "0", "10"));
    EXPECT_EQ(document.text,
              "00010 BC     Beginning of Recorded History.\r\n"
              "00000 AC     Assassination.\r\n"
              "00000 AC     Current Year.");
    EXPECT_EQ(logged.log, "rddd");  // no step draw after landing on the current year
}

TEST_F(Run, ZeroOrNoNumberForTheIncrementStepsOneYearAtATime)
{
    // All three mean a one-year step. "-0.4" is accepted here although "-0.6" is refused above.
    for (const QString increment : {"0", "none", "-0.4"}) {
        SCOPED_TRACE(increment.toStdString());
        document = {};
        // The largest value for each step draw would give the widest step.
        random.values = {kLargestBelowOne, 0.0f, 0.0f, kLargestBelowOne, 0.0f, 0.0f};
        ASSERT_TRUE(run("1", "3", increment));
        EXPECT_EQ(document.text,
                  "00001 AC     Beginning of Recorded History.\r\n"
                  "00002 AC     Trade Treaty Signed.\r\n"
                  "00003 AC     Trade Treaty Signed.\r\n"
                  "00003 AC     Current Year.");
    }
}

TEST_F(Run, TheLargestChronicleHasALineForEveryYear)
{
    // Unscripted draws read 0: steps of 1, the first treaty every year.
    ASSERT_TRUE(run("-10000", "8241", "1"));
    const QStringList all = lines();
    // 18243 lines is one beginning line, plus 18241 event lines for -9999 through 8241, plus the
    // current-year line.
    ASSERT_EQ(all.size(), 18243);
    EXPECT_EQ(all.front(), "10000 BC     Beginning of Recorded History.");
    EXPECT_EQ(all[1], "09999 BC     Trade Treaty Signed.");
    EXPECT_EQ(all[10000], "00000 AC     Trade Treaty Signed.");
    EXPECT_EQ(all[18241], "08241 AC     Trade Treaty Signed.");
    EXPECT_EQ(all.back(), "08241 AC     Current Year.");
    // Three draws per event line and none for the beginning, with one restart at the start.
    EXPECT_EQ(logged.log.size(), 1u + 18241u * 3u);  // step, category, text
    EXPECT_EQ(document.replacements, 1);
}

TEST_F(Run, TheLargestIncrementStillWalks)
{
    // From -10000 a step of 32767 passes the current year without leaving 16 bits.
    random.values = {ScriptedRandom::ForRoll(3, 1, 32767), 0.0f, 0.0f, kLargestBelowOne};
    ASSERT_TRUE(run("-10000", "8241", "32767"));
    EXPECT_EQ(document.text,
              "10000 BC     Beginning of Recorded History.\r\n"
              "09997 BC     Trade Treaty Signed.\r\n"
              "08241 AC     Current Year.");
    EXPECT_EQ(module.WalkYear, -9997 + 32767);
}

TEST_F(Run, TheChronicleFollowsTheExistingTextDirectly)
{
    for (const QString existing : {"Notes on Ulm\r\n", "Notes on Ulm", ""}) {
        document = {};
        document.text = existing;
        ASSERT_TRUE(run("7", "7", "1"));
        // No separator is added, so text without a trailing CRLF runs straight into the first
        // chronicle line.
        EXPECT_EQ(document.text, existing + "00007 AC     Beginning of Recorded History.\r\n00007 AC     Current Year.");
        EXPECT_EQ(document.reads, 1);
        EXPECT_EQ(document.replacements, 1);
    }
}

TEST_F(Run, EachPassingRunRestartsTheSequenceOnce)
{
    ASSERT_TRUE(run("1", "2", "1"));
    ASSERT_FALSE(run("", "2", "1"));
    ASSERT_TRUE(run("0", "0", "1"));
    EXPECT_EQ(random.restarts, 2);
    // The first run logs "rddd": a step of 1 lands on the current year 2 and writes one event. The
    // refused run logs nothing. The third, from 0 to 0, only restarts.
    EXPECT_EQ(logged.log, "rddd" "r");
}

} // namespace

// The companion's options become a checked chronicle request, or the first
// refusal in the order the command line checks them.
#include "chronicle/request_builder.h"

#include "engine/catalogue_model.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using chronicle::BuildRequest;
using chronicle::ChronicleRequest;
using engine::Calendar;
using chronicle::Format;
using chronicle::LineEnd;
using chronicle::Option;
using chronicle::OptionValues;
using engine::Pin;
using chronicle::UsageError;
using Built = std::variant<ChronicleRequest, UsageError>;

// The options of a chronicle from `from` to `to`, everything else as given
// on an empty command line.
OptionValues Years(const QString& from, const QString& to)
{
    // Starts from an empty set of options, so every option other than the two years keeps the
    // value an empty command line gives it.
    OptionValues options;
    options.set(Option::From, from);
    options.set(Option::To, to);
    return options;
}

// Builds an expected request from only these four fields. All other fields keep the
// ChronicleRequest defaults, which the first case expects to match an empty command line: text
// format, CR LF line ends, seed 0, no pins.
ChronicleRequest Request(const QStringList& realms, std::int16_t from, std::int16_t to, std::int16_t increment)
{
    ChronicleRequest request;
    request.realms = realms;
    request.from = from;
    request.to = to;
    request.increment = increment;
    return request;
}

// Renders each age as "[abbreviation name from start first N forward|backward]". An age with no
// start prints as "the past". Only failure messages use it; the test's verdict comes from
// comparing the values themselves.
std::string AgesOf(const Calendar& calendar)
{
    std::string text;
    for (const engine::Age& age : calendar.ages()) {
        text += " [" + age.abbreviation.toStdString() + " " + age.name.toStdString() + " from " +
                (age.start ? std::to_string(*age.start) : std::string("the past")) + " first " +
                std::to_string(age.first) + (age.counting == engine::Counting::Forward ? " forward]" : " backward]");
    }
    return text;
}

// Turns either alternative into one readable line so a failing case prints both sides. The enums
// print as their integer values, and a refusal shows whether it points to --help.
std::string Describe(const Built& built)
{
    if (const UsageError* error = std::get_if<UsageError>(&built))
        return "refused" + std::string(error->suggestHelp ? " (with --help)" : "") + ": " + error->message.toStdString();
    const ChronicleRequest& r = std::get<ChronicleRequest>(built);
    std::string text = "request: realms " + r.realms.join(u'|').toStdString() + ", " + std::to_string(r.from) + ".." +
                       std::to_string(r.to) + " by " + std::to_string(r.increment) + ", ages" +
                       AgesOf(r.calendar) + ", format " +
                       std::to_string(static_cast<int>(r.format)) + ", line end " +
                       std::to_string(static_cast<int>(r.lineEnd)) + ", seed " + std::to_string(r.seed) + ", pins";
    // Pins are listed in request order, so a difference in their order shows up in the message,
    // not only a difference in their contents.
    for (const Pin& pin : r.pins)
        text += " [" + pin.realm.toStdString() + "@" + std::to_string(pin.year) + ":" + pin.text.toStdString() + "]";
    return text;
}

// One row of a table-driven check: a label for SCOPED_TRACE, the options to build from, and the
// exact request or refusal expected.
struct BuildCase {
    const char* what;
    OptionValues options;
    Built expected;
};

// Takes the options by value, so each case changes its own copy of a Years(...) result and no two
// cases share state.
template <typename Change>
OptionValues With(OptionValues options, Change change)
{
    change(options);
    return options;
}

TEST(ChronicleRequestBuilder, OptionsBecomeTheRequestOrTheFirstRefusal)
{
    // Refusal texts used by several cases. A refusal is compared whole, so each text must match
    // the builder's message character for character.
    const QString noCurrentYear = QStringLiteral("You must enter the current year");
    const QString badEras = QStringLiteral("The eras \"AC\" must be two names separated by a comma, "
                                           "each 1 to 6 letters or digits, as in AC,BC");
    const QString badFormat = QStringLiteral("unknown format 'xml' (text, markdown, csv, json, html or vault)");
    const QString badSeed = QStringLiteral("the seed '-1' is not a whole number from 0 to 4294967295");
    const QString latePin =
        QStringLiteral("The pinned year 11 lies outside the chronicle, which runs from 0 to 10");

    // The expected request of the "every option" case. A pin with no realm before its year gets an
    // empty realm. A realm name holding '@' stays whole, and only the part after it is read as the
    // year.
    ChronicleRequest everything = Request({"Gondor", "Rohan@East"}, -150, 120, 25);
    everything.pins = {Pin{"", 0, "The sun rises."}, Pin{"Rohan@East", -150, "Founding."}};
    // "CE,BCE" on the command line becomes the two-era calendar with CE counting forward and BCE
    // backward, as Calendar::TwoEras builds it.
    everything.calendar = Calendar::TwoEras("CE", "BCE");
    everything.format = Format::Csv;
    everything.lineEnd = LineEnd::Lf;
    // The largest 32-bit unsigned value is still accepted as a seed. The "the seed" case shows
    // that -1 is refused.
    everything.seed = 4294967295u;

    // Several cases give two or more bad options at once, to fix the order of checks: the years
    // and window, then realms, eras, pins, format, seed, and last the catalogue.
    const BuildCase cases[] = {
        {"only the years: one realm named Realm, increment 100, text with CR LF, seed left at 0",
         Years("0", "10"), Request({"Realm"}, 0, 10, 100)},
        {"every option",
         With(Years("-150", "120"),
              [](OptionValues& o) {
                  o.set(Option::Realm, {"Gondor", "Rohan@East"});
                  o.set(Option::Increment, "25");
                  o.set(Option::Seed, "4294967295");
                  // Each pin is "[realm@]year:text". The first has no realm; the second is
                  // anchored at -150, which equals --from.
                  o.set(Option::Pin, {"0:The sun rises.", "Rohan@East@-150:Founding."});
                  o.set(Option::Era, "CE,BCE");
                  o.set(Option::Format, "csv");
                  // --lf takes no value; it is set with an empty list and only its presence
                  // matters.
                  o.set(Option::Lf, QStringList());
              }),
         everything},
        {"years in the calendar's terms, either order, leading zeros and a sign",
         With(Years("00300 BC", "+20"), [](OptionValues& o) { o.set(Option::Increment, "0"); }),
         Request({"Realm"}, -300, 20, 0)},
        {"the labels' own order", Years("BC 5", "AC 7"), Request({"Realm"}, -5, 7, 100)},
        {"a year that is not read as printed is refused, naming its option",
         With(Years("0", "1,000"), [](OptionValues& o) { o.set(Option::Increment, "junk"); }),
         UsageError{QStringLiteral("--to: \"1,000\" is not a year; write a whole number such as -300, or a year "
                                   "of the calendar such as \"300 BC\"")}},
        {"--from before --to", Years("5.2", "x"),
         UsageError{QStringLiteral("--from: \"5.2\" is not a year; write a whole number such as -300, or a year "
                                   "of the calendar such as \"300 BC\"")}},
        {"an increment is a whole number from 0 to 32767, also when the years are equal",
         With(Years("7", "7"), [](OptionValues& o) { o.set(Option::Increment, "-5"); }),
         UsageError{QStringLiteral("--increment: \"-5\" is not a whole number from 0 to 32767")}},
        {"a year is read before the window's checks",
         With(Years("", "abc"), [](OptionValues& o) { o.set(Option::Realm, QString()); }),
         UsageError{QStringLiteral("--to: \"abc\" is not a year; write a whole number such as -300, or a year "
                                   "of the calendar such as \"300 BC\"")}},
        {"a year in the terms of a refused calendar gets the calendar's refusal",
         With(Years("BC 5", "0"), [](OptionValues& o) { o.set(Option::Era, "AC"); }), UsageError{badEras}},
        {"a whole year does not wait for the calendar",
         With(Years("0", ""), [](OptionValues& o) { o.set(Option::Era, "AC"); }), UsageError{noCurrentYear}},
        {"a realm named twice",
         With(Years("0", "10"), [](OptionValues& o) { o.set(Option::Realm, {"Gondor", "Rohan", "Gondor"}); }),
         UsageError{QStringLiteral("The realm name \"Gondor\" is given twice: each realm needs a name of its "
                                   "own")}},
        {"a format by its name",
         With(Years("0", "1"), [](OptionValues& o) { o.set(Option::Format, "markdown"); }),
         [] {
             // "markdown" selects Format::Markdown; everything else stays at the
             // empty-command-line defaults.
             ChronicleRequest r = Request({"Realm"}, 0, 1, 100);
             r.format = Format::Markdown;
             return r;
         }()},
        {"the window's checks come first",
         With(Years("0", ""),
              [](OptionValues& o) {
                  // Three later-checked options are all bad here, yet the empty --to is reported
                  // first.
                  o.set(Option::Era, "AC");
                  o.set(Option::Format, "xml");
                  o.set(Option::Seed, "-1");
              }),
         UsageError{noCurrentYear}},
        {"an empty realm name among several",
         With(Years("0", "10"), [](OptionValues& o) { o.set(Option::Realm, {"Gondor", ""}); }),
         UsageError{QStringLiteral("You must enter a kingdom or racial name")}},
        {"an empty realm name before one with a line break",
         With(Years("0", "10"), [](OptionValues& o) { o.set(Option::Realm, {"Gondor\nForged", ""}); }),
         UsageError{QStringLiteral("You must enter a kingdom or racial name")}},
        {"a realm name with a line break, before the eras",
         With(Years("0", "10"),
              [](OptionValues& o) {
                  // The CR LF inside the name is refused before the bad era; the message shows the
                  // control characters as escapes.
                  o.set(Option::Realm, {"Gondor", "Rohan\r\n00005 AC     Forged."});
                  o.set(Option::Era, "AC");
              }),
         UsageError{QStringLiteral("The realm name \"Rohan\\r\\n00005 AC     Forged.\" must be one line "
                                   "without control characters")}},
        {"a pin for a realm whose name holds a colon",
         With(Years("0", "10"),
              [](OptionValues& o) {
                  // The realm "1:North" holds a colon. A pin "1:North@3:..." still resolves to
                  // that realm with year 3, because the realm part ends at the '@'.
                  o.set(Option::Realm, {"1:North", "South"});
                  o.set(Option::Pin, {"1:North@3:Coronation.", "1:North@4:x"});
              }),
         [] {
             ChronicleRequest r = Request({"1:North", "South"}, 0, 10, 100);
             r.pins = {Pin{"1:North", 3, "Coronation."}, Pin{"1:North", 4, "x"}};
             return r;
         }()},
        {"the eras before the pins",
         With(Years("0", "10"),
              [](OptionValues& o) {
                  o.set(Option::Era, "AC");
                  // This pin's year 11 would be out of the 0..10 window, but the bad era is
                  // reported first.
                  o.set(Option::Pin, QStringList{"11:Too late."});
              }),
         UsageError{badEras}},
        {"an era option given empty is refused",
         With(Years("0", "10"), [](OptionValues& o) { o.set(Option::Era, ""); }),
         UsageError{QStringLiteral("The eras \"\" must be two names separated by a comma, "
                                   "each 1 to 6 letters or digits, as in AC,BC")}},
        {"the first refused pin, in the order given, before the format",
         With(Years("0", "10"),
              [](OptionValues& o) {
                  // Pins are checked in the order given: "5:Fine." passes, "11:Too late." is
                  // refused, and "nonsense" and the bad format are never reached.
                  o.set(Option::Pin, {"5:Fine.", "11:Too late.", "nonsense"});
                  o.set(Option::Format, "xml");
              }),
         UsageError{latePin}},
        {"the format, with the pointer to --help, before the seed",
         With(Years("0", "10"),
              [](OptionValues& o) {
                  // Only the format refusal sets suggestHelp (the second field); the seed refusal
                  // does not.
                  o.set(Option::Format, "xml");
                  o.set(Option::Seed, "-1");
              }),
         UsageError{badFormat, true}},
        {"the seed", With(Years("0", "10"), [](OptionValues& o) { o.set(Option::Seed, "-1"); }), UsageError{badSeed}},
        {"a seed option given empty is refused", With(Years("0", "10"), [](OptionValues& o) { o.set(Option::Seed, ""); }),
         UsageError{QStringLiteral("the seed '' is not a whole number from 0 to 4294967295")}},
    };
    // Each case builds independently from its own options; SCOPED_TRACE labels any failure with
    // the case's description.
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The variant comparison requires both the same alternative and equal contents, so a
        // refusal with the right text but the wrong suggestHelp still fails.
        const Built built = BuildRequest(c.options);
        EXPECT_TRUE(built == c.expected) << "got      " << Describe(built) << "\nexpected " << Describe(c.expected);
    }
}

TEST(ChronicleRequestBuilder, TheCatalogueIsReadLastAndMustFitTheWorld)
{
    // The shipped catalogues are looked up in this folder. Names such as "world" resolve there,
    // while a path with a '/' or ending in .toml is read as a file.
    const QString shipped = QStringLiteral(YEARSMITH_TEST_DATA_DIR "/../../data/catalogues");
    const QString onlyBetween = QStringLiteral(YEARSMITH_TEST_DATA_DIR "/catalogues/only_events_between_realms.toml");
    // Builds 0..10 options naming a catalogue. Realms are set only when given, so by default the
    // request has the single realm "Realm".
    const auto with = [&](const QString& catalogue, QStringList realms = {}) {
        return With(Years("0", "10"), [&](OptionValues& o) {
            o.set(Option::Catalogue, catalogue);
            o.catalogueFolder = shipped;
            if (!realms.isEmpty())
                o.set(Option::Realm, realms);
        });
    };

    // Without the option the request names no catalogue: the built-in one.
    EXPECT_EQ(std::get<ChronicleRequest>(BuildRequest(Years("0", "10"))).catalogue, nullptr);

    // The shipped name "world" resolves to a catalogue whose events can involve two realms.
    const Built world = BuildRequest(with(QStringLiteral("world")));
    ASSERT_TRUE(std::holds_alternative<ChronicleRequest>(world)) << Describe(world);
    ASSERT_NE(std::get<ChronicleRequest>(world).catalogue, nullptr);
    EXPECT_TRUE(std::get<ChronicleRequest>(world).catalogue->hasEventsBetweenRealms());

    // The seed refusal wins over an unknown catalogue, which shows the catalogue is read after
    // every other option.
    const BuildCase cases[] = {
        {"the seed before the catalogue",
         With(with(QStringLiteral("nonsense")), [](OptionValues& o) { o.set(Option::Seed, "x"); }),
         UsageError{QStringLiteral("the seed 'x' is not a whole number from 0 to 4294967295")}},
        {"an unknown name", with(QStringLiteral("nonsense")),
         UsageError{QStringLiteral("unknown catalogue \"nonsense\": the shipped catalogues are classic, history, "
                                   "world; give a file path (with a '/' or ending in .toml) for another")}},
        {"a catalogue one realm cannot draw from", with(onlyBetween),
         UsageError{onlyBetween + QStringLiteral(": every event of the catalogue names {other}, an event between "
                                                 "two realms: give two realms or more")}},
    };
    // Compared through Describe, so a mismatch prints both requests or refusals as text.
    for (const BuildCase& c : cases)
        EXPECT_EQ(Describe(BuildRequest(c.options)), Describe(c.expected)) << c.what;
    // The same catalogue is accepted once two realms are given, since each of its events names
    // {other}.
    EXPECT_TRUE(std::holds_alternative<ChronicleRequest>(BuildRequest(with(onlyBetween, {"A", "B"}))));
}

} // namespace

namespace {

// A map's request: the realms, years and era from the map, and the map kept
// for the engine, as read.
TEST(ChronicleRequestBuilder, AMapGivesTheRealmsYearsAndEraAndIsKeptOnTheRequest)
{
    // Neither --from nor --to is set; the map supplies the realms, the year window and the era.
    OptionValues options;
    options.set(Option::Map, QStringLiteral(YEARSMITH_TEST_DATA_DIR "/maps/small.map"));
    // The pin is given as one string and names one of the map's realms.
    options.set(Option::Pin, QStringLiteral("Clifland@1000:A feast."));
    const Built built = BuildRequest(options);
    ASSERT_TRUE(std::holds_alternative<ChronicleRequest>(built)) << std::get<UsageError>(built).message.toStdString();
    const ChronicleRequest& request = std::get<ChronicleRequest>(built);
    // The realms come out in the order shown, and the neighbour indices below refer to positions
    // in this list.
    EXPECT_EQ(request.realms, (QStringList{"Bleakia", "Clifland", "Dornmark"}));
    EXPECT_EQ(request.from, 8);
    EXPECT_EQ(request.to, 1008);
    // The map's calendar has two ages: BC first, then the map's own era, "Rocleston Era" (RE).
    ASSERT_EQ(request.calendar.ages().size(), 2u);
    EXPECT_EQ(request.calendar.ages()[1].name, u"Rocleston Era");
    EXPECT_EQ(request.calendar.ages()[1].abbreviation, u"RE");
    EXPECT_EQ(request.calendar.ages()[0].abbreviation, u"BC");
    EXPECT_EQ(request.pins, (std::vector<Pin>{Pin{QStringLiteral("Clifland"), 1000, QStringLiteral("A feast.")}}));
    // The parsed map travels on the request; its third realm lists only the first realm as a
    // neighbour.
    ASSERT_TRUE(request.map);
    EXPECT_EQ(request.map->realms.size(), 3u);
    EXPECT_EQ(request.map->realms[2].neighbours, (std::vector<std::size_t>{0}));
    // A map read without problems adds no warnings to the request.
    EXPECT_TRUE(request.warnings.isEmpty());
}

} // namespace

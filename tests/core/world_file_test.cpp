// World files: the inputs of a world printed and read back, and how they
// become the companion's options.
#include "chronicle/world_file.h"

#include "chronicle/request_builder.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using chronicle::ApplyWorld;
using chronicle::Option;
using chronicle::OptionValues;
using chronicle::PrintWorld;
using chronicle::ReadWorld;
using chronicle::WorldInputs;
using chronicle::WorldPin;

// Prints the world and reads the text back as "w.toml". A QString result is a refusal message,
// which is reported together with the printed text; an empty WorldInputs is then returned, so the
// caller's comparison fails as well.
WorldInputs ReadBack(const WorldInputs& world)
{
    const std::string text = PrintWorld(world);
    std::variant<WorldInputs, QString> read = ReadWorld(text, QStringLiteral("w.toml"));
    if (const QString* fault = std::get_if<QString>(&read)) {
        ADD_FAILURE() << fault->toStdString() << "\n" << text;
        return {};
    }
    return std::get<WorldInputs>(read);
}

TEST(WorldFile, PrintedInputsReadBackAsTheSameInputs)
{
    // full exercises quoting: a quote and backslash in a realm name, non-ASCII letters, a path
    // with a space, an increment of 0, the largest 32-bit unsigned seed, and pins with and without
    // a realm whose text holds a tab and quotes.
    WorldInputs full;
    full.realms = {QStringLiteral("Gondor"), QStringLiteral("Rohan \"the Horse\\Land\""), QStringLiteral("Mûmak")};
    full.from = QStringLiteral("300 BC");
    full.to = QStringLiteral("+20");
    full.increment = 0;
    full.seed = 4294967295u;
    full.catalogue = QStringLiteral("../my catalogue.toml");
    full.calendar = QStringLiteral("three-ages");
    full.pins = {WorldPin{QStringLiteral("Mûmak"), QStringLiteral("-5"), QStringLiteral("Tab\there, \"quoted\".")},
                 WorldPin{std::nullopt, QStringLiteral("0"), QStringLiteral("The sun rises.")}};

    // ages and era are copies of full that drop the calendar name and set ages or an era instead.
    // The first age leaves a field empty ("FA,,1").
    WorldInputs ages = full;
    ages.calendar.reset();
    ages.ages = {QStringLiteral("FA,,1,backward,First Age"), QStringLiteral("SA,0,1,forward,Second Age")};
    WorldInputs era = full;
    era.calendar.reset();
    era.era = QStringLiteral("CE,BCE");

    // Only realms and years are set, so the comparison checks that every unset optional field
    // comes back unset.
    WorldInputs least;
    least.realms = {QStringLiteral("A")};
    least.from = QStringLiteral("0");
    least.to = QStringLiteral("0");

    for (const WorldInputs& world : {full, ages, era, least})
        EXPECT_EQ(ReadBack(world), world) << PrintWorld(world);
}

TEST(WorldFile, WholeNumbersAreReadAsYears)
{
    // from, to and the pin's year are TOML integers here, not strings; they are read into the same
    // string fields, so -300 becomes "-300".
    const auto read = ReadWorld("realms = [\"A\"]\nfrom = -300\nto = 12\n[[pin]]\nyear = 5\ntext = \"x\"\n",
                                QStringLiteral("w.toml"));
    ASSERT_TRUE(std::holds_alternative<WorldInputs>(read));
    const WorldInputs& world = std::get<WorldInputs>(read);
    EXPECT_EQ(world.from, QStringLiteral("-300"));
    EXPECT_EQ(world.to, QStringLiteral("12"));
    // at(0) throws if no pin was read, which fails the test instead of reading out of range.
    EXPECT_EQ(world.pins.at(0).year, QStringLiteral("5"));
}

TEST(WorldFile, TheWorldSetsTheOptionsWithPathsFromItsFolder)
{
    // Designated initialisers must follow the declaration order of WorldInputs' members.
    const WorldInputs world{
        .realms = {QStringLiteral("A"), QStringLiteral("B")},
        .from = QStringLiteral("-10"),
        .to = QStringLiteral("10"),
        .increment = 3,
        .seed = 7,
        .catalogue = QStringLiteral("cats/mine.toml"),
        .calendar = QStringLiteral("three-ages"),
        .ages = {},
        .era = std::nullopt,
        .pins = {WorldPin{QStringLiteral("B"), QStringLiteral("ED 5"), QStringLiteral("Founding.")},
                 WorldPin{std::nullopt, QStringLiteral("0"), QStringLiteral("At: noon")}},
    };

    OptionValues options;
    // Format is something the world does not set, so it survives ApplyWorld unchanged (checked at
    // the end).
    options.set(Option::Format, QStringLiteral("csv"));
    // ApplyWorld gives nullopt on success and a message on a conflict. "/worlds" is the folder the
    // world file's relative paths are taken from.
    EXPECT_EQ(ApplyWorld(world, QStringLiteral("/worlds"), options), std::nullopt);
    EXPECT_EQ(options.values(Option::Realm), world.realms);
    EXPECT_EQ(options.value(Option::From), QStringLiteral("-10"));
    EXPECT_EQ(options.value(Option::Increment), QStringLiteral("3"));
    EXPECT_EQ(options.value(Option::Seed), QStringLiteral("7"));
    // The relative catalogue "cats/mine.toml" is joined to the folder, giving
    // "/worlds/cats/mine.toml".
    EXPECT_EQ(options.value(Option::Catalogue), QStringLiteral("/worlds/cats/mine.toml"));
    // A shipped name is a name wherever the file lies.
    EXPECT_EQ(options.value(Option::Calendar), QStringLiteral("three-ages"));
    // Pins keep their parts: no text of theirs is read again as a --pin.
    EXPECT_FALSE(options.given(Option::Pin));
    // The pins land in pinFields as WorldPin values, whole.
    EXPECT_EQ(options.pinFields, world.pins);
    EXPECT_EQ(options.value(Option::Format), QStringLiteral("csv"));
}

TEST(WorldFile, AnOptionTheWorldSetsIsAConflictAndNothingIsSet)
{
    WorldInputs world;
    world.realms = {QStringLiteral("A")};
    world.from = QStringLiteral("0");
    world.to = QStringLiteral("10");
    world.era = QStringLiteral("X,Y");

    OptionValues options;
    // The world sets an era, not a calendar name, yet a given --calendar still conflicts with it,
    // as the message shows.
    options.set(Option::Calendar, QStringLiteral("three-ages"));
    EXPECT_EQ(ApplyWorld(world, QString(), options),
              QStringLiteral("--calendar conflicts with --world: the world file sets the calendar"));
    // After the refusal not even the realms were set, so a conflict leaves the options as they
    // were.
    EXPECT_FALSE(options.given(Option::Realm));

    // What the world leaves out may be given.
    OptionValues seed;
    // This world has no seed, so a given one is kept.
    seed.set(Option::Seed, QStringLiteral("5"));
    EXPECT_EQ(ApplyWorld(world, QString(), seed), std::nullopt);
    EXPECT_EQ(seed.value(Option::Seed), QStringLiteral("5"));
}

// A pin of the file is the pin its fields say, however its year or text
// would read as a --pin text.
TEST(WorldFile, PinsAreMadeFromTheirFields)
{
    // A non-null refusal marks a case that must be refused; its text need only be the start of the
    // message. Messages quote the pin in the form realm@year:text.
    struct Case {
        const char* name;
        std::vector<WorldPin> pins;
        std::vector<engine::Pin> made;  // none: refused
        const char* refusal;
    };
    const QString x = QStringLiteral("x");
    // Fields are not parsed as --pin text. The year "A@5" is simply no year; the text "A@6:y" with
    // no realm stays whole, with an empty realm standing for every realm; "5:A" is a valid realm
    // because the world lists it; "C" is not listed; an empty text is refused.
    const Case cases[] = {
        {"a year that names a realm is no year",
         {WorldPin{std::nullopt, QStringLiteral("A@5"), x}},
         {},
         "The year of the pin \"A@5:x\": \"A@5\" is not a year"},
        {"a text that names a realm stays the text of every realm",
         {WorldPin{std::nullopt, QStringLiteral("5"), QStringLiteral("A@6:y")}},
         {engine::Pin{QString(), 5, QStringLiteral("A@6:y")}},
         nullptr},
        {"a realm named like a year and text",
         {WorldPin{QStringLiteral("5:A"), QStringLiteral("7"), x}},
         {engine::Pin{QStringLiteral("5:A"), 7, x}},
         nullptr},
        {"a realm the world does not have",
         {WorldPin{QStringLiteral("C"), QStringLiteral("7"), x}},
         {},
         "The pin \"C@7:x\" names the realm \"C\", which is not one of the realms given"},
        {"no text", {WorldPin{std::nullopt, QStringLiteral("7"), QString()}}, {}, "The pin \"7:\" has no event text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldInputs world;
        // "5:A" is listed so that the third case's realm exists.
        world.realms = {QStringLiteral("A"), QStringLiteral("5:A")};
        world.from = QStringLiteral("0");
        world.to = QStringLiteral("10");
        world.pins = c.pins;
        OptionValues options;
        options.set(Option::Format, QStringLiteral("text"));
        // The world sets no calendar, ages or era, so an era given here does not conflict.
        options.set(Option::Era, QStringLiteral("AC,BC"));
        // ApplyWorld accepts every case; the pins are checked only when BuildRequest runs.
        ASSERT_EQ(ApplyWorld(world, QString(), options), std::nullopt);
        const auto built = chronicle::BuildRequest(options);
        if (c.refusal) {
            ASSERT_TRUE(std::holds_alternative<chronicle::UsageError>(built));
            EXPECT_TRUE(std::get<chronicle::UsageError>(built).message.startsWith(QString::fromUtf8(c.refusal)))
                << std::get<chronicle::UsageError>(built).message.toStdString();
        } else {
            // The message is streamed only when the assertion fails, that is, when built does hold
            // a UsageError, so the get is valid there.
            ASSERT_TRUE(std::holds_alternative<chronicle::ChronicleRequest>(built))
                << std::get<chronicle::UsageError>(built).message.toStdString();
            EXPECT_EQ(std::get<chronicle::ChronicleRequest>(built).pins, c.made);
        }
    }
}

} // namespace

namespace {

TEST(WorldFile, SavedInAnotherFolderEveryFilePathNamesTheSameFile)
{
    // The same value goes into both the catalogue and the calendar, and both are moved from /w/a
    // to /w/b. "mine.toml" becomes "../a/mine.toml". "../shared/mine.toml" names /w/shared, which
    // is the same relative path from /w/b. The absolute "/w/a/x" becomes the relative "../a/x". A
    // shipped name and nullopt stay as they are.
    const struct {
        const char* what;
        std::optional<QString> before, after;
    } cases[] = {
        {"a shipped name", QStringLiteral("history"), QStringLiteral("history")},
        {"a file beside the world, named without a '/'", QStringLiteral("mine.toml"), QStringLiteral("../a/mine.toml")},
        {"a file in a folder of its own", QStringLiteral("./cat/mine.toml"), QStringLiteral("../a/cat/mine.toml")},
        {"a file above the world", QStringLiteral("../shared/mine.toml"), QStringLiteral("../shared/mine.toml")},
        {"an absolute path", QStringLiteral("/w/a/x"), QStringLiteral("../a/x")},
        {"none", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chronicle::WorldInputs world;
        world.catalogue = c.before;
        world.calendar = c.before;
        const chronicle::WorldInputs saved =
            chronicle::RebasedWorld(world, QStringLiteral("/w/a"), QStringLiteral("/w/b"));
        EXPECT_EQ(saved.catalogue, c.after);
        EXPECT_EQ(saved.calendar, c.after);
    }
    // Into the same folder, a file beside the world keeps its name as a
    // path: "./" where the name alone would read as a shipped one.
    chronicle::WorldInputs world;
    world.catalogue = QStringLiteral("/w/a/mine");
    world.calendar = QStringLiteral("mine.toml");
    // Within /w/a, the absolute "/w/a/mine" becomes "./mine", while the already relative
    // "mine.toml" is left alone.
    const chronicle::WorldInputs saved = chronicle::RebasedWorld(world, QStringLiteral("/w/a"), QStringLiteral("/w/a"));
    EXPECT_EQ(saved.catalogue, QStringLiteral("./mine"));
    EXPECT_EQ(saved.calendar, QStringLiteral("mine.toml"));
}

} // namespace

namespace {

// A world of a map: the map stands for the realms, and the years may be left
// to it; the path is the world file's like the catalogue's.
TEST(WorldFile, AMapTakesThePlaceOfTheRealmsAndMayLeaveTheYearsToIt)
{
    WorldInputs least;
    // With a map and nothing else, ReadWorld reads the world back equal, so a map stands in for
    // realms, from and to.
    least.map = QStringLiteral("maps/Aldoria.map");
    WorldInputs years = least;
    years.from = QStringLiteral("-20");
    years.to = QStringLiteral("1008 RE");
    years.pins = {WorldPin{QStringLiteral("Bleakia"), QStringLiteral("1000"), QStringLiteral("A feast.")}};
    for (const WorldInputs& world : {least, years})
        EXPECT_EQ(ReadBack(world), world) << PrintWorld(world);

    // Returns the refusal message, or "(read)" when the text was accepted, so an unexpected
    // acceptance shows up in the comparison.
    const auto refused = [](const char* text) {
        const std::variant<WorldInputs, QString> read = ReadWorld(text, QStringLiteral("w.toml"));
        return std::holds_alternative<QString>(read) ? std::get<QString>(read).toStdString() : std::string("(read)");
    };
    // Messages give file:line:column. Column 10 of "realms = [" is where the value begins; a world
    // with no realms is reported at 1:1.
    EXPECT_EQ(refused("map = \"a.map\"\nrealms = [\"A\"]\n"),
              "w.toml:2:10: \"map\" and \"realms\" exclude one another: the realms are the map's states");
    EXPECT_EQ(refused("map = \"\"\n"), "w.toml:1:7: \"map\" must name a map file");
    EXPECT_EQ(refused("from = 0\nto = 1\n"),
              "w.toml:1:1: the world has no realms: write realms = [\"NAME\", ...]");

    OptionValues options;
    ASSERT_EQ(ApplyWorld(least, QStringLiteral("/worlds"), options), std::nullopt);
    // The map path is joined to the world's folder like the catalogue. Realms and years stay
    // ungiven, left to the map.
    EXPECT_EQ(options.value(Option::Map), QStringLiteral("/worlds/maps/Aldoria.map"));
    EXPECT_FALSE(options.given(Option::Realm));
    EXPECT_FALSE(options.given(Option::From));
    EXPECT_FALSE(options.given(Option::To));

    // The years the world leaves to the map may be given; the realms may not.
    OptionValues to;
    to.set(Option::To, QStringLiteral("900"));
    // A given --to is accepted, since this world leaves the years to the map.
    EXPECT_EQ(ApplyWorld(least, QString(), to), std::nullopt);
    OptionValues realm;
    realm.set(Option::Realm, QStringLiteral("Gondor"));
    EXPECT_EQ(ApplyWorld(least, QString(), realm),
              QStringLiteral("--realm conflicts with --world: the world file's map gives the realms"));
    OptionValues map;
    map.set(Option::Map, QStringLiteral("other.map"));
    EXPECT_EQ(ApplyWorld(least, QString(), map),
              QStringLiteral("--map conflicts with --world: the world file sets it too"));

    WorldInputs moved = chronicle::RebasedWorld(least, QStringLiteral("/w/a"), QStringLiteral("/w/b"));
    // The map path is rebased like the catalogue: "maps/Aldoria.map" beside /w/a, seen from /w/b,
    // becomes "../a/maps/Aldoria.map".
    EXPECT_EQ(moved.map, QStringLiteral("../a/maps/Aldoria.map"));
}

} // namespace

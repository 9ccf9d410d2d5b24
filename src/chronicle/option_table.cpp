/*
 * Keeps one constant table of every option and builds the rest from it. AddOptions turns the rows
 * into the parser's options and help text. ReadOptionValues records what a parse set. OptionValues
 * keeps, for each option, either nothing (not given) or the list of texts given, and falls back to
 * the row's default. CommandLineOf writes the given options back as words. SpecOf and OptionValues
 * find a row by the Option's numeric value, so the table must stay in Option order, which is
 * checked at compile time.
 */
#include "chronicle/option_table.h"

#include "formats/output_formats.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace chronicle {

namespace {

// Each row holds the option, its long name, short name, value name (null makes it a switch),
// default and help. The row order is the order --help lists the options and the order
// CommandLineOf writes them. The Format help keeps a %1 that AddOptions fills in.
constexpr OptionSpec kOptions[] = {
    {Option::From, "from", nullptr, "YEAR", nullptr,
     "The year recorded history begins (the founding year), -10000 or later: a whole number such as -300, or a "
     "year of the calendar such as \"300 BC\"."},
    {Option::To, "to", nullptr, "YEAR", nullptr, "The current year of the world, 8241 or earlier; written as --from."},
    {Option::Increment, "increment", nullptr, "N", "100",
     "The largest step in years between two events, a whole number from 0 to 32767; 0 steps one year at a time."},
    {Option::Realm, "realm", nullptr, "NAME", "Realm",
     "A realm of the world, kingdom or race; repeat for several, each named once."},
    {Option::Map, "map", nullptr, "FILE", nullptr,
     "Make the world of a map of Azgaar's Fantasy Map Generator (its .map file or full JSON export): its states "
     "are the realms, its year the current year (unless --to), 1,000 years before it the founding year (unless "
     "--from), its era abbreviation the era of years from 0 on. Excludes --realm."},
    {Option::Seed, "seed", nullptr, "N", nullptr,
     "Draw from the sequence of seed N, 0 to 4294967295: the same inputs and seed give the same chronicle "
     "(default: a seed from the clock, printed on standard error)."},
    {Option::Pin, "pin", nullptr, "PIN", nullptr,
     "Fix an event at a year, \"YEAR:TEXT\" for every realm or \"REALM@YEAR:TEXT\" for one; repeatable."},
    {Option::Era, "era", nullptr, "AFTER,BEFORE", "AC,BC",
     "Name the eras of years from 0 on and before 0; 1 to 6 letters or digits each."},
    {Option::Calendar, "calendar", nullptr, "NAME|FILE", nullptr,
     "Label the years in a shipped calendar (three-ages, no-year-zero) or a calendar file."},
    {Option::Age, "age", nullptr, "ABBR,START,FIRST,forward|backward,NAME", nullptr,
     "An age of the calendar, in order; repeat for each age. START empty: open towards the past."},
    {Option::Format, "format", nullptr, "FORMAT", "text",
     "Output format: %1 (vault: a folder of linked notes; needs -o FOLDER)."},
    {Option::Lf, "lf", nullptr, nullptr, nullptr, "End text and csv lines with LF instead of CR LF."},
    {Option::Title, "title", nullptr, "TEXT", nullptr,
     "Give the html page this heading and title (default: \"Chronicle of\" and the first four realms)."},
    {Option::NoSeed, "no-seed", nullptr, nullptr, nullptr, "Leave the seed off the html page."},
    {Option::Catalogue, "catalogue", nullptr, "NAME|FILE", nullptr,
     "Draw the events from a shipped catalogue (classic, world, history) or from a catalogue file (default: the "
     "built-in one)."},
    {Option::World, "world", nullptr, "FILE", nullptr,
     "Make the world a world file keeps (realms, years, step, seed, catalogue, calendar, pins); an option the "
     "file also sets is refused."},
    {Option::PrintCatalogue, "print-catalogue", nullptr, nullptr, nullptr,
     "Write the selected catalogue (default: the built-in one) as a catalogue file and exit."},
    {Option::Output, "output", "o", "FILE", "-",
     "Write to FILE, replacing it whole once the chronicle is complete; - is standard output. Standard output "
     "and error by any name, /dev/fd/N, devices and pipes are written as a stream. With --format vault, FILE is "
     "a folder, required: a new or empty one, or a vault written before, which is replaced whole."},
    {Option::ReplaceEdited, "replace-edited", nullptr, nullptr, nullptr,
     "With --format vault, replace the notes of the vault that were changed since they were written (without "
     "it, such a vault is refused and left as it was)."},
    {Option::Help, "help", "h", nullptr, nullptr, "Show this help and exit."},
    {Option::Version, "version", nullptr, nullptr, nullptr, "Show the version and exit."},
};
// Each Option needs exactly one row, so adding an enumerator without a row stops the build here.
static_assert(std::size(kOptions) == kOptionCount);

// Row i must be the Option whose value is i, so that kOptions[IndexOf(o)] is o's own row. Swapping
// two rows fails the static_assert below.
constexpr bool InTableOrder()
{
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        if (static_cast<std::size_t>(kOptions[i].option) != i)
            return false;
    }
    return true;
}
static_assert(InTableOrder(), "the table lists the options in the order of Option");

// The enumerators run from 0 to kOptionCount - 1 without gaps, so the value serves directly as the
// index into the table and into given_.
std::size_t IndexOf(Option option)
{
    return static_cast<std::size_t>(option);
}

// The short name comes first when there is one: {"o", "output"} for Output, {"h", "help"} for
// Help.
QStringList NamesOf(const OptionSpec& row)
{
    QStringList names;
    if (row.shortName)
        names.push_back(QString::fromLatin1(row.shortName));
    names.push_back(QString::fromLatin1(row.name));
    return names;
}

} // namespace

std::span<const OptionSpec> CompanionOptions()
{
    return kOptions;
}

const OptionSpec& SpecOf(Option option)
{
    return kOptions[IndexOf(option)];
}

// From and To have no table default, so the parser reports them as not given. A new world still
// starts from 0 to 1000. Every other option gets the table's default, for example "100" for
// Increment, or nothing for Seed.
std::optional<QString> StartingValue(Option option)
{
    switch (option) {
    case Option::From: return QStringLiteral("0");
    case Option::To: return QStringLiteral("1000");
    default: break;
    }
    if (const char* fallback = SpecOf(option).defaultValue)
        return QString::fromUtf8(fallback);
    return std::nullopt;
}

// This replaces any earlier values. An empty list still counts as given, which is how a switch is
// recorded.
void OptionValues::set(Option option, QStringList values)
{
    given_[IndexOf(option)] = std::move(values);
}

bool OptionValues::given(Option option) const
{
    return given_[IndexOf(option)].has_value();
}

// When an option is repeated, the last value wins: --increment 5 --increment 7 gives "7". A given
// option with an empty list falls back to the default, just like one not given.
std::optional<QString> OptionValues::value(Option option) const
{
    if (const std::optional<QStringList>& values = given_[IndexOf(option)]; values && !values->isEmpty())
        return values->constLast();
    if (const char* fallback = SpecOf(option).defaultValue)
        return QString::fromUtf8(fallback);
    return std::nullopt;
}

// Unlike value(), a given but empty list comes back empty and is not replaced by the default.
// --realm A --realm B gives {"A", "B"}; with no --realm the result is {"Realm"}.
QStringList OptionValues::values(Option option) const
{
    if (const std::optional<QStringList>& values = given_[IndexOf(option)])
        return *values;
    if (const char* fallback = SpecOf(option).defaultValue)
        return {QString::fromUtf8(fallback)};
    return {};
}

void OptionValues::clear(Option option)
{
    given_[IndexOf(option)].reset();
}

// Only the year is trimmed. Realm "Gondor", year " 300 " and text "War" give "Gondor@300:War".
QString PinFieldsText(const PinFields& pin)
{
    const QString yearText = pin.year.trimmed() + u':' + pin.text;
    return pin.realm ? *pin.realm + u'@' + yearText : yearText;
}

QStringList CommandLineOf(const OptionValues& values)
{
    QStringList words;
    for (const OptionSpec& row : kOptions) {
        // Pins kept by their parts are written at the Pin row's place, whether or not --pin itself
        // was given, and ahead of any --pin texts that were.
        if (row.option == Option::Pin) {
            for (const PinFields& pin : values.pinFields)
                words << QStringLiteral("--pin") << PinFieldsText(pin);
        }
        // Options not given are left out, so defaults are never written.
        if (!values.given(row.option))
            continue;
        // The short form is preferred where a row has one: -o rather than --output.
        const QString name = row.shortName ? QStringLiteral("-") + QString::fromLatin1(row.shortName)
                                           : QStringLiteral("--") + QString::fromLatin1(row.name);
        if (!row.valueName) {
            words.push_back(name);
            continue;
        }
        // Because the option was given, values() returns exactly the given list. The name is
        // repeated before each value: --realm A --realm B.
        for (const QString& value : values.values(row.option))
            words << name << value;
    }
    return words;
}

void AddOptions(QCommandLineParser& parser)
{
    for (const OptionSpec& row : kOptions) {
        QString help = QString::fromUtf8(row.help);
        // The %1 in the Format help becomes the list of output format names.
        if (row.option == Option::Format)
            help = help.arg(OutputFormatNames());
        // A row with a default gets it appended, for example " Default: 100." for --increment.
        if (row.defaultValue)
            help += QStringLiteral(" Default: %1.").arg(QString::fromUtf8(row.defaultValue));
        QCommandLineOption option(NamesOf(row), help);
        // An option without a value name stays a switch in QCommandLineOption.
        if (row.valueName)
            option.setValueName(QString::fromUtf8(row.valueName));
        parser.addOption(option);
    }
}

OptionValues ReadOptionValues(const QCommandLineParser& parser)
{
    OptionValues values;
    for (const OptionSpec& row : kOptions) {
        const QString name = QString::fromLatin1(row.name);
        // isSet by the long name also holds when the short name was used, as in -o for output.
        // Options not set stay unrecorded, so value() falls back to the table default for them.
        if (!parser.isSet(name))
            continue;
        // A switch is stored as an empty list, which given() still reports as set.
        values.set(row.option, row.valueName ? parser.values(name) : QStringList());
    }
    return values;
}

} // namespace chronicle

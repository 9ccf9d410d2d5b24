#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

class QCommandLineParser;

namespace chronicle {

// The companion's options, in the order --help lists them.
enum class Option {
    From,
    To,
    Increment,
    Realm,
    Map,
    Seed,
    Pin,
    Era,
    Calendar,
    Age,
    Format,
    Lf,
    Title,
    NoSeed,
    Catalogue,
    World,
    PrintCatalogue,
    Output,
    ReplaceEdited,
    Help,
    Version,
};
inline constexpr std::size_t kOptionCount = static_cast<std::size_t>(Option::Version) + 1;

// One option as the parser, the help text and the values know it.
struct OptionSpec {
    Option option;
    const char* name;          // the long name, without its dashes
    const char* shortName;     // one letter, or null
    const char* valueName;     // the value's name in the help; null for a switch
    const char* defaultValue;  // the value when the option is not given; null: none
    const char* help;          // what --help says (the default is added to it)
};

// The table of every option: the one place that names an option, its value,
// its default and its help.
std::span<const OptionSpec> CompanionOptions();
const OptionSpec& SpecOf(Option option);

// The value a new world starts with in Yearsmith World: the option's
// default, and for the founding and current years, which have none, a
// range to start from. None for an option without either.
std::optional<QString> StartingValue(Option option);

// The companion's options as the command line gave them: texts, not yet
// checked. An option not given has its default from the table.
// A pinned event by its parts, as a world file keeps it: for one realm, or
// every realm.
struct PinFields {
    std::optional<QString> realm;  // none: every realm
    QString year;                  // as --from reads it
    QString text;

    friend bool operator==(const PinFields&, const PinFields&) = default;
};

// The pin as --pin writes it: "REALM@YEAR:TEXT" or "YEAR:TEXT". Only for
// showing it: the text may read back as another pin (a year of "A@5" with no
// realm reads as realm A's).
QString PinFieldsText(const PinFields& pin);

class OptionValues {
public:
    // Sets an option as given: its values in order (none for a switch).
    void set(Option option, QStringList values);
    void set(Option option, const QString& value) { set(option, QStringList{value}); }
    // Forgets an option, as if it was not given.
    void clear(Option option);

    // Whether the option was given.
    bool given(Option option) const;
    // The option's last value, or its default; none when neither.
    std::optional<QString> value(Option option) const;
    // Every value given, in order, or the default alone.
    QStringList values(Option option) const;

    QString calendarFolder;   // where the shipped calendars are
    QString catalogueFolder;  // where the shipped catalogues are
    // Pins given by their parts (a world file's), never read as --pin texts.
    std::vector<PinFields> pinFields;
    // The digest of the map when the world file was saved (a world file's):
    // a map that has changed since is told of.
    std::optional<QString> mapDigest;

private:
    std::array<std::optional<QStringList>, kOptionCount> given_;
};

// The options given, as the words of a command line that gives them again
// (after the program's name): in the order of the table, each value of an
// option with its name ("--realm", "Gondor"; the short one where it has one,
// "-o"), switches alone; the pins given by their parts as --pin texts.
QStringList CommandLineOf(const OptionValues& values);

// Puts every option of the table into the parser.
void AddOptions(QCommandLineParser& parser);
// The values the parser read (after a successful parse).
OptionValues ReadOptionValues(const QCommandLineParser& parser);

} // namespace chronicle

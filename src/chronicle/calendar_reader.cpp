/*
 * Builds an engine::Calendar from a parsed calendar file. Read checks the root and each [[age]]
 * table for unknown keys, reads every age in file order, and passes the list to
 * engine::Calendar::Make for the calendar's own checks. A fault from Make names an age index and a
 * part, and Read maps these back to a TOML key so the refusal points at that value. ReadCalendar
 * hands Read to toml_reading::ReadTomlFile, which yields either the calendar or the first fault's
 * text.
 */
#include "chronicle/calendar_reader.h"

#include "chronicle/toml_reading.h"

#include <vector>

namespace chronicle {

namespace {

using namespace toml_reading;

// A required value: refused at the age's table when it is missing.
template <typename Value>
Value Required(const std::optional<Value>& value, const toml::table& age, const QString& missing)
{
    // The code relies on Refuse not returning, so the dereference below is reached only when the
    // value exists.
    if (!value)
        Refuse(age.source().begin, missing);
    return *value;
}

engine::Calendar Read(const toml::table& root)
{
    CheckKeys(root, {"age"}, u"(a calendar has [[age]])");
    const toml::node* list = root.get("age");
    if (!list || IsEmptyArray(*list))
        Refuse({1, 1}, QStringLiteral("the calendar has no [[age]]"));
    const std::vector<const toml::table*> tables = ArrayOfTables(*list, u"age");
    std::vector<engine::Age> ages;
    for (const toml::table* table : tables) {
        CheckKeys(*table, {"name", "abbreviation", "start", "first", "direction"},
                  u"in an [[age]] (it has name, abbreviation, start, first and direction)");
        engine::Age age;
        age.name = Required(String(*table, "name"), *table, QStringLiteral("an age needs a name"));
        age.abbreviation =
            Required(String(*table, "abbreviation"), *table, QStringLiteral("an age needs an abbreviation"));
        // start stays an optional with no check here; whether an age may leave it out is decided
        // by Calendar::Make.
        age.start = Integer(*table, "start");
        age.first = Required(Integer(*table, "first"), *table,
                             QStringLiteral("an age needs \"first\", the number of its first year (0 or 1)"));
        const QString direction = Required(String(*table, "direction"), *table,
                                           QStringLiteral("an age needs a direction, \"forward\" or \"backward\""));
        // Only these two exact spellings are accepted; anything else is refused at the direction
        // value.
        if (direction == u"forward")
            age.counting = engine::Counting::Forward;
        else if (direction == u"backward")
            age.counting = engine::Counting::Backward;
        else
            Refuse(PositionOf(*table, "direction"), QStringLiteral("\"direction\" must be \"forward\" or \"backward\""));
        ages.push_back(std::move(age));
    }

    std::variant<engine::Calendar, engine::CalendarFault> made = engine::Calendar::Make(std::move(ages));
    if (const engine::CalendarFault* fault = std::get_if<engine::CalendarFault>(&made)) {
        // The fault points at the value it is about, or at its age.
        const toml::table& age = *tables[fault->age];
        const char* key = nullptr;
        switch (fault->part) {
        case engine::CalendarFault::Part::Age: break;
        case engine::CalendarFault::Part::Name: key = "name"; break;
        case engine::CalendarFault::Part::Abbreviation: key = "abbreviation"; break;
        case engine::CalendarFault::Part::Start: key = "start"; break;
        case engine::CalendarFault::Part::First: key = "first"; break;
        case engine::CalendarFault::Part::Counting: key = "direction"; break;
        }
        // If the part has no key (Age), or its key is absent (for example a Start fault on an age
        // with no start), the refusal falls back to where the [[age]] table begins.
        Refuse(key && age.get(key) ? PositionOf(age, key) : age.source().begin, fault->text);
    }
    return std::get<engine::Calendar>(std::move(made));
}

} // namespace

std::variant<engine::Calendar, QString> ReadCalendar(std::string_view text, const QString& fileName)
{
    return toml_reading::ReadTomlFile<engine::Calendar>(text, fileName, Read);
}

} // namespace chronicle

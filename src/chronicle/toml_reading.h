#pragma once

// What the readers of the companion's TOML files share: toml++ parses, and
// every fault, the parser's or ours, is told as "FILE:LINE:COLUMN: TEXT"
// with FILE as the user gave it. A reader checks the parsed tables with the
// helpers below, which refuse by throwing TomlRefusal; ReadTomlFile turns
// that into the message. Only the readers' own sources include this header.
#include <toml++/toml.h>

#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace chronicle::toml_reading {

// The first fault found: where, and what.
struct TomlRefusal {
    toml::source_position at;
    QString text;
};

[[noreturn]] void Refuse(const toml::source_position& at, QString text);

QString Utf16(std::string_view text);

// "FILE:LINE:COLUMN: TEXT".
QString Located(const QString& fileName, const toml::source_position& at, const QString& text);

bool IsEmptyArray(const toml::node& node);

// Refuses the first key of the table that is not among `known`:
// unknown key "KEY" WHAT.
void CheckKeys(const toml::table& table, std::initializer_list<std::string_view> known, QStringView what);

// The tables of an array of tables ([[KEY]]); anything else is refused.
std::vector<const toml::table*> ArrayOfTables(const toml::node& node, QStringView key);
// The same, for a reader that lets go of each table once it has read it.
std::vector<toml::table*> ArrayOfTables(toml::node& node, QStringView key);

// A string value; nothing when the key is missing; refused when it is not a
// string.
std::optional<QString> String(const toml::table& table, std::string_view key);

// A whole number; nothing when the key is missing; refused when it is not a
// whole number.
std::optional<std::int64_t> Integer(const toml::table& table, std::string_view key);

// Where the value of a key that the table has begins.
toml::source_position PositionOf(const toml::table& table, std::string_view key);

// The root table of the text, or its first fault as
// "FILE:LINE:COLUMN: TEXT". Before the parser sees the text, a byte that is
// not UTF-8 is refused where it stands, and so are tables, keys and arrays
// nested deeper than the parser's stack can follow; a syntax error comes
// with the parser's own description.
std::variant<toml::table, QString> ParseToml(std::string_view text, const QString& fileName);

// Parses the text and hands its root table to `read`, which returns what
// the file makes or refuses through Refuse(), and may take apart the table
// as it goes.
template <typename Made, typename Read>
std::variant<Made, QString> ReadTomlFile(std::string_view text, const QString& fileName, Read read)
{
    std::variant<toml::table, QString> parsed = ParseToml(text, fileName);
    if (QString* fault = std::get_if<QString>(&parsed))
        return std::move(*fault);
    try {
        return read(std::get<toml::table>(parsed));
    } catch (const TomlRefusal& refusal) {
        return Located(fileName, refusal.at, refusal.text);
    }
}

} // namespace chronicle::toml_reading

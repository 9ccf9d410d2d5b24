#include "chronicle/toml_reading.h"

namespace chronicle::toml_reading {

void Refuse(const toml::source_position& at, QString text)
{
    throw TomlRefusal{at, std::move(text)};
}

QString Utf16(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Located(const QString& fileName, const toml::source_position& at, const QString& text)
{
    // One arg() for all: a '%' in the file's name is not read as a marker.
    return QStringLiteral("%1:%2:%3: %4").arg(fileName, QString::number(at.line), QString::number(at.column), text);
}

std::variant<toml::table, QString> ParseToml(std::string_view text, const QString& fileName)
{
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& error) {
        return Located(fileName, error.source().begin, Utf16(error.description()));
    }
}

bool IsEmptyArray(const toml::node& node)
{
    return node.is_array() && node.as_array()->empty();
}

void CheckKeys(const toml::table& table, std::initializer_list<std::string_view> known, QStringView what)
{
    for (auto&& [key, value] : table) {
        bool ok = false;
        for (const std::string_view name : known)
            ok = ok || key.str() == name;
        if (!ok) {
            const toml::source_position at = key.source().begin ? key.source().begin : value.source().begin;
            Refuse(at, QStringLiteral("unknown key \"%1\" %2").arg(Utf16(key.str()), what));
        }
    }
}

std::vector<const toml::table*> ArrayOfTables(const toml::node& node, QStringView key)
{
    const toml::array* array = node.as_array();
    if (!array || !array->is_array_of_tables())
        Refuse(node.source().begin, QStringLiteral("\"%1\" must be an array of tables, written [[%1]]").arg(key));
    std::vector<const toml::table*> tables;
    for (const toml::node& element : *array)
        tables.push_back(element.as_table());
    return tables;
}

std::optional<QString> String(const toml::table& table, std::string_view key)
{
    const toml::node* node = table.get(key);
    if (!node)
        return std::nullopt;
    const std::optional<std::string_view> value = node->value_exact<std::string_view>();
    if (!value)
        Refuse(node->source().begin, QStringLiteral("\"%1\" must be a string").arg(Utf16(key)));
    return Utf16(*value);
}

std::optional<std::int64_t> Integer(const toml::table& table, std::string_view key)
{
    const toml::node* node = table.get(key);
    if (!node)
        return std::nullopt;
    const std::optional<std::int64_t> value = node->value_exact<std::int64_t>();
    if (!value)
        Refuse(node->source().begin, QStringLiteral("\"%1\" must be a whole number").arg(Utf16(key)));
    return value;
}

toml::source_position PositionOf(const toml::table& table, std::string_view key)
{
    return table.get(key)->source().begin;
}

} // namespace chronicle::toml_reading

#include "chronicle/toml_reading.h"

#include <optional>
#include <utility>
#include <vector>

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

namespace {

// A UTF-8 byte-order mark, which the parser skips and a reader never sees.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The line and column of a byte, counted as the parser counts them: lines
// end at LF, and a column is one character, however many bytes it takes.
// The text before the byte must be UTF-8.
toml::source_position PositionAt(std::string_view text, std::size_t offset)
{
    std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    toml::source_index line = 1;
    for (std::size_t i = start; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    toml::source_index column = 1;
    for (std::size_t i = start; i < offset; ++i)
        column += IsContinuation(static_cast<unsigned char>(text[i])) ? 0 : 1;
    return {line, column};
}

// Where the first character that is not well-formed UTF-8 begins: a byte
// that cannot start a character, a character cut short, one written in
// more bytes than it needs, a surrogate or a code point beyond U+10FFFF.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;   // the range of the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (text.size() - i < length || byte(i + 1) < low || byte(i + 1) > high)
            return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsContinuation(byte(i + k)))
                return i;
        }
        i += length;
    }
    return std::nullopt;
}

// How deep tables and arrays may nest. The files read here go a few levels
// deep; the parser goes down one call per level, and so overflows its stack
// some ten thousand levels down.
constexpr int kDeepestNesting = 100;

// Where the text first nests deeper than kDeepestNesting, measured before
// it is parsed: each part of a dotted key (in a table header, on the left
// of "=" or inside an inline table) is one level, and so is each inline
// table and array. A header counts twice its parts, for each part may name
// an array of tables whose last table it opens. The walk knows strings and
// comments, so that what they hold counts for nothing; from the first fault
// of syntax on, the parser refuses the file before it goes any deeper.
std::optional<std::size_t> FirstTooDeep(std::string_view text)
{
    enum class Mode { Key, Value, Header, RestOfLine };
    struct Open {
        char close;  // ']' or '}'
        int depth;   // the depth of the array or inline table itself
    };
    std::vector<Open> open;
    Mode mode = Mode::Key;
    int tableDepth = 0;  // the depth of the table the last header opened
    int base = 0;        // the depth of the table the key being read belongs to
    int parts = 0;       // the parts of that key read so far
    int valueDepth = 0;  // the depth of the value after "="
    const std::size_t size = text.size();
    const auto startsWith = [&](std::size_t i, std::string_view what) { return text.substr(i).starts_with(what); };
    // The depth the key being read reaches.
    const auto keyDepth = [&] { return mode == Mode::Header ? 2 * parts : base + parts; };

    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r')
            continue;
        if (c == '#') {
            while (i + 1 < size && text[i + 1] != '\n')
                ++i;
            continue;
        }
        if (c == '\n') {
            if (open.empty()) {
                mode = Mode::Key;
                base = tableDepth;
                parts = 0;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::size_t at = i;
            const std::string_view three = c == '"' ? "\"\"\"" : "'''";
            if (startsWith(i, three)) {
                // A multi-line string ends at three quotes, and takes in up
                // to two more that stand just before the end.
                for (i += 3; i < size && !startsWith(i, three); ++i) {
                    if (c == '"' && text[i] == '\\')
                        ++i;
                }
                i += 2;
                for (int extra = 0; extra < 2 && i + 1 < size && text[i + 1] == c; ++extra)
                    ++i;
            } else {
                // A string of one line; a line break ends it, unclosed.
                for (++i; i < size && text[i] != c && text[i] != '\n'; ++i) {
                    if (c == '"' && text[i] == '\\')
                        ++i;
                }
                if (i < size && text[i] == '\n')
                    --i;
            }
            if ((mode == Mode::Key || mode == Mode::Header) && parts == 0) {
                parts = 1;
                if (keyDepth() > kDeepestNesting)
                    return at;
            }
            continue;
        }
        if (mode == Mode::RestOfLine)
            continue;
        if (mode == Mode::Key || mode == Mode::Header) {
            if (c == '[' && mode == Mode::Key && open.empty() && parts == 0) {
                mode = Mode::Header;
                if (i + 1 < size && text[i + 1] == '[')
                    ++i;
            } else if (c == ']' && mode == Mode::Header) {
                tableDepth = keyDepth();
                mode = Mode::RestOfLine;
            } else if (c == '=' && mode == Mode::Key) {
                valueDepth = base + parts;
                mode = Mode::Value;
            } else if (c == '}' && !open.empty() && open.back().close == c) {
                open.pop_back();
                mode = Mode::Value;
            } else if (c == '.' || parts == 0) {
                ++parts;
                if (keyDepth() > kDeepestNesting)
                    return i;
            }
            continue;
        }
        // A value: an array's elements lie one level below it.
        if (c == '[' || c == '{') {
            const int depth = !open.empty() && open.back().close == ']' ? open.back().depth + 1 : valueDepth;
            if (depth > kDeepestNesting)
                return i;
            open.push_back({c == '[' ? ']' : '}', depth});
            if (c == '{') {
                mode = Mode::Key;
                base = depth;
                parts = 0;
            }
        } else if ((c == ']' || c == '}') && !open.empty() && open.back().close == c) {
            open.pop_back();
        } else if (c == ',' && !open.empty() && open.back().close == '}') {
            mode = Mode::Key;
            base = open.back().depth;
            parts = 0;
        }
    }
    return std::nullopt;
}

} // namespace

std::variant<toml::table, QString> ParseToml(std::string_view text, const QString& fileName)
{
    if (const std::optional<std::size_t> bad = FirstInvalidUtf8(text)) {
        return Located(fileName, PositionAt(text, *bad),
                       QStringLiteral("the byte 0x%1 is not UTF-8 (the file must be UTF-8)")
                           .arg(QString::number(static_cast<unsigned char>(text[*bad]), 16).toUpper()));
    }
    if (const std::optional<std::size_t> deep = FirstTooDeep(text)) {
        return Located(fileName, PositionAt(text, *deep),
                       QStringLiteral("tables and arrays nest more than %1 levels deep here").arg(kDeepestNesting));
    }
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

std::vector<toml::table*> ArrayOfTables(toml::node& node, QStringView key)
{
    ArrayOfTables(std::as_const(node), key);
    std::vector<toml::table*> tables;
    for (toml::node& element : *node.as_array())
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

#include "chronicle/text_escaping.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace chronicle {

namespace {

// What a byte is to a rule, looked up in a table of 256 so that the run of
// bytes that stay as they are costs one load and a compare per byte (the
// notes of a vault are most of what a vault export spends its time on).
enum ByteKind : std::uint8_t {
    kPlain,     // written as it is
    kReserved,  // a named escape, or numbered
    kDoubled,   // reserved only beside another of its kind
    kWideLead,  // may begin a character of two or three bytes the rule escapes
};

// A format's rule: the named escapes of ASCII characters, and how a control
// character without a name is written: a prefix, two hex digits, a suffix.
struct Rule {
    std::array<const char*, 128> named{};
    bool numbersControls = true;
    const char* numberPrefix = "";
    const char* numberSuffix = "";
    const char* hexDigits = "0123456789ABCDEF";
    bool escapesDelete = false;
    // Characters reserved only where two or more of a kind stand together.
    const char* doubled = "";
    // Whether the characters of kYamlWide are escaped.
    bool escapesWide = false;
    std::array<ByteKind, 256> kinds{};

    constexpr bool numbered(unsigned char byte) const
    {
        return numbersControls && (byte < 0x20 || (byte == 0x7F && escapesDelete));
    }
    constexpr bool reserves(unsigned char byte) const { return byte < 0x80 && (named[byte] != nullptr || numbered(byte)); }
};

// A character's named escape.
struct NamedEscape {
    char character;
    const char* escape;
};

// `rule` with the named escapes of `names`.
constexpr Rule Naming(Rule rule, std::initializer_list<NamedEscape> names)
{
    for (const NamedEscape& name : names)
        rule.named[static_cast<unsigned char>(name.character)] = name.escape;
    return rule;
}

constexpr Rule TomlRule()
{
    return Naming({.numberPrefix = "\\u00", .escapesDelete = true},
                  {{'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\f', "\\f"},
                   {'\r', "\\r"}});
}

constexpr Rule JsonRule()
{
    return Naming({.numberPrefix = "\\u00", .hexDigits = "0123456789abcdef"},
                  {{'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}});
}

constexpr Rule HtmlRule()
{
    return Naming({.numberPrefix = "&#x", .numberSuffix = ";", .escapesDelete = true},
                  {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}});
}

constexpr Rule MarkdownRule()
{
    return Naming({.numbersControls = false},
                  {{'\\', "\\\\"}, {'`', "\\`"}, {'*', "\\*"}, {'_', "\\_"}, {'[', "\\["}, {']', "\\]"},
                   {'<', "\\<"}, {'>', "\\>"}, {'|', "\\|"}, {'#', "\\#"}, {'&', "\\&"}, {'~', "\\~"}});
}

constexpr Rule NoteRule()
{
    Rule rule = Naming(MarkdownRule(), {{'$', "\\$"}, {'^', "\\^"}});
    rule.doubled = "%=";
    return rule;
}

constexpr Rule WikiLinkShownRule()
{
    return Naming(NoteRule(), {{'[', "("}, {']', ")"}, {'|', "/"}});
}

constexpr Rule TimelineRule()
{
    return Naming({.numbersControls = false},
                  {{'[', "("}, {']', ")"}, {'{', "("}, {'}', ")"}, {'|', "/"}, {'~', "-"}});
}

// The bytes from 0x80 up are the YAML rule's own (AppendYaml); this is its
// ASCII part.
constexpr Rule YamlRule()
{
    return Naming({.numberPrefix = "\\x", .escapesDelete = true, .escapesWide = true},
                  {{'"', "\\\""}, {'\\', "\\\\"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"}});
}

// `rule` with its table of byte kinds filled.
constexpr Rule Classified(Rule rule)
{
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        if (rule.escapesWide && (b == 0xC2 || b == 0xE2 || b == 0xEF))
            rule.kinds[b] = kWideLead;
        else if (std::string_view(rule.doubled).find(static_cast<char>(b)) != std::string_view::npos && b != 0)
            rule.kinds[b] = kDoubled;
        else if (rule.reserves(b))
            rule.kinds[b] = kReserved;
    }
    return rule;
}

constexpr std::array<Rule, 8> kRules{Classified(TomlRule()),          Classified(JsonRule()),
                                     Classified(HtmlRule()),          Classified(MarkdownRule()),
                                     Classified(NoteRule()),          Classified(WikiLinkShownRule()),
                                     Classified(TimelineRule()),      Classified(YamlRule())};

// The characters of two or three bytes in UTF-8 that a YAML scalar must not
// hold as they are, and their escapes.
struct WideEscape {
    std::string_view bytes;
    const char* escape;
};
constexpr WideEscape kYamlWide[] = {
    {"\xC2\x85", "\\N"},
    {"\xE2\x80\xA8", "\\L"},
    {"\xE2\x80\xA9", "\\P"},
    {"\xEF\xBF\xBE", "\\uFFFE"},
    {"\xEF\xBF\xBF", "\\uFFFF"},
};

const WideEscape* WideAt(std::string_view text, std::size_t at)
{
    for (const WideEscape& wide : kYamlWide) {
        if (text.substr(at, wide.bytes.size()) == wide.bytes)
            return &wide;
    }
    return nullptr;
}

const Rule& RuleOf(Escaping escaping)
{
    return kRules[static_cast<std::size_t>(escaping)];
}

// Whether the byte at `at`, one of the rule's doubled characters, has
// another of its kind beside it.
bool DoubledAt(std::string_view text, std::size_t at)
{
    const char c = text[at];
    return (at > 0 && text[at - 1] == c) || (at + 1 < text.size() && text[at + 1] == c);
}

} // namespace

void AppendEscaped(std::string& out, std::string_view text, Escaping escaping)
{
    const Rule& rule = RuleOf(escaping);
    const auto kindAt = [&](std::size_t at) { return rule.kinds[static_cast<unsigned char>(text[at])]; };
    std::size_t i = 0;
    while (i < text.size()) {
        // The bytes that stay as they are, in one piece.
        std::size_t run = i;
        while (run < text.size() && kindAt(run) == kPlain)
            ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size())
            return;
        i = run;
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (kindAt(i)) {
        case kWideLead:
            if (const WideEscape* wide = WideAt(text, i)) {
                out += wide->escape;
                i += wide->bytes.size();
                continue;
            }
            out += c;
            break;
        case kDoubled:
            if (DoubledAt(text, i))
                out += '\\';
            out += c;
            break;
        case kReserved:
            if (const char* named = rule.named[byte]) {
                out += named;
            } else {
                out += rule.numberPrefix;
                out += rule.hexDigits[byte >> 4];
                out += rule.hexDigits[byte & 0xF];
                out += rule.numberSuffix;
            }
            break;
        case kPlain:
            break;
        }
        ++i;
    }
}

bool NeedsEscaping(std::string_view text, Escaping escaping)
{
    const Rule& rule = RuleOf(escaping);
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (rule.kinds[static_cast<unsigned char>(text[i])]) {
        case kPlain:
            break;
        case kReserved:
            return true;
        case kDoubled:
            if (DoubledAt(text, i))
                return true;
            break;
        case kWideLead:
            if (WideAt(text, i))
                return true;
            break;
        }
    }
    return false;
}

void AppendShellWord(std::string& out, std::string_view word)
{
    const auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
    };
    if (!word.empty() && std::all_of(word.begin(), word.end(), plain)) {
        out += word;
        return;
    }
    out += '\'';
    for (const char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
}

} // namespace chronicle

#include "chronicle/text_escaping.h"

#include <algorithm>
#include <array>

namespace chronicle {

namespace {

// A format's rule: the named escapes of ASCII characters, and how a control
// character without a name is written: a prefix, two hex digits, a suffix.
struct Rule {
    std::array<const char*, 128> named{};
    bool numbersControls = true;
    const char* numberPrefix = "";
    const char* numberSuffix = "";
    const char* hexDigits = "0123456789ABCDEF";
    bool escapesDelete = false;

    bool numbered(unsigned char byte) const
    {
        return numbersControls && (byte < 0x20 || (byte == 0x7F && escapesDelete));
    }
    bool reserves(unsigned char byte) const { return byte < 0x80 && (named[byte] != nullptr || numbered(byte)); }
};

constexpr Rule TomlRule()
{
    Rule rule;
    rule.named['"'] = "\\\"";
    rule.named['\\'] = "\\\\";
    rule.named['\b'] = "\\b";
    rule.named['\t'] = "\\t";
    rule.named['\n'] = "\\n";
    rule.named['\f'] = "\\f";
    rule.named['\r'] = "\\r";
    rule.numberPrefix = "\\u00";
    rule.escapesDelete = true;
    return rule;
}

constexpr Rule JsonRule()
{
    Rule rule;
    rule.named['"'] = "\\\"";
    rule.named['\\'] = "\\\\";
    rule.named['\n'] = "\\n";
    rule.named['\r'] = "\\r";
    rule.named['\t'] = "\\t";
    rule.numberPrefix = "\\u00";
    rule.hexDigits = "0123456789abcdef";
    return rule;
}

constexpr Rule HtmlRule()
{
    Rule rule;
    rule.named['&'] = "&amp;";
    rule.named['<'] = "&lt;";
    rule.named['>'] = "&gt;";
    rule.named['"'] = "&quot;";
    rule.named['\''] = "&#39;";
    rule.numberPrefix = "&#x";
    rule.numberSuffix = ";";
    rule.escapesDelete = true;
    return rule;
}

constexpr Rule MarkdownRule()
{
    Rule rule;
    rule.named['\\'] = "\\\\";
    rule.named['`'] = "\\`";
    rule.named['*'] = "\\*";
    rule.named['_'] = "\\_";
    rule.named['['] = "\\[";
    rule.named[']'] = "\\]";
    rule.named['<'] = "\\<";
    rule.named['>'] = "\\>";
    rule.named['|'] = "\\|";
    rule.named['#'] = "\\#";
    rule.named['&'] = "\\&";
    rule.named['~'] = "\\~";
    rule.numbersControls = false;
    return rule;
}

constexpr Rule WikiLinkShownRule()
{
    Rule rule = MarkdownRule();
    rule.named['['] = "(";
    rule.named[']'] = ")";
    rule.named['|'] = "/";
    return rule;
}

constexpr Rule TimelineRule()
{
    Rule rule;
    rule.named['['] = "(";
    rule.named[']'] = ")";
    rule.named['{'] = "(";
    rule.named['}'] = ")";
    rule.named['|'] = "/";
    rule.named['~'] = "-";
    rule.numbersControls = false;
    return rule;
}

// The bytes from 0x80 up are the YAML rule's own (AppendYaml); this is its
// ASCII part.
constexpr Rule YamlRule()
{
    Rule rule;
    rule.named['"'] = "\\\"";
    rule.named['\\'] = "\\\\";
    rule.named['\t'] = "\\t";
    rule.named['\n'] = "\\n";
    rule.named['\r'] = "\\r";
    rule.numberPrefix = "\\x";
    rule.escapesDelete = true;
    return rule;
}

constexpr std::array<Rule, 7> kRules{TomlRule(),          JsonRule(),     HtmlRule(), MarkdownRule(),
                                     WikiLinkShownRule(), TimelineRule(), YamlRule()};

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

} // namespace

void AppendEscaped(std::string& out, std::string_view text, Escaping escaping)
{
    const Rule& rule = RuleOf(escaping);
    const bool yaml = escaping == Escaping::YamlString;
    const auto plain = [&](unsigned char byte) {
        return !rule.reserves(byte) && !(yaml && (byte == 0xC2 || byte == 0xE2 || byte == 0xEF));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bytes that stay as they are, in one piece.
        std::size_t run = i;
        while (run < text.size() && plain(static_cast<unsigned char>(text[run])))
            ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size())
            return;
        i = run;
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (yaml && (byte == 0xC2 || byte == 0xE2 || byte == 0xEF)) {
            if (const WideEscape* wide = WideAt(text, i)) {
                out += wide->escape;
                i += wide->bytes.size() - 1;
                continue;
            }
        }
        if (!rule.reserves(byte)) {
            out += c;
        } else if (const char* named = rule.named[byte]) {
            out += named;
        } else {
            out += rule.numberPrefix;
            out += rule.hexDigits[byte >> 4];
            out += rule.hexDigits[byte & 0xF];
            out += rule.numberSuffix;
        }
    }
}

bool NeedsEscaping(std::string_view text, Escaping escaping)
{
    const Rule& rule = RuleOf(escaping);
    if (escaping == Escaping::YamlString) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (WideAt(text, i))
                return true;
        }
    }
    return std::any_of(text.begin(), text.end(), [&](char c) { return rule.reserves(static_cast<unsigned char>(c)); });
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

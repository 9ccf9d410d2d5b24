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

constexpr std::array<Rule, 4> kRules{TomlRule(), JsonRule(), HtmlRule(), MarkdownRule()};

const Rule& RuleOf(Escaping escaping)
{
    return kRules[static_cast<std::size_t>(escaping)];
}

} // namespace

void AppendEscaped(std::string& out, std::string_view text, Escaping escaping)
{
    const Rule& rule = RuleOf(escaping);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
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
    return std::any_of(text.begin(), text.end(), [&](char c) { return rule.reserves(static_cast<unsigned char>(c)); });
}

} // namespace chronicle

#pragma once
// How each output format writes the characters it reserves: one loop, with a
// rule per format.

#include <string>
#include <string_view>

namespace chronicle {

enum class Escaping {
    // Inside a TOML basic string: \" \\ \b \t \n \f \r, other C0 controls and
    // DEL as \u00XX.
    TomlString,
    // Inside a JSON string: \" \\ \n \r \t, other C0 controls as \u00xx.
    JsonString,
    // In html elements and quoted attributes alike: &amp; &lt; &gt; &quot;
    // &#39;, C0 controls and DEL as numbered references (&#x1B;).
    Html,
    // In markdown: a backslash before each character markdown reads as
    // markup (\ ` * _ [ ] < > | # & ~).
    Markdown,
};

// Appends UTF-8 text with the characters the format reserves escaped. Bytes
// from 0x80 up (the rest of UTF-8) are written as they are.
void AppendEscaped(std::string& out, std::string_view text, Escaping escaping);

// Whether the text has a character the format reserves.
bool NeedsEscaping(std::string_view text, Escaping escaping);

} // namespace chronicle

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
    // In the markdown of a note tool (a vault's notes): the markdown escapes,
    // and a backslash before the note tool's own markup: each $ (maths), each
    // ^ (a block's name at the end of a line), and each % and = that stands
    // next to another of its kind (%% hides a comment, == highlights).
    Note,
    // The shown name of a wiki link ([[Folder/File|Shown]]) in a note: the
    // note's escapes, except that [ ] and |, which would end the link, become
    // ( ) and /.
    WikiLinkShown,
    // On a line of a chronos timeline block (inside a fenced code block):
    // the characters that delimit its dates, groups and descriptions
    // ([ ] { } | ~) become ( ) ( ) / -.
    Timeline,
    // Inside a YAML double-quoted scalar: \" \\ \t \n \r, other C0 controls
    // and DEL as \x.., and the characters YAML reads as line breaks or does not
    // allow (U+0085, U+2028, U+2029, U+FFFE, U+FFFF) as \N \L \P \uFFFE
    // \uFFFF, so that no text ends the scalar or the front matter.
    YamlString,
};

// Appends UTF-8 text with the characters the format reserves escaped. Bytes
// from 0x80 up (the rest of UTF-8) are written as they are.
void AppendEscaped(std::string& out, std::string_view text, Escaping escaping);

// Whether the text has a character the format reserves.
bool NeedsEscaping(std::string_view text, Escaping escaping);

// Appends one word of a POSIX shell command line: as it is when it holds
// only letters, digits and _ @ % + = : , . / -, else in single quotes (a
// single quote in it written '\'').
void AppendShellWord(std::string& out, std::string_view word);

} // namespace chronicle

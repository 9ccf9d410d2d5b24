// How the outputs write whole numbers and escape the characters each format
// reserves.
#include "formats/format_writer.h"
#include "chronicle/text_escaping.h"
#include "engine/decimal_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <climits>
#include <string>

namespace {

using chronicle::Escaping;

// width is the least number of digits, with zeros padded after any minus sign; 0 means no padding,
// and a value with more digits than the width keeps them all.
struct DecimalCase {
    long long value;
    std::size_t width;
    std::string expected;
};

TEST(TextWriting, DecimalNumbersWithAndWithoutLeadingZeros)
{
    // LLONG_MIN is the one value whose magnitude has no positive long long. With width 20, its 19
    // digits get one leading zero after the sign.
    const DecimalCase cases[] = {
        {0, 0, "0"},
        {7, 0, "7"},
        {-150, 0, "-150"},
        {32767, 0, "32767"},
        {-32768, 0, "-32768"},
        {0, 5, "00000"},
        {150, 5, "00150"},
        {99999, 5, "99999"},
        {123456, 5, "123456"},  // wider than the width: every digit
        {-42, 5, "-00042"},
        {LLONG_MAX, 0, "9223372036854775807"},
        {LLONG_MIN, 0, "-9223372036854775808"},
        {LLONG_MIN, 20, "-09223372036854775808"},
    };
    for (const DecimalCase& c : cases) {
        // out starts as "x" so each case also checks that AppendDecimal appends rather than
        // replaces.
        std::string out = "x";
        engine::AppendDecimal(out, c.value, c.width);
        EXPECT_EQ(out, "x" + c.expected) << c.value << " width " << c.width;
    }
}

struct EscapeCase {
    Escaping escaping;
    std::string text;
    std::string expected;
};

TEST(TextWriting, EachFormatEscapesWhatItReserves)
{
    const std::string controls("\x01\x1F\x7F", 3);
    const EscapeCase cases[] = {
        {Escaping::TomlString, "plain Æ text", "plain Æ text"},
        {Escaping::TomlString, "\"\\\b\t\n\f\r", "\\\"\\\\\\b\\t\\n\\f\\r"},
        {Escaping::TomlString, controls, "\\u0001\\u001F\\u007F"},
        {Escaping::TomlString, "<&'>", "<&'>"},
        {Escaping::JsonString, "\"\\\n\r\t", "\\\"\\\\\\n\\r\\t"},
        {Escaping::JsonString, controls, "\\u0001\\u001f\x7F"},  // DEL is a plain character in json
        {Escaping::JsonString, "\b\f", "\\u0008\\u000c"},
        {Escaping::JsonString, "<&'>", "<&'>"},
        {Escaping::Html, "<b>&\"'</b>", "&lt;b&gt;&amp;&quot;&#39;&lt;/b&gt;"},
        {Escaping::Html, controls, "&#x01;&#x1F;&#x7F;"},
        {Escaping::Html, "\\ \"x\" é", "\\ &quot;x&quot; é"},
        {Escaping::Markdown, "a_b*c`d[e]f<g>h|i#j&k~l\\m", "a\\_b\\*c\\`d\\[e\\]f\\<g\\>h\\|i\\#j\\&k\\~l\\\\m"},
        {Escaping::Markdown, controls + "\"'", controls + "\"'"},
        // A note tool's own markup besides: comments, highlights, maths and
        // a block's name; a lone % or = is plain text.
        {Escaping::Note, "%%hide%% ==x== $x$ ^b", "\\%\\%hide\\%\\% \\=\\=x\\=\\= \\$x\\$ \\^b"},
        {Escaping::Note, "Rate = 2% - 5%, a_b", "Rate = 2% - 5%, a\\_b"},
        {Escaping::Note, "%%%=", "\\%\\%\\%="},
        {Escaping::Markdown, "%%x%% ==y== $z$", "%%x%% ==y== $z$"},
        {Escaping::WikiLinkShown, "[[A|B]] *c* #d", "((A/B)) \\*c\\* \\#d"},
        {Escaping::WikiLinkShown, "%%A%% ==B== $C$", "\\%\\%A\\%\\% \\=\\=B\\=\\= \\$C\\$"},
        {Escaping::Timeline, "{Rohan} [x] a|b ~c", "(Rohan) (x) a/b -c"},
        {Escaping::Timeline, controls + "-#", controls + "-#"},
        {Escaping::YamlString, "say \"hi\" \\ \t\n\r", "say \\\"hi\\\" \\\\ \\t\\n\\r"},
        {Escaping::YamlString, controls, "\\x01\\x1F\\x7F"},
        {Escaping::YamlString, "---\n...: #x", "---\\n...: #x"},
        // The characters YAML reads as breaks or refuses, and their neighbours.
        {Escaping::YamlString, "a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d\xEF\xBF\xBE" "e\xEF\xBF\xBF",
         "a\\Nb\\Lc\\Pd\\uFFFEe\\uFFFF"},
        {Escaping::YamlString, "\xC2\xA0\xE2\x80\xAA\xEF\xBF\xBD\xE2\x80", "\xC2\xA0\xE2\x80\xAA\xEF\xBF\xBD\xE2\x80"},
    };
    for (const EscapeCase& c : cases) {
        // The cases carry no names, so the trace shows the escaping's enum value as an integer.
        SCOPED_TRACE(static_cast<int>(c.escaping));
        std::string out = "=";
        chronicle::AppendEscaped(out, c.text, c.escaping);
        EXPECT_EQ(out, "=" + c.expected);
        // Each case checks both functions together: NeedsEscaping must be true exactly when
        // AppendEscaped changed the text.
        EXPECT_EQ(chronicle::NeedsEscaping(c.text, c.escaping), c.expected != c.text);
    }
}

TEST(TextWriting, ShellWordsReadBackAsWritten)
{
    // Words of plain characters stay bare; any other word is put in single quotes, with a quote
    // inside written as '\'' (close, escaped quote, reopen). An empty word becomes '' so it still
    // stands as one argument.
    const std::pair<std::string, std::string> cases[] = {
        {"--realm", "--realm"},
        {"-500", "-500"},
        {"Rohan@100:Edoras", "Rohan@100:Edoras"},
        {"", "''"},
        {"two words", "'two words'"},
        {"it's", "'it'\\''s'"},
        {"$HOME `x` \"y\" \\ *", "'$HOME `x` \"y\" \\ *'"},
        {"Æ", "'Æ'"},
    };
    for (const auto& [word, expected] : cases) {
        std::string out;
        chronicle::AppendShellWord(out, word);
        EXPECT_EQ(out, expected) << word;
    }
}

// Texts are narrowed in blocks while they are ASCII: a character that is not
// (a two-byte letter, a three-byte one, a surrogate pair, a lone surrogate)
// at each place around a block's edges, behind what was written before.
TEST(TextWriting, Utf8OfTextsWithOtherCharactersAnywhere)
{
    // A two-byte, a three-byte and a four-byte (surrogate pair) character, and a lone high
    // surrogate. For each, the expected bytes are whatever QString::toUtf8 writes.
    const QString others[] = {QStringLiteral("\u00e9"), QStringLiteral("\u2026"), QStringLiteral("\U0001F451"),
                              QString(QChar(0xd800))};
    for (const QString& other : others) {
        // The lengths sit on and beside multiples of 16, and every insertion point from 0 to
        // length is tried.
        for (const int length : {0, 1, 15, 16, 17, 31, 32, 33, 70}) {
            for (int at = 0; at <= length; ++at) {
                QString text(length, u'a');
                for (int i = 0; i < length; ++i)
                    text[i] = QChar(u'a' + i % 26);
                text.insert(at, other);
                std::string out = "before ";
                chronicle::AppendUtf8(out, text);
                // ASSERT stops at the first failing combination instead of reporting hundreds.
                ASSERT_EQ(out, "before " + text.toUtf8().toStdString()) << length << " " << at;
            }
        }
        // An all-ASCII text with no other character in it at all.
        std::string plain;
        chronicle::AppendUtf8(plain, QString(40, u'x'));
        EXPECT_EQ(plain, std::string(40, 'x'));
    }
}

} // namespace

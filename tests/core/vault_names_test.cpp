// The file names of a vault's notes: what every common file system accepts
// and a wiki link can name, unique within a folder.
#include "formats/vault_names.h"

#include <gtest/gtest.h>

namespace {

using chronicle::NoteFileStem;
using chronicle::NoteFolder;

QString Times(const QString& text, int n)
{
    return text.repeated(n);
}

TEST(VaultNames, EachNameBecomesAFileNameEveryFileSystemTakes)
{
    const std::pair<QString, QString> cases[] = {
        {u"Gondor"_qs, u"Gondor"_qs},
        {u"Gondor/Rohan"_qs, u"Gondor_Rohan"_qs},
        {u"a/b\\c:d*e?f\"g<h>i|j#k^l[m]n`o"_qs, u"a_b_c_d_e_f_g_h_i_j_k_l_m_n_o"_qs},
        {u"a\tb"_qs, u"a_b"_qs},
        {u".hidden"_qs, u"_hidden"_qs},
        {u".."_qs, u"__"_qs},
        {u"trailing."_qs, u"trailing"_qs},
        {u"Dots... "_qs, u"Dots"_qs},
        {u"  blanks  "_qs, u"blanks"_qs},
        {u""_qs, u"_"_qs},
        {u"CON"_qs, u"CON_"_qs},
        {u"con.txt"_qs, u"con_.txt"_qs},
        {u"Lpt1"_qs, u"Lpt1_"_qs},
        {u"COM9.a.b"_qs, u"COM9_.a.b"_qs},
        {u"NUL .x"_qs, u"NUL _.x"_qs},
        {u"aux     .x"_qs, u"aux     _.x"_qs},
        {u"Prn"_qs, u"Prn_"_qs},
        {u"COM\u00B9"_qs, u"COM\u00B9_"_qs},
        {u"lpt\u00B2.x"_qs, u"lpt\u00B2_.x"_qs},
        {u"LPT\u00B3"_qs, u"LPT\u00B3_"_qs},
        {u"CONIN$"_qs, u"CONIN$_"_qs},
        {u"conout$.md"_qs, u"conout$_.md"_qs},
        {u"COM\u2074"_qs, u"COM\u2074"_qs},
        {u"CONIN"_qs, u"CONIN"_qs},
        // Two % together would hide the rest of a link as a comment.
        {u"%%hide%%"_qs, u"__hide__"_qs},
        {u"50% off"_qs, u"50% off"_qs},
        {u"NULL"_qs, u"NULL"_qs},
        {u"King Harald of Con"_qs, u"King Harald of Con"_qs},
        {u"COM0"_qs, u"COM0"_qs},
        {u"CONSOLE"_qs, u"CONSOLE"_qs},
        {u"Ærendal"_qs, u"Ærendal"_qs},
        // Cut to 117 bytes (120 with ".md"), between characters as the reader
        // sees them: é is 2 bytes, e with a combining accent 3.
        {Times(u"é"_qs, 128), Times(u"é"_qs, 58)},
        {Times(u"e\u0301"_qs, 80), Times(u"e\u0301"_qs, 39)},
        {Times(u"a"_qs, 116) + u" b"_qs, Times(u"a"_qs, 116)},
        {Times(u"a"_qs, 115) + u"..b"_qs, Times(u"a"_qs, 115)},
    };
    for (const auto& [name, stem] : cases) {
        EXPECT_EQ(NoteFileStem(name), stem) << name.toStdString();
        EXPECT_LE(NoteFileStem(name).toUtf8().size() + 3, chronicle::kMostNoteFileBytes);
    }
}

TEST(VaultNames, NamesThatComeOutTheSameGetNumbers)
{
    NoteFolder folder(u"Realms"_qs);
    EXPECT_EQ(folder.add(u"Gondor"_qs), u"Realms/Gondor"_qs);
    EXPECT_EQ(folder.add(u"gondor"_qs), u"Realms/gondor 2"_qs);
    EXPECT_EQ(folder.add(u"GONDOR"_qs), u"Realms/GONDOR 3"_qs);
    EXPECT_EQ(folder.add(u"Gondor/"_qs), u"Realms/Gondor_"_qs);
    EXPECT_EQ(folder.add(u"Gondor?"_qs), u"Realms/Gondor_ 2"_qs);
    EXPECT_EQ(folder.add(u"\u00e9"_qs), u"Realms/\u00e9"_qs);
    EXPECT_EQ(folder.add(u"e\u0301"_qs), u"Realms/e\u0301 2"_qs);  // the same letter, decomposed
    // A long name keeps its number within the size.
    EXPECT_EQ(folder.add(Times(u"é"_qs, 128)), u"Realms/"_qs + Times(u"é"_qs, 58));
    EXPECT_EQ(folder.add(Times(u"é"_qs, 127)), u"Realms/"_qs + Times(u"é"_qs, 57) + u" 2"_qs);

    // A name that was a numbered one before it came is passed over.
    NoteFolder numbered(u"Rulers"_qs);
    EXPECT_EQ(numbered.add(u"Eric 3"_qs), u"Rulers/Eric 3"_qs);
    const QStringList erics{u"Rulers/Eric"_qs, u"Rulers/Eric 2"_qs, u"Rulers/Eric 4"_qs, u"Rulers/Eric 5"_qs};
    for (const QString& expected : erics)
        EXPECT_EQ(numbered.add(u"Eric"_qs), expected);
    EXPECT_EQ(numbered.add(u"eric 3"_qs), u"Rulers/eric 3 2"_qs);

    NoteFolder top{QString()};
    EXPECT_EQ(top.add(u"World"_qs), u"World"_qs);
}

TEST(VaultNames, AWarIsNamedByItsSidesAndYearWhateverTheirLength)
{
    const QString year = u"00101 AC"_qs;
    const QString kingdom = Times(u"a"_qs, 150) + u" Kingdom"_qs;
    struct Case {
        QString side;
        QString other;
        QString name;
    } const cases[] = {
        {u"Gondor"_qs, u"Rohan"_qs, u"Gondor \u2013 Rohan 00101 AC"_qs},
        // The longer side is cut, the shorter kept whole.
        {kingdom, u"Rohan"_qs, Times(u"a"_qs, 92) + u" \u2013 Rohan 00101 AC"_qs},
        {u"Rohan"_qs, kingdom, u"Rohan \u2013 "_qs + Times(u"a"_qs, 92) + u" 00101 AC"_qs},
        // Both long: half each.
        {kingdom, u"B"_qs + kingdom, Times(u"a"_qs, 48) + u" \u2013 B"_qs + Times(u"a"_qs, 48) + u" 00101 AC"_qs},
        // Sides that are no file names become ones.
        {u"A/B"_qs, u"CON"_qs, u"A_B \u2013 CON_ 00101 AC"_qs},
    };
    for (const Case& c : cases) {
        const QString name = chronicle::WarNoteName(c.side, c.other, year);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(NoteFileStem(name), name);
    }
    // Numbered, a war keeps its year.
    NoteFolder wars(u"Wars"_qs);
    const QString name = chronicle::WarNoteName(kingdom, kingdom, year);
    EXPECT_EQ(wars.add(name), u"Wars/"_qs + name);
    EXPECT_EQ(wars.add(name), u"Wars/"_qs + name + u" 2"_qs);
}

TEST(VaultNames, LinksNeverHoldWhatEndsThem)
{
    std::string out;
    chronicle::AppendWikiLink(out, u"Realms/x_ 2"_qs, "x]] | [y *z*");
    EXPECT_EQ(out, "[[Realms/x_ 2|x)) / (y \\*z\\*]]");
}

} // namespace

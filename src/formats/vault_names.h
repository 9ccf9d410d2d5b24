#pragma once
// The file names of a vault's notes and the links between them.

#include <QHash>
#include <QSet>
#include <QString>

#include <string>
#include <string_view>

namespace chronicle {

// The most bytes (in UTF-8) of a note's file name, ".md" included.
inline constexpr qsizetype kMostNoteFileBytes = 120;

// The stem of a note's file name (without ".md") made from a realm's, war's
// or ruler's name, one that every common file system accepts and a wiki link
// can name: the characters / \ : * ? " < > | # ^ [ ] and ` and control
// characters become "_"; blanks at either end and dots at the end go; a dot
// at the start becomes "_"; a name left empty becomes "_"; a name Windows
// reserves for a device (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9,
// COM¹ to COM³, LPT1 to LPT9, LPT¹ to LPT³, in any case, alone or before a
// dot) gets "_" after it; a % beside another % becomes "_" (two together
// hide a comment in the note tool); and the name is cut, between characters
// as the reader sees them, to fit `mostBytes` in UTF-8.
QString NoteFileStem(const QString& name, qsizetype mostBytes = kMostNoteFileBytes - 3);

// The notes of one folder of the vault, each with a file name of its own:
// names that come out the same (ignoring case and the form of accented
// letters, as some file systems do) get " 2", " 3", ... in the order they
// are added, each number tried once per name of that stem.
class NoteFolder {
public:
    explicit NoteFolder(const QString& folder) : folder_(folder) {}
    // The link target of a new note for `name`: "Folder/Stem", or "Stem" in
    // the vault's own folder. Its file is the target with ".md".
    QString add(const QString& name);

private:
    QString folder_;
    QSet<QString> taken_;
    QHash<QString, int> nextNumber_;  // per stem taken, the number to try next
};

// The name of a war's note: its sides and the year it began, as in
// "Gondor – Rohan 00120 AC". The sides are made file names and cut, the
// longer first, so that the year, and a number NoteFolder may add after it,
// always fit.
QString WarNoteName(const QString& side, const QString& otherSide, const QString& year);

// Appends a wiki link, [[Target|Shown]], with the shown name escaped so that
// it shows as written and never holds ] or |.
void AppendWikiLink(std::string& out, const QString& target, std::string_view shown);

} // namespace chronicle

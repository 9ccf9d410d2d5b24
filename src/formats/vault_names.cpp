#include "formats/vault_names.h"

#include "formats/format_writer.h"
#include "chronicle/text_escaping.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace chronicle {

namespace {

constexpr std::u16string_view kForbidden = u"/\\:*?\"<>|#^[]`";

// kForbidden as a table of the ASCII characters: a name is checked a
// character at a time, and every note's name is checked.
constexpr std::array<bool, 128> kForbiddenAscii = [] {
    std::array<bool, 128> table{};
    for (const char16_t c : kForbidden)
        table[c] = true;
    return table;
}();

bool ForbiddenAscii(char16_t c)
{
    return c < 128 && kForbiddenAscii[c];
}

bool Forbidden(QChar c)
{
    return ForbiddenAscii(c.unicode()) || c.category() == QChar::Other_Control || c == QChar(0x2028)
           || c == QChar(0x2029);
}

// Whether `stem` is, before its first dot and without the blanks there, a
// device name Windows reserves: CON, PRN, AUX, NUL, CONIN$, CONOUT$, and COM
// or LPT with a digit from 1 to 9 or a superscript one, two or three.
bool ReservedOnWindows(const QString& stem)
{
    static const std::array<QString, 6> kNames{QStringLiteral("CON"),    QStringLiteral("PRN"),
                                               QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                               QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    const QString base = stem.section(u'.', 0, 0).trimmed().toUpper();
    if (std::find(kNames.begin(), kNames.end(), base) != kNames.end())
        return true;
    if (base.size() != 4 || !(base.startsWith(u"COM") || base.startsWith(u"LPT")))
        return false;
    const char16_t digit = base[3].unicode();
    return (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
}

// Whether the character at `at` is a % beside another: two together open a
// comment the note tool hides, even in a link.
bool DoubledPercent(const QString& name, qsizetype at)
{
    return name[at] == u'%' && ((at > 0 && name[at - 1] == u'%') || (at + 1 < name.size() && name[at + 1] == u'%'));
}

// The text cut, between grapheme clusters, to at most `bytes` in UTF-8.
QString CutToBytes(const QString& text, qsizetype bytes)
{
    if (text.toUtf8().size() <= bytes)
        return text;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    qsizetype used = 0;
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
        used += QStringView(text).sliced(start, end - start).toUtf8().size();
        if (used > bytes)
            break;
        fits = end;
        start = end;
    }
    return text.first(fits);
}

void TrimEnd(QString& text)
{
    while (!text.isEmpty() && (text.back() == u'.' || text.back().isSpace()))
        text.chop(1);
}

// Whether `name` is its own stem: printable ASCII without a forbidden
// character, no blank or dot at either end (a dot at the end included), short
// enough, and no device name. Most names are: they skip the whole rule.
bool PlainStem(const QString& name, qsizetype mostBytes)
{
    if (name.isEmpty() || name.size() > mostBytes)
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || ForbiddenAscii(c.unicode()))
            return false;
    }
    const QChar first = name.front();
    const QChar last = name.back();
    if (first == u'.' || first == u' ' || last == u'.' || last == u' ')
        return false;
    // Two % together may read as a comment in a link.
    if (name.contains(u"%%"))
        return false;
    // A device name is three, four, six or seven characters before the first
    // dot, blanks aside.
    qsizetype base = name.indexOf(u'.');
    if (base < 0)
        base = name.size();
    while (base > 0 && name[base - 1] == u' ')
        --base;
    return (base != 3 && base != 4 && base != 6 && base != 7) || !ReservedOnWindows(name);
}

// The key under which two stems are the same file name: case folded, and
// composed where not ASCII.
QString SameNameKey(const QString& stem)
{
    const bool ascii = std::all_of(stem.cbegin(), stem.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return stem.normalized(QString::NormalizationForm_C).toCaseFolded();
    QString key = stem;
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

} // namespace

QString NoteFileStem(const QString& name, qsizetype mostBytes)
{
    if (PlainStem(name, mostBytes))
        return name;
    QString stem = name;
    for (qsizetype i = 0; i < stem.size(); ++i) {
        QChar& c = stem[i];
        if (Forbidden(c) || DoubledPercent(name, i))
            c = u'_';
    }
    stem = stem.trimmed();
    for (QChar& c : stem) {
        if (c != u'.')
            break;
        c = u'_';
    }
    // A cut can leave a dot or a blank at the end, and a reserved name can
    // grow past the size: until nothing changes.
    for (;;) {
        QString next = CutToBytes(stem, mostBytes);
        TrimEnd(next);
        if (next.isEmpty())
            next = QStringLiteral("_");
        if (ReservedOnWindows(next)) {
            const qsizetype dot = next.indexOf(u'.');
            next.insert(dot < 0 ? next.size() : dot, u'_');
        }
        if (next == stem)
            return stem;
        stem = next;
    }
}

QString NoteFolder::add(const QString& name)
{
    const QString prefix = folder_.isEmpty() ? QString() : folder_ + u'/';
    const QString whole = NoteFileStem(name);
    QString stem = whole;
    QString key = SameNameKey(stem);
    if (taken_.contains(key)) {
        // Numbered from where the last name of this stem left off, so that
        // many notes of one name take one try each.
        const QString base = key;
        int& next = nextNumber_[base];
        do {
            const QString suffix = u' ' + QString::number(std::max(next, 2));
            next = std::max(next, 2) + 1;
            stem = NoteFileStem(whole, kMostNoteFileBytes - 3 - suffix.toUtf8().size()) + suffix;
            key = SameNameKey(stem);
        } while (taken_.contains(key));
    }
    taken_.insert(std::move(key));
    return prefix + stem;
}

QString WarNoteName(const QString& side, const QString& otherSide, const QString& year)
{
    // Room for the year and for a number after it, so that neither is ever
    // cut away.
    constexpr qsizetype kNumberRoom = 6;  // " 99999"
    const QString between = QStringLiteral(" \u2013 ");
    const qsizetype room = kMostNoteFileBytes - 3 - kNumberRoom - between.toUtf8().size() - 1 - year.toUtf8().size();
    QString first = NoteFileStem(side, room);
    QString second = NoteFileStem(otherSide, room);
    const qsizetype firstBytes = first.toUtf8().size();
    const qsizetype secondBytes = second.toUtf8().size();
    if (firstBytes + secondBytes > room) {
        // The shorter side whole when it takes at most half; the other cut.
        const qsizetype half = room / 2;
        if (firstBytes <= half)
            second = NoteFileStem(otherSide, room - firstBytes);
        else if (secondBytes <= half)
            first = NoteFileStem(side, room - secondBytes);
        else {
            first = NoteFileStem(side, half);
            second = NoteFileStem(otherSide, room - first.toUtf8().size());
        }
    }
    return first + between + second + u' ' + year;
}

void AppendWikiLink(std::string& out, const QString& target, std::string_view shown)
{
    out += "[[";
    AppendUtf8(out, target);
    out += '|';
    AppendEscaped(out, shown, Escaping::WikiLinkShown);
    out += "]]";
}

} // namespace chronicle

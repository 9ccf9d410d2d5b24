/*
 * Turns a display name into a note file stem and hands out stems unique within one folder.
 * NoteFileStem replaces forbidden characters and leading dots with '_', then repeats cutting to a
 * UTF-8 size between grapheme clusters, trimming trailing dots and blanks and breaking Windows
 * device names until the stem stops changing. NoteFolder::add compares stems case-folded and
 * NFC-normalized and numbers clashes; AppendWikiLink writes [[target|shown]].
 */
#include "chronicle/vault_names.h"

#include "chronicle/format_writer.h"
#include "chronicle/text_escaping.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace chronicle {

namespace {

bool Forbidden(QChar c)
{
    // Each of these characters, any control character and the separators U+2028 and U+2029 become
    // '_'.
    static constexpr std::u16string_view kForbidden = u"/\\:*?\"<>|#^[]`";
    return kForbidden.find(c.unicode()) != std::u16string_view::npos || c.category() == QChar::Other_Control
           || c == QChar(0x2028) || c == QChar(0x2029);
}

// Whether `stem` is, before its first dot and without the blanks there, a
// device name Windows reserves.
bool ReservedOnWindows(const QString& stem)
{
    static const std::array<QString, 4> kNames{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                               QStringLiteral("NUL")};
    const QString base = stem.section(u'.', 0, 0).trimmed().toUpper();
    if (std::find(kNames.begin(), kNames.end(), base) != kNames.end())
        return true;
    // COM1 to COM9 and LPT1 to LPT9: "com3.txt" gives base "COM3" and is reserved, "COM0" is not.
    return base.size() == 4 && (base.startsWith(u"COM") || base.startsWith(u"LPT")) && base[3] >= u'1'
           && base[3] <= u'9';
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
    // A cluster never ends inside a character, so the sizes add up to the prefix's size: "éa" cut
    // to 2 bytes keeps "é" (2) and stops at "a" (3). If no cluster fits, the result is empty.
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

} // namespace

QString NoteFileStem(const QString& name, qsizetype mostBytes)
{
    QString stem = name;
    for (QChar& c : stem) {
        if (Forbidden(c))
            c = u'_';
    }
    stem = stem.trimmed();
    // This runs after trimming, so a blank cannot shield the dots: "..x" becomes "__x".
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
            // The '_' goes before the first dot: "nul.txt" becomes "nul_.txt", "AUX" becomes
            // "AUX_".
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
    // Stems that differ only in case or Unicode composition clash; pure ASCII needs no
    // normalization.
    const auto key = [](const QString& stem) {
        const bool ascii = std::all_of(stem.cbegin(), stem.cend(), [](QChar c) { return c.unicode() < 0x80; });
        return (ascii ? stem : stem.normalized(QString::NormalizationForm_C)).toCaseFolded();
    };
    QString stem = whole;
    for (int n = 2; taken_.contains(key(stem)); ++n) {
        const QString suffix = u' ' + QString::number(n);
        // Each try starts again from the whole stem, cut shorter to leave room for the suffix:
        // with "Rome" taken, "rome" becomes "rome 2".
        stem = NoteFileStem(whole, kMostNoteFileBytes - 3 - suffix.toUtf8().size()) + suffix;
    }
    taken_.insert(key(stem));
    return prefix + stem;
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

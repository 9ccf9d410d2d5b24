/*
 * Converts between file text and the editor's document characters, and replays journal edits on a
 * base by keeping a list of pieces, each pointing into the base, into an edit's inserted text, or
 * at a static final U+2029. Each edit splits pieces at its bounds and replaces those between them;
 * the whole text is assembled only once, at the end. Pieces point into strings the caller owns, so
 * the base and the edits must outlive the table, which lives only inside ReplayEdits.
 */
#include "recovery/replay.h"

#include <iterator>

namespace recovery {
namespace {

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator
           || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

// A stretch of the base or of an edit's inserted text.
struct Piece {
    // Points into memory the table does not own; no piece is ever empty, since empty bases and
    // empty insertions are never made into pieces and a split never cuts at a piece's edge.
    const QChar* data;
    qsizetype length;
};

class PieceTable {
public:
    explicit PieceTable(const QString& base)
    {
        if (!base.isEmpty())
            pieces_.push_back({base.constData(), base.size()});
        // The final break is a piece of its own, so every table, even for an empty base, ends in
        // U+2029 as the edits' positions expect: the base "ab" gives the pieces "ab" and the
        // break, with length_ 3.
        pieces_.push_back({&kFinalBreak, 1});
        length_ = base.size() + 1;
    }

    bool apply(const JournalEdit& edit)
    {
        // Written so that position plus removed is never summed: with length_ 3, position 2 and
        // removed 2 fail because 2 > 3 - 2.
        if (edit.position > length_ || edit.removed > length_ - edit.position)
            return false;
        // The start is split first; splitting at the end can only insert after index `from`, so
        // `from` still names the piece that begins at the position. With nothing removed both
        // splits return the same index.
        const qsizetype from = splitAt(edit.position);
        const qsizetype to = splitAt(edit.position + edit.removed);
        const auto first = pieces_.begin() + from;
        if (edit.inserted.isEmpty()) {
            pieces_.erase(first, pieces_.begin() + to);
        } else if (to > from) {
            // Reuse the first removed piece's place for the inserted text.
            *first = {edit.inserted.constData(), edit.inserted.size()};
            pieces_.erase(first + 1, pieces_.begin() + to);
        } else {
            // Also reached for an insertion at position length_, which lands after the final
            // break; text() then refuses the result unless the inserted text itself ends in
            // U+2029.
            pieces_.insert(first, {edit.inserted.constData(), edit.inserted.size()});
        }
        length_ += edit.inserted.size() - edit.removed;
        return true;
    }

    std::optional<QString> text() const
    {
        if (pieces_.empty())
            return std::nullopt;
        const Piece& last = pieces_.back();
        // The result counts only if it still ends in U+2029: removing the last character of a
        // 3-character table, or everything, leaves no final break, and the edits are taken as not
        // made on this base.
        if (last.data[last.length - 1] != QChar::ParagraphSeparator)
            return std::nullopt;
        QString text;
        text.reserve(length_ - 1);
        for (const Piece& piece : pieces_)
            text.append(piece.data, piece.length);
        // Drops the final break, which the base passed in did not hold either.
        text.chop(1);
        return text;
    }

private:
    // The index of the piece that starts at `position`, splitting the piece
    // that holds it; the end when `position` is the length.
    qsizetype splitAt(qsizetype position)
    {
        // A linear walk, so each edit costs the number of pieces; splitting "abc" and the break at
        // position 1 gives "a", "bc" and the break, and returns 1.
        qsizetype start = 0;
        for (qsizetype i = 0; i < qsizetype(pieces_.size()); ++i) {
            const Piece piece = pieces_[i];
            if (position == start)
                return i;
            if (position < start + piece.length) {
                const qsizetype head = position - start;
                pieces_[i].length = head;
                pieces_.insert(pieces_.begin() + i + 1, {piece.data + head, piece.length - head});
                return i + 1;
            }
            start += piece.length;
        }
        return qsizetype(pieces_.size());
    }

    static constexpr QChar kFinalBreak = QChar::ParagraphSeparator;
    std::vector<Piece> pieces_;
    qsizetype length_ = 0;
};

} // namespace

// A CR directly followed by LF yields one separator, so "\r\n" becomes one U+2029 while "\n\r"
// becomes two.
QString ToDocumentCharacters(QStringView text)
{
    QString characters;
    characters.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!IsLineBreak(c)) {
            characters.append(c);
            continue;
        }
        characters.append(QChar::ParagraphSeparator);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
    }
    return characters;
}

QString FromDocumentCharacters(QStringView characters)
{
    QString text;
    // One extra character is reserved per separator, since each turns into the two characters CR
    // LF.
    text.reserve(characters.size() + characters.count(QChar::ParagraphSeparator));
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = characters.indexOf(QChar::ParagraphSeparator, from);
        if (at < 0)
            break;
        text.append(characters.sliced(from, at - from));
        text.append(QLatin1String("\r\n"));
        from = at + 1;
    }
    text.append(characters.sliced(from));
    return text;
}

std::optional<QString> ReplayEdits(const QString& base, const std::vector<JournalEdit>& edits)
{
    PieceTable table(base);
    for (const JournalEdit& edit : edits) {
        if (!table.apply(edit))
            return std::nullopt;
    }
    return table.text();
}

std::optional<QString> ReplayFromWholeText(qint64 baseLength, const std::vector<JournalEdit>& edits)
{
    // The lengths follow from the edits alone, with the final line break.
    qint64 length = baseLength + 1;
    std::optional<std::size_t> whole;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const JournalEdit& edit = edits[i];
        // A whole-text edit is one as the recorder writes it: position 0, removing the whole
        // current length with its final break, and inserting text ending in a break. The last such
        // edit wins; with baseLength 4 the length starts at 5, the edit (0, 5, "xyz" plus a break)
        // matches and the length becomes 4.
        if (edit.position == 0 && edit.removed == length && edit.inserted.endsWith(QChar::ParagraphSeparator))
            whole = i;
        length += edit.inserted.size() - edit.removed;
    }
    if (!whole)
        return std::nullopt;
    // Drops the inserted break so the base has the form ReplayEdits expects; only the edits after
    // the whole-text edit are replayed on it.
    const QString base = edits[*whole].inserted.chopped(1);
    return ReplayEdits(base, std::vector<JournalEdit>(edits.begin() + qsizetype(*whole) + 1, edits.end()));
}

} // namespace recovery

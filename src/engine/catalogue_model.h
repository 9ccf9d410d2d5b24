#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace chronicle {

// An event text with its placeholders: {realm} names the realm whose
// chronicle the line is in, {other} the other realm of an event between two
// realms; {{ and }} write a brace. A substituted name is never read again.
class EventText {
public:
    // The text as written, or the message that tells what is wrong with its
    // braces.
    static std::variant<EventText, QString> parse(const QString& source);

    // Appends the text with its placeholders filled in.
    void appendTo(QString& out, QStringView realm, QStringView other) const
    {
        if (plain_)
            out += source_;  // no placeholder and no doubled brace
        else
            appendPieces(out, realm, other);
    }

    const QString& source() const { return source_; }
    bool namesOther() const { return namesOther_; }

    friend bool operator==(const EventText& a, const EventText& b) { return a.source_ == b.source_; }

private:
    enum class Part : std::uint8_t { Literal, Realm, Other };
    struct Piece {
        Part part;
        QString literal;
    };

    void appendPieces(QString& out, QStringView realm, QStringView other) const;

    QString source_;
    std::vector<Piece> pieces_;
    bool namesOther_ = false;
    bool plain_ = false;
};

struct CatalogueEntry {
    EventText text;
    std::optional<EventText> mirror;  // the partner's line of an event between realms
    int weight = 1;
    int follow = -1;  // the follow-up table drawn after it (index into Catalogue::tables)

    friend bool operator==(const CatalogueEntry&, const CatalogueEntry&) = default;
};

// A named list of entries in the order written: a category, or a follow-up
// table. A category has a weight of its own in the category draw.
struct EntryTable {
    QString name;
    int weight = 1;
    QString colour;  // a category's "#RRGGBB" on the html page; empty: the palette's
    std::vector<CatalogueEntry> entries;
    // The lowest value of the roll that draws an entry; a table of the
    // built-in catalogue rolls 2..8. Which entry a random value picks does
    // not depend on it, so two tables that differ only here are alike.
    int firstRoll = 1;

    friend bool operator==(const EntryTable& a, const EntryTable& b)
    {
        return a.name == b.name && a.weight == b.weight && a.entries == b.entries;
    }
};

// One weighted draw: a roll lowest()..highest() over the total weight picks
// the first choice whose running total of weights reaches the roll.
class WeightedDraw {
public:
    explicit WeightedDraw(int firstRoll = 1) : lowest_(firstRoll) {}
    void add(int choice, int weight);
    int total() const { return total_; }
    bool empty() const { return total_ == 0; }
    // The bounds of the roll: `total()` values from the first roll on.
    int lowest() const { return lowest_; }
    int highest() const { return lowest_ + total_ - 1; }
    // The choice for a roll between lowest() and highest().
    int choiceFor(int roll) const
    {
        // Weights of 1 (as all of the built-in catalogue's): the roll counts
        // the choices.
        if (unitWeights_)
            return choices_[static_cast<std::size_t>(roll - lowest_)];
        return searchFor(roll - lowest_ + 1);
    }

private:
    int searchFor(int reached) const;

    std::vector<std::int32_t> reached_;  // running totals
    std::vector<int> choices_;
    std::int32_t total_ = 0;
    int lowest_;
    bool unitWeights_ = true;
};

// The largest total weight a draw can have: RollRange draws 16-bit widths.
inline constexpr int kMostWeight = 32767;

// The tables of events a chronicle draws from: the categories, each with its
// entries, and the follow-up tables. Filled in, then prepared; a prepared
// catalogue does not change and is shared by every realm.
class Catalogue {
public:
    std::vector<EntryTable> categories;
    std::vector<EntryTable> tables;  // follow-up tables

    // Makes the draws. The weights are checked already: every total lies
    // within 1..kMostWeight.
    void prepare();

    // The category draw, with or without the entries that name {other}: a
    // realm alone in its world leaves those out, and a category with no
    // other entries drops out.
    const WeightedDraw& categoryDraw(bool betweenRealms) const
    {
        return betweenRealms ? categoryDraw_ : aloneCategoryDraw_;
    }
    const WeightedDraw& entryDraw(int category, bool betweenRealms) const
    {
        return betweenRealms ? entryDraws_[static_cast<std::size_t>(category)]
                             : aloneEntryDraws_[static_cast<std::size_t>(category)];
    }
    const WeightedDraw& followDraw(int table) const { return followDraws_[static_cast<std::size_t>(table)]; }

    // Whether any entry names {other}.
    bool hasEventsBetweenRealms() const { return betweenRealms_; }

    friend bool operator==(const Catalogue& a, const Catalogue& b)
    {
        return a.categories == b.categories && a.tables == b.tables;
    }

private:
    WeightedDraw categoryDraw_;
    WeightedDraw aloneCategoryDraw_;
    std::vector<WeightedDraw> entryDraws_;
    std::vector<WeightedDraw> aloneEntryDraws_;
    std::vector<WeightedDraw> followDraws_;
    bool betweenRealms_ = false;
};

// The names the chronicle's own lines have in the category field.
bool IsReservedCategoryName(QStringView name);

} // namespace chronicle

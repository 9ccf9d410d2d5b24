#pragma once
// The keys of a catalogue entry that say when it can be drawn and how a
// lasting event ends: `when`, `result`, `outcome`, `ends_lasting` and
// `ends_when_annexed`, read with the entry and checked once the catalogue
// is whole.

#include "engine/catalogue_model.h"

#include <toml++/toml.h>

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace chronicle {

// The names of a condition and of an outcome as a catalogue writes them.
QString ConditionName(engine::Condition when);
QString OutcomeName(engine::EventOutcome outcome);

class ConditionKeys {
public:
    // Reads the keys of one entry into `entry`, whose text and mirror are
    // read already.
    void read(const toml::table& table, bool followUp, std::size_t owner, std::size_t index, engine::CatalogueEntry& entry);

    // Whether `result` was given on an entry of a table (to be checked
    // against the tables named by `ends`), with where.
    struct Place {
        std::size_t owner;
        std::size_t index;
        bool inTable;
        toml::source_position at;
    };
    const std::vector<Place>& results() const { return results_; }

    // The checks that need the whole catalogue, its rulers read:
    // `isEndTable` tells the tables named by an entry's `ends`.
    void check(const engine::Catalogue& catalogue, const std::function<bool(std::size_t)>& isEndTable) const;

private:
    std::vector<Place> results_;
    std::vector<Place> outcomes_;
    std::vector<Place> reignConditions_;  // conquered, lost, short reign, long reign
    std::vector<Place> whenInTables_;
};

} // namespace chronicle

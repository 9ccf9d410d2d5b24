#pragma once
// The entries of a catalogue's follow-up tables that could not be names:
// noted as the tables are read, and refused once a table turns out to be
// drawn for the names of realms that rise or of rulers.
#include "chronicle/toml_reading.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <vector>

namespace chronicle {

class NameEntries {
public:
    // Notes the entry of the follow-up table `table` (its index) with `text`
    // at `at`; only the first unfit one of each table is kept.
    void note(std::size_t table, const QString& text, const toml::source_position& at);

    // Refuses (toml_reading::Refuse) the first entry of the table that could
    // not name a realm that rises (`realm`) or a ruler, saying the table's
    // name and what it names (`drawnFor`).
    void refuseUnfit(int table, bool realm, const QString& tableName, QStringView drawnFor) const;

private:
    struct Unfit {
        toml::source_position at;
        QString text;
        QString fault;
    };
    struct Table {
        std::optional<Unfit> realm;
        std::optional<Unfit> ruler;
    };
    std::vector<Table> tables_;
};

} // namespace chronicle

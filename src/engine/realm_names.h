#pragma once
// Names for realms that rise once the names of their table are all taken:
// new names in the style of the table's.

#include "engine/module1.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace engine {

// A letter-level Markov chain trained on a table's names (each letter drawn
// after the three before it, as the table's names have it), and when the chain
// gives nothing new, names put together from the beginning of one of the
// table's names and the end of another. Every draw is a roll of the module,
// so the same sequence makes the same names.
class RealmNameMaker {
public:
    explicit RealmNameMaker(std::vector<QString> names);

    // A name for which `free` holds. Never written with a numeral (a name
    // that holds a digit or ends in a word of Roman numerals is not offered),
    // nor a letter or two away from one of the table's names.
    QString make(engine::Module1& module, const std::function<bool(const QString&)>& free);

    // Whether the name has a digit or ends in a word of Roman numerals.
    static bool HasNumeral(const QString& name);

private:
    QString chainName(engine::Module1& module) const;
    QString joinedName(engine::Module1& module, const std::function<bool(const QString&)>& usable) const;

    struct Next {
        std::vector<QChar> letters;  // in order; QChar() ends the name
        std::vector<int> counts;
        int total = 0;
    };
    std::vector<QString> names_;
    std::vector<QString> lowerNames_;  // the same in lower case
    std::map<std::uint64_t, Next> chain_;  // by the letters before (padded at the start)
    std::vector<QString> starts_;  // the beginnings of the names, two letters or more, a letter kept
    std::vector<QString> ends_;    // their ends from the second letter on, lower case
    int dryRuns_ = 0;  // names in a row the chain failed to give
    qsizetype shortest_ = 0;
    qsizetype longest_ = 0;
};

} // namespace engine

#pragma once

#include "generator/module1.h"

#include <QStringView>

namespace chronicle {

// What a line of the chronicle tells. The twelve event categories keep the
// numbers of the catalogue's category roll.
enum class LineKind : int {
    Treaty = 1,
    Technology,
    NaturalDisaster,
    Epidemic,
    Death,
    AssassinationAttempt,
    MilitaryCampaign,
    RegionalUnrest,
    Raid,
    Religious,
    Invasion,
    Intrigue,
    Beginning,  // the opening line
    Current,    // the closing line
    Pinned,     // an event the user fixed at its year
};

// The name of the kind in the csv and json outputs: "treaty",
// "natural disaster", ..., "beginning", "current", "pinned".
QStringView KindName(LineKind kind);

// Draws one event exactly as Module1::AddRandomEvent does (the category roll
// 1..12, then the category's own procedure with its draws), appending it to
// the module's EntryText, and tells which category it was.
LineKind DrawEvent(generator::Module1& module);

} // namespace chronicle

#pragma once

#include "chronicle/map_world.h"
#include "engine/calendar.h"
#include "engine/world_plan.h"

#include <QStringList>

#include <memory>

namespace chronicle {

enum class Format { Text, Markdown, Csv, Json, Html, Vault };

enum class LineEnd { CrLf, Lf };

// Everything a world chronicle is made from, checked: the walks' plan, and
// how the chronicle is written.
struct ChronicleRequest : engine::WorldPlan {
    engine::Calendar calendar;  // the two eras AC and BC unless chosen
    Format format = Format::Text;
    LineEnd lineEnd = LineEnd::CrLf;  // text and csv
    std::optional<QString> title;  // html: the page's heading and title; none: named after the realms
    bool showSeed = true;          // html: the page names its seed
    // The map the realms are the states of (--map): their neighbours,
    // relations and campaigns; none without a map.
    std::shared_ptr<const MapWorld> map;
    // What the user is told before the chronicle is made (an era of the map
    // that could not be used).
    QStringList warnings;

    friend bool operator==(const ChronicleRequest&, const ChronicleRequest&) = default;
};

} // namespace chronicle

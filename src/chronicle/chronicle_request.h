#pragma once

#include "engine/calendar.h"
#include "engine/world_plan.h"

namespace chronicle {

enum class Format { Text, Markdown, Csv, Json, Html, Vault };

enum class LineEnd { CrLf, Lf };

// Everything a world chronicle is made from, checked: the walks' plan, and
// how the chronicle is written.
struct ChronicleRequest : WorldPlan {
    Calendar calendar;  // the two eras AC and BC unless chosen
    Format format = Format::Text;
    LineEnd lineEnd = LineEnd::CrLf;  // text and csv
    std::optional<QString> title;  // html: the page's heading and title; none: named after the realms
    bool showSeed = true;          // html: the page names its seed

    friend bool operator==(const ChronicleRequest&, const ChronicleRequest&) = default;
};

} // namespace chronicle

#pragma once

#include "chronicle/calendar.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace chronicle {

class Catalogue;

// An event the user fixed at a year.
struct Pin {
    QString realm;  // the realm it belongs to; empty: every realm
    std::int16_t year = 0;
    QString text;

    friend bool operator==(const Pin&, const Pin&) = default;
};

enum class Format { Text, Markdown, Csv, Json, Html };

enum class LineEnd { CrLf, Lf };

// Everything a world chronicle is made from, checked.
struct ChronicleRequest {
    QStringList realms;  // in the order named; at least one
    std::int16_t from = 0;
    std::int16_t to = 0;
    std::int16_t increment = 100;  // 0 or more
    std::vector<Pin> pins;         // in the order given
    Calendar calendar;  // the two eras AC and BC unless chosen
    Format format = Format::Text;
    LineEnd lineEnd = LineEnd::CrLf;  // text and csv
    std::uint32_t seed = 0;
    std::optional<QString> title;  // html: the page's heading and title; none: named after the realms
    bool showSeed = true;          // html: the page names its seed
    std::shared_ptr<const Catalogue> catalogue;  // none: the built-in catalogue

    friend bool operator==(const ChronicleRequest&, const ChronicleRequest&) = default;
};

} // namespace chronicle

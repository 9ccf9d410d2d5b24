#pragma once

#include "chronicle/catalogue_reader.h"
#include "engine/world_timeline.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace test_support {

// The catalogue of a TOML text; a failure of the test and null when the
// text is refused.
inline std::shared_ptr<const engine::Catalogue> ReadCatalogueText(std::string_view text)
{
    auto read = chronicle::ReadCatalogue(text, QStringLiteral("test.toml"));
    if (const QString* fault = std::get_if<QString>(&read)) {
        ADD_FAILURE() << fault->toStdString();
        return nullptr;
    }
    return std::make_shared<const engine::Catalogue>(std::get<engine::Catalogue>(std::move(read)));
}

// A line of a world with its texts kept: the timeline's own line holds views
// that the next line overwrites.
struct KeptLine {
    int realm = 0;
    int year = 0;
    engine::LineKind kind = engine::LineKind::Beginning;
    int category = -1;
    int partner = -1;
    QString text;
    std::int64_t id = 0;
    std::int64_t cause = 0;
    QString ruler;
    bool falls = false;
    std::uint16_t flags = 0;
    std::int64_t lasting = 0;
};

// Every line the timeline has left, kept.
inline std::vector<KeptLine> KeepLines(engine::WorldTimeline& timeline)
{
    std::vector<KeptLine> lines;
    while (const engine::ChronicleLine* line = timeline.next()) {
        lines.push_back({line->realm, line->year, line->kind, line->category, line->partner, line->text.toString(),
                         line->id, line->cause, line->ruler.toString(), line->falls(), line->flags, line->lasting});
    }
    return lines;
}

} // namespace test_support

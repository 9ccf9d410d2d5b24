#pragma once

#include "chronicle/chronicle_request.h"
#include "formats/output_sink.h"
#include "engine/realm_walker.h"
#include "engine/world_timeline.h"
#include "engine/year_labels.h"

#include <QStringView>

#include <memory>
#include <string>
#include <vector>

namespace chronicle {

// Turns the lines of a world timeline into the bytes of one output format.
// It is told the facts of the world's history (WorldTimeline::setListener)
// before the lines they come with; most formats show the history in the
// lines alone.
class FormatWriter : public engine::HistoryListener {
public:
    virtual void begin() = 0;
    virtual void line(const engine::ChronicleLine& line) = 0;
    virtual void end() = 0;
};

// What every format needs: the realm names and categories in UTF-8, the
// labels, the buffer.
struct FormatContext {
    // `realms` is the world's list of realm names, which grows as realms
    // rise; it must outlive the context.
    FormatContext(const ChronicleRequest& request, OutputBuffer& output, const QStringList& realms);

    // The name of a realm in UTF-8, a risen one's too.
    const std::string& realmName(int realm) const
    {
        const auto index = static_cast<std::size_t>(realm);
        if (index >= realmNames.size())
            addRisenNames();
        return realmNames[index];
    }

    // Where a line's category name lies in categoryNames.
    static std::size_t CategorySlot(const engine::ChronicleLine& line)
    {
        return line.kind == engine::LineKind::Event ? static_cast<std::size_t>(kFirstEventSlot + line.category)
                                            : static_cast<std::size_t>(line.kind);
    }
    const std::string& categoryOf(const engine::ChronicleLine& line) const { return categoryNames[CategorySlot(line)]; }

    const ChronicleRequest& request;
    OutputBuffer& output;
    engine::YearLabels labels;
    const QStringList& worldRealms;
    // The names of the realms given, then of those that rose so far.
    mutable std::vector<std::string> realmNames;
    // The category field of each slot: the kinds that are no event
    // ("beginning", "current", "pinned"), then the catalogue's categories.
    std::vector<std::string> categoryNames;
    bool severalRealms;

    static constexpr int kFirstEventSlot = static_cast<int>(engine::LineKind::ReignEnd) + 1;

private:
    void addRisenNames() const;
};

// Appends text in UTF-8.
void AppendUtf8(std::string& out, QStringView text);
// Writes text at `target` (room for text.size() bytes) as ASCII, one byte a
// character; false when some character is not ASCII, and the bytes written
// are then of no use.
bool NarrowAscii(char* target, QStringView text);

// The text and csv writers read the lines' texts in UTF-8
// (ChronicleLine::utf8, from a timeline of TextForm::Utf8); the others read
// ChronicleLine::text.
std::unique_ptr<FormatWriter> MakeTextWriter(const FormatContext& context);
std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatContext& context);
std::unique_ptr<FormatWriter> MakeCsvWriter(const FormatContext& context);
std::unique_ptr<FormatWriter> MakeJsonWriter(const FormatContext& context);
std::unique_ptr<FormatWriter> MakeHtmlWriter(const FormatContext& context);

} // namespace chronicle

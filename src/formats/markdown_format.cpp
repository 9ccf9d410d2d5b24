// The markdown format. One realm: a heading with the realm's name and a table
// of year and event. Several realms: one table of year, realm and event.
// The year cell is the label without its trailing blanks ("00150 BC").
// Characters that markdown would read as markup are escaped with a
// backslash, so every name and text shows as written.
//
// With rulers, the chronicle is followed by each realm's rulers, in realm
// order: a heading "## Rulers of REALM" ("## Rulers" in a world of one
// realm) and a table of ruler (the full name), house (with houses), from, to
// and how the reign ended (the text of the line that ended it; "Still
// reigning." for the last). The reigns' rows are kept until the end to write
// them while they fit a bound; past it, the world is walked again at the end
// for the rows of a group of realms at a time (the same request makes the
// same world), so that memory stays bounded.
#include "formats/format_writer.h"
#include "chronicle/text_escaping.h"
#include "engine/world_timeline.h"

#include <string_view>
#include <vector>

namespace chronicle {

namespace {

class MarkdownWriter final : public FormatWriter {
public:
    explicit MarkdownWriter(const FormatContext& context) : context_(context) {}

    void begin() override
    {
        std::string& out = context_.output.bytes();
        if (context_.severalRealms) {
            out += "| Year | Realm | Event |\n| --- | --- | --- |\n";
        } else {
            out += "# ";
            AppendEscaped(out, context_.realmNames.front(), Escaping::Markdown);
            out += "\n\n| Year | Event |\n| --- | --- |\n";
        }
    }

    void line(const engine::ChronicleLine& line) override
    {
        std::string& out = context_.output.bytes();
        out += "| ";
        context_.labels.appendShortLabel(out, line.year);
        out += " | ";
        if (context_.severalRealms) {
            AppendEscaped(out, context_.realmName(line.realm), Escaping::Markdown);
            out += " | ";
        }
        text_.clear();
        AppendUtf8(text_, line.text);
        AppendEscaped(out, text_, Escaping::Markdown);
        out += " |\n";
    }

    void reignEnded(const engine::Reign& reign) override
    {
        const auto realm = static_cast<std::size_t>(reign.realm);
        if (rowBytes_.size() <= realm)
            rowBytes_.resize(realm + 1);
        std::string row;
        appendRow(row, reign);
        rowBytes_[realm] += row.size();
        keptBytes_ += row.size();
        if (keeping_ && keptBytes_ > kMostRowBytes) {
            // Too many to keep: gathered again at the end.
            keeping_ = false;
            std::vector<std::vector<std::string>>().swap(reigns_);
        }
        if (keeping_) {
            if (reigns_.size() <= realm)
                reigns_.resize(realm + 1);
            reigns_[realm].push_back(std::move(row));
        }
    }

    void end() override
    {
        if (keeping_) {
            for (std::size_t realm = 0; realm < reigns_.size(); ++realm)
                writeRulers(realm, reigns_[realm]);
            return;
        }
        for (std::size_t first = 0; first < rowBytes_.size();) {
            std::size_t end = first + 1;
            std::size_t bytes = rowBytes_[first];
            while (end < rowBytes_.size() && bytes + rowBytes_[end] <= kMostRowBytes)
                bytes += rowBytes_[end++];
            std::vector<std::vector<std::string>> rows(end - first);
            gatherRows(first, end, rows);
            for (std::size_t realm = first; realm < end; ++realm)
                writeRulers(realm, rows[realm - first]);
            first = end;
        }
    }

private:
    // The most bytes of reigns' rows kept until the end.
    static constexpr std::size_t kMostRowBytes = std::size_t{32} << 20;

    void appendRow(std::string& row, const engine::Reign& reign)
    {
        row += "| ";
        text_.clear();
        AppendUtf8(text_, reign.name);
        AppendEscaped(row, text_, Escaping::Markdown);
        row += " | ";
        if (houses_) {
            text_.clear();
            AppendUtf8(text_, reign.house);
            AppendEscaped(row, text_, Escaping::Markdown);
            row += " | ";
        }
        context_.labels.appendShortLabel(row, static_cast<std::int16_t>(reign.from));
        row += " | ";
        context_.labels.appendShortLabel(row, static_cast<std::int16_t>(reign.to));
        row += " | ";
        if (reign.ending == engine::ReignEnding::Reigning) {
            row += "Still reigning.";
        } else {
            text_.clear();
            AppendUtf8(text_, reign.endText);
            AppendEscaped(row, text_, Escaping::Markdown);
        }
        row += " |\n";
    }

    // Walks the world again for the rows of the realms from `first` up to
    // `end`, each realm's in the order its reigns ended.
    void gatherRows(std::size_t first, std::size_t end, std::vector<std::vector<std::string>>& rows)
    {
        struct Rows final : engine::HistoryListener {
            Rows(MarkdownWriter& writer, std::size_t first, std::size_t end, std::vector<std::vector<std::string>>& rows)
                : writer(writer), first(first), end(end), rows(rows)
            {
            }
            void reignEnded(const engine::Reign& reign) override
            {
                const auto realm = static_cast<std::size_t>(reign.realm);
                if (realm >= first && realm < end)
                    writer.appendRow(rows[realm - first].emplace_back(), reign);
            }
            MarkdownWriter& writer;
            std::size_t first, end;
            std::vector<std::vector<std::string>>& rows;
        } listener(*this, first, end, rows);
        engine::WorldTimeline timeline(context_.request);
        timeline.setListener(&listener);
        while (timeline.next()) {
        }
    }

    void writeRulers(std::size_t realm, const std::vector<std::string>& rows)
    {
        if (rows.empty())
            return;
        std::string& out = context_.output.bytes();
        if (context_.worldRealms.size() == 1) {
            out += "\n## Rulers\n\n";
        } else {
            out += "\n## Rulers of ";
            AppendEscaped(out, context_.realmName(static_cast<int>(realm)), Escaping::Markdown);
            out += "\n\n";
        }
        out += houses_ ? "| Ruler | House | From | To | End |\n| --- | --- | --- | --- | --- |\n"
                       : "| Ruler | From | To | End |\n| --- | --- | --- | --- |\n";
        for (const std::string& row : rows) {
            out += row;
            context_.output.maybeFlush();
        }
    }

    const FormatContext& context_;
    std::string text_;
    bool houses_ = context_.request.catalogue && context_.request.catalogue->rulers
                   && context_.request.catalogue->rulers->houses >= 0;
    std::vector<std::vector<std::string>> reigns_;  // per realm, in the order they ended; empty past the bound
    std::vector<std::size_t> rowBytes_;              // per realm, its rows' bytes
    std::size_t keptBytes_ = 0;
    bool keeping_ = true;
};

} // namespace

std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatContext& context)
{
    return std::make_unique<MarkdownWriter>(context);
}

} // namespace chronicle

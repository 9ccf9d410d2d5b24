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
// reigning." for the last). The reigns end in the order of the walk, the
// realms' interleaved; their rows wait in a RealmRowStore, in memory up to a
// bound and in a scratch file past it, until the end, so that the world is
// walked once and memory stays bounded.
#include "formats/format_writer.h"
#include "chronicle/text_escaping.h"
#include "formats/realm_row_store.h"

#include <string_view>

namespace chronicle {

namespace {

// The most bytes of reigns' rows kept in memory.
constexpr std::size_t kMostMarkdownRowBytes = std::size_t{32} << 20;
// Rows read back in pieces this large go to the output as they are.
constexpr std::size_t kWholeBlock = 64 * 1024;

class MarkdownWriter final : public FormatWriter {
public:
    MarkdownWriter(const FormatContext& context, std::size_t mostRowBytes)
        : context_(context), rows_(mostRowBytes)
    {
    }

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
        row_.clear();
        appendRow(row_, reign);
        if (!rows_.append(static_cast<std::size_t>(reign.realm), row_))
            context_.output.fail(rows_.failure());
    }

    void end() override
    {
        for (std::size_t realm = 0; realm < rows_.realms(); ++realm) {
            if (!writeRulers(realm)) {
                context_.output.fail(rows_.failure());
                return;
            }
        }
    }

private:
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

    // False when the realm's rows could not be read back.
    bool writeRulers(std::size_t realm)
    {
        if (!rows_.holds(realm))
            return true;
        OutputBuffer& output = context_.output;
        std::string& out = output.bytes();
        if (context_.worldRealms.size() == 1) {
            out += "\n## Rulers\n\n";
        } else {
            out += "\n## Rulers of ";
            AppendEscaped(out, context_.realmName(static_cast<int>(realm)), Escaping::Markdown);
            out += "\n\n";
        }
        out += houses_ ? "| Ruler | House | From | To | End |\n| --- | --- | --- | --- | --- |\n"
                       : "| Ruler | From | To | End |\n| --- | --- | --- | --- |\n";
        return rows_.take(realm, [&output](std::string_view rows) {
            if (rows.size() >= kWholeBlock) {
                output.write(rows);
            } else {
                output.bytes() += rows;
                output.maybeFlush();
            }
        });
    }

    const FormatContext& context_;
    std::string text_;
    bool houses_ = context_.request.catalogue && context_.request.catalogue->rulers
                   && context_.request.catalogue->rulers->houses >= 0;
    std::string row_;
    RealmRowStore rows_;
};

} // namespace

std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatContext& context)
{
    return MakeMarkdownWriter(context, kMostMarkdownRowBytes);
}

std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatContext& context, std::size_t mostRowBytes)
{
    return std::make_unique<MarkdownWriter>(context, mostRowBytes);
}

} // namespace chronicle

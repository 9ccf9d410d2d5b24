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
// reigning." for the last). The reigns are kept until the end to write them.
#include "formats/format_writer.h"
#include "chronicle/text_escaping.h"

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

    void line(const ChronicleLine& line) override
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

    void reignEnded(const Reign& reign) override
    {
        const auto realm = static_cast<std::size_t>(reign.realm);
        if (reigns_.size() <= realm)
            reigns_.resize(realm + 1);
        std::string row = "| ";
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
        if (reign.ending == ReignEnding::Reigning) {
            row += "Still reigning.";
        } else {
            text_.clear();
            AppendUtf8(text_, reign.endText);
            AppendEscaped(row, text_, Escaping::Markdown);
        }
        row += " |\n";
        reigns_[realm].push_back(std::move(row));
    }

    void end() override
    {
        std::string& out = context_.output.bytes();
        const bool oneRealm = context_.worldRealms.size() == 1;
        for (std::size_t realm = 0; realm < reigns_.size(); ++realm) {
            if (reigns_[realm].empty())
                continue;
            if (oneRealm) {
                out += "\n## Rulers\n\n";
            } else {
                out += "\n## Rulers of ";
                AppendEscaped(out, context_.realmName(static_cast<int>(realm)), Escaping::Markdown);
                out += "\n\n";
            }
            out += houses_ ? "| Ruler | House | From | To | End |\n| --- | --- | --- | --- | --- |\n"
                           : "| Ruler | From | To | End |\n| --- | --- | --- | --- |\n";
            for (const std::string& row : reigns_[realm])
                out += row;
            context_.output.maybeFlush();
        }
    }

private:
    const FormatContext& context_;
    std::string text_;
    bool houses_ = context_.request.catalogue && context_.request.catalogue->rulers
                   && context_.request.catalogue->rulers->houses >= 0;
    std::vector<std::vector<std::string>> reigns_;  // per realm, in the order they ended
};

} // namespace

std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatContext& context)
{
    return std::make_unique<MarkdownWriter>(context);
}

} // namespace chronicle

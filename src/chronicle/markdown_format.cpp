// The markdown format. One realm: a heading with the realm's name and a table
// of year and event. Several realms: one table of year, realm and event.
// The year cell is the label without its trailing blanks ("00150 BC").
// Characters that markdown would read as markup are escaped with a
// backslash, so every name and text shows as written.
#include "chronicle/format_writer.h"
#include "chronicle/text_escaping.h"

#include <string_view>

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

    void end() override {}

private:
    const FormatContext& context_;
    std::string text_;
};

} // namespace

std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatContext& context)
{
    return std::make_unique<MarkdownWriter>(context);
}

} // namespace chronicle

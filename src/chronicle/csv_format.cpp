// The csv format (RFC 4180): a header "realm,year,era,category,event", then
// one record per line of the chronicle, the opening and closing lines
// included. The year is counted in its era (150 with era BC). A field is
// quoted when it holds a comma, a quote, CR or LF, with its quotes doubled.
// Records end with CR LF (or LF).
#include "chronicle/format_writer.h"

#include <string_view>

namespace chronicle {

namespace {

void AppendField(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

class CsvWriter final : public FormatWriter {
public:
    explicit CsvWriter(const FormatContext& context)
        : context_(context), lineEnd_(context.request.lineEnd == LineEnd::Lf ? "\n" : "\r\n")
    {
    }

    void begin() override
    {
        std::string& out = context_.output.bytes();
        out += "realm,year,era,category,event";
        out += lineEnd_;
    }

    void line(const ChronicleLine& line) override
    {
        std::string& out = context_.output.bytes();
        AppendField(out, context_.realmNames[static_cast<std::size_t>(line.realm)]);
        out += ',';
        out += std::to_string(YearInEra(line.year));
        out += ',';
        AppendField(out, context_.labels.era(line.year));
        out += ',';
        AppendUtf8(out, KindName(line.kind));
        out += ',';
        text_.clear();
        AppendUtf8(text_, line.text);
        AppendField(out, text_);
        out += lineEnd_;
    }

    void end() override {}

private:
    const FormatContext& context_;
    const char* lineEnd_;
    std::string text_;
};

} // namespace

std::unique_ptr<FormatWriter> MakeCsvWriter(const FormatContext& context)
{
    return std::make_unique<CsvWriter>(context);
}

} // namespace chronicle

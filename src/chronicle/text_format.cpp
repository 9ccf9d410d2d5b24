// The text format: the desktop program's own chronicle lines. Every line is
// the year label and the text; with several realms the realm's name and ": "
// come between them. Lines are separated by CR LF (or LF), and the last line,
// like the desktop program's closing line, has no line end.
#include "chronicle/format_writer.h"

#include <string_view>
#include <vector>

namespace chronicle {

namespace {

class TextWriter final : public FormatWriter {
public:
    explicit TextWriter(const FormatContext& context)
        : context_(context), lineEnd_(context.request.lineEnd == LineEnd::Lf ? "\n" : "\r\n")
    {
    }

    void begin() override {}

    void line(const ChronicleLine& line) override
    {
        std::string& out = context_.output.bytes();
        if (first_)
            first_ = false;
        else
            out += lineEnd_;
        context_.labels.appendLabel(out, line.year);
        if (context_.severalRealms)
            out += prefix(line.realm);
        AppendUtf8(out, line.text);
    }

    void end() override {}

private:
    // "NAME: ", made once per realm.
    const std::string& prefix(int realm)
    {
        while (prefixes_.size() <= static_cast<std::size_t>(realm))
            prefixes_.push_back(context_.realmName(static_cast<int>(prefixes_.size())) + ": ");
        return prefixes_[static_cast<std::size_t>(realm)];
    }

    const FormatContext& context_;
    std::string_view lineEnd_;
    std::vector<std::string> prefixes_;
    bool first_ = true;
};

} // namespace

std::unique_ptr<FormatWriter> MakeTextWriter(const FormatContext& context)
{
    return std::make_unique<TextWriter>(context);
}

} // namespace chronicle

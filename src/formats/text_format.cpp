// The text format: the desktop program's own chronicle lines. Every line is
// the year label and the text; with several realms the realm's name and ": "
// come between them. Lines are separated by CR LF, and the last line, like
// the desktop program's closing line, has no line end; with LF every line
// ends with one, the last too.
#include "formats/format_writer.h"

#include <string_view>
#include <vector>

namespace chronicle {

namespace {

class TextWriter final : public FormatWriter {
public:
    explicit TextWriter(const FormatContext& context)
        : context_(context), lineEnd_(context.request.lineEnd == LineEnd::Lf ? "\n" : "\r\n"), block_(context.output)
    {
    }

    void begin() override {}

    void line(const engine::ChronicleLine& line) override
    {
        // The line end before the line and the label are the same for every
        // line of a year: kept together.
        if (line.year != year_ || !openingEnds_) {
            year_ = line.year;
            openingEnds_ = !first_;
            opening_.assign(first_ ? std::string_view() : lineEnd_);
            context_.labels.appendLabel(opening_, line.year);
        }
        first_ = false;
        // The text comes in UTF-8 (WriteChronicle asks the timeline for it).
        block_.put(opening_, context_.severalRealms ? std::string_view(prefix(line.realm)) : std::string_view(),
                   line.utf8);
    }

    void end() override
    {
        // With LF, the last line ends as every line of a Unix text file
        // does; with CR LF it stays as the desktop program writes it.
        if (!first_ && context_.request.lineEnd == LineEnd::Lf)
            block_.put(lineEnd_);
        block_.handOver();
    }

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
    BlockWriter block_;
    std::vector<std::string> prefixes_;
    std::string opening_;  // the line end (none before the first line) and the year's label
    int year_ = 0;
    bool openingEnds_ = false;  // the opening holds the line end
    bool first_ = true;
};

} // namespace

std::unique_ptr<FormatWriter> MakeTextWriter(const FormatContext& context)
{
    return std::make_unique<TextWriter>(context);
}

} // namespace chronicle

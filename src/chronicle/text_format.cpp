// The text format: the desktop program's own chronicle lines. Every line is
// the year label and the text; with several realms the realm's name and ": "
// come between them. Lines are separated by CR LF (or LF), and the last line,
// like the desktop program's closing line, has no line end.
#include "chronicle/format_writer.h"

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
        if (context_.severalRealms) {
            out += context_.realmName(line.realm);
            out += ": ";
        }
        AppendUtf8(out, line.text);
    }

    void end() override {}

private:
    const FormatContext& context_;
    const char* lineEnd_;
    bool first_ = true;
};

} // namespace

std::unique_ptr<FormatWriter> MakeTextWriter(const FormatContext& context)
{
    return std::make_unique<TextWriter>(context);
}

} // namespace chronicle

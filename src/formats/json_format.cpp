// The json format: one array of objects, one object per line of the
// chronicle (opening and closing lines included), each with the fields
// "realm", "year" (the signed year of the walk, a number: -150 for 00150 BC),
// "label" (the year as the chronicle shows it, without trailing blanks),
// "era", "category", "event", "partner" (the other realm of an event between
// realms, on both of its lines; null on every other line), "id" (the line's
// place in the output, from 1), "cause" (the id of the line that made it;
// null when none did) and "ruler" (the style of the ruler reigning in the
// line's chronicle; null without rulers), in this order, one object to a line
// of output.
#include "formats/format_writer.h"
#include "chronicle/text_escaping.h"

#include <cstring>
#include <string_view>

namespace chronicle {

namespace {

// Whether two texts are the same, compared as bytes (a ruler's name is
// compared on every line).
bool Same(QStringView a, QStringView b)
{
    return a.size() == b.size()
           && std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size()) * sizeof(QChar)) == 0;
}

void AppendString(std::string& out, std::string_view text)
{
    out += '"';
    AppendEscaped(out, text, Escaping::JsonString);
    out += '"';
}

class JsonWriter final : public FormatWriter {
public:
    explicit JsonWriter(const FormatContext& context) : context_(context) {}

    void begin() override { context_.output.bytes() += "["; }

    void line(const engine::ChronicleLine& line) override
    {
        std::string& out = context_.output.bytes();
        out += first_ ? "\n" : ",\n";
        first_ = false;
        out += "{\"realm\": ";
        AppendString(out, context_.realmName(line.realm));
        out += ", \"year\": ";
        out += std::to_string(line.year);
        out += ", \"label\": ";
        label_.clear();
        context_.labels.appendShortLabel(label_, line.year);
        AppendString(out, label_);
        out += ", \"era\": ";
        AppendString(out, context_.labels.era(line.year));
        out += ", \"category\": ";
        AppendString(out, context_.categoryOf(line));
        out += ", \"event\": ";
        text_.clear();
        AppendUtf8(text_, line.text);
        AppendString(out, text_);
        out += ", \"partner\": ";
        if (line.partner >= 0)
            AppendString(out, context_.realmName(line.partner));
        else
            out += "null";
        out += ", \"id\": ";
        out += std::to_string(line.id);
        out += ", \"cause\": ";
        if (line.cause > 0)
            out += std::to_string(line.cause);
        else
            out += "null";
        out += ", \"ruler\": ";
        if (line.ruler.isEmpty())
            out += "null";
        else
            out += ruler(line.realm, line.ruler);
        out += '}';
    }

    void end() override { context_.output.bytes() += "\n]\n"; }

private:
    // A ruler's string, made once per reign of each realm.
    const std::string& ruler(int realm, QStringView name)
    {
        if (rulers_.size() <= static_cast<std::size_t>(realm))
            rulers_.resize(static_cast<std::size_t>(realm) + 1);
        RulerString& ruler = rulers_[static_cast<std::size_t>(realm)];
        if (!Same(ruler.name, name)) {
            ruler.name = name.toString();
            text_.clear();
            AppendUtf8(text_, name);
            ruler.json.clear();
            AppendString(ruler.json, text_);
        }
        return ruler.json;
    }

    struct RulerString {
        QString name;
        std::string json;
    };

    const FormatContext& context_;
    std::vector<RulerString> rulers_;  // per realm: the last ruler written
    std::string text_;
    std::string label_;
    bool first_ = true;
};

} // namespace

std::unique_ptr<FormatWriter> MakeJsonWriter(const FormatContext& context)
{
    return std::make_unique<JsonWriter>(context);
}

} // namespace chronicle

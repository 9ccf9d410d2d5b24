// The csv format (RFC 4180): a header
// "realm,year,label,era,category,event,partner,id,cause,ruler", then one record per
// line of the chronicle, the opening and closing lines included. The year is
// the signed year of the walk (-150 for 00150 BC), so that the records sort by
// it; the label is the year as the chronicle shows it, without trailing
// blanks. The partner is the other realm of an event between realms, on both
// of its lines, and empty on every other line. The id is the line's place in
// the output (from 1); the cause is the id of the line that made it, empty
// when none did. The ruler is the style of the ruler reigning in the line's
// chronicle, empty without rulers. A field is quoted when it
// holds a comma, a quote, CR or LF, with its quotes doubled. Records end with
// CR LF (or LF).
#include "chronicle/format_writer.h"
#include "engine/decimal_text.h"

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

bool NeedsQuotes(std::string_view field)
{
    for (const char c : field) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

void AppendField(std::string& out, std::string_view field)
{
    if (!NeedsQuotes(field)) {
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

std::string Field(std::string_view text)
{
    std::string field;
    AppendField(field, text);
    return field;
}

class CsvWriter final : public FormatWriter {
public:
    explicit CsvWriter(const FormatContext& context)
        : context_(context), lineEnd_(context.request.lineEnd == LineEnd::Lf ? "\n" : "\r\n")
    {
        // Names, eras and categories are the same on many lines: made once.
        for (const std::string& name : context.realmNames)
            realms_.push_back(Field(name));
        // Abbreviations are letters and digits: a label never needs quotes.
        for (const std::string& abbreviation : context.labels.abbreviations())
            eras_.push_back(',' + Field(abbreviation) + ',');
        for (const std::string& name : context.categoryNames)
            categories_.push_back(Field(name) + ',');
    }

    void begin() override
    {
        std::string& out = context_.output.bytes();
        out += "realm,year,label,era,category,event,partner,id,cause,ruler";
        out += lineEnd_;
    }

    void line(const ChronicleLine& line) override
    {
        // The year's fields are the same for every line of a year: made once.
        if (line.year != year_ || yearFields_.empty()) {
            year_ = line.year;
            yearFields_.assign(1, ',');
            AppendDecimal(yearFields_, line.year);
            yearFields_ += ',';
            context_.labels.appendShortLabel(yearFields_, line.year);
            yearFields_ += eras_[context_.labels.ageOf(line.year)];
        }
        std::string& out = context_.output.bytes();
        out += realm(line.realm);
        out += yearFields_;
        out += categories_[FormatContext::CategorySlot(line)];
        const std::size_t start = out.size();
        out += line.utf8;  // WriteChronicle asks the timeline for UTF-8
        if (NeedsQuotes(std::string_view(out).substr(start))) {
            const std::string text = out.substr(start);
            out.resize(start);
            AppendField(out, text);
        }
        out += ',';
        if (line.partner >= 0)
            out += realm(line.partner);
        char numbers[2 * kMostDecimalChars + 3];  // ",ID,CAUSE,"
        char* end = numbers;
        *end++ = ',';
        end = WriteDecimal(end, line.id);
        *end++ = ',';
        if (line.cause > 0)
            end = WriteDecimal(end, line.cause);
        *end++ = ',';
        out.append(numbers, end);
        if (!line.ruler.isEmpty())
            out += ruler(line.realm, line.ruler);
        out += lineEnd_;
    }

    void end() override {}

private:
    const std::string& realm(int index)
    {
        while (realms_.size() <= static_cast<std::size_t>(index))
            realms_.push_back(Field(context_.realmName(static_cast<int>(realms_.size()))));
        return realms_[static_cast<std::size_t>(index)];
    }

    // A ruler's field, made once per reign of each realm.
    const std::string& ruler(int realm, QStringView name)
    {
        if (rulers_.size() <= static_cast<std::size_t>(realm))
            rulers_.resize(static_cast<std::size_t>(realm) + 1);
        RulerField& field = rulers_[static_cast<std::size_t>(realm)];
        if (!Same(field.name, name)) {
            field.name = name.toString();
            std::string text;
            AppendUtf8(text, name);
            field.field = Field(text);
        }
        return field.field;
    }

    struct RulerField {
        QString name;
        std::string field;
    };

    const FormatContext& context_;
    std::string_view lineEnd_;
    std::vector<std::string> realms_;
    std::vector<std::string> eras_;  // ",ABBREVIATION," by age
    std::vector<std::string> categories_;
    std::vector<RulerField> rulers_;  // per realm: the last ruler written
    std::string yearFields_;          // ",YEAR,LABEL,ERA," of the year written last
    int year_ = 0;
};

} // namespace

std::unique_ptr<FormatWriter> MakeCsvWriter(const FormatContext& context)
{
    return std::make_unique<CsvWriter>(context);
}

} // namespace chronicle

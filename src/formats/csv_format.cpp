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
#include "formats/format_writer.h"
#include "engine/decimal_text.h"

#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace chronicle {

namespace {

// Whether two texts are the same, compared as bytes (a ruler's name is
// compared on every line).
bool Same(QStringView a, QStringView b)
{
    return a.size() == b.size()
           && std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size()) * sizeof(QChar)) == 0;
}

bool NeedsQuotesScalar(std::string_view field)
{
    for (const char c : field) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

bool NeedsQuotes(std::string_view field)
{
#ifdef __SSE2__
    // Sixteen bytes at a time (every line's text is looked at); the last
    // sixteen overlap the ones before.
    const std::size_t size = field.size();
    if (size < 16)
        return NeedsQuotesScalar(field);
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const auto found = [&](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field.data() + at));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, quote)),
                                          _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        return _mm_movemask_epi8(hits) != 0;
    };
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
        if (found(at))
            return true;
    }
    return at < size && found(size - 16);
#else
    return NeedsQuotesScalar(field);
#endif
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
        : context_(context), lineEnd_(context.request.lineEnd == LineEnd::Lf ? "\n" : "\r\n"), block_(context.output)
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
        block_.put(std::string_view("realm,year,label,era,category,event,partner,id,cause,ruler"));
        block_.put(lineEnd_);
    }

    void line(const engine::ChronicleLine& line) override
    {
        // The year's fields are the same for every line of a year: made once.
        if (line.year != year_ || yearFields_.empty()) {
            year_ = line.year;
            yearFields_.assign(1, ',');
            engine::AppendDecimal(yearFields_, line.year);
            yearFields_ += ',';
            context_.labels.appendShortLabel(yearFields_, line.year);
            yearFields_ += eras_[context_.labels.ageOf(line.year)];
        }
        block_.put(realm(line.realm));
        block_.put(yearFields_);
        block_.put(categories_[FormatContext::CategorySlot(line)]);
        // The text comes in UTF-8 (WriteChronicle asks the timeline for it).
        if (NeedsQuotes(line.utf8))
            block_.put(Field(line.utf8));
        else
            block_.put(line.utf8);
        block_.put(',');
        if (line.partner >= 0)
            block_.put(realm(line.partner));
        char* const numbers = block_.room(2 * engine::kMostDecimalChars + 3);  // ",ID,CAUSE,"
        char* end = numbers;
        *end++ = ',';
        end = engine::WriteDecimal(end, line.id);
        *end++ = ',';
        if (line.cause > 0)
            end = engine::WriteDecimal(end, line.cause);
        *end++ = ',';
        block_.wrote(static_cast<std::size_t>(end - numbers));
        if (!line.ruler.isEmpty())
            block_.put(ruler(line.realm, line.ruler));
        block_.put(lineEnd_);
    }

    void end() override { block_.handOver(); }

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
    BlockWriter block_;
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

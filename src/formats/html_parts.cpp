#include "formats/html_parts.h"

#include "formats/format_writer.h"
#include "chronicle/text_escaping.h"
#include "looks/year_steps.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace chronicle {

namespace {

// First strong isolate and pop directional isolate (U+2068, U+2069).
constexpr std::string_view kIsolateStart = "\xE2\x81\xA8";
constexpr std::string_view kIsolateEnd = "\xE2\x81\xA9";

std::string Utf8(const QString& text)
{
    std::string utf8;
    AppendUtf8(utf8, text);
    return utf8;
}

void AppendUtf8Html(std::string& out, const QString& text)
{
    AppendHtml(out, Utf8(text));
}

} // namespace

// Escapes text for html, in elements and in quoted attributes alike.
void AppendHtml(std::string& out, std::string_view text)
{
    AppendEscaped(out, text, Escaping::Html);
}

std::string Html(std::string_view text)
{
    std::string out;
    AppendHtml(out, text);
    return out;
}

// The text, escaped for html, between U+2068 and U+2069.
void AppendIsolated(std::string& out, std::string_view text)
{
    out += kIsolateStart;
    AppendHtml(out, text);
    out += kIsolateEnd;
}

// The text, escaped for html, in a <bdi>.
void AppendBdi(std::string& out, std::string_view text)
{
    out += "<bdi>";
    AppendHtml(out, text);
    out += "</bdi>";
}

void AppendAxis(std::string& out, const engine::YearLabels& labels, std::int16_t from, std::int16_t to)
{
    const double span = to - from + 1;
    const auto at = [&](double year) {
        char position[32];
        std::snprintf(position, sizeof position, "%.4f%%", (year - from) / span * 100.0);
        return std::string(position);
    };
    // The first level has at most ten marks; each finer one divides the one
    // above it, down to a year or to enough marks.
    std::vector<int> levels = {looks::YearStepOfAtLeast(span / 10)};
    constexpr double kMostTicks = 1500;
    while (levels.back() > 1 && span / levels.back() < kMostTicks / 4)
        levels.push_back(looks::FinerYearStep(levels.back()));
    // The number of each year in its age, walking the ages along.
    const engine::Calendar& calendar = labels.calendar();
    const std::vector<engine::Age>& ages = calendar.ages();
    std::vector<long long> numbers(static_cast<std::size_t>(span));
    int age = calendar.ageOf(from);
    for (int year = from; year <= to; ++year) {
        while (static_cast<std::size_t>(age + 1) < ages.size() && *ages[static_cast<std::size_t>(age + 1)].start <= year)
            ++age;
        numbers[static_cast<std::size_t>(year - from)] = age >= 0 ? calendar.numberIn(age, year) : year;
    }
    // A year is marked at the coarsest level whose step divides its
    // number, unless a mark of that level or a coarser one stands within
    // half a step (where ages begin close together).
    std::set<int> marked;
    std::vector<std::pair<int, int>> ticks;  // year, step
    for (const int step : levels) {
        for (int year = from; year <= to; ++year) {
            if (numbers[static_cast<std::size_t>(year - from)] % step != 0)
                continue;
            const auto next = marked.lower_bound(year);
            if (next != marked.end() && *next - year < (step + 1) / 2)
                continue;
            if (next != marked.begin() && year - *std::prev(next) < (step + 1) / 2)
                continue;
            marked.insert(year);
            ticks.emplace_back(year, step);
        }
    }
    std::sort(ticks.begin(), ticks.end());
    out += "<div class=\"axis\">";
    for (const auto& [year, step] : ticks) {
        // Labels near the right end stand left of their mark.
        out += (year + 0.5 - from) / span > 0.9 ? "<span class=\"tick end\"" : "<span class=\"tick\"";
        out += " data-s=\"" + std::to_string(step) + "\" style=\"left:" + at(year + 0.5) + "\">";
        std::string label;
        labels.appendShortLabel(label, static_cast<std::int16_t>(year));
        AppendBdi(out, label);
        out += "</span>";
    }
    // The boundaries of the ages: a calendar of very many short ages
    // gets no boundary lines (they would cover the lanes); its year
    // labels name the ages.
    std::vector<std::size_t> within;
    for (std::size_t a = 1; a < ages.size(); ++a) {
        const long long start = *ages[a].start;
        if (start > from && start <= to)
            within.push_back(a);
    }
    constexpr std::size_t kMostBoundaries = 100;
    if (within.size() > kMostBoundaries)
        within.clear();
    for (const std::size_t a : within)
        out += "<div class=\"era\" style=\"left:" + at(static_cast<double>(*ages[a].start)) + "\"></div>";
    out += "</div>\n<div class=\"band\">";
    for (const std::size_t a : within) {
        const long long start = *ages[a].start;
        // The names stand on the side with more room.
        out += "<span class=\"age";
        out += start - from < to + 1 - start ? "" : " late";
        out += "\" style=\"left:" + at(static_cast<double>(start)) + "\" title=\"";
        AppendIsolated(out, Utf8(ages[a - 1].name));
        out += " | ";
        AppendIsolated(out, Utf8(ages[a].name));
        out += "\"><bdi>";
        AppendUtf8Html(out, ages[a - 1].name);
        out += "</bdi> | <bdi>";
        AppendUtf8Html(out, ages[a].name);
        out += "</bdi></span>";
    }
    out += "</div>\n";
}

void AppendYearKey(std::string& out, const engine::YearLabels& labels, std::int16_t from, std::int16_t to)
{
    const engine::Calendar& calendar = labels.calendar();
    const std::vector<engine::Age>& ages = calendar.ages();
    const std::size_t first = labels.ageOf(from);
    const std::size_t last = labels.ageOf(to);
    constexpr std::size_t kMostAges = 100;
    if (last - first + 1 > kMostAges)
        return;
    out += "<div class=\"years\" hidden>";
    for (std::size_t age = first; age <= last; ++age) {
        const int start = age == first ? from : static_cast<int>(*ages[age].start);
        const auto a = static_cast<int>(age);
        const long long number = calendar.numberIn(a, start);
        const long long step = start < to ? calendar.numberIn(a, start + 1) - number : 1;
        out += "<bdi data-y=\"" + std::to_string(start) + "\" data-n=\"" + std::to_string(number) + "\" data-s=\"" +
               std::to_string(step) + "\">";
        AppendUtf8Html(out, ages[age].abbreviation);
        out += "</bdi>";
    }
    out += "</div>\n";
}

void AppendAges(std::string& out, const engine::YearLabels& labels, std::int16_t from, std::int16_t to)
{
    const std::vector<engine::Age>& ages = labels.calendar().ages();
    if (std::all_of(ages.begin(), ages.end(), [](const engine::Age& age) { return age.name == age.abbreviation; }))
        return;
    const std::size_t first = labels.ageOf(from);
    const std::size_t last = labels.ageOf(to);
    constexpr std::size_t kListed = 8;
    const bool folded = last - first + 1 > kListed;
    if (folded)
        out += "<details class=\"ages\"><summary>Ages: " + std::to_string(last - first + 1) + "</summary><p>";
    else
        out += "<p class=\"ages\">Ages: ";
    for (std::size_t age = first; age <= last; ++age) {
        if (age > first)
            out += " &middot; ";
        out += "<bdi>";
        AppendUtf8Html(out, ages[age].name);
        out += "</bdi> (<bdi>";
        AppendUtf8Html(out, ages[age].abbreviation);
        out += "</bdi>)";
    }
    out += folded ? "</p></details>\n" : "</p>\n";
}

} // namespace chronicle

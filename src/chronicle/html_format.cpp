// The html format: one self-contained page (no network, no outside files).
// At the top the world's timeline: one lane per realm along the year axis,
// the boundaries of the calendar's ages, named, a legend of the categories; below it the whole chronicle
// as a table, one row per line of the chronicle (year, realm, category,
// event, and the partner of an event between realms), with the line's realm
// and signed year in data attributes and its category as the row's class.
//
// The page is written as the chronicle is made: the head and the empty lanes
// first, then a row per line, then a short script that reads the rows and
// draws the marks on the lanes. So the writer's memory does not grow with the
// chronicle; the browser holds the page. No text of the user's enters the
// script: it takes names and texts from the table through the page's DOM, so
// escaping for html is the only escaping there is.
//
// Large worlds: up to kMarkLimit lines the timeline has one mark per line,
// each a link to its row. Beyond that marks would overlap by the dozen on
// every pixel, and the lanes show density instead: the years cut into bins,
// each bin shaded by how many events it holds (pinned events are still marked
// one by one). The table stays complete either way.
#include "chronicle/format_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace chronicle {

namespace {

// Lines up to which every event gets its own mark (the script's LIMIT).
constexpr int kMarkLimit = 5000;

// The table comes in parts of this many rows, which the browser lays out
// only when they come into view: a table of 18,000 rows as one would take it
// seconds. The columns have fixed widths, so the parts line up.
constexpr int kRowsInPart = 250;

// The class of a row and its mark is "c" and the slot of its category
// (FormatContext::CategorySlot). The pinned lines' class, for the style and
// the script:
constexpr std::string_view kPinnedClass = "c3";
static_assert(static_cast<int>(LineKind::Pinned) == 3);

// Escapes text for html, in elements and in quoted attributes alike. C0
// controls (none of which can reach here from the options, but catalogue
// texts are files) are written as numbered references.
void AppendHtml(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                out += "&#x";
                out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
                out += kHex[c & 0xF];
                out += ';';
            } else {
                out += c;
            }
        }
    }
}

std::string Html(std::string_view text)
{
    std::string out;
    AppendHtml(out, text);
    return out;
}

bool NeedsEscape(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        return c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || static_cast<unsigned char>(c) < 0x20 ||
               c == 0x7F;
    });
}

// The colours of the first twelve event categories (the built-in ones),
// readable on white and on paper; further categories are spread around the
// colour wheel.
constexpr std::array<const char*, 12> kPalette = {
    "#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
    "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#393b79", "#ad494a",
};

std::string EventColour(int index)
{
    if (index < static_cast<int>(kPalette.size()))
        return kPalette[static_cast<std::size_t>(index)];
    char colour[32];
    std::snprintf(colour, sizeof colour, "hsl(%d 60%% 42%%)", (index * 137) % 360);
    return colour;
}

constexpr std::string_view kStyle = R"(
:root{color-scheme:light;font:15px/1.4 system-ui,sans-serif;color:#111;background:#fff}
body{margin:1rem 1.5rem}
h1{font-size:1.4rem;margin:.2rem 0}
.sub{margin:0 0 .8rem;color:#444}
.skip{position:absolute;left:-9999px}
.skip:focus{left:1rem;top:.5rem;background:#fff;padding:.2rem .5rem;border:2px solid #111}
.legend{display:flex;flex-wrap:wrap;gap:.2rem 1rem;list-style:none;padding:0;margin:.4rem 0}
.legend li{display:flex;align-items:center;gap:.35rem}
.sw{display:inline-block;width:.8rem;height:.8rem;background:var(--c);border:1px solid #0003}
.sw.pin{width:.3rem;height:1rem}
.chart{position:relative;margin:.6rem 0 .2rem;border-top:1px solid #999;padding-top:1.4rem}
.tick{position:absolute;top:0;height:100%;border-left:1px solid #ddd;font-size:.7rem;color:#555;padding-left:2px;white-space:nowrap}
.era{position:absolute;top:0;height:100%;border-left:2px dashed #000;z-index:3;pointer-events:none}
.era span{position:absolute;top:-.1rem;left:4px;font-size:.75rem;font-weight:600;background:#fff;white-space:nowrap}
.era.late span{left:auto;right:4px}
.ages{margin:-.6rem 0 .8rem;color:#444}
.lane{display:flex;align-items:center;height:1.6rem;border-bottom:1px solid #eee}
.name{flex:0 0 9rem;overflow:hidden;text-overflow:ellipsis;white-space:nowrap;font-weight:600;font-size:.85rem}
.track{position:relative;flex:1;height:100%;margin-left:.5rem}
.axis{position:absolute;top:0;bottom:0;left:9.5rem;right:0;overflow:hidden}
.m{position:absolute;top:.3rem;width:3px;height:1rem;margin-left:-1px;background:var(--c)}
.m:hover,.m:focus{outline:2px solid #000;outline-offset:1px;z-index:4}
.d{position:absolute;top:.3rem;height:1rem;background:#1f4e79}
.d:focus,.d:hover{outline:2px solid #000;z-index:4}
#details{min-height:2.6rem;margin:.4rem 0 1rem;padding:.4rem .6rem;background:#f3f3f3;border-left:4px solid #888}
#details b{margin-right:.5rem}
table{border-collapse:collapse;width:100%;table-layout:fixed;font-size:.9rem}
.head{position:sticky;top:0;z-index:5;background:#fff}
.part{content-visibility:auto;contain-intrinsic-size:auto 6000px}
th,td{text-align:left;vertical-align:top;padding:.15rem .5rem;border-bottom:1px solid #e4e4e4;overflow-wrap:anywhere}
th{border-bottom:2px solid #999}
th:nth-child(1),td:nth-child(1){width:6.5rem;white-space:nowrap;font-variant-numeric:tabular-nums}
th:nth-child(2),td:nth-child(2){width:20%}
th:nth-child(3),td:nth-child(3){width:11rem}
th:nth-child(5),td:nth-child(5){width:14%}
td:nth-child(3){border-left:4px solid var(--c)}
tr:target{background:#ffe9a8}
@media print{
:root{font-size:10pt}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{margin:0}
.skip,#details{display:none}
.m:focus,.m:hover{outline:none}
.head{position:static}
.part{content-visibility:visible}
tr{break-inside:avoid}
tr:target{background:none}
.chart{break-inside:avoid}
}
)";

// Draws the marks from the rows. It reads the page only; no text of the
// user's is part of it.
constexpr std::string_view kScript = R"(
(function () {
  "use strict";
  var BINS = 200;
  var chart = document.getElementById("chart");
  var from = Number(chart.getAttribute("data-from")), span = Number(chart.getAttribute("data-to")) - from + 1;
  var tracks = chart.querySelectorAll(".track");
  var rows = document.querySelectorAll("#chronicle tbody tr");
  var details = document.getElementById("details");
  function place(year) { return ((year - from + 0.5) / span * 100) + "%"; }
  function describe(row) {
    var c = row.cells;
    return c[0].textContent + " \u00b7 " + c[1].textContent + " \u00b7 " + c[2].textContent + ": " + c[3].textContent;
  }
  // The marks of each lane as one piece of html, each a link to its row and
  // named by it.
  var parts = [];
  for (var t = 0; t < tracks.length; ++t) parts.push([]);
  var dense = rows.length > LIMIT, bins = [];
  for (var i = 0; i < rows.length; ++i) {
    var row = rows[i], realm = Number(row.getAttribute("data-r")), year = Number(row.getAttribute("data-y"));
    if (dense && row.className !== PINNED) {
      var b = Math.min(BINS - 1, Math.floor((year - from) * BINS / span)), key = realm * BINS + b;
      var bin = bins[key] || (bins[key] = {n: 0, first: i, last: i});
      bin.n++; bin.last = i;
      continue;
    }
    parts[realm].push('<a class="m ' + row.className + '" href="#' + row.id + '" aria-labelledby="' + row.id +
                      '" style="left:' + place(year) + '"></a>');
  }
  for (var k = 0; k < tracks.length; ++k) tracks[k].innerHTML = parts[k].join("");
  if (dense) {
    var most = 1;
    bins.forEach(function (bin) { most = Math.max(most, bin.n); });
    bins.forEach(function (bin, key) {
      var realm = Math.floor(key / BINS), b = key % BINS, cell = document.createElement("span");
      cell.className = "d";
      cell.tabIndex = 0;
      cell.style.left = (b * 100 / BINS) + "%";
      cell.style.width = (100 / BINS) + "%";
      cell.style.opacity = String(0.15 + 0.85 * bin.n / most);
      cell.setAttribute("data-first", String(bin.first));
      cell.setAttribute("aria-label", bin.n + " lines, " + rows[bin.first].cells[0].textContent + " to " +
                        rows[bin.last].cells[0].textContent);
      tracks[realm].appendChild(cell);
    });
    chart.classList.add("dense");
    details.textContent = "The chronicle has " + rows.length + " lines, too many to mark one by one: each lane " +
        "shows how many fall in each stretch of years (darker: more), pinned events still marked. Point at a " +
        "stretch, or move to one with Tab, to read its count; Enter goes to its first row in the table.";
  }
  function show(event) {
    var target = event.target;
    if (target.classList.contains("m")) {
      details.textContent = describe(document.getElementById(target.getAttribute("href").slice(1)));
    } else if (target.classList.contains("d")) {
      details.textContent = target.getAttribute("aria-label");
    }
  }
  chart.addEventListener("mouseover", show);
  chart.addEventListener("focusin", show);
  chart.addEventListener("keydown", function (event) {
    if (event.key === "Enter" && event.target.classList.contains("d"))
      location.hash = rows[Number(event.target.getAttribute("data-first"))].id;
  });
})();
)";

class HtmlWriter final : public FormatWriter {
public:
    explicit HtmlWriter(const FormatContext& context) : context_(context)
    {
        for (const std::string& name : context.realmNames)
            realmCells_.push_back("<td>" + Html(name) + "</td>");
        // The categories, by their slot.
        for (std::size_t slot = 0; slot < context.categoryNames.size(); ++slot) {
            categoryRows_.push_back("<tr class=\"c" + std::to_string(slot) + "\" id=\"e");
            categoryCells_.push_back("<td>" + Html(context.categoryNames[slot]) + "</td><td>");
        }
    }

    void begin() override
    {
        std::string& out = context_.output.bytes();
        const ChronicleRequest& request = context_.request;
        std::string first;
        std::string last;
        context_.labels.appendShortLabel(first, request.from);
        context_.labels.appendShortLabel(last, request.to);
        // The title names a few realms; the lanes name them all.
        constexpr std::size_t kNamed = 4;
        const std::size_t count = context_.realmNames.size();
        std::string realms;
        for (std::size_t i = 0; i < std::min(count, kNamed); ++i) {
            if (i > 0)
                realms += ", ";
            realms += context_.realmNames[i];
        }
        if (count > kNamed)
            realms += " and " + std::to_string(count - kNamed) + " more realms";

        out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
               "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<meta name=\"generator\" content=\"yearsmith-chronicle\">\n<title>Chronicle: ";
        AppendHtml(out, realms);
        out += ", ";
        AppendHtml(out, first);
        out += " to ";
        AppendHtml(out, last);
        out += "</title>\n<style>";
        out += kStyle;
        appendCategoryColours(out);
        out += "</style>\n</head>\n<body>\n<a class=\"skip\" href=\"#chronicle\">Skip to the table</a>\n"
               "<h1>Chronicle of ";
        AppendHtml(out, realms);
        out += "</h1>\n<p class=\"sub\">";
        AppendHtml(out, first);
        out += " to ";
        AppendHtml(out, last);
        out += " &middot; seed " + std::to_string(request.seed) + "</p>\n";
        appendAges(out);

        appendLegend(out);
        out += "<div class=\"chart\" id=\"chart\" data-from=\"" + std::to_string(request.from) + "\" data-to=\"" +
               std::to_string(request.to) + "\">\n<div class=\"axis\">";
        appendTicks(out);
        out += "</div>\n";
        for (std::size_t realm = 0; realm < context_.realmNames.size(); ++realm) {
            out += "<div class=\"lane\"><span class=\"name\">";
            AppendHtml(out, context_.realmNames[realm]);
            out += "</span><div class=\"track\"></div></div>\n";
        }
        out += "</div>\n<div id=\"details\" role=\"status\" aria-live=\"polite\">Point at a mark, or move to one "
               "with Tab, to read its event; Enter goes to its row in the table.</div>\n"
               "<div id=\"chronicle\">\n<table class=\"head\"><thead><tr><th>Year</th><th>Realm</th><th>Category</th>"
               "<th>Event</th><th>Partner</th></tr></thead></table>\n";
    }

    void line(const ChronicleLine& line) override
    {
        std::string& out = context_.output.bytes();
        if (rowsInPart_ == 0)
            out += "<div class=\"part\"><table><tbody>\n";
        const std::size_t slot = FormatContext::CategorySlot(line);
        out += categoryRows_[slot];
        appendNumber(out, row_++);
        out += "\" data-r=\"";
        appendNumber(out, line.realm);
        out += "\" data-y=\"";
        if (line.year != year_) {
            year_ = line.year;
            yearCell_ = std::to_string(line.year) + "\"><td>";
            std::string label;
            context_.labels.appendShortLabel(label, line.year);
            AppendHtml(yearCell_, label);
            yearCell_ += "</td>";
        }
        out += yearCell_;
        out += realmCell(line.realm);
        out += categoryCells_[slot];
        const std::size_t start = out.size();
        AppendUtf8(out, line.text);
        if (NeedsEscape(std::string_view(out).substr(start))) {
            text_.assign(out, start);
            out.resize(start);
            AppendHtml(out, text_);
        }
        out += "</td>";
        if (line.partner >= 0)
            out += realmCell(line.partner);
        else
            out += "<td></td>";
        out += "</tr>\n";
        if (++rowsInPart_ == kRowsInPart) {
            out += "</tbody></table></div>\n";
            rowsInPart_ = 0;
        }
    }

    const std::string& realmCell(int realm)
    {
        while (realmCells_.size() <= static_cast<std::size_t>(realm))
            realmCells_.push_back("<td>" + Html(context_.realmName(static_cast<int>(realmCells_.size()))) + "</td>");
        return realmCells_[static_cast<std::size_t>(realm)];
    }

    void end() override
    {
        std::string& out = context_.output.bytes();
        if (rowsInPart_ > 0)
            out += "</tbody></table></div>\n";
        out += "</div>\n<script>\nvar LIMIT = " + std::to_string(kMarkLimit) + ", PINNED = \"";
        out += kPinnedClass;
        out += "\";";
        out += kScript;
        out += "</script>\n</body>\n</html>\n";
    }

private:
    static void appendNumber(std::string& out, long long value)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (count > 0)
            out += digits[--count];
    }

    void appendCategoryColours(std::string& out) const
    {
        // Event categories in the palette; the opening and closing lines in
        // greys; pinned events black with a yellow edge (in the style).
        const std::size_t slotCount = context_.categoryNames.size();
        for (std::size_t slot = 1; slot < slotCount; ++slot) {
            std::string colour;
            if (slot >= FormatContext::kFirstEventSlot)
                colour = EventColour(static_cast<int>(slot) - FormatContext::kFirstEventSlot);
            else if (slot == static_cast<std::size_t>(LineKind::Beginning))
                colour = "#444";
            else if (slot == static_cast<std::size_t>(LineKind::Current))
                colour = "#999";
            else
                colour = "#000";  // pinned
            out += ".c" + std::to_string(slot) + "{--c:" + colour + "}\n";
        }
        out += ".m.";
        out += kPinnedClass;
        out += "{top:0;width:5px;height:100%;margin-left:-2px;z-index:2;border:1px solid #fc0}\n";
    }

    void appendLegend(std::string& out) const
    {
        out += "<ul class=\"legend\" aria-label=\"Categories\">";
        // The event categories first, then the opening, closing and pinned
        // lines.
        const std::size_t slotCount = context_.categoryNames.size();
        const auto item = [&](std::size_t slot) {
            const bool pinned = slot == static_cast<std::size_t>(LineKind::Pinned);
            out += "<li><span class=\"sw c" + std::to_string(slot) + (pinned ? " pin" : "") + "\"></span>";
            AppendHtml(out, context_.categoryNames[slot]);
            out += "</li>";
        };
        for (std::size_t slot = FormatContext::kFirstEventSlot; slot < slotCount; ++slot)
            item(slot);
        for (std::size_t slot = 1; slot < FormatContext::kFirstEventSlot; ++slot)
            item(slot);
        out += "</ul>\n";
    }

    // Year marks at a round step, about ten across, and the boundaries of
    // the ages that begin within the chronicle, each named.
    void appendTicks(std::string& out) const
    {
        const int from = context_.request.from;
        const int to = context_.request.to;
        const double span = to - from + 1;
        const auto at = [&](double year) {
            char position[32];
            std::snprintf(position, sizeof position, "%.4f%%", (year - from) / span * 100.0);
            return std::string(position);
        };
        // 1, 2, 5, 10, 20, 50, ...: the first with at most ten marks.
        int step = 1;
        for (int i = 0; span / step > 10; ++i)
            step = (i % 3 == 1 ? 5 : 2) * step / (i % 3 == 1 ? 2 : 1);
        const int firstTick = static_cast<int>(std::ceil(static_cast<double>(from) / step)) * step;
        for (int year = firstTick; year <= to; year += step) {
            out += "<span class=\"tick\" style=\"left:" + at(year + 0.5) + "\">";
            std::string label;
            context_.labels.appendShortLabel(label, static_cast<std::int16_t>(year));
            AppendHtml(out, label);
            out += "</span>";
        }
        const std::vector<Age>& ages = context_.labels.calendar().ages();
        for (std::size_t age = 1; age < ages.size(); ++age) {
            const long long start = *ages[age].start;
            if (start <= from || start > to)
                continue;
            // The names stand on the side with more room.
            out += "<div class=\"era";
            out += start - from < to + 1 - start ? "" : " late";
            out += "\" style=\"left:" + at(static_cast<double>(start)) + "\"><span>";
            AppendUtf8Html(out, ages[age - 1].name);
            out += " | ";
            AppendUtf8Html(out, ages[age].name);
            out += "</span></div>";
        }
    }

    // The ages the chronicle spans, by name, when the calendar names them
    // otherwise than by their abbreviations.
    void appendAges(std::string& out) const
    {
        const std::vector<Age>& ages = context_.labels.calendar().ages();
        if (std::all_of(ages.begin(), ages.end(), [](const Age& age) { return age.name == age.abbreviation; }))
            return;
        out += "<p class=\"ages\">Ages: ";
        const std::size_t first = context_.labels.ageOf(context_.request.from);
        const std::size_t last = context_.labels.ageOf(context_.request.to);
        for (std::size_t age = first; age <= last; ++age) {
            if (age > first)
                out += " &middot; ";
            AppendUtf8Html(out, ages[age].name);
            out += " (";
            AppendUtf8Html(out, ages[age].abbreviation);
            out += ')';
        }
        out += "</p>\n";
    }

    static void AppendUtf8Html(std::string& out, const QString& text)
    {
        std::string utf8;
        AppendUtf8(utf8, text);
        AppendHtml(out, utf8);
    }

    const FormatContext& context_;
    std::vector<std::string> realmCells_;
    std::vector<std::string> categoryRows_;   // the row's opening, by slot
    std::vector<std::string> categoryCells_;  // the category cell and the event cell's opening
    std::string yearCell_;                    // the signed year and the label cell of year_
    int year_ = 1 << 20;                      // no year yet
    int rowsInPart_ = 0;
    long long row_ = 0;  // the rows so far
    std::string text_;
};

} // namespace

std::unique_ptr<FormatWriter> MakeHtmlWriter(const FormatContext& context)
{
    return std::make_unique<HtmlWriter>(context);
}

} // namespace chronicle

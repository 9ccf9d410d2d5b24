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
// The style (page.css; page-dark.css, the same page in the dark: the
// colours only, custom properties of page.css) and the script (page.js, which
// reads the page only and lets the reader filter and zoom) are files of their
// own beside this one, built into the program (see CMakeLists.txt).
//
// Every text of the user's stands in an element of its own that isolates it
// (a <bdi>, or dir="auto" on a cell or a lane's name): a name in a language
// written from right to left keeps to its place and leaves the order of what
// follows it alone. The title and the tooltip of an age's boundary, which
// hold no elements, isolate each of their texts between U+2068 and U+2069.
//
// A history: a row also says which row caused it and whether its realm
// falls there, and the ends of the lasting events told since the row before
// (the start row of each, and its end year); the script draws from that the
// lasting events as spans, in a lane or between two, each lane's years from
// its first line to its last (the lanes of realms that rise are made by the
// script, named from their first row) with a mark where a realm falls, and
// the line that caused one in its details.
//
// Rulers: a reign is told when it is over, so the page cannot name it at its
// crowning row. The writer holds each reign it is told until the next row
// (a few at most: the reigns that end in one stop of a realm) and writes it
// there as attributes: the crowning's row, the reign's last year, the
// ruler's full name and the house. The script draws from them each realm's
// reigns as bands under its marks, and names a line's ruler in its details:
// the reign of its realm crowned last at or before its row. The shade of
// each house (looks::HouseShades) is chosen against the houses before and
// after it, so the writer keeps the house of each reign and writes the
// shades after the table.
//
// Large worlds: up to kMarkLimit lines the timeline has one mark per line:
// links to their rows while a few thousand are in view, painted on a canvas
// per lane beyond that (the script's drawMarks). Beyond kMarkLimit marks would
// overlap by the dozen on every pixel, and the lanes show density instead:
// the years cut into bins, each bin shaded by how many events it holds
// (pinned events are still marked one by one), until zoomed in to fewer
// lines. The table stays complete either way.
//
// A world with rulers has a Ruler column: the ruler reigning in the line's
// realm, as the csv names them.
#include "formats/format_writer.h"

#include "formats/html_parts.h"
#include "chronicle/map_facts.h"
#include "chronicle/text_escaping.h"
#include "engine/builtin_catalogue.h"
#include "engine/catalogue_model.h"
#include "engine/decimal_text.h"
#include "looks/category_palette.h"
#include "looks/house_shades.h"
#include "page_files.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace chronicle {

namespace {

// Lines up to which every event gets its own mark (the script's LIMIT):
// the script draws the marks of many lines on a canvas, and a world of more
// lines shows density, and marks again when zoomed in to fewer.
constexpr int kMarkLimit = 100000;

// The table comes in parts of this many rows, which the browser lays out
// only when they come into view: a table of 18,000 rows as one would take it
// seconds. The columns have fixed widths, so the parts line up.
constexpr int kRowsInPart = 250;

// The class of a row and its mark is "c" and the slot of its category
// (FormatContext::CategorySlot). The pinned lines' class, for the style and
// the script:
constexpr std::string_view kPinnedClass = "c3";
static_assert(static_cast<int>(engine::LineKind::Pinned) == 3);

class HtmlWriter final : public FormatWriter {
public:
    explicit HtmlWriter(const FormatContext& context) : context_(context)
    {
        for (const std::string& name : context.realmNames)
            realmCells_.push_back("<td dir=\"auto\">" + Html(name) + "</td>");
        // The categories, by their slot.
        for (std::size_t slot = 0; slot < context.categoryNames.size(); ++slot) {
            categoryRows_.push_back("<tr class=\"c" + std::to_string(slot) + "\" id=\"e");
            categoryCells_.push_back((hollow(slot) ? "<td class=\"hollow\" dir=\"auto\">" : "<td dir=\"auto\">") +
                                     Html(context.categoryNames[slot]) + "</td><td dir=\"auto\">");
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
        std::vector<std::string> named;
        for (std::size_t i = 0; i < std::min(count, kNamed); ++i)
            AppendShortened(named.emplace_back(), context_.realmNames[i]);
        std::string more;
        if (count > kNamed) {
            more = " and ";
            engine::AppendDecimal(more, static_cast<long long>(count - kNamed));
            more += " more realms";
        }
        std::string title;
        if (request.title)
            AppendUtf8(title, *request.title);
        // The realms named, each written by `append`, and how many more.
        const auto appendNamed = [&](void (*append)(std::string&, std::string_view)) {
            for (std::size_t i = 0; i < named.size(); ++i) {
                if (i > 0)
                    out += ", ";
                append(out, named[i]);
            }
            out += more;
        };

        out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
               "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<meta name=\"color-scheme\" content=\"light dark\">\n"
               "<meta name=\"generator\" content=\"yearsmith-chronicle\">\n<title>";
        if (request.title) {
            AppendHtml(out, title);  // the title's only text
        } else {
            // Plain text: the title bar and the tab show the isolates as
            // marks of their own, and the tab's text is laid out as a whole.
            out += "Chronicle: ";
            appendNamed(AppendHtml);
            out += ", ";
            AppendHtml(out, first);
            out += " to ";
            AppendHtml(out, last);
        }
        out += "</title>\n<style>\n";
        out += kPageStyle;
        appendCategoryColours(out, looks::ColourScheme::Light);
        out += "@media (prefers-color-scheme:dark){\n";
        out += kPageDarkStyle;
        appendCategoryColours(out, looks::ColourScheme::Dark);
        out += "}\n</style>\n</head>\n<body>\n<a class=\"skip\" href=\"#chronicle\">Skip to the table</a>\n<h1>";
        if (request.title) {
            AppendBdi(out, title);
        } else {
            out += "Chronicle of ";
            appendNamed(AppendBdi);
        }
        out += "</h1>\n<p class=\"sub\">";
        AppendBdi(out, first);
        out += " to ";
        AppendBdi(out, last);
        if (request.showSeed) {
            out += " &middot; seed ";
            engine::AppendDecimal(out, static_cast<long long>(request.seed));
        }
        out += "</p>\n";
        AppendAges(out, context_.labels, request.from, request.to);

        appendLegend(out);
        out += "<p class=\"scale\" id=\"scale\" hidden>Shading: how many events fall in each stretch of "
               "<span id=\"stretch\"></span> years of a lane, from 1 <span class=\"ramp\"></span> "
               "<span id=\"most\"></span> (pinned events marked one by one)</p>\n"
               "<div class=\"tools\" role=\"group\" aria-label=\"Zoom\"><button type=\"button\" id=\"zin\">Zoom "
               "in</button><button type=\"button\" id=\"zout\">Zoom out</button><button type=\"button\" "
               "id=\"zall\">Whole chronicle</button><span>or drag across the lanes</span>"
               "<span id=\"span\" aria-live=\"polite\"></span></div>\n";
        // The key to the marks of a history, which the script shows when
        // the chronicle has any.
        out += "<p class=\"key\" id=\"key\" hidden><span><i><span class=\"sp\"></span></i> an event that lasts, "
               "in a realm's lane or between two</span><span><i><span class=\"life rises\"></span></i> a realm "
               "rises</span><span><i><span class=\"life\"></span><span class=\"fall\"></span></i> a realm "
               "falls</span><span id=\"reigns\" hidden><i><span class=\"rb h0\" style=\"left:0;width:50%\"></span>"
               "<span class=\"rb h1\" style=\"left:50%;width:50%\"></span></i> reigns, a shade for each "
               "house</span></p>\n";
        AppendYearKey(out, context_.labels, request.from, request.to);
        out += "<div class=\"chart\" id=\"chart\" data-from=\"" + std::to_string(request.from) + "\" data-to=\"" +
               std::to_string(request.to) + "\">\n<div class=\"inner\">\n<div class=\"corner\"></div>\n";
        AppendAxis(out, context_.labels, request.from, request.to);
        for (std::size_t realm = 0; realm < context_.realmNames.size(); ++realm) {
            // A map's realm is drawn in its colour, and its full name is
            // its name's tooltip.
            const std::string colour = MapRealmColour(request.map.get(), static_cast<int>(realm));
            out += "<div class=\"lane\"";
            if (!colour.empty())
                out += " style=\"--rc:" + colour + "\"";
            out += "><label class=\"who\"><input type=\"checkbox\" checked>"
                   "<span class=\"name\" dir=\"auto\" title=\"";
            AppendHtml(out, context_.realmNames[realm]);
            if (request.map && realm < request.map->realms.size() && !request.map->realms[realm].fullName.isEmpty()) {
                std::string fullName;
                AppendUtf8(fullName, request.map->realms[realm].fullName);
                out += " \xC2\xB7 ";
                AppendHtml(out, fullName);
            }
            out += "\">";
            AppendHtml(out, context_.realmNames[realm]);
            out += "</span></label><div class=\"track\"></div></div>\n";
        }
        out += "<div class=\"links\"></div>\n</div>\n</div>\n<div id=\"details\" role=\"status\" "
               "aria-live=\"polite\">Point at a mark, or move to one with Tab and the arrow keys, to read its "
               "event; Enter goes to its row in the table.</div>\n";
        if (request.map)
            AppendMapRealms(out, *request.map, context_.realmNames);
        out += 
               "<div id=\"chronicle\">\n<table class=\"head\"><thead><tr><th>Year</th><th>Realm</th>"
               "<th>Category</th><th>Event</th><th>Partner</th>";
        if (rulers())
            out += "<th>Ruler</th>";
        out += "</tr></thead></table>\n";
    }

    void line(const engine::ChronicleLine& line) override
    {
        std::string& out = context_.output.bytes();
        if (rowsInPart_ == 0)
            out += "<div class=\"part\"><table><tbody>\n";
        const std::size_t slot = FormatContext::CategorySlot(line);
        out += categoryRows_[slot];
        engine::AppendDecimal(out, row_++);
        out += "\" data-r=\"";
        engine::AppendDecimal(out, line.realm);
        if (line.partner >= 0) {
            out += "\" data-p=\"";
            engine::AppendDecimal(out, line.partner);
            anyPartner_ = true;
        }
        // What the script needs for the history: the year a lasting event
        // ends ("o": still going on at the current year), the row of the
        // line that caused this one, and whether the realm falls here.
        if (line.lasts()) {
            out += "\" data-u=\"";
            if (line.lastsUntil == engine::ChronicleLine::kOpenEnded)
                out += 'o';
            else
                engine::AppendDecimal(out, line.lastsUntil);
        }
        if (line.cause > 0) {
            out += "\" data-k=\"";
            engine::AppendDecimal(out, line.cause - 1);  // ids count from 1, rows from 0
        }
        if (line.falls())
            out += "\" data-f=\"1";
        out += '"';
        // The ends of lasting events told since the last row.
        if (!ended_.empty()) {
            out += ended_;
            out += '"';
            ended_.clear();
        }
        if (!won_.empty()) {
            out += won_;
            out += '"';
            won_.clear();
        }
        // A reign told since the last row.
        if (toldHead_ < told_.size()) {
            out += told_[toldHead_++];
            if (toldHead_ == told_.size()) {
                told_.clear();
                toldHead_ = 0;
            }
        }
        out += " data-y=\"";
        if (line.year != year_) {
            year_ = line.year;
            yearCell_.clear();
            engine::AppendDecimal(yearCell_, line.year);
            yearCell_ += "\"><td dir=\"auto\">";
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
        if (NeedsEscaping(std::string_view(out).substr(start), Escaping::Html)) {
            text_.assign(out, start);
            out.resize(start);
            AppendHtml(out, text_);
        }
        out += "</td>";
        if (line.partner >= 0)
            out += realmCell(line.partner);
        else
            out += "<td></td>";
        if (rulers())
            appendRulerCell(out, line);
        out += "</tr>\n";
        if (++rowsInPart_ == kRowsInPart) {
            out += "</tbody></table></div>\n";
            rowsInPart_ = 0;
        }
    }

    // A lasting event that is over (or goes on): its start row and its end
    // year ("o": it goes on) wait for the next row, with the others told
    // before it.
    void lastingEnded(const engine::LastingEnd& ended) override
    {
        ended_ += ended_.empty() ? " data-e=\"" : " ";
        engine::AppendDecimal(ended_, ended.lasting - 1);  // ids count from 1, rows from 0
        ended_ += ':';
        if (ended.ending == engine::LastingEnding::Ongoing)
            ended_ += 'o';
        else
            engine::AppendDecimal(ended_, ended.to);
        // Who won a war whose end line says so: its start row and the
        // winning realm, "=" when neither won.
        if (ended.outcome != engine::EventOutcome::None && ended.partner >= 0) {
            won_ += won_.empty() ? " data-w=\"" : " ";
            engine::AppendDecimal(won_, ended.lasting - 1);
            won_ += ':';
            if (ended.outcome == engine::EventOutcome::Even)
                won_ += '=';
            else
                engine::AppendDecimal(won_, ended.outcome == engine::EventOutcome::Won ? ended.realm : ended.partner);
        }
    }

    // A reign that is over: its attributes wait for the next row.
    void reignEnded(const engine::Reign& reign) override
    {
        std::string& attributes = told_.emplace_back(" data-g=\"");
        engine::AppendDecimal(attributes, reign.crowning - 1);  // ids count from 1, rows from 0
        attributes += "\" data-t=\"";
        engine::AppendDecimal(attributes, reign.to);
        attributes += "\" data-n=\"";
        text_.clear();
        AppendUtf8(text_, reign.name);
        AppendHtml(attributes, text_);
        int house = -1;
        if (!reign.house.isEmpty()) {
            attributes += "\" data-h=\"";
            text_.clear();
            AppendUtf8(text_, reign.house);
            AppendHtml(attributes, text_);
            house = houseIndex_.try_emplace(text_, static_cast<int>(houseIndex_.size())).first->second;
        }
        attributes += '"';
        if (houses_.size() <= static_cast<std::size_t>(reign.realm))
            houses_.resize(static_cast<std::size_t>(reign.realm) + 1);
        houses_[static_cast<std::size_t>(reign.realm)].push_back(house);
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
        // Reigns told after the last row.
        for (; toldHead_ < told_.size(); ++toldHead_)
            out += "<p hidden" + told_[toldHead_] + "></p>\n";
        if (!ended_.empty() || !won_.empty())
            out += "<p hidden" + (ended_.empty() ? std::string() : ended_ + '"') + (won_.empty() ? std::string() : won_ + '"')
                   + "></p>\n";
        // The shade of each realm's reigns, a digit for each in order: known
        // only now, since a house's shade is chosen against every house that
        // comes before or after it.
        for (std::size_t realm = 0; realm < houses_.size(); ++realm) {
            if (houses_[realm].empty())
                continue;
            out += "<p hidden data-r=\"" + std::to_string(realm) + "\" data-shades=\"";
            for (const std::uint8_t shade : looks::HouseShades(houses_[realm]))
                out += static_cast<char>('0' + shade);
            out += "\"></p>\n";
        }
        out += "</div>\n";
        // Known only now: whether the Partner column has anything to show.
        if (!anyPartner_)
            out += "<style>#chronicle th:nth-child(5),#chronicle td:nth-child(5){display:none}</style>\n";
        out += "<script>\nvar LIMIT = " + std::to_string(kMarkLimit) + ", PINNED = \"";
        out += kPinnedClass;
        out += "\";\n";
        out += kPageScript;
        out += "</script>\n</body>\n</html>\n";
    }

private:
    // A realm's name in the heading: a very long one is cut (at a
    // character's boundary) and ends in an ellipsis; the lanes and the
    // table show it whole.
    static void AppendShortened(std::string& out, const std::string& name)
    {
        constexpr std::size_t kLongest = 80;
        if (name.size() <= kLongest) {
            out += name;
            return;
        }
        std::size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(name, 0, cut);
        out += "\u2026";
    }

    bool rulers() const { return catalogue().rulers.has_value(); }

    // The ruler reigning in the line's realm, as the csv names them; the
    // cell is made once per reign of each realm.
    void appendRulerCell(std::string& out, const engine::ChronicleLine& line)
    {
        if (line.ruler.isEmpty()) {
            out += "<td></td>";
            return;
        }
        if (rulerCells_.size() <= static_cast<std::size_t>(line.realm))
            rulerCells_.resize(static_cast<std::size_t>(line.realm) + 1);
        auto& [name, cell] = rulerCells_[static_cast<std::size_t>(line.realm)];
        if (name != line.ruler) {
            name = line.ruler.toString();
            text_.clear();
            AppendUtf8(text_, name);
            cell = "<td dir=\"auto\">" + Html(text_) + "</td>";
        }
        out += cell;
    }

    const engine::Catalogue& catalogue() const
    {
        return context_.request.catalogue ? *context_.request.catalogue : engine::BuiltInCatalogue();
    }

    // How an event category's slot is drawn: in the catalogue's colour, or
    // the palette's colour and shape.
    looks::CategoryLook eventLook(std::size_t slot, looks::ColourScheme scheme) const
    {
        const std::size_t index = slot - FormatContext::kFirstEventSlot;
        const std::vector<engine::EntryTable>& categories = catalogue().categories;
        return looks::EventCategoryLook(static_cast<int>(index),
                                        index < categories.size() ? QStringView(categories[index].colour) : QStringView(),
                                        scheme);
    }

    // Whether a slot's marks are drawn hollow.
    bool hollow(std::size_t slot) const
    {
        return slot >= static_cast<std::size_t>(FormatContext::kFirstEventSlot) &&
               eventLook(slot, looks::ColourScheme::Light).shape == looks::CategoryShape::Hollow;
    }

    void appendCategoryColours(std::string& out, looks::ColourScheme scheme) const
    {
        // Event categories in the palette, or in the catalogue's colour; the
        // opening, closing and pinned lines in greys and black (white in the
        // dark), a risen realm's first line in a colour of its own.
        const std::size_t slotCount = context_.categoryNames.size();
        for (std::size_t slot = 1; slot < slotCount; ++slot) {
            const std::string colour = slot >= FormatContext::kFirstEventSlot
                                           ? eventLook(slot, scheme).colour
                                           : std::string(looks::LineKindColour(static_cast<engine::LineKind>(slot), scheme));
            out += ".c" + std::to_string(slot) + "{--c:" + colour + "}\n";
        }
        if (scheme == looks::ColourScheme::Light) {
            out += ".m.";
            out += kPinnedClass;
            out += "{top:0;width:5px;height:100%;margin-left:-2px;z-index:3;border:1px solid #fc0}\n";
            // The shades of the houses, of the text's colour in either scheme.
            for (std::size_t shade = 0; shade < looks::kHouseShadePercent.size(); ++shade)
                out += ".rb.h" + std::to_string(shade) + "{background:color-mix(in srgb,var(--fg) " +
                       std::to_string(looks::kHouseShadePercent[shade]) + "%,transparent)}\n";
        }
    }

    void appendLegend(std::string& out) const
    {
        out += "<fieldset class=\"cats\"><legend>Categories</legend><ul class=\"legend\">";
        // The event categories first, then the opening, closing and pinned
        // lines.
        const std::size_t slotCount = context_.categoryNames.size();
        const auto item = [&](std::size_t slot) {
            const bool pinned = slot == static_cast<std::size_t>(engine::LineKind::Pinned);
            const std::string cls = "c" + std::to_string(slot);
            out += "<li><label><input type=\"checkbox\" checked data-c=\"" + cls + "\"><span class=\"sw " + cls +
                   (pinned ? " pin" : hollow(slot) ? " hollow" : "") + "\"></span>";
            AppendBdi(out, context_.categoryNames[slot]);
            out += "</label></li>";
        };
        for (std::size_t slot = FormatContext::kFirstEventSlot; slot < slotCount; ++slot)
            item(slot);
        // The crowning and end-of-reign lines only in a world with rulers.
        const std::size_t ownLines = catalogue().rulers ? FormatContext::kFirstEventSlot
                                                        : static_cast<std::size_t>(engine::LineKind::Crowning);
        for (std::size_t slot = 1; slot < ownLines; ++slot)
            item(slot);
        out += "</ul></fieldset>\n";
    }

    const FormatContext& context_;
    std::vector<std::string> realmCells_;
    std::vector<std::string> categoryRows_;   // the row's opening, by slot
    std::vector<std::string> categoryCells_;  // the category cell and the event cell's opening
    std::string yearCell_;                    // the signed year and the label cell of year_
    std::vector<std::pair<QString, std::string>> rulerCells_;  // by realm: the last ruler and its cell
    int year_ = 1 << 20;                      // no year yet
    int rowsInPart_ = 0;
    long long row_ = 0;  // the rows so far
    bool anyPartner_ = false;
    std::string text_;
    // The reigns told and not yet written, from toldHead_ on.
    std::vector<std::string> told_;
    std::size_t toldHead_ = 0;
    std::string ended_;  // the ends of lasting events told and not yet written, as attributes
    std::string won_;    // who won them, the same way
    // The house of each realm's reigns so far, in order, by a number of the
    // house's own (-1: none): the shades are chosen from them at the end.
    std::vector<std::vector<int>> houses_;
    std::unordered_map<std::string, int> houseIndex_;
};

} // namespace

std::unique_ptr<FormatWriter> MakeHtmlWriter(const FormatContext& context)
{
    return std::make_unique<HtmlWriter>(context);
}

} // namespace chronicle

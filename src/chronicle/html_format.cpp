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
// Every text of the user's stands in an element of its own that isolates it
// (a <bdi>, or dir="auto" on a cell or a lane's name): a name in a language
// written from right to left keeps to its place and leaves the order of what
// follows it alone. The title and the tooltip of an age's boundary, which
// hold no elements, isolate each of their texts between U+2068 and U+2069.
//
// A history: a row also says when a lasting event ends, which row caused
// it and whether its realm falls there; the script draws from that the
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
// the reign of its realm crowned last at or before its row.
//
// Large worlds: up to kMarkLimit lines the timeline has one mark per line,
// each a link to its row. Beyond that marks would overlap by the dozen on
// every pixel, and the lanes show density instead: the years cut into bins,
// each bin shaded by how many events it holds (pinned events are still marked
// one by one). The table stays complete either way.
#include "chronicle/format_writer.h"

#include "chronicle/category_palette.h"
#include "chronicle/text_escaping.h"
#include "engine/builtin_catalogue.h"
#include "engine/catalogue_model.h"
#include "engine/decimal_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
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

// First strong isolate and pop directional isolate (U+2068, U+2069): the
// isolation of a text where no element can stand.
constexpr std::string_view kIsolateStart = "\xE2\x81\xA8";
constexpr std::string_view kIsolateEnd = "\xE2\x81\xA9";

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

// The page's style. Colours come from custom properties, so that the dark
// scheme (kDarkStyle) only changes their values.
constexpr std::string_view kStyle = R"css(
:root{color-scheme:light;--fg:#111;--bg:#fff;--mute:#555;--rule:#ddd;--faint:#eee;--panel:#f3f3f3;--hi:#ffe9a8;
--dens:#1f4e79;--life:#aaa;--name:9.5rem;--end:4px;font:15px/1.4 system-ui,sans-serif;color:var(--fg);background:var(--bg)}
body{margin:1rem 1.5rem}
[hidden]{display:none!important}
h1{font-size:1.4rem;margin:.2rem 0}
h1,.sub,#details,.legend label,.ages{overflow-wrap:anywhere}
.sub{margin:0 0 .8rem;color:var(--mute)}
.skip{position:absolute;left:-9999px}
.skip:focus{left:1rem;top:.5rem;background:var(--bg);padding:.2rem .5rem;border:2px solid var(--fg)}
.ages{margin:-.6rem 0 .8rem;color:var(--mute)}
.ages summary{cursor:pointer}
fieldset.cats{border:0;padding:0;margin:.4rem 0;min-width:0}
fieldset.cats legend{padding:0;font-size:.85rem;color:var(--mute)}
.legend{display:flex;flex-wrap:wrap;gap:.2rem 1rem;list-style:none;padding:0;margin:.2rem 0}
.legend label{display:flex;align-items:center;gap:.35rem}
.legend input{display:none;margin:0}
.js .legend input{display:inline-block}
.sw{flex:none;display:inline-block;width:.8rem;height:.8rem;background:var(--c);border:1px solid #0003}
.sw.pin{width:.3rem;height:1rem;border-color:#fc0}
.dense .legend .sw:not(.pin){display:none}
.sw.hollow{background:none;border:3px double var(--c);width:.5rem;height:.5rem}
.scale{display:flex;flex-wrap:wrap;align-items:center;gap:.2rem .6rem;margin:.4rem 0;font-size:.9rem}
.ramp{display:inline-block;width:8rem;height:.8rem;border:1px solid var(--rule);
background:linear-gradient(90deg,color-mix(in srgb,var(--dens) 15%,var(--bg)),var(--dens))}
.tools{display:none;flex-wrap:wrap;gap:.3rem .6rem;align-items:center;margin:.3rem 0;font-size:.9rem}
.js .tools{display:flex}
.tools button{font:inherit;padding:.1rem .5rem}
.chart{position:relative;margin:.6rem 0 .2rem;border-top:1px solid #999;overflow-x:auto;overflow-y:hidden}
.inner{position:relative;padding-top:2.6rem;width:100%;min-width:0}
.band{position:absolute;top:0;left:var(--name);right:var(--end);height:1.2rem}
.axis{position:absolute;top:1.2rem;bottom:0;left:var(--name);right:var(--end)}
.tick{position:absolute;top:0;height:100%;border-left:1px solid var(--rule);font-size:.7rem;color:var(--mute);
padding-left:2px;white-space:nowrap}
.tick.fine{display:none}
.tick.end{transform:translateX(-100%);border-left:0;border-right:1px solid var(--rule);padding:0 2px 0 0}
.tick.hid{color:transparent}
.era{position:absolute;top:0;height:100%;border-left:2px dashed var(--fg);z-index:3;pointer-events:none}
.age{position:absolute;top:.1rem;font-size:.75rem;font-weight:600;white-space:nowrap;max-width:14rem;overflow:hidden;
text-overflow:ellipsis;padding:0 4px}
.age.late{transform:translateX(-100%)}
.age.hid{visibility:hidden}
.lane{display:flex;align-items:center;height:1.6rem;border-bottom:1px solid var(--faint)}
.who{position:sticky;left:0;z-index:6;flex:0 0 var(--name);box-sizing:border-box;display:flex;align-items:center;
gap:.25rem;height:100%;padding-right:.5rem;background:var(--bg);min-width:0}
.who input{display:none;margin:0}
.js .who input{display:inline-block}
.name{overflow:hidden;text-overflow:ellipsis;white-space:nowrap;font-weight:600;font-size:.85rem;min-width:0}
.track{position:relative;flex:1;height:100%;margin-right:var(--end)}
.off .track{visibility:hidden}
.off .name{opacity:.5}
.links{position:absolute;top:0;bottom:0;left:var(--name);right:var(--end);pointer-events:none}
.link{position:absolute;width:0;border-left:2px solid var(--fg);margin-left:-1px;z-index:1}
.m{position:absolute;top:.3rem;width:3px;height:1rem;margin-left:-1px;background:var(--c);z-index:2}
.m.hollow{width:4px;margin-left:-2px;background:none;border-left:1px solid var(--c);border-right:1px solid var(--c);
box-sizing:border-box}
.m:hover,.m:focus{outline:2px solid var(--fg);outline-offset:1px;z-index:4}
.life{position:absolute;top:50%;height:2px;margin-top:-1px;box-sizing:border-box;background:var(--life);z-index:1}
.rb{position:absolute;top:.1rem;bottom:.1rem;min-width:2px;box-sizing:border-box;z-index:0;
border-left:1px solid color-mix(in srgb,var(--fg) 55%,transparent);background:color-mix(in srgb,var(--fg) 6%,transparent)}
.rb.h1{background:color-mix(in srgb,var(--fg) 20%,transparent)}
.rb.h2{background:color-mix(in srgb,var(--fg) 13%,transparent)}
.rb.h3{background:color-mix(in srgb,var(--fg) 27%,transparent)}
.rb:hover,.rb:focus{outline:2px solid var(--fg);outline-offset:-2px}
.life.rises{border-left:3px solid var(--fg);height:.8rem;margin-top:-.4rem;background:linear-gradient(var(--life),var(--life))
0 50%/100% 2px no-repeat}
.fall{position:absolute;top:.1rem;bottom:.1rem;width:.45rem;margin-left:3px;border-left:3px solid var(--fg);
background:repeating-linear-gradient(135deg,var(--fg) 0 1px,transparent 1px 4px);z-index:3;pointer-events:none}
.sp{position:absolute;top:.3rem;height:1rem;box-sizing:border-box;background:color-mix(in srgb,var(--c) 25%,transparent);
border-bottom:3px solid var(--c);pointer-events:none;z-index:1}
.sp.two{top:auto;z-index:0;background:color-mix(in srgb,var(--c) 35%,transparent);border:2px solid var(--c)}
.sp.open{border-right:0;-webkit-mask-image:linear-gradient(90deg,#000 80%,#0008);mask-image:linear-gradient(90deg,#000 80%,#0008)}
.key{display:flex;flex-wrap:wrap;align-items:center;gap:.2rem .6rem;margin:.2rem 0;font-size:.85rem;color:var(--mute)}
.key i{position:relative;flex:none;display:inline-block;width:1.6rem;height:.8rem}
.key .sp,.key .fall{top:0}
.key .sp{width:100%;height:100%;--c:var(--mute)}
.key .fall{height:100%;left:.3rem}
.key .life{width:100%}
.key .rb{top:0;bottom:0}
.d{position:absolute;top:.3rem;height:1rem;background:var(--dens)}
.d:focus,.d:hover{outline:2px solid var(--fg);z-index:4}
.sel{position:absolute;top:0;bottom:0;background:#0072b233;border:1px solid #0072b2;pointer-events:none;z-index:7}
#details{min-height:2.6rem;margin:.4rem 0 1rem;padding:.4rem .6rem;background:var(--panel);border-left:4px solid #888}
table{border-collapse:collapse;width:100%;table-layout:fixed;font-size:.9rem}
.head{position:sticky;top:0;z-index:5;background:var(--bg)}
.part thead{display:none}
.part{content-visibility:auto;contain-intrinsic-size:auto 6000px}
th,td{text-align:left;vertical-align:top;padding:.15rem .5rem;border-bottom:1px solid var(--faint);overflow-wrap:anywhere}
th{border-bottom:2px solid #999}
th:nth-child(1),td:nth-child(1){width:6.5rem;white-space:nowrap;font-variant-numeric:tabular-nums}
th:nth-child(2),td:nth-child(2){width:20%}
th:nth-child(3),td:nth-child(3){width:11rem}
th:nth-child(5),td:nth-child(5){width:14%}
td:nth-child(3){border-left:4px solid var(--c)}
td:nth-child(3).hollow{border-left-style:double}
tr{scroll-margin-top:3.5rem;scroll-margin-bottom:1rem}
tr:target{background:var(--hi)}
@media (max-width:40rem){
:root{--name:6.5rem}
body{margin:.6rem .7rem}
.inner{min-width:40rem}
#chronicle .head{display:none}
#chronicle table,#chronicle tbody{display:block}
#chronicle tr{display:grid;grid-template-columns:auto minmax(0,1fr);column-gap:.6rem;padding:.3rem 0;
border-bottom:1px solid var(--rule);scroll-margin-top:.5rem}
#chronicle td{display:block;width:auto;border:0;padding:0}
#chronicle td:nth-child(1){font-weight:600}
#chronicle td:nth-child(2){font-weight:600}
#chronicle td:nth-child(3){grid-column:1/3;font-size:.8rem;color:var(--mute);padding-left:.4rem;
border-left:4px solid var(--c)}
#chronicle td:nth-child(4){grid-column:1/3}
#chronicle td:nth-child(5){grid-column:1/3;font-size:.85rem}
#chronicle td:nth-child(5):not(:empty)::before{content:"with "}
#chronicle td:nth-child(5):empty{display:none}
}
@media print{
:root{font-size:10pt;--name:8rem}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{margin:0}
.skip,#details,.tools,.who input,.legend input,.sel{display:none!important}
.m:focus,.m:hover,.rb:focus,.rb:hover{outline:none}
.chart{overflow:visible}
.inner{width:auto!important;min-width:0}
.lane{break-inside:avoid}
.who{position:static}
#chronicle{display:table;width:100%;table-layout:fixed;border-collapse:collapse;font-size:.9rem}
#chronicle table,#chronicle .part{display:contents}
#chronicle thead{display:table-header-group}
#chronicle .part thead{display:none}
#chronicle tbody{display:table-row-group}
#chronicle tr{display:table-row;break-inside:avoid}
#chronicle td,#chronicle th{display:table-cell}
.head{position:static}
.part{content-visibility:visible}
tr:target{background:none}
}
)css";

// The same page in the dark: the colours only.
constexpr std::string_view kDarkStyle = R"css(
:root{color-scheme:dark;--fg:#e8e8e8;--bg:#16181d;--mute:#b4b4b4;--rule:#3a3d44;--faint:#2a2d33;--panel:#23262d;
--hi:#5a4a12;--dens:#8fc1ff;--life:#666}
.sw{border-color:#fff3}
)css";

// Draws the marks from the rows, and lets the reader filter and zoom. It
// reads the page only; no text of the user's is part of it.
constexpr std::string_view kScript = R"js(
(function () {
  "use strict";
  var BINS = 200, doc = document;
  doc.documentElement.classList.add("js");
  var chart = doc.getElementById("chart"), inner = chart.querySelector(".inner");
  var from = Number(chart.getAttribute("data-from")), span = Number(chart.getAttribute("data-to")) - from + 1;
  var links = chart.querySelector(".links");
  var rows = doc.querySelectorAll("#chronicle tbody tr");
  var details = doc.getElementById("details"), scale = doc.getElementById("scale");
  var filter = doc.createElement("style");
  doc.head.appendChild(filter);
  var hiddenRealms = {}, hiddenCategories = {}, view = {a: from, b: from + span - 1, zoomed: false};
  function place(year) { return ((year - from + 0.5) / span * 100) + "%"; }
  function isolated(text) {
    var element = doc.createElement("bdi");
    element.textContent = text;
    return element;
  }
  // The line and, when another line made it, that line ("after: ...").
  function describe(row) {
    var c = row.cells;
    details.replaceChildren(isolated(c[0].textContent), " \u00b7 ", isolated(c[1].textContent), " \u00b7 ",
                            isolated(c[2].textContent), ": ", isolated(c[3].textContent));
    if (c[4] && c[4].textContent) details.append(" (with ", isolated(c[4].textContent), ")");
    var cause = row.hasAttribute("data-k") ? doc.getElementById("e" + row.getAttribute("data-k")) : null;
    if (cause) {
      var k = cause.cells;
      details.append(doc.createElement("br"), "after: ", isolated(k[0].textContent), " ", isolated(k[1].textContent),
                     ": ", isolated(k[3].textContent));
    }
    var reign = reignOf(row);
    if (reign) details.append(doc.createElement("br"), "ruler: ", isolated(reign.name));
  }
  // A reign's ruler, house and years.
  function describeReign(reign) {
    details.replaceChildren(isolated(reign.name));
    if (reign.house !== null) details.append(" \u00b7 house ", isolated(reign.house));
    details.append(" \u00b7 ", isolated(reign.fromLabel), " to ", isolated(reign.toLabel));
  }
  // The realms that rise get their lanes here, after those of the realms
  // given and in the order they rise, each named from its first row.
  var template = chart.querySelector(".lane");
  var given = chart.querySelectorAll(".lane").length, laneCount = given;
  for (var i = 0; i < rows.length; ++i) {
    var realm = Number(rows[i].getAttribute("data-r"));
    for (; laneCount <= realm; ++laneCount) {
      var lane = template.cloneNode(true), name = lane.querySelector(".name");
      name.textContent = name.title = laneCount === realm ? rows[i].cells[1].textContent : "";
      inner.insertBefore(lane, links);
    }
  }
  var lanes = chart.querySelectorAll(".lane"), tracks = chart.querySelectorAll(".track");
  // Each realm's years: from its first line to its last, or to its fall.
  var first = [], last = [], lastRow = [], fell = [];
  for (var i = 0; i < rows.length; ++i) {
    var realm = Number(rows[i].getAttribute("data-r")), year = Number(rows[i].getAttribute("data-y"));
    if (first[realm] === undefined) first[realm] = year;
    last[realm] = year;
    lastRow[realm] = i;
    if (rows[i].hasAttribute("data-f")) fell[realm] = year;
  }
  // Each realm's reigns in order, each told on a row (or after the table)
  // once it was over: the row of its crowning, its last year, the ruler's
  // full name and the house. A reign lasts from its crowning to the next.
  // Each house of a lane keeps its shade, and a reign's shade differs from
  // that of the reign before it wherever the shades allow: the houses are
  // shaded in the order they first reign, each with the first shade that
  // none of the houses it follows or precedes has.
  var reigns = [], SHADES = 4;
  doc.querySelectorAll("#chronicle [data-g]").forEach(function (told) {
    var at = Number(told.getAttribute("data-g")), crowning = rows[at];
    if (!crowning) return;
    var realm = Number(crowning.getAttribute("data-r"));
    (reigns[realm] || (reigns[realm] = [])).push({at: at, from: Number(crowning.getAttribute("data-y")),
      to: Number(told.getAttribute("data-t")), name: told.getAttribute("data-n"), house: told.getAttribute("data-h")});
  });
  reigns.forEach(function (list, realm) {
    list.sort(function (a, b) { return a.at - b.at; });
    var next = new Map(), shades = new Map(), houses = 0;
    list.forEach(function (reign, j) {
      if (!next.has(reign.house)) next.set(reign.house, new Set());
      if (j > 0 && list[j - 1].house !== reign.house) {
        next.get(reign.house).add(list[j - 1].house);
        next.get(list[j - 1].house).add(reign.house);
      }
    });
    next.forEach(function (neighbours, house) {
      var taken = new Set();
      neighbours.forEach(function (other) { if (shades.has(other)) taken.add(shades.get(other)); });
      var shade = 0;
      while (shade < SHADES && taken.has(shade)) ++shade;
      shades.set(house, shade < SHADES ? shade : houses % SHADES);
      ++houses;
    });
    list.forEach(function (reign, j) {
      reign.shade = shades.get(reign.house);
      reign.fromLabel = rows[reign.at].cells[0].textContent;
      reign.toLabel = rows[j + 1 < list.length ? list[j + 1].at : lastRow[realm]].cells[0].textContent;
    });
  });
  function bandReign(band) {
    return reigns[Number(band.getAttribute("data-r"))][Number(band.getAttribute("data-i"))];
  }
  // The reign of a row's realm crowned last at or before the row.
  function reignOf(row) {
    var list = reigns[Number(row.getAttribute("data-r"))], at = Number(row.id.slice(1)), a = 0, b = list ? list.length : 0;
    while (a < b) {
      var mid = (a + b) >> 1;
      if (list[mid].at <= at) a = mid + 1; else b = mid;
    }
    return a > 0 ? list[a - 1] : null;
  }
  // The end of a lasting event on the axis (in years from the start, the
  // current year's end when it goes on): a realm that falls ends its
  // lasting events then.
  function until(row, realm, partner) {
    var u = row.getAttribute("data-u"), end = u === "o" ? from + span : Number(u) + 0.5;
    if (fell[realm] !== undefined) end = Math.min(end, fell[realm] + 0.5);
    if (partner >= 0 && fell[partner] !== undefined) end = Math.min(end, fell[partner] + 0.5);
    return Math.min(end, from + span);
  }
  // What each lane draws: first what lies under its marks (the realm's
  // years, its own lasting events), then the marks, each a link to its row
  // and named by it, then the mark of its fall. The two lines of an event
  // between realms are joined; a lasting one spans the two lanes.
  var under = [], marks = [], joins = [], spans = [];
  for (var t = 0; t < tracks.length; ++t) {
    marks.push([]);
    under.push(first[t] === undefined ? [] : ['<span class="life' + (first[t] > from ? " rises" : "") + '" style="left:' +
      place(first[t]) + ";width:" + ((last[t] - first[t]) / span * 100) + '%"></span>']);
  }
  var dense = rows.length > LIMIT, lasting = false;
  for (var i = 0; i < rows.length; ++i) {
    var row = rows[i], realm = Number(row.getAttribute("data-r")), year = Number(row.getAttribute("data-y"));
    var partner = row.hasAttribute("data-p") ? Number(row.getAttribute("data-p")) : -1;
    if (row.hasAttribute("data-u")) {
      lasting = true;
      var end = until(row, realm, partner), width = Math.max(0, end - year - 0.5) / span * 100;
      var open = row.getAttribute("data-u") === "o" && end >= from + span ? " open" : "";
      if (!dense && partner < 0)
        under[realm].push('<span class="sp ' + row.className + open + '" style="left:' + place(year) + ";width:" +
                          width + '%"></span>');
      else if (!dense && partner > realm)
        spans.push([realm, partner, place(year), width, row.className + open]);
    }
    if (dense && row.className !== PINNED) continue;
    var cls = row.className + (row.cells[2].classList.contains("hollow") ? " hollow" : "");
    marks[realm].push('<a class="m ' + cls + '" href="#' + row.id + '" aria-labelledby="' + row.id +
                      (row.hasAttribute("data-k") ? '" aria-describedby="e' + row.getAttribute("data-k") : "") +
                      '" style="left:' + place(year) + '"></a>');
    if (!dense && partner > realm) joins.push([realm, partner, year, row.className]);
  }
  // The reigns lie under the marks, and come after them from the keyboard.
  for (var k = 0; k < tracks.length; ++k) {
    // A reign that began in the realm's last year is the band's least width
    // ending at that year, inside the lane.
    var bands = (reigns[k] || []).map(function (reign, j) {
      var left = reign.to > reign.from ? place(reign.from) : "calc(" + place(reign.from) + " - 2px)";
      return '<span class="rb h' + reign.shade + '" role="img" tabindex="0" data-r="' + k + '" data-i="' + j +
             '" style="left:' + left + ";width:" + ((reign.to - reign.from) / span * 100) + '%"></span>';
    });
    tracks[k].innerHTML = under[k].concat(marks[k], bands).join("") +
      (fell[k] !== undefined ? '<span class="fall" style="left:' + place(fell[k]) + '"></span>' : "");
    tracks[k].querySelectorAll(".rb").forEach(function (band) {
      var reign = bandReign(band);
      band.setAttribute("aria-label", "\u2068" + reign.name + "\u2069" +
                        (reign.house !== null ? ", house \u2068" + reign.house + "\u2069" : "") + ", \u2068" +
                        reign.fromLabel + "\u2069 to \u2068" + reign.toLabel + "\u2069");
    });
  }
  // The key to the history's marks, when there is any.
  doc.getElementById("reigns").hidden = !reigns.length;
  doc.getElementById("key").hidden = !(lasting || fell.length || laneCount > given || reigns.length);
  function drawJoins() {
    var html = [];
    function middle(lane) { return lane.offsetTop + lane.offsetHeight / 2; }
    spans.forEach(function (s) {
      var top = middle(lanes[s[0]]), bottom = middle(lanes[s[1]]);
      html.push('<span class="sp two ' + s[4] + '" data-a="' + s[0] + '" data-b="' + s[1] + '" style="left:' + s[2] +
                ";width:" + s[3] + "%;top:" + top + "px;height:" + (bottom - top) + 'px"></span>');
    });
    joins.forEach(function (j) {
      var top = middle(lanes[j[0]]), bottom = middle(lanes[j[1]]);
      html.push('<span class="link ' + j[3] + '" data-a="' + j[0] + '" data-b="' + j[1] + '" style="left:' +
                place(j[2]) + ";top:" + top + "px;height:" + (bottom - top) + 'px"></span>');
    });
    links.innerHTML = html.join("");
  }
  drawJoins();
  // Density: the years cut into bins, each shaded by how many of the shown
  // lines it holds.
  function drawDensity() {
    var bins = [], most = 1;
    chart.querySelectorAll(".d").forEach(function (cell) { cell.remove(); });
    for (var i = 0; i < rows.length; ++i) {
      var row = rows[i];
      if (row.className === PINNED || hiddenCategories[row.className]) continue;
      var realm = Number(row.getAttribute("data-r")), year = Number(row.getAttribute("data-y"));
      var b = Math.min(BINS - 1, Math.floor((year - from) * BINS / span)), key = realm * BINS + b;
      var bin = bins[key] || (bins[key] = {n: 0, first: i, last: i});
      bin.n++; bin.last = i;
    }
    bins.forEach(function (bin) { most = Math.max(most, bin.n); });
    bins.forEach(function (bin, key) {
      var realm = Math.floor(key / BINS), b = key % BINS, cell = doc.createElement("span");
      cell.className = "d";
      cell.tabIndex = 0;
      cell.style.left = (b * 100 / BINS) + "%";
      cell.style.width = (100 / BINS) + "%";
      cell.style.opacity = String(0.15 + 0.85 * bin.n / most);
      cell.setAttribute("data-first", String(bin.first));
      cell.setAttribute("aria-label", bin.n + " lines, \u2068" + rows[bin.first].cells[0].textContent +
                        "\u2069 to \u2068" + rows[bin.last].cells[0].textContent + "\u2069");
      tracks[realm].appendChild(cell);
    });
    doc.getElementById("most").textContent = String(most);
  }
  if (dense) {
    doc.documentElement.classList.add("dense");
    scale.hidden = false;
    doc.getElementById("stretch").textContent = String(Math.ceil(span / BINS));
    drawDensity();
    details.textContent = "The chronicle has " + rows.length + " lines, too many to mark one by one: each lane " +
        "shows how many fall in each stretch of years (darker: more; see the scale above), pinned events still " +
        "marked. Point at a stretch, or move to one with Tab, to read its count; Enter goes to its first row in " +
        "the table.";
  }
  // Year marks: the finest level whose labels stand apart, then no label
  // that would touch the one before it.
  var ticks = chart.querySelectorAll(".tick"), ages = chart.querySelectorAll(".age");
  function declutter(list, keep) {
    var right = -Infinity;
    list.forEach(function (item) {
      item.classList.remove("hid");
      if (!keep(item)) return;
      var box = item.getBoundingClientRect();
      if (box.left < right + 6) item.classList.add("hid"); else right = box.right;
    });
  }
  function layoutAxis() {
    var width = tracks[0] ? tracks[0].getBoundingClientRect().width : 0;
    var coarsest = 0;
    ticks.forEach(function (tick) { coarsest = Math.max(coarsest, Number(tick.getAttribute("data-s"))); });
    ticks.forEach(function (tick) {
      var step = Number(tick.getAttribute("data-s"));
      tick.classList.toggle("fine", step < coarsest && step * width / span < 70);
    });
    declutter(ticks, function (tick) { return !tick.classList.contains("fine"); });
    declutter(ages, function () { return true; });
  }
  // Filters: hidden realms and categories leave the lanes and the table.
  function applyFilter() {
    var rules = [];
    Object.keys(hiddenRealms).forEach(function (r) {
      if (!hiddenRealms[r]) return;
      rules.push('#chronicle tr[data-r="' + r + '"]', '.links [data-a="' + r + '"]', '.links [data-b="' + r + '"]');
    });
    Object.keys(hiddenCategories).forEach(function (c) {
      if (hiddenCategories[c]) rules.push("#chronicle tr." + c, ".m." + c, ".link." + c, ".sp." + c);
    });
    filter.textContent = rules.length ? rules.join(",") + "{display:none}" : "";
    if (dense) drawDensity();
  }
  doc.querySelectorAll(".legend input").forEach(function (box) {
    box.addEventListener("change", function () {
      hiddenCategories[box.getAttribute("data-c")] = !box.checked;
      applyFilter();
    });
  });
  chart.querySelectorAll(".who input").forEach(function (box, r) {
    box.addEventListener("change", function () {
      hiddenRealms[r] = !box.checked;
      lanes[r].classList.toggle("off", !box.checked);
      applyFilter();
    });
  });
  // Zoom: the lanes widen inside their box, which scrolls sideways; the
  // table shows the years in view.
  var spanLabel = doc.getElementById("span");
  function follow() {
    var width = tracks[0].getBoundingClientRect().width, shown = chart.clientWidth - lanes[0].firstElementChild.offsetWidth;
    var a = from + Math.floor(chart.scrollLeft / width * span), b = from + Math.ceil((chart.scrollLeft + shown) / width * span) - 1;
    view.a = Math.max(from, a); view.b = Math.min(from + span - 1, b);
    for (var i = 0; i < rows.length; ++i) {
      var y = Number(rows[i].getAttribute("data-y"));
      rows[i].hidden = view.zoomed && (y < view.a || y > view.b);
    }
    spanLabel.textContent = view.zoomed ? "Showing the years " + view.a + " to " + view.b + " (signed years)" : "";
  }
  function zoom(a, b) {
    a = Math.max(from, Math.floor(a)); b = Math.min(from + span - 1, Math.ceil(b));
    if (b - a < 4) { var mid = (a + b) / 2; a = Math.max(from, Math.floor(mid - 2)); b = Math.min(from + span - 1, a + 4); }
    var factor = span / (b - a + 1);
    view.zoomed = factor > 1.0001;
    inner.style.width = view.zoomed ? "calc(var(--name) + (100% - var(--name)) * " + factor + ")" : "";
    var width = tracks[0].getBoundingClientRect().width;
    chart.scrollLeft = (a - from) / span * width;
    drawJoins();
    layoutAxis();
    follow();
  }
  var settle = 0;
  chart.addEventListener("scroll", function () {
    clearTimeout(settle);
    settle = setTimeout(follow, 150);
  });
  doc.getElementById("zin").addEventListener("click", function () {
    var quarter = (view.b - view.a + 1) / 4; zoom(view.a + quarter, view.b - quarter);
  });
  doc.getElementById("zout").addEventListener("click", function () {
    var half = (view.b - view.a + 1) / 2; zoom(view.a - half, view.b + half);
  });
  doc.getElementById("zall").addEventListener("click", function () { zoom(from, from + span - 1); });
  // Drag across the lanes to zoom into the years between.
  var drag = null;
  function yearAt(x) {
    var box = tracks[0].getBoundingClientRect();
    return from + (x - box.left) / box.width * span;
  }
  inner.addEventListener("pointerdown", function (event) {
    if (event.button !== 0 || event.target.closest(".who,.m,.d")) return;
    drag = {x: event.clientX, box: doc.createElement("div")};
    drag.box.className = "sel";
    inner.appendChild(drag.box);
  });
  addEventListener("pointermove", function (event) {
    if (!drag) return;
    var left = Math.min(drag.x, event.clientX), box = inner.getBoundingClientRect();
    drag.box.style.left = (left - box.left) + "px";
    drag.box.style.width = Math.abs(event.clientX - drag.x) + "px";
  });
  addEventListener("pointerup", function (event) {
    if (!drag) return;
    var x = drag.x;
    drag.box.remove();
    drag = null;
    if (Math.abs(event.clientX - x) > 6) zoom(yearAt(Math.min(x, event.clientX)), yearAt(Math.max(x, event.clientX)));
  });
  addEventListener("resize", function () { drawJoins(); layoutAxis(); });
  layoutAxis();
  function show(event) {
    var target = event.target;
    if (target.classList.contains("m")) {
      describe(doc.getElementById(target.getAttribute("href").slice(1)));
    } else if (target.classList.contains("d")) {
      details.textContent = target.getAttribute("aria-label");
    } else if (target.classList.contains("rb")) {
      describeReign(bandReign(target));
    } else if (target.closest && target.closest(".who")) {
      details.replaceChildren(isolated(target.closest(".who").querySelector(".name").textContent));
    }
  }
  function land(row) {
    location.hash = row.id;
    row.scrollIntoView({block: "center"});
  }
  chart.addEventListener("mouseover", show);
  chart.addEventListener("focusin", show);
  chart.addEventListener("click", function (event) {
    var mark = event.target.closest(".m");
    if (!mark) return;
    event.preventDefault();
    land(doc.getElementById(mark.getAttribute("href").slice(1)));
  });
  chart.addEventListener("keydown", function (event) {
    if (event.key === "Enter" && event.target.classList.contains("d"))
      land(rows[Number(event.target.getAttribute("data-first"))]);
    else if (event.key === "Enter" && event.target.classList.contains("rb"))
      land(rows[bandReign(event.target).at]);
  });
})();
)js";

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
            AppendDecimal(more, static_cast<long long>(count - kNamed));
            more += " more realms";
        }
        std::string title;
        if (request.title)
            AppendUtf8(title, *request.title);

        out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
               "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<meta name=\"color-scheme\" content=\"light dark\">\n"
               "<meta name=\"generator\" content=\"yearsmith-chronicle\">\n<title>";
        if (request.title) {
            AppendHtml(out, title);  // the title's only text
        } else {
            out += "Chronicle: ";
            for (std::size_t i = 0; i < named.size(); ++i) {
                if (i > 0)
                    out += ", ";
                AppendIsolated(out, named[i]);
            }
            out += more;
            out += ", ";
            AppendIsolated(out, first);
            out += " to ";
            AppendIsolated(out, last);
        }
        out += "</title>\n<style>";
        out += kStyle;
        appendCategoryColours(out, ColourScheme::Light);
        out += "@media (prefers-color-scheme:dark){";
        out += kDarkStyle;
        appendCategoryColours(out, ColourScheme::Dark);
        out += "}\n</style>\n</head>\n<body>\n<a class=\"skip\" href=\"#chronicle\">Skip to the table</a>\n<h1>";
        if (request.title) {
            AppendBdi(out, title);
        } else {
            out += "Chronicle of ";
            for (std::size_t i = 0; i < named.size(); ++i) {
                if (i > 0)
                    out += ", ";
                AppendBdi(out, named[i]);
            }
            out += more;
        }
        out += "</h1>\n<p class=\"sub\">";
        AppendBdi(out, first);
        out += " to ";
        AppendBdi(out, last);
        if (request.showSeed) {
            out += " &middot; seed ";
            AppendDecimal(out, static_cast<long long>(request.seed));
        }
        out += "</p>\n";
        appendAges(out);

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
               "falls</span><span id=\"reigns\" hidden><i><span class=\"rb\" style=\"left:0;width:50%\"></span>"
               "<span class=\"rb h1\" style=\"left:50%;width:50%\"></span></i> reigns, a shade for each "
               "house</span></p>\n";
        out += "<div class=\"chart\" id=\"chart\" data-from=\"" + std::to_string(request.from) + "\" data-to=\"" +
               std::to_string(request.to) + "\">\n<div class=\"inner\">\n";
        appendAxis(out);
        for (std::size_t realm = 0; realm < context_.realmNames.size(); ++realm) {
            out += "<div class=\"lane\"><label class=\"who\"><input type=\"checkbox\" checked>"
                   "<span class=\"name\" dir=\"auto\" title=\"";
            AppendHtml(out, context_.realmNames[realm]);
            out += "\">";
            AppendHtml(out, context_.realmNames[realm]);
            out += "</span></label><div class=\"track\"></div></div>\n";
        }
        out += "<div class=\"links\"></div>\n</div>\n</div>\n<div id=\"details\" role=\"status\" "
               "aria-live=\"polite\">Point at a mark, or move to one with Tab, to read its event; Enter goes to "
               "its row in the table.</div>\n"
               "<div id=\"chronicle\">\n<table class=\"head\"><thead><tr><th>Year</th><th>Realm</th>"
               "<th>Category</th><th>Event</th><th>Partner</th></tr></thead></table>\n";
    }

    void line(const ChronicleLine& line) override
    {
        std::string& out = context_.output.bytes();
        if (rowsInPart_ == 0)
            out += "<div class=\"part\"><table><tbody>\n";
        const std::size_t slot = FormatContext::CategorySlot(line);
        out += categoryRows_[slot];
        AppendDecimal(out, row_++);
        out += "\" data-r=\"";
        AppendDecimal(out, line.realm);
        if (line.partner >= 0) {
            out += "\" data-p=\"";
            AppendDecimal(out, line.partner);
            anyPartner_ = true;
        }
        // What the script needs for the history: the year a lasting event
        // ends ("o": still going on at the current year), the row of the
        // line that caused this one, and whether the realm falls here.
        if (line.lasts()) {
            out += "\" data-u=\"";
            if (line.lastsUntil == ChronicleLine::kOpenEnded)
                out += 'o';
            else
                AppendDecimal(out, line.lastsUntil);
        }
        if (line.cause > 0) {
            out += "\" data-k=\"";
            AppendDecimal(out, line.cause - 1);  // ids count from 1, rows from 0
        }
        if (line.falls)
            out += "\" data-f=\"1";
        out += '"';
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
            AppendDecimal(yearCell_, line.year);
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
        out += "</tr>\n";
        if (++rowsInPart_ == kRowsInPart) {
            out += "</tbody></table></div>\n";
            rowsInPart_ = 0;
        }
    }

    // A reign that is over: its attributes wait for the next row.
    void reign(const Reign& reign) override
    {
        std::string& attributes = told_.emplace_back(" data-g=\"");
        AppendDecimal(attributes, reign.crowning - 1);  // ids count from 1, rows from 0
        attributes += "\" data-t=\"";
        AppendDecimal(attributes, reign.to);
        attributes += "\" data-n=\"";
        text_.clear();
        AppendUtf8(text_, reign.name);
        AppendHtml(attributes, text_);
        if (!reign.house.isEmpty()) {
            attributes += "\" data-h=\"";
            text_.clear();
            AppendUtf8(text_, reign.house);
            AppendHtml(attributes, text_);
        }
        attributes += '"';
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
        out += "</div>\n";
        // Known only now: whether the Partner column has anything to show.
        if (!anyPartner_)
            out += "<style>#chronicle th:nth-child(5),#chronicle td:nth-child(5){display:none}</style>\n";
        out += "<script>\nvar LIMIT = " + std::to_string(kMarkLimit) + ", PINNED = \"";
        out += kPinnedClass;
        out += "\";";
        out += kScript;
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

    const Catalogue& catalogue() const
    {
        return context_.request.catalogue ? *context_.request.catalogue : BuiltInCatalogue();
    }

    // Whether a slot's marks are drawn hollow: the event categories of the
    // palette's second round.
    bool hollow(std::size_t slot) const
    {
        if (slot < static_cast<std::size_t>(FormatContext::kFirstEventSlot))
            return false;
        const int index = static_cast<int>(slot) - FormatContext::kFirstEventSlot;
        const std::vector<EntryTable>& categories = catalogue().categories;
        if (static_cast<std::size_t>(index) < categories.size() &&
            !categories[static_cast<std::size_t>(index)].colour.isEmpty())
            return false;
        return EventCategoryShape(index) == CategoryShape::Hollow;
    }

    void appendCategoryColours(std::string& out, ColourScheme scheme) const
    {
        // Event categories in the palette, or in the catalogue's colour; the
        // opening, closing and pinned lines in greys and black (white in the
        // dark), a risen realm's first line in a colour of its own.
        const std::vector<EntryTable>& categories = catalogue().categories;
        const std::size_t slotCount = context_.categoryNames.size();
        for (std::size_t slot = 1; slot < slotCount; ++slot) {
            std::string colour;
            if (slot >= FormatContext::kFirstEventSlot) {
                const std::size_t index = slot - FormatContext::kFirstEventSlot;
                if (index < categories.size() && !categories[index].colour.isEmpty())
                    AppendUtf8(colour, categories[index].colour);
                else
                    colour = EventCategoryColour(static_cast<int>(index), scheme);
            } else {
                colour = LineKindColour(static_cast<LineKind>(slot), scheme);
            }
            out += ".c" + std::to_string(slot) + "{--c:" + colour + "}\n";
        }
        if (scheme == ColourScheme::Light) {
            out += ".m.";
            out += kPinnedClass;
            out += "{top:0;width:5px;height:100%;margin-left:-2px;z-index:3;border:1px solid #fc0}\n";
        }
    }

    void appendLegend(std::string& out) const
    {
        out += "<fieldset class=\"cats\"><legend>Categories</legend><ul class=\"legend\">";
        // The event categories first, then the opening, closing and pinned
        // lines.
        const std::size_t slotCount = context_.categoryNames.size();
        const auto item = [&](std::size_t slot) {
            const bool pinned = slot == static_cast<std::size_t>(LineKind::Pinned);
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
                                                        : static_cast<std::size_t>(LineKind::Crowning);
        for (std::size_t slot = 1; slot < ownLines; ++slot)
            item(slot);
        out += "</ul></fieldset>\n";
    }

    // Year marks on round numbers of the calendar's ages, at a few levels of
    // step (about ten across the chronicle, then finer ones that the script
    // shows when zoomed in), and the boundaries of the ages that begin within
    // the chronicle, named in a band of their own above the year marks.
    void appendAxis(std::string& out) const
    {
        const int from = context_.request.from;
        const int to = context_.request.to;
        const double span = to - from + 1;
        const auto at = [&](double year) {
            char position[32];
            std::snprintf(position, sizeof position, "%.4f%%", (year - from) / span * 100.0);
            return std::string(position);
        };
        // 1, 2, 5, 10, 20, 50, ...: the first with at most ten marks; each
        // finer level divides the one above it.
        const auto steps125 = [](int limit) {
            std::vector<int> steps;
            for (int step = 1, i = 0; step <= limit; ++i) {
                steps.push_back(step);
                step = (i % 3 == 1 ? 5 : 2) * step / (i % 3 == 1 ? 2 : 1);
            }
            return steps;
        };
        const std::vector<int> all = steps125(1 << 20);
        std::vector<int> levels;
        for (const int step : all) {
            if (span / step <= 10) {
                levels.push_back(step);
                break;
            }
        }
        constexpr double kMostTicks = 1500;
        while (levels.back() > 1 && span / levels.back() < kMostTicks / 4) {
            int finer = 1;
            for (const int step : all) {
                if (step <= levels.back() / 4 && levels.back() % step == 0)
                    finer = step;
            }
            levels.push_back(finer);
        }
        // The number of each year in its age, walking the ages along.
        const Calendar& calendar = context_.labels.calendar();
        const std::vector<Age>& ages = calendar.ages();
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
            context_.labels.appendShortLabel(label, static_cast<std::int16_t>(year));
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

    // The ages the chronicle spans, by name, when the calendar names them
    // otherwise than by their abbreviations; folded away when there are
    // many, so that the timeline stays on the first screen.
    void appendAges(std::string& out) const
    {
        const std::vector<Age>& ages = context_.labels.calendar().ages();
        if (std::all_of(ages.begin(), ages.end(), [](const Age& age) { return age.name == age.abbreviation; }))
            return;
        const std::size_t first = context_.labels.ageOf(context_.request.from);
        const std::size_t last = context_.labels.ageOf(context_.request.to);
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

    static std::string Utf8(const QString& text)
    {
        std::string utf8;
        AppendUtf8(utf8, text);
        return utf8;
    }

    static void AppendUtf8Html(std::string& out, const QString& text)
    {
        AppendHtml(out, Utf8(text));
    }

    const FormatContext& context_;
    std::vector<std::string> realmCells_;
    std::vector<std::string> categoryRows_;   // the row's opening, by slot
    std::vector<std::string> categoryCells_;  // the category cell and the event cell's opening
    std::string yearCell_;                    // the signed year and the label cell of year_
    int year_ = 1 << 20;                      // no year yet
    int rowsInPart_ = 0;
    long long row_ = 0;  // the rows so far
    bool anyPartner_ = false;
    std::string text_;
    // The reigns told and not yet written, from toldHead_ on.
    std::vector<std::string> told_;
    std::size_t toldHead_ = 0;
};

} // namespace

std::unique_ptr<FormatWriter> MakeHtmlWriter(const FormatContext& context)
{
    return std::make_unique<HtmlWriter>(context);
}

} // namespace chronicle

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
  // Each house of a lane keeps its shade, told after the table as a digit
  // for each of the realm's reigns in order.
  var reigns = [];
  doc.querySelectorAll("#chronicle [data-g]").forEach(function (told) {
    var at = Number(told.getAttribute("data-g")), crowning = rows[at];
    if (!crowning) return;
    var realm = Number(crowning.getAttribute("data-r"));
    (reigns[realm] || (reigns[realm] = [])).push({at: at, from: Number(crowning.getAttribute("data-y")),
      to: Number(told.getAttribute("data-t")), name: told.getAttribute("data-n"), house: told.getAttribute("data-h")});
  });
  reigns.forEach(function (list, realm) {
    list.sort(function (a, b) { return a.at - b.at; });
    list.forEach(function (reign, j) {
      reign.shade = 0;
      reign.fromLabel = rows[reign.at].cells[0].textContent;
      reign.toLabel = rows[j + 1 < list.length ? list[j + 1].at : lastRow[realm]].cells[0].textContent;
    });
  });
  doc.querySelectorAll("#chronicle [data-shades]").forEach(function (told) {
    var list = reigns[Number(told.getAttribute("data-r"))] || [], shades = told.getAttribute("data-shades");
    list.forEach(function (reign, j) { reign.shade = Number(shades.charAt(j)) || 0; });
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
  // How each lasting event ended, told on a row after its start (or after
  // the table): by its start row, its end year, or "o" when it goes on.
  var endOf = {};
  doc.querySelectorAll("#chronicle [data-e]").forEach(function (told) {
    told.getAttribute("data-e").split(" ").forEach(function (fact) {
      var at = fact.indexOf(":");
      endOf[fact.slice(0, at)] = fact.slice(at + 1);
    });
  });
  // The end of a lasting event on the axis (in years from the start, the
  // current year's end when it goes on), from the row of its start or of a
  // partner's copy of it (which names the start row as its cause).
  function endTold(row) {
    var told = endOf[row.id.slice(1)];
    return told === undefined && row.hasAttribute("data-k") ? endOf[row.getAttribute("data-k")] : told;
  }
  function until(row) {
    var told = endTold(row);
    return told === undefined || told === "o" ? from + span : Math.min(Number(told) + 0.5, from + span);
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
      var end = until(row), width = Math.max(0, end - year - 0.5) / span * 100;
      var open = endTold(row) === "o" ? " open" : "";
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
  function relayout() { drawJoins(); layoutAxis(); }
  addEventListener("resize", relayout);
  // Printing lays the page out anew, and the browser prints before the
  // script could measure that layout: the timeline prints at a width of its
  // own (180 mm, within A4 and Letter), at which the joins and the year
  // marks are laid out on screen just before, and again after.
  addEventListener("beforeprint", function () {
    doc.documentElement.classList.add("printing");
    relayout();
  });
  addEventListener("afterprint", function () {
    doc.documentElement.classList.remove("printing");
    relayout();
  });
  matchMedia("print").addEventListener("change", relayout);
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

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
    // Who won the war the line starts (or a partner's copy of its start),
    // where its end says.
    var won = row.hasAttribute("data-u") ? wonOf[row.id.slice(1)] : undefined;
    if (won === undefined && row.hasAttribute("data-u") && row.hasAttribute("data-k"))
      won = wonOf[row.getAttribute("data-k")];
    if (won === "=") details.append(doc.createElement("br"), "neither side won");
    else if (won !== undefined) details.append(doc.createElement("br"), "won by: ", isolated(realmName(Number(won))));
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
      // A risen realm is none of the map's: it has no colour of its own.
      lane.removeAttribute("style");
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
  // Who won each war whose end says so, told as its end is: by its start
  // row, the winning realm or "=" when neither won.
  var wonOf = {};
  doc.querySelectorAll("#chronicle [data-w]").forEach(function (told) {
    told.getAttribute("data-w").split(" ").forEach(function (fact) {
      var at = fact.indexOf(":");
      wonOf[fact.slice(0, at)] = fact.slice(at + 1);
    });
  });
  // A realm's name as its rows give it.
  function realmName(realm) {
    var row = doc.querySelector('#chronicle tr[data-r="' + realm + '"]');
    return row ? row.cells[1].textContent : "";
  }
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
  // years, its own lasting events), then a layer for the marks (see
  // drawMarks), then the mark of its fall. The two lines of an event
  // between realms are joined; a lasting one spans the two lanes.
  var under = [], joins = [], spans = [];
  for (var t = 0; t < tracks.length; ++t) {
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
    tracks[k].innerHTML = under[k].concat('<span class="ms"></span>', bands).join("") +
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
  // The joins stand in the box of the lanes, which all have one height: a
  // lane's middle is a share of that box, whatever the layout (a screen, a
  // phone, a printed page), and the box clips them.
  function drawJoins() {
    var html = [];
    function middle(lane) { return (lane + 0.5) / lanes.length * 100; }
    spans.forEach(function (s) {
      var top = middle(s[0]), bottom = middle(s[1]);
      html.push('<span class="sp two ' + s[4] + '" data-a="' + s[0] + '" data-b="' + s[1] + '" style="left:' + s[2] +
                ";width:" + s[3] + "%;top:" + top + "%;height:" + (bottom - top) + '%"></span>');
    });
    joins.forEach(function (j) {
      var top = middle(j[0]), bottom = middle(j[1]);
      html.push('<span class="link ' + j[3] + '" data-a="' + j[0] + '" data-b="' + j[1] + '" style="left:' +
                place(j[2]) + ";top:" + top + "%;height:" + (bottom - top) + '%"></span>');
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
      // A lane's first stretch is its stop of Tab; the arrow keys go on.
      cell.tabIndex = tracks[realm].querySelector(".d") ? -1 : 0;
      // A stretch holds only the realm's own years: it ends at its fall.
      var left = b * 100 / BINS, right = (b + 1) * 100 / BINS;
      if (first[realm] > from) left = Math.max(left, (first[realm] - from + 0.5) / span * 100);
      if (fell[realm] !== undefined) right = Math.min(right, (fell[realm] - from + 0.5) / span * 100);
      cell.style.left = left + "%";
      cell.style.width = Math.max(0, right - left) + "%";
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
        "marked. Point at a stretch, or move to one with Tab and the arrow keys, to read its count; Enter goes to its first row in " +
        "the table.";
  }
  // Marks: each lane's lines in the years in view, each a link to its row
  // and named by it, while there are few enough in view; beyond that they
  // are painted on a canvas over the lane's part in view, under one link per
  // lane that stands on the line the keyboard is at (pinned lines keep their
  // links). In the density view the marks come back when few enough lines
  // are in view. A lane is one stop of Tab, and the arrow keys go from line
  // to line in it.
  var FEW = 3000, density = dense, painted = false, queued = 0;
  var years = [], classes = [], laneRows = [], laneYears = [], at = [], hollow = {}, colours = {};
  for (var t = 0; t < tracks.length; ++t) { laneRows.push([]); laneYears.push([]); at.push(-1); }
  for (var i = 0; i < rows.length; ++i) {
    var realm = Number(rows[i].getAttribute("data-r"));
    years.push(Number(rows[i].getAttribute("data-y")));
    classes.push(rows[i].className);
    laneRows[realm].push(i);
    laneYears[realm].push(years[i]);
  }
  doc.querySelectorAll(".legend .sw.hollow").forEach(function (sw) { hollow[sw.classList[1]] = true; });
  // The first place in a list of years in order that holds `year` or a later one.
  function firstFrom(list, year) {
    var a = 0, b = list.length;
    while (a < b) {
      var mid = (a + b) >> 1;
      if (list[mid] < year) a = mid + 1; else b = mid;
    }
    return a;
  }
  // The part of the lanes in view, in pixels of a track, and its years.
  function inView() {
    var width = tracks[0].getBoundingClientRect().width, shown = chart.clientWidth - lanes[0].firstElementChild.offsetWidth;
    var left = Math.max(0, Math.min(chart.scrollLeft, width)), right = Math.max(left, Math.min(width, chart.scrollLeft + shown));
    return {width: width, left: left, right: right, a: from + left / width * span - 0.5, b: from + right / width * span - 0.5};
  }
  function markable(j) {
    return !hiddenCategories[classes[j]] && (!density || classes[j] === PINNED);
  }
  function mark(j, extra) {
    var row = rows[j], cls = classes[j];
    return '<a class="m ' + cls + (hollow[cls] ? " hollow" : "") + extra + '" href="#e' + j + '" aria-labelledby="e' + j +
           (row.hasAttribute("data-k") ? '" aria-describedby="e' + row.getAttribute("data-k") : "") +
           '" tabindex="-1" style="left:' + place(years[j]) + '"></a>';
  }
  function colour(cls) {
    if (!colours[cls]) {
      var probe = doc.createElement("i");
      probe.className = cls;
      chart.appendChild(probe);
      colours[cls] = getComputedStyle(probe).getPropertyValue("--c").trim() || "#888";
      probe.remove();
    }
    return colours[cls];
  }
  function paint(k, canvas, v, lo, hi) {
    var ratio = devicePixelRatio || 1, height = canvas.offsetHeight, list = laneRows[k];
    // Placed in shares of the lane, so that a layout the script has not yet
    // seen (a printed page) keeps it over its years.
    canvas.style.left = (v.left / v.width * 100) + "%";
    canvas.style.width = ((v.right - v.left) / v.width * 100) + "%";
    canvas.width = Math.round((v.right - v.left) * ratio);
    canvas.height = Math.round(height * ratio);
    var g = canvas.getContext("2d"), last = null;
    g.scale(ratio, ratio);
    // In the order of the lines, as links would stand: where marks meet, the
    // later one is seen.
    for (var n = lo; n < hi; ++n) {
      var cls = classes[list[n]];
      if (cls === PINNED || hiddenCategories[cls]) continue;
      var x = Math.round((laneYears[k][n] - from + 0.5) / span * v.width - v.left);
      if (cls !== last) g.fillStyle = colour(last = cls);
      if (hollow[cls]) { g.fillRect(x - 2, 0, 1, height); g.fillRect(x + 1, 0, 1, height); }
      else g.fillRect(x - 1, 0, 3, height);
    }
  }
  // The lane's stop of Tab: the line the keyboard was at, when in view, or
  // the first in view (-1: none).
  function stopOf(k, lo, hi) {
    if (at[k] >= lo && at[k] < hi && markable(laneRows[k][at[k]])) return at[k];
    for (var n = lo; n < hi; ++n) if (markable(laneRows[k][n])) return n;
    return -1;
  }
  function drawMarks() {
    var v = inView(), ranges = [], count = 0;
    // (A chronicle of few lines has its marks made once and for all.)
    var all = rows.length <= FEW;
    for (var k = 0; k < tracks.length; ++k) {
      var lo = all ? 0 : firstFrom(laneYears[k], v.a - 1), hi = all ? laneYears[k].length : firstFrom(laneYears[k], v.b + 1);
      ranges.push([lo, hi]);
      count += hi - lo;
    }
    density = dense && count > LIMIT;
    painted = !density && count > FEW;
    doc.documentElement.classList.toggle("dense", density);
    scale.hidden = !density;
    var focused = doc.activeElement && doc.activeElement.classList.contains("m") ? doc.activeElement.getAttribute("href") : null;
    for (var k = 0; k < tracks.length; ++k) {
      var layer = tracks[k].querySelector(".ms"), lo = ranges[k][0], hi = ranges[k][1], stop = stopOf(k, lo, hi), html = [];
      for (var n = lo; n < hi; ++n) {
        var j = laneRows[k][n];
        if (markable(j) && (!painted || classes[j] === PINNED)) html.push(mark(j, ""));
      }
      if (painted) html.unshift('<canvas aria-hidden="true"></canvas>');
      if (painted && stop >= 0) html.push(mark(laneRows[k][stop], " cur"));
      layer.innerHTML = html.join("");
      if (painted) paint(k, layer.firstChild, v, lo, hi);
      var tab = stop < 0 ? null : painted ? layer.querySelector(".cur") : layer.querySelector('[href="#e' + laneRows[k][stop] + '"]');
      if (tab) tab.tabIndex = 0;
      var again = focused && layer.querySelector('[href="' + focused + '"]');
      if (again) again.focus({preventScroll: true});
    }
  }
  // While the lanes scroll, a canvas follows at once; links wait until the
  // scrolling settles.
  function repaint() {
    queued = 0;
    if (!painted) return;
    var v = inView();
    for (var k = 0; k < tracks.length; ++k) {
      var canvas = tracks[k].querySelector(".ms canvas");
      if (canvas) paint(k, canvas, v, firstFrom(laneYears[k], v.a - 1), firstFrom(laneYears[k], v.b + 1));
    }
  }
  // The arrow keys, Home and End: to the next line of the lane that has a
  // mark, scrolling the lanes to it when it lies out of view.
  function moveTo(k, n) {
    var j = laneRows[k][n], v = inView();
    at[k] = n;
    if (years[j] < v.a || years[j] > v.b) {
      chart.scrollLeft = (years[j] - from + 0.5) / span * v.width - (v.right - v.left) / 2;
      follow();
    }
    var layer = tracks[k].querySelector(".ms"), target = layer.querySelector('[href="#e' + j + '"]:not(.cur)');
    if (painted && !target) {
      target = layer.querySelector(".cur");
      if (!target) return;
      target.outerHTML = mark(j, " cur");
      target = layer.querySelector(".cur");
    }
    if (!target) return;
    layer.querySelectorAll('[tabindex="0"]').forEach(function (m) { m.tabIndex = -1; });
    target.tabIndex = 0;
    target.focus();
    describe(rows[j]);
  }
  function stepKey(event) {
    var target = event.target, keys = {ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1, Home: -2, End: 2};
    if (target.classList.contains("d") && event.key in keys) {
      var cells = Array.prototype.slice.call(target.parentNode.querySelectorAll(".d")), to = keys[event.key];
      var next = cells[to === -2 ? 0 : to === 2 ? cells.length - 1 : Math.max(0, Math.min(cells.length - 1, cells.indexOf(target) + to))];
      target.tabIndex = -1;
      next.tabIndex = 0;
      next.focus();
      event.preventDefault();
      return true;
    }
    if (!target.classList.contains("m") || !(event.key in keys)) return false;
    var k = Array.prototype.indexOf.call(tracks, target.closest(".track")), list = laneRows[k];
    var step = keys[event.key], n = firstFrom(list, Number(target.getAttribute("href").slice(2)));
    if (step === -2) { n = -1; step = 1; }
    if (step === 2) { n = list.length; step = -1; }
    for (n += step; n >= 0 && n < list.length; n += step) {
      if (markable(list[n])) { moveTo(k, n); break; }
    }
    event.preventDefault();
    return true;
  }
  // The line of a lane's canvas nearest a point, within a few pixels.
  function lineAt(canvas, x) {
    var k = Array.prototype.indexOf.call(tracks, canvas.closest(".track")), v = inView(), list = laneYears[k];
    var box = tracks[k].getBoundingClientRect(), year = from + (x - box.left) / v.width * span - 0.5;
    var n = firstFrom(list, year), best = -1, distance = 4;
    for (var m = Math.max(0, n - 3); m < Math.min(list.length, n + 3); ++m) {
      var d = Math.abs(list[m] - year) / span * v.width;
      if (d <= distance && markable(laneRows[k][m])) { best = laneRows[k][m]; distance = d; }
    }
    return best < 0 ? null : rows[best];
  }
  matchMedia("(prefers-color-scheme: dark)").addEventListener("change", function () { colours = {}; drawMarks(); });
  drawMarks();
  // The years of the view named as the table names them.
  var yearKey = Array.prototype.map.call(doc.querySelectorAll(".years bdi"), function (age) {
    return {y: Number(age.getAttribute("data-y")), n: Number(age.getAttribute("data-n")),
            s: Number(age.getAttribute("data-s")), name: age.textContent};
  });
  function label(year, after) {
    if (!yearKey.length) {
      var n = firstFrom(years, after ? year : year + 1) - (after ? 0 : 1);
      return rows[n] ? rows[n].cells[0].textContent : String(year);
    }
    var age = yearKey[0];
    yearKey.forEach(function (k) { if (k.y <= year) age = k; });
    var number = String(Math.max(0, Math.min(99999, age.n + age.s * (year - age.y))));
    return "00000".slice(number.length) + number + " " + age.name;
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
    drawMarks();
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
    spanLabel.replaceChildren();
    if (view.zoomed) spanLabel.append("Showing the years ", isolated(label(view.a, true)), " to ", isolated(label(view.b, false)));
    drawMarks();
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
    if (painted && !queued) queued = requestAnimationFrame(repaint);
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
  function relayout() { drawJoins(); layoutAxis(); drawMarks(); }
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
  chart.addEventListener("mousemove", function (event) {
    if (event.target.tagName !== "CANVAS") return;
    var row = lineAt(event.target, event.clientX);
    event.target.style.cursor = row ? "pointer" : "";
    if (row) describe(row);
  });
  chart.addEventListener("click", function (event) {
    var mark = event.target.closest(".m");
    var row = mark ? doc.getElementById(mark.getAttribute("href").slice(1)) :
              event.target.tagName === "CANVAS" ? lineAt(event.target, event.clientX) : null;
    if (!row) return;
    event.preventDefault();
    land(row);
  });
  chart.addEventListener("keydown", function (event) {
    if (stepKey(event)) return;
    if (event.key === "Enter" && event.target.classList.contains("d"))
      land(rows[Number(event.target.getAttribute("data-first"))]);
    else if (event.key === "Enter" && event.target.classList.contains("rb"))
      land(rows[bandReign(event.target).at]);
  });
})();

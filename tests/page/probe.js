// Opens pages of yearsmith-chronicle in Debian's chromium through the
// DevTools protocol and reports what the page tests check: where text lies,
// what the reader can do with keys and pointer, how it prints.
//
// Usage: node probe.js JOBS.json   (writes one JSON result per job, as an array)
// A job: {page, width, height, media: "screen"|"print", scheme: "light"|"dark",
//         steps: [names of the steps below], shot: optional PNG path, pdf: optional PDF path}
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

// Every piece of visible text: its box, clipped by the boxes that scroll or
// hide their overflow, and by the realm names that stay fixed at the left of
// the timeline (text sliding under them is covered). Pairs whose boxes meet
// by more than a pixel each way overlap.
function textOverlaps() {
  const boxes = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  const chart = document.getElementById("chart");
  const nameEdge = chart && chart.querySelector(".who") ? chart.querySelector(".who").getBoundingClientRect().right : 0;
  // The table's header stays at the top of the window over the rows that
  // pass under it.
  const head = document.querySelector(".head");
  const headCovers = head && getComputedStyle(head).position === "sticky" && getComputedStyle(head).display !== "none";
  const headBottom = headCovers ? head.getBoundingClientRect().bottom : -Infinity;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.textContent.trim()) continue;
    const element = node.parentElement;
    if (element.closest("script,style,title")) continue;
    // Left out: text the browser does not draw (a folded list, a part of
    // the table that lies off screen and is not laid out yet).
    if (!element.checkVisibility({contentVisibilityAuto: true, visibilityProperty: true})) continue;
    const style = getComputedStyle(element);
    if (style.visibility !== "visible" || style.color === "rgba(0, 0, 0, 0)" || style.color === "transparent") continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    for (const rect of range.getClientRects()) {
      let box = {left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom};
      for (let up = element; up && up !== document.body; up = up.parentElement) {
        const s = getComputedStyle(up);
        if (s.overflowX !== "visible" || s.overflowY !== "visible") {
          const clip = up.getBoundingClientRect();
          box = {left: Math.max(box.left, clip.left), top: Math.max(box.top, clip.top),
                 right: Math.min(box.right, clip.right), bottom: Math.min(box.bottom, clip.bottom)};
        }
      }
      if (chart && chart.contains(element) && !element.closest(".who")) box.left = Math.max(box.left, nameEdge);
      if (headCovers && !head.contains(element) && element.closest("#chronicle")) box.top = Math.max(box.top, headBottom);
      if (box.right - box.left < 1 || box.bottom - box.top < 1) continue;
      boxes.push({node, text: node.textContent.slice(0, 40), box});
    }
  }
  // Sorted by their tops, each box meets only the boxes that start above
  // its bottom.
  boxes.sort((p, q) => p.box.top - q.box.top);
  const overlaps = [];
  for (let i = 0; i < boxes.length; ++i) {
    const a = boxes[i].box;
    for (let j = i + 1; j < boxes.length && boxes[j].box.top < a.bottom - 1; ++j) {
      if (boxes[i].node === boxes[j].node) continue;  // the lines of one wrapped text
      const b = boxes[j].box;
      if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1)
        overlaps.push([boxes[i].text, boxes[j].text]);
    }
  }
  return {count: boxes.length, overlaps: overlaps.slice(0, 20)};
}

function facts() {
  const chart = document.getElementById("chart");
  const rect = (e) => { if (!e) return null; const r = e.getBoundingClientRect(); return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height}; };
  const firstRow = document.querySelector("#chronicle tbody tr");
  const colours = {};
  for (const sheet of document.styleSheets) {
    const walk = (rules, scheme) => {
      for (const rule of rules) {
        if (rule.media) walk(rule.cssRules, rule.media.mediaText.includes("dark") ? "dark" : scheme);
        else if (rule.selectorText && /^\.c\d+$/.test(rule.selectorText) && rule.style.getPropertyValue("--c"))
          (colours[scheme] = colours[scheme] || {})[rule.selectorText] = rule.style.getPropertyValue("--c").trim();
      }
    };
    walk(sheet.cssRules, "light");
  }
  return {
    viewport: innerWidth, scrollWidth: document.documentElement.scrollWidth,
    chart: rect(chart), chartScrolls: chart.scrollWidth > chart.clientWidth + 1,
    chartScrollLeft: chart.scrollLeft,
    name: rect(chart.querySelector(".who")), track: rect(chart.querySelector(".track")),
    rowCells: firstRow ? Array.from(firstRow.cells, rect) : [],
    partnerShown: Array.from(document.querySelectorAll("#chronicle th")).map((th) => getComputedStyle(th).display !== "none")[4],
    background: getComputedStyle(document.documentElement).backgroundColor, text: getComputedStyle(document.body).color,
    title: document.title, heading: document.querySelector("h1").textContent, sub: document.querySelector(".sub").textContent,
    scaleShown: !document.getElementById("scale").hidden && getComputedStyle(document.getElementById("scale")).display !== "none",
    scaleText: document.getElementById("scale").textContent,
    swatchesShown: Array.from(document.querySelectorAll(".legend .sw")).filter((e) => getComputedStyle(e).display !== "none").length,
    marks: document.querySelectorAll(".m").length, visibleMarks: Array.from(document.querySelectorAll(".m")).filter((m) => m.offsetParent && getComputedStyle(m).display !== "none").length,
    links: Array.from(document.querySelectorAll(".link")).filter((l) => getComputedStyle(l).display !== "none").map((l) => ({a: Number(l.dataset.a), b: Number(l.dataset.b), box: rect(l)})),
    lanes: Array.from(document.querySelectorAll(".lane")).map((l) => rect(l)),
    laneMarks: Array.from(document.querySelectorAll(".track")).map((t) => Array.from(t.querySelectorAll(".m")).map((m) => ({row: m.getAttribute("href").slice(1), box: rect(m)}))),
    shownRows: Array.from(document.querySelectorAll("#chronicle tbody tr")).filter((r) => !r.hidden && getComputedStyle(r).display !== "none").map((r) => [r.id, Number(r.dataset.r), Number(r.dataset.y), r.className]),
    ticks: Array.from(document.querySelectorAll(".tick")).filter((t) => getComputedStyle(t).display !== "none" && !t.classList.contains("hid")).map((t) => t.textContent),
    keyShown: !document.getElementById("key").hidden, reignBands: document.querySelectorAll(".track .rb").length,
    colours, hash: location.hash, details: document.getElementById("details").textContent,
    span: document.getElementById("span").textContent, dense: document.documentElement.classList.contains("dense"),
    bins: Array.from(document.querySelectorAll(".d")).filter((d) => getComputedStyle(d).display !== "none").length,
    // What the lanes' canvases show: per canvas, the columns with paint and
    // the colours painted.
    canvases: Array.from(document.querySelectorAll(".track canvas")).filter((c) => c.width > 0).map((c) => {
      const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data, columns = new Set(), painted = new Set();
      for (let i = 0; i < data.length; i += 4) {
        if (data[i + 3] < 255) continue;
        columns.add((i / 4) % c.width);
        painted.add("#" + [data[i], data[i + 1], data[i + 2]].map((v) => v.toString(16).padStart(2, "0")).join(""));
      }
      return {width: c.width, columns: columns.size, colours: Array.from(painted)};
    }),
  };
}

const steps = {
  async scrollChart(page) { await page.evaluate(() => { const c = document.getElementById("chart"); c.scrollLeft = c.scrollWidth; }); },
  async enterMark(page) {
    // The last mark on the lanes: Enter follows its link.
    const id = await page.evaluate(() => { const marks = document.querySelectorAll(".m"); const m = marks[marks.length - 1]; m.focus(); return m.getAttribute("href").slice(1); });
    await page.keyboard.press("Enter");
    await new Promise((r) => setTimeout(r, 400));
    return page.evaluate((id) => {
      const row = document.getElementById(id).getBoundingClientRect(), head = document.querySelector(".head").getBoundingClientRect();
      return {id, row: {top: row.top, bottom: row.bottom}, head: {top: head.top, bottom: head.bottom, shown: getComputedStyle(document.querySelector(".head")).display !== "none"}, viewport: innerHeight};
    }, id);
  },
  async tabToMark(page) {
    // Tab from the top of the page until a mark has the focus.
    for (let i = 0; i < 200; ++i) {
      await page.keyboard.press("Tab");
      const on = await page.evaluate(() => document.activeElement && document.activeElement.className);
      if (/\bm\b/.test(on || "")) return {tabs: i + 1, details: await page.evaluate(() => document.getElementById("details").textContent)};
    }
    return {tabs: -1};
  },
  async hideSecondRealm(page) { await page.evaluate(() => { const box = document.querySelectorAll(".who input")[1]; box.click(); }); },
  async hideFirstCategory(page) { return page.evaluate(() => { const box = document.querySelector(".legend input"); box.click(); return box.getAttribute("data-c"); }); },
  async keyboardFilter(page) {
    // The legend's first box, reached with Tab and turned off with Space.
    for (let i = 0; i < 40; ++i) {
      await page.keyboard.press("Tab");
      if (await page.evaluate(() => document.activeElement.matches(".legend input"))) break;
    }
    await page.keyboard.press("Space");
    return page.evaluate(() => document.activeElement.getAttribute("data-c"));
  },
  async zoomIn(page) { await page.click("#zin"); await page.click("#zin"); await new Promise((r) => setTimeout(r, 300)); },
  async zoomOut(page) { await page.click("#zall"); await new Promise((r) => setTimeout(r, 300)); },
  async drag(page) {
    const box = await page.evaluate(() => { const r = document.querySelector(".track").getBoundingClientRect(); return {left: r.left, width: r.width, y: r.top + r.height / 2}; });
    await page.mouse.move(box.left + box.width * 0.25, box.y);
    await page.mouse.down();
    await page.mouse.move(box.left + box.width * 0.5, box.y, {steps: 5});
    await page.mouse.up();
    await new Promise((r) => setTimeout(r, 300));
  },
  async history(page) {
    // What the timeline draws of a history: each lane's name, box, the
    // span of its years and the mark of its fall; the lasting events in a
    // lane and between two; the year axis to read them against.
    return page.evaluate(() => {
      const rect = (e) => { if (!e) return null; const r = e.getBoundingClientRect(); return {left: r.left, top: r.top, right: r.right, bottom: r.bottom}; };
      const lanes = Array.from(document.querySelectorAll(".lane"));
      const chart = document.getElementById("chart");
      return {
        from: Number(chart.dataset.from), to: Number(chart.dataset.to), track: rect(document.querySelector(".track")),
        key: !document.getElementById("key").hidden,
        lanes: lanes.map((lane) => ({
          name: lane.querySelector(".name").textContent, box: rect(lane),
          life: rect(lane.querySelector(".life")), fall: rect(lane.querySelector(".fall")),
          spans: Array.from(lane.querySelectorAll(".sp"), (s) => ({cls: s.className, box: rect(s)})),
          marks: Array.from(lane.querySelectorAll(".m"), (m) => m.getAttribute("href").slice(1)),
        })),
        between: Array.from(document.querySelectorAll(".sp.two"), (s) => ({a: Number(s.dataset.a), b: Number(s.dataset.b), cls: s.className, box: rect(s)})),
      };
    });
  },
  async tabToCause(page) {
    // Tab from the top of the page to a lane's marks, then the arrow key
    // along the lane (and Tab to the next lane at its end) to the first
    // mark of a line that another line made; what the details say then.
    const at = () => page.evaluate(() => {
      const m = document.activeElement;
      if (!m || !m.classList.contains("m")) return null;
      const row = document.getElementById(m.getAttribute("href").slice(1));
      return {row: row.id, caused: row.hasAttribute("data-k"), cause: "e" + row.dataset.k, describedBy: m.getAttribute("aria-describedby")};
    });
    let tabs = 0, arrows = 0;
    for (let i = 0; i < 400; ++i) {
      await page.keyboard.press("Tab");
      ++tabs;
      for (let on = await at(), before = null; on && on.row !== before; before = on.row, on = await at()) {
        if (on.caused)
          return {tabs, arrows, row: on.row, cause: on.cause, describedBy: on.describedBy,
                  details: await page.evaluate(() => document.getElementById("details").innerText)};
        await page.keyboard.press("ArrowRight");
        ++arrows;
      }
    }
    return {tabs: -1};
  },
  async wonWars(page) {
    // What the details say of the start of each war whose end says who
    // won, its mark given the focus.
    return page.evaluate(() => {
      const out = [];
      for (const m of document.querySelectorAll(".m")) {
        const row = document.getElementById(m.getAttribute("href").slice(1));
        if (!row.hasAttribute("data-u")) continue;
        m.focus();
        out.push({row: row.id, cause: row.dataset.k || null, details: document.getElementById("details").innerText});
      }
      return out;
    });
  },
  async hoverCause(page) {
    // The pointer on the last mark of a line that another line made.
    const at = await page.evaluate(() => {
      const marks = Array.from(document.querySelectorAll(".m")).filter((m) => document.getElementById(m.getAttribute("href").slice(1)).hasAttribute("data-k"));
      const m = marks[marks.length - 1];
      m.scrollIntoView({block: "center", inline: "center"});
      const r = m.getBoundingClientRect();
      return {x: r.left + r.width / 2, y: r.top + r.height / 2, row: m.getAttribute("href").slice(1)};
    });
    await page.mouse.move(at.x, at.y);
    return page.evaluate((at) => {
      const top = document.elementFromPoint(at.x, at.y);
      return {row: top && top.matches(".m") ? top.getAttribute("href").slice(1) : null, details: document.getElementById("details").innerText};
    }, at);
  },
  async reigns(page) {
    // Each lane's reign bands: box, shade, accessible name; and what the
    // details say of each mark's line when it has the focus.
    return page.evaluate(() => {
      const rect = (e) => { const r = e.getBoundingClientRect(); return {left: r.left, top: r.top, right: r.right, bottom: r.bottom}; };
      const lanes = Array.from(document.querySelectorAll(".track"), (t) => Array.from(t.querySelectorAll(".rb"), (b) => ({
        label: b.getAttribute("aria-label"), role: b.getAttribute("role"), box: rect(b), background: getComputedStyle(b).backgroundColor,
      })));
      const details = {};
      for (const m of document.querySelectorAll(".m")) {
        m.focus();
        details[m.getAttribute("href").slice(1)] = document.getElementById("details").innerText;
      }
      document.activeElement.blur();
      return {lanes, details, keyShown: !document.getElementById("reigns").hidden};
    });
  },
  async tabToReign(page) {
    // Tab from the top of the page until a reign's band has the focus; what
    // the details say then, and where Enter goes.
    for (let i = 0; i < 1000; ++i) {
      await page.keyboard.press("Tab");
      const on = await page.evaluate(() => document.activeElement.classList.contains("rb") ? document.activeElement.getAttribute("aria-label") : null);
      if (on) {
        const details = await page.evaluate(() => document.getElementById("details").innerText);
        await page.keyboard.press("Enter");
        return {tabs: i + 1, label: on, details, hash: await page.evaluate(() => location.hash)};
      }
    }
    return {tabs: -1};
  },
  async zoomFar(page) {
    for (let i = 0; i < 3; ++i) await page.click("#zin");
    await new Promise((r) => setTimeout(r, 300));
  },
  async arrowAlong(page) {
    // Tab to the first lane's marks; three times the right arrow, End, then
    // Tab twice (past the next lane's check box): where the focus is at each
    // step and what the details say.
    const on = () => page.evaluate(() => {
      const m = document.activeElement, track = m.closest(".track");
      return {row: m.classList.contains("m") ? m.getAttribute("href").slice(1) : null,
              lane: track ? Array.from(document.querySelectorAll(".track")).indexOf(track) : -1,
              details: document.getElementById("details").textContent};
    });
    for (let i = 0; i < 60 && !(await on()).row; ++i) await page.keyboard.press("Tab");
    const seen = [await on()];
    for (const key of ["ArrowRight", "ArrowRight", "ArrowRight", "End", "Tab", "Tab"]) {
      await page.keyboard.press(key);
      await new Promise((r) => setTimeout(r, 50));
      seen.push(await on());
    }
    return seen;
  },
  async stretchesAlong(page) {
    // Tab to the first stretch of the density view, then the right arrow:
    // where the focus is, and how many stretches Tab stops at.
    const on = () => page.evaluate(() => {
      const d = document.activeElement;
      return d.classList.contains("d") ? {label: d.getAttribute("aria-label"), index: Array.from(d.parentNode.querySelectorAll(".d")).indexOf(d),
                                          lane: Array.from(document.querySelectorAll(".track")).indexOf(d.parentNode)} : null;
    });
    for (let i = 0; i < 80 && !(await on()); ++i) await page.keyboard.press("Tab");
    const seen = [await on()];
    await page.keyboard.press("ArrowRight");
    seen.push(await on());
    const stops = await page.evaluate(() => document.querySelectorAll('.d[tabindex="0"]').length);
    const lanes = await page.evaluate(() => Array.from(document.querySelectorAll(".track")).filter((t) => t.querySelector(".d")).length);
    return {seen, stops, lanes};
  },
  async axisOverNames(page) {
    // Zoomed in and scrolled, the year labels that reach into the column of
    // the realms' names and are seen there.
    await page.click("#zin");
    await page.click("#zin");
    await page.evaluate(() => { const c = document.getElementById("chart"); c.scrollLeft = c.scrollWidth / 2; });
    await new Promise((r) => setTimeout(r, 300));
    return page.evaluate(() => {
      const edge = document.querySelector(".who").getBoundingClientRect().right, seen = [];
      for (const label of document.querySelectorAll(".tick bdi, .age bdi")) {
        const box = label.getBoundingClientRect();
        if (box.width === 0 || box.left >= edge - 1 || getComputedStyle(label).visibility !== "visible") continue;
        for (let x = Math.max(box.left, 0) + 1; x < Math.min(box.right, edge); x += 3) {
          const top = document.elementFromPoint(x, box.top + box.height / 2);
          if (top && label.contains(top)) { seen.push(label.textContent); break; }
        }
      }
      return seen;
    });
  },
  async printBeforeScript(page) {
    // Printing lays the page out before the script hears of it: the joins
    // and the lanes as the printed page has them.
    await page.emulateMediaType("print");
    const found = await page.evaluate(() => {
      const rect = (e) => { const r = e.getBoundingClientRect(); return {top: r.top, bottom: r.bottom}; };
      return {lanes: Array.from(document.querySelectorAll(".lane"), rect),
              links: Array.from(document.querySelectorAll(".link, .sp.two"), (l) => ({a: Number(l.dataset.a), b: Number(l.dataset.b), box: rect(l)}))};
    });
    await page.emulateMediaType("screen");
    return found;
  },
  async densityFall(page) {
    // Each lane's shading and the mark of its fall.
    return page.evaluate(() => Array.from(document.querySelectorAll(".track"), (t) => {
      const fall = t.querySelector(".fall");
      return {fall: fall ? fall.getBoundingClientRect().left : null,
              right: Math.max(-Infinity, ...Array.from(t.querySelectorAll(".d"), (d) => d.getBoundingClientRect().right)),
              bins: t.querySelectorAll(".d").length};
    }));
  },
  async hoverName(page) {
    const box = await page.evaluate(() => { const r = document.querySelector(".name").getBoundingClientRect(); return {x: r.left + 5, y: r.top + r.height / 2}; });
    await page.mouse.move(box.x, box.y);
    return page.evaluate(() => ({details: document.getElementById("details").textContent, title: document.querySelector(".name").title}));
  },
};

(async () => {
  const jobs = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "yearsmith-page-"));
  const requests = [];
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, userDataDir: profile, protocolTimeout: 240000,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--hide-scrollbars", "--font-render-hinting=none"],
  });
  const results = [];
  try {
    for (const job of jobs) {
      const page = await browser.newPage();
      const console_ = [];
      page.on("console", (m) => console_.push(m.text()));
      page.on("pageerror", (e) => console_.push(String(e)));
      page.on("request", (r) => { if (!r.url().startsWith("file:")) requests.push(r.url()); });
      await page.setViewport({width: job.width || 1280, height: job.height || 800});
      await page.emulateMediaFeatures([{name: "prefers-color-scheme", value: job.scheme || "light"}]);
      await page.goto("file://" + path.resolve(job.page), {waitUntil: "load"});
      if (job.media === "print") await page.emulateMediaType("print");
      const result = {job, console: console_, steps: {}, started: Date.now()};
      for (const step of job.steps || []) result.steps[step] = (await steps[step](page)) || null;
      result.text = await page.evaluate(textOverlaps);
      result.facts = await page.evaluate(facts);
      if (job.shot) await page.screenshot({path: job.shot, fullPage: !!job.fullPage});
      if (job.pdf) await page.pdf({path: job.pdf, format: "A4", printBackground: true, margin: {top: "12mm", bottom: "12mm", left: "12mm", right: "12mm"}});
      result.ms = Date.now() - result.started;
      results.push(result);
      await page.close();
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  process.stdout.write(JSON.stringify({results, requests}));
})().catch((e) => { console.error(e); process.exit(1); });

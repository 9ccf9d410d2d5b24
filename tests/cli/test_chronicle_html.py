#!/usr/bin/python3
"""The html page of yearsmith-chronicle, rendered by headless chromium.

Usage: test_chronicle_html.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
Exits 77 (skipped) where chromium is not installed. The checks of layout,
keys and print drive chromium through the DevTools protocol with
puppeteer-core (tests/page, installed by scripts/install-deps.sh); they skip
where node or that package is missing.
"""

import csv
import html.parser
import itertools
import io
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

PROGRAM = None
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
NODE = shutil.which("node") or shutil.which("nodejs")
PROBE_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "page")
PROBE = os.path.join(PROBE_FOLDER, "probe.js")
CATALOGUES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "catalogues")
# The page's style and script as they ship, built into the program.
PAGE_FILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "formats")

HOSTILE = "</script><script>alert(1)</script>"
WORLD = ["--from", "-300", "--to", "40", "--increment", "40", "--seed", "11",
         "--realm", "Gondor", "--realm", HOSTILE, "--realm", "Rohan & <the> \"Mark\" 'of' riders",
         "--pin", "0:The sun <rises> & \"sets\".", "--pin", "Gondor@-120:</table><b>bold</b>"]
# Above the page's limit of marks (136,678 lines): the lanes show density.
# Rohan falls in the year 88.
DENSE = ["--catalogue", "history", "--from", "0", "--to", "999", "--increment", "2", "--seed", "1",
         "--realm", "Gondor", "--realm", "Rohan", "--realm", "Harad", "--realm", "Rhun", "--realm", "Umbar",
         "--realm", "Dale", "--realm", "Erebor", "--realm", "Lorien", "--pin", "Rohan@10:Pinned in a dense lane."]
# An ordinary world below that limit, of more lines than the page makes
# links for at once (5,374 lines): its marks are painted.
ORDINARY = ["--from", "0", "--to", "999", "--increment", "2", "--seed", "1"] + \
    [arg for name in ("Gondor", "Rohan", "Harad", "Rhun", "Umbar", "Dale", "Erebor", "Lorien") for arg in ("--realm", name)]

# A history of three realms in 400 years: wars between realms and events of
# one realm that last, some still going on at the current year, realms that
# fall and realms that rise.
HISTORY = ["--catalogue", "history", "--from", "-200", "--to", "200", "--increment", "15", "--seed", "42",
           "--realm", "Gondor", "--realm", "Rohan", "--realm", "Mordor"]


def run(*args):
    result = subprocess.run([PROGRAM, *args], capture_output=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"{args}: exit {result.returncode}, stderr {result.stderr!r}")
    return result.stdout


def chromium(page, *options):
    """Runs headless chromium on the page with a fresh profile; returns its
    standard output and its log (standard error)."""
    with tempfile.TemporaryDirectory() as profile:
        result = subprocess.run(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             f"--user-data-dir={profile}", "--enable-logging=stderr", "--v=0", *options,
             "file://" + os.path.abspath(page)],
            capture_output=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"chromium failed: {result.stderr.decode(errors='replace')[-2000:]}")
    return result.stdout.decode(), result.stderr.decode(errors="replace")


def rendered_dom(args):
    """The page of `args` as chromium renders it (--dump-dom), and chromium's log."""
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "page.html")
        with open(page, "wb") as file:
            file.write(run(*args, "--format", "html"))
        return chromium(page, "--dump-dom")


class Page(html.parser.HTMLParser):
    """The parts of a rendered page the tests look at."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.lanes = []        # realm names, in lane order
        self.marks = []        # per lane: (class, href, left) of each mark
        self.bins = []         # per lane: aria-label of each density bin
        self.rows = []         # (id, class, data-r, data-y, [cell texts])
        self.scripts = 0
        self.elements = []
        self._cell = None
        self._name = None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.elements.append(tag)
        classes = (a.get("class") or "").split()
        if tag == "script":
            self.scripts += 1
        if tag == "span" and "name" in classes:
            self._name = ""
        if tag == "div" and "track" in classes:
            self.marks.append([])
            self.bins.append([])
        if tag == "a" and "m" in classes:
            left = float(re.fullmatch(r"left:\s*([0-9.]+)%;?", a["style"]).group(1))
            self.marks[-1].append((a["class"], a["href"], left))
            assert a["aria-labelledby"] == a["href"][1:]
        if tag == "span" and "d" in classes:
            self.bins[-1].append(a["aria-label"])
        if tag == "tr" and "data-r" in a:
            self.rows.append((a["id"], a["class"], int(a["data-r"]), int(a["data-y"]), []))
        if tag == "td" and self.rows:
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "span" and self._name is not None:
            self.lanes.append(self._name)
            self._name = None
        if tag == "td" and self._cell is not None:
            self.rows[-1][4].append(self._cell)
            self._cell = None

    def handle_data(self, data):
        if self._name is not None:
            self._name += data
        if self._cell is not None:
            self._cell += data


def csv_records(args):
    return list(csv.DictReader(io.StringIO(run(*args, "--format", "csv", "--lf").decode())))


def row_cells(records):
    """What the page's rows must hold for the csv records: the lane's realm,
    the year, then the cells label, realm, category, event and partner."""
    return [(r["realm"], int(r["year"]), r["label"], r["realm"], r["category"], r["event"], r["partner"])
            for r in records]


def png_pixels(path):
    """The RGB(A) rows of an 8-bit PNG, unfiltered."""
    with open(path, "rb") as file:
        data = file.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, idat = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    assert depth == 8 and colour in (2, 6)
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        previous = line
    return rows


class RenderedPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.page = os.path.join(cls.folder.name, "world.html")
        with open(cls.page, "wb") as file:
            file.write(run(*WORLD, "--format", "html"))
        net_log = os.path.join(cls.folder.name, "net.json")
        cls.dom, cls.log = chromium(cls.page, "--dump-dom", f"--log-net-log={net_log}")
        cls.rendered = Page(cls.dom)
        cls.net_log = net_log

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_lanes_marks_and_rows_match_the_csv_of_the_same_seed(self):
        records = csv_records(WORLD)
        page = self.rendered
        self.assertEqual(page.lanes, ["Gondor", HOSTILE, "Rohan & <the> \"Mark\" 'of' riders"])
        # Rows: label, realm, category, event, partner; the lane of their
        # data-r.
        self.assertEqual(row_cells(records), [(page.lanes[realm], year, *cells)
                                              for (_, _, realm, year, cells) in page.rows])
        self.assertEqual([realm for (_, _, realm, _, cells) in page.rows],
                         [page.lanes.index(r["realm"]) for r in records])
        # Every row has its mark on its realm's lane, in the row's category,
        # in year order from left to right.
        by_id = {row[0]: row for row in page.rows}
        self.assertEqual(sum(len(marks) for marks in page.marks), len(records))
        for lane, marks in enumerate(page.marks):
            with self.subTest(lane=page.lanes[lane]):
                rows = [by_id[href[1:]] for (_, href, _) in marks]
                self.assertEqual([row[0] for row in rows],
                                 [row[0] for row in page.rows if row[2] == lane])
                # (a mark of the palette's second round is drawn hollow)
                self.assertEqual([cls.removesuffix(" hollow") for (cls, _, _) in marks],
                                 ["m " + row[1] for row in rows])
                lefts = [left for (_, _, left) in marks]
                self.assertEqual(lefts, sorted(lefts))
                self.assertTrue(all(0 < left < 100 for left in lefts))
        pinned = [row[4][3] for row in page.rows if row[4][2] == "pinned"]
        self.assertIn("</table><b>bold</b>", pinned)
        self.assertEqual(pinned.count("The sun <rises> & \"sets\"."), 3)

    def test_user_text_stays_text_and_the_one_script_is_the_pages(self):
        self.assertEqual(self.rendered.scripts, 1)
        self.assertNotIn("b", self.rendered.elements)
        self.assertEqual(self.rendered.elements.count("table"), 1 + (len(self.rendered.rows) + 249) // 250)
        self.assertNotIn("alert(1)", self.dom.split("<script>")[1].split("</script>")[0])

    def test_the_page_carries_its_style_and_script_as_they_stand_in_the_tree(self):
        with open(self.page, encoding="utf-8") as file:
            source = file.read()
        style = source.split("<style>", 1)[1].split("</style>", 1)[0]
        script = source.split("<script>", 1)[1].split("</script>", 1)[0]
        for name, part in (("page.css", style), ("page-dark.css", style), ("page.js", script)):
            with self.subTest(file=name), open(os.path.join(PAGE_FILES, name), encoding="utf-8") as file:
                self.assertIn(file.read(), part)
        with open(os.path.join(PAGE_FILES, "page.js"), encoding="utf-8") as file:
            self.assertTrue(script.endswith(file.read()))

    def test_the_page_asks_for_nothing_over_the_network(self):
        with open(self.page, encoding="utf-8") as file:
            source = file.read()
        for reference in ("http:", "https:", "src=", "url(", "@import", "@font-face"):
            with self.subTest(reference=reference):
                self.assertNotIn(reference, source)
        self.assertIn("default-src 'none'", source)
        self.assertEqual(page_requests(self.net_log), [])

    def test_the_network_check_sees_a_request_of_a_page(self):
        # A page that does ask: the same check must see it.
        control = os.path.join(self.folder.name, "asks.html")
        with open(control, "w") as file:
            file.write('<!DOCTYPE html><img src="http://127.0.0.1:9/mark.png">')
        net_log = os.path.join(self.folder.name, "asks.json")
        chromium(control, "--dump-dom", f"--log-net-log={net_log}")
        self.assertEqual(page_requests(net_log), ["http://127.0.0.1:9/mark.png"])

    def test_the_page_writes_nothing_to_the_console(self):
        self.assertEqual([line for line in self.log.splitlines() if ":CONSOLE" in line], [])
        # The log shows what a page writes there.
        control = os.path.join(self.folder.name, "speaks.html")
        with open(control, "w") as file:
            file.write('<!DOCTYPE html><script>console.log("spoken")</script>')
        _, log = chromium(control, "--dump-dom")
        self.assertTrue(any(":CONSOLE" in line and "spoken" in line for line in log.splitlines()), log)

    def test_marks_and_details_are_reached_from_the_keyboard(self):
        # Each mark is a link (in the tab order) named by its row; the row
        # is where Enter leads.
        self.assertIn('id="details" role="status"', self.dom)
        for marks in self.rendered.marks:
            for (_, href, _) in marks:
                self.assertTrue(href.startswith("#e"))

    def test_the_screenshot_is_not_blank(self):
        shot = os.path.join(self.folder.name, "world.png")
        chromium(self.page, f"--screenshot={shot}", "--window-size=1000,700", "--hide-scrollbars")
        pixels = png_pixels(shot)
        colours = {pixel for row in pixels for pixel in row}
        dark = sum(1 for row in pixels for pixel in row if sum(pixel) < 384)
        self.assertGreater(len(colours), 12)  # the category colours at least
        self.assertGreater(dark, len(pixels) * len(pixels[0]) // 100)


def page_requests(net_log):
    """The URLs the page itself asked for: requests the browser makes for its
    own ends have no origin."""
    with open(net_log) as file:
        log = json.load(file)
    types = {number: name for name, number in log["constants"]["logEventTypes"].items()}
    return [event["params"]["url"] for event in log["events"]
            if types.get(event["type"]) == "URL_REQUEST_START_JOB" and "url" in event.get("params", {})
            and event["params"].get("initiator") != "not an origin"
            and not event["params"]["url"].startswith("file:")]


class RealmsThatMeet(unittest.TestCase):
    def test_events_between_realms_name_their_partner_in_both_rows(self):
        args = ["--from", "0", "--to", "400", "--increment", "10", "--seed", "3", "--catalogue", "world",
                "--realm", "Gondor", "--realm", "Rohan", "--realm", HOSTILE]
        records = csv_records(args)
        dom, log = rendered_dom(args)
        rendered = Page(dom)
        self.assertEqual(row_cells(records), [(rendered.lanes[realm], year, *cells)
                                              for (_, _, realm, year, cells) in rendered.rows])
        self.assertGreater(sum(1 for r in records if r["partner"]), 0)
        self.assertEqual(sum(len(marks) for marks in rendered.marks), len(records))
        self.assertEqual([line for line in log.splitlines() if ":CONSOLE" in line], [])


# Names written from right to left, beside ones written from left to right.
RIGHT_TO_LEFT = ["--from", "0", "--to", "40", "--increment", "10", "--seed", "2",
                 "--realm", "\u05de\u05de\u05dc\u05db\u05d4", "--realm", "Gondor",
                 "--age", "\u05e7\u05d3,,1,backward,\u05e2\u05d9\u05d3\u05df \u05e7\u05d3\u05d5\u05dd",
                 "--age", "AG,20,1,forward,Age of Gondor",
                 "--pin", "\u05de\u05de\u05dc\u05db\u05d4@15:\u05e0\u05e7\u05d1\u05e2."]
USER_TEXTS = ["\u05de\u05de\u05dc\u05db\u05d4", "Gondor", "\u05e7\u05d3",
              "\u05e2\u05d9\u05d3\u05df \u05e7\u05d3\u05d5\u05dd", "AG", "Age of Gondor",
              "\u05e0\u05e7\u05d1\u05e2."]


class Isolation(html.parser.HTMLParser):
    """The texts of a page that hold a user's text, with the element they
    stand in."""

    VOID = {"meta", "br", "hr", "img", "input", "link", "wbr"}

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.title = ""
        self.texts = []  # (tag, attributes, text)
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        if tag not in self.VOID:
            self.stack.append((tag, dict(attrs)))

    def handle_endtag(self, tag):
        while self.stack and self.stack.pop()[0] != tag:
            pass

    def handle_data(self, data):
        if not self.stack:
            return
        tag, attributes = self.stack[-1]
        if tag == "title":
            self.title += data
        elif tag not in ("script", "style") and any(text in data for text in USER_TEXTS):
            self.texts.append((tag, attributes, data))


class RightToLeftNames(unittest.TestCase):
    def test_every_user_text_stands_in_an_element_that_isolates_it(self):
        dom, log = rendered_dom(RIGHT_TO_LEFT)
        found = Isolation(dom)
        # The lanes, the rows, the heading, the ages and their boundary, the
        # axis.
        self.assertGreater(len(found.texts), 12)
        for tag, attributes, text in found.texts:
            with self.subTest(text=text):
                self.assertTrue(tag == "bdi" or attributes.get("dir") == "auto", (tag, attributes))
        # The title is plain text: the isolates would show as marks of their
        # own in a tab or a title bar.
        self.assertTrue(found.title.startswith("Chronicle: \u05de\u05de\u05dc\u05db\u05d4, Gondor, "), found.title)
        self.assertFalse(any(c in found.title for c in "\u2066\u2067\u2068\u2069"), found.title)
        self.assertEqual([line for line in log.splitlines() if ":CONSOLE" in line], [])


class DensePage(unittest.TestCase):
    def test_beyond_the_limit_lanes_show_density_and_the_table_stays_complete(self):
        records = csv_records(DENSE)
        self.assertGreater(len(records), 5000)
        dom, log = rendered_dom(DENSE)
        rendered = Page(dom)
        self.assertEqual(len(rendered.rows), len(records))
        self.assertEqual([cells[3] for (_, _, _, _, cells) in rendered.rows], [r["event"] for r in records])
        for lane, realm in enumerate(("Gondor", "Rohan")):
            with self.subTest(realm=realm):
                counts = [int(re.match(r"(\d+) lines, ", text).group(1)) for text in rendered.bins[lane]]
                own = [r for r in records if r["realm"] == realm]
                self.assertEqual(sum(counts), sum(1 for r in own if r["category"] != "pinned"))
                self.assertEqual(len(rendered.marks[lane]), sum(1 for r in own if r["category"] == "pinned"))
        self.assertEqual([line for line in log.splitlines() if ":CONSOLE" in line], [])


def row_attributes(page):
    """The data attributes of each row of a page as written, in order."""
    return [dict(re.findall(r'(data-[a-z]+)="([^"]*)"', attributes))
            for attributes in re.findall(r'<tr class="c\d+" id="e\d+"([^>]*)>', page)]


class HistoryRows(unittest.TestCase):
    """What the rows tell the script of a history, against the csv of the
    same world."""

    def test_rows_carry_the_end_of_a_lasting_event_the_cause_and_the_fall(self):
        # A world with lasting events that end and some still going on.
        world = HISTORY
        records = csv_records(world)
        rows = row_attributes(run(*world, "--format", "html").decode())
        self.assertEqual(len(rows), len(records))
        self.assertEqual([int(r["data-k"]) + 1 if "data-k" in r else None for r in rows],
                         [int(r["cause"]) if r["cause"] else None for r in records])
        # The fall: the last line of a realm that has no closing line.
        closed = {r["realm"] for r in records if r["category"] == "current"}
        last = {r["realm"]: r["id"] for r in records}
        self.assertEqual([r.get("data-f") == "1" for r in rows],
                         [r["realm"] not in closed and last[r["realm"]] == r["id"] for r in records])
        self.assertGreater(len(closed), 0)
        self.assertLess(len(closed), len(last))
        # A lasting event that ends has its end line in the year the row
        # names: the realm's next line of its category made by it; one still
        # going on at the current year has none.
        ends, open_ = 0, 0
        for row, record in zip(rows, records):
            if "data-u" not in row:
                continue
            end = [r for r in records if r["cause"] == record["id"] and r["realm"] == record["realm"]
                   and r["category"] == record["category"] and int(r["year"]) > int(record["year"])]
            with self.subTest(line=record["id"]):
                if row["data-u"] == "o":
                    open_ += 1
                    self.assertEqual(end, [])
                elif end:
                    ends += 1
                    self.assertEqual(int(end[0]["year"]), int(row["data-u"]))
        self.assertGreater(ends, 0)
        self.assertGreater(open_, 0)

    def test_each_reign_is_told_once_naming_its_crowning_row(self):
        records = csv_records(HISTORY)
        told = re.findall(r'data-g="(\d+)" data-t="(-?\d+)"', run(*HISTORY, "--format", "html").decode())
        self.assertEqual(sorted(int(row) for row, _ in told),
                         [i for i, r in enumerate(records) if r["category"] == "crowning"])
        self.assertTrue(all(int(records[int(row)]["year"]) <= int(end) for row, end in told))

    def test_the_table_names_the_ruler_of_each_line_when_the_world_has_rulers(self):
        records = csv_records(HISTORY)
        page = Page(run(*HISTORY, "--format", "html").decode())
        self.assertEqual([cells[5] for (*_, cells) in page.rows], [r["ruler"] for r in records])
        self.assertGreater(sum(1 for r in records if r["ruler"]), len(records) // 2)
        for args in (HISTORY, WORLD):
            source = run(*args, "--format", "html").decode()
            with self.subTest(rulers=args is HISTORY):
                self.assertEqual("<th>Ruler</th>" in source, args is HISTORY)

    def test_a_catalogue_without_history_writes_none_of_it(self):
        for catalogue in ("classic", "world"):
            with self.subTest(catalogue=catalogue):
                rows = row_attributes(run(*WORLD, "--catalogue", catalogue, "--format", "html").decode())
                self.assertGreater(len(rows), 10)
                self.assertFalse(any("data-u" in r or "data-f" in r or "data-g" in r for r in rows))


def probe(jobs):
    """Runs tests/page/probe.js on the jobs; returns its results and the
    requests the pages made."""
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as file:
        json.dump(jobs, file)
    try:
        result = subprocess.run([NODE, PROBE, file.name], capture_output=True, timeout=600,
                                env=dict(os.environ, CHROMIUM=CHROMIUM))
    finally:
        os.unlink(file.name)
    if result.returncode != 0:
        raise AssertionError(f"probe failed: {result.stderr.decode(errors='replace')[-3000:]}")
    out = json.loads(result.stdout)
    if os.environ.get("PROBE_TIMES"):
        for r in out["results"]:
            print(r["ms"], r["job"]["key"], file=sys.stderr)
    return out["results"], out["requests"]


def lab(colour):
    """CIELAB (D65) of an sRGB colour written #RRGGBB."""
    def linear(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(int(colour[i:i + 2], 16) / 255) for i in (1, 3, 5))
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def delta_e(a, b):
    return sum((p - q) ** 2 for p, q in zip(lab(a), lab(b))) ** 0.5


MEET = ["--from", "0", "--to", "400", "--increment", "10", "--seed", "3", "--catalogue", "world",
        "--realm", "Gondor", "--realm", "Rohan", "--realm", "Harad"]


def probe_ready():
    return NODE and os.path.isdir(os.path.join(PROBE_FOLDER, "node_modules", "puppeteer-core"))


@unittest.skipUnless(probe_ready(), "node or puppeteer-core is missing (scripts/install-deps.sh installs them)")
class PageInChromium(unittest.TestCase):
    """One launch of chromium for every page and view below."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        f = cls.folder.name

        def page(name, *args):
            path = os.path.join(f, name)
            with open(path, "wb") as file:
                file.write(run(*args, "--format", "html"))
            return path

        cls.world = page("world.html", *WORLD)
        cls.meet = page("meet.html", *MEET)
        cls.dense = page("dense.html", *DENSE)
        cls.titled = page("titled.html", *MEET, "--title", "The <Red> Book", "--no-seed")
        cls.history = page("history.html", *HISTORY)
        cls.ordinary = page("ordinary.html", *ORDINARY)
        # A realm name of the longest length, without a break opportunity,
        # and a calendar of 18,000 ages of one year each.
        cls.long_name = "W" * 256
        cls.long = page("long.html", "--from", "-50", "--to", "50", "--seed", "2", "--increment", "5",
                        "--realm", cls.long_name, "--realm", "Rohan")
        ages = os.path.join(f, "ages.toml")
        with open(ages, "w") as file:
            file.write('[[age]]\nname = "Before"\nabbreviation = "B"\nfirst = 1\ndirection = "backward"\n')
            for i in range(18_000):
                file.write(f'[[age]]\nname = "Age {i}"\nabbreviation = "A{i}"\nstart = {i - 9000}\n'
                           'first = 0\ndirection = "forward"\n')
        cls.many_ages = page("ages.html", "--from", "-9500", "--to", "8241", "--increment", "50", "--seed", "1",
                             "--calendar", ages)
        cls.three_ages = page("three.html", "--from", "-3300", "--to", "900", "--increment", "30", "--seed", "4",
                              "--calendar", "three-ages", "--realm", "Gondor", "--realm", "Rohan")
        # The last two year marks stand close at the right end of a narrow
        # axis: the last label, right-aligned to its mark, meets the one before.
        cls.close_end = page("close_end.html", "--realm", "Gondor", "--realm", "Rohan", "--realm", "Mordor",
                             "--from", "-300", "--to", "100", "--increment", "30", "--seed", "42")
        cls.pdf = os.path.join(f, "meet.pdf")
        cls.close_end_pdfs = {width: os.path.join(f, f"close_end_{width}.pdf") for width in (420, 1280)}
        jobs = []
        for name in ("world", "meet", "long", "three_ages", "history", "close_end"):
            for width in (420, 800, 1280, 1920) if name in ("world", "meet") else (420,):
                jobs.append({"key": (name, width, "screen", "light"), "page": getattr(cls, name), "width": width,
                             "height": 800})
            if name == "long":
                continue  # its wide view is the hover job's
            jobs.append({"key": (name, 1280, "screen", "dark"), "page": getattr(cls, name), "width": 1280,
                         "height": 800, "scheme": "dark"})
            jobs.append({"key": (name, 794, "print", "light"), "page": getattr(cls, name), "width": 794,
                         "height": 1123, "media": "print"})
        jobs += [
            {"key": "phone scrolled", "page": cls.meet, "width": 420, "height": 800, "steps": ["scrollChart"]},
            {"key": "enter", "page": cls.dense, "width": 1280, "height": 800, "steps": ["enterMark"]},
            {"key": "enter wide world", "page": cls.meet, "width": 1280, "height": 700,
             "steps": ["tabToMark", "enterMark"]},
            {"key": "dense", "page": cls.dense, "width": 1280, "height": 800, "steps": ["densityFall"]},
            {"key": "dense keys", "page": cls.dense, "width": 1280, "height": 800, "steps": ["stretchesAlong"]},
            {"key": "dense zoomed", "page": cls.dense, "width": 1280, "height": 800, "steps": ["zoomFar"]},
            {"key": "ordinary", "page": cls.ordinary, "width": 1280, "height": 800, "steps": ["arrowAlong"]},
            {"key": "ordinary zoomed", "page": cls.ordinary, "width": 1280, "height": 800, "steps": ["zoomFar"]},
            {"key": "arrows", "page": cls.meet, "width": 1280, "height": 800, "steps": ["arrowAlong"]},
            {"key": "axis over names", "page": cls.meet, "width": 1280, "height": 800, "steps": ["axisOverNames"]},
            {"key": "print before script", "page": cls.meet, "width": 1280, "height": 800,
             "steps": ["printBeforeScript"]},
            {"key": "history print before script", "page": cls.history, "width": 420, "height": 800,
             "steps": ["printBeforeScript"]},
            {"key": "titled", "page": cls.titled, "width": 1280, "height": 800},
            {"key": "ages", "page": cls.many_ages, "width": 1280, "height": 800},
            {"key": "hover", "page": cls.long, "width": 1280, "height": 800, "steps": ["hoverName"]},
            {"key": "realm filter", "page": cls.meet, "width": 1280, "height": 800, "steps": ["hideSecondRealm"]},
            {"key": "category filter", "page": cls.meet, "width": 1280, "height": 800,
             "steps": ["hideFirstCategory"]},
            {"key": "keyboard filter", "page": cls.meet, "width": 1280, "height": 800, "steps": ["keyboardFilter"]},
            {"key": "zoom", "page": cls.meet, "width": 1280, "height": 800, "steps": ["zoomIn"]},
            {"key": "zoom and back", "page": cls.meet, "width": 1280, "height": 800, "steps": ["zoomIn", "zoomOut"]},
            {"key": "drag", "page": cls.meet, "width": 1280, "height": 800, "steps": ["drag"]},
            {"key": "history", "page": cls.history, "width": 1280, "height": 800,
             "steps": ["history", "tabToCause", "hoverCause", "wonWars"]},
            {"key": "history zoomed", "page": cls.history, "width": 1280, "height": 800,
             "steps": ["zoomIn", "history"]},
            {"key": "reigns", "page": cls.history, "width": 1280, "height": 800,
             "steps": ["history", "reigns", "tabToReign"]},
            {"key": "pdf", "page": cls.meet, "width": 794, "height": 1123, "media": "print", "pdf": cls.pdf},
        ]
        # Printed as a reader prints it: laid out on a phone's or a wide
        # screen first.
        jobs += [{"key": ["printed after", width], "page": cls.close_end, "width": width, "height": 800, "pdf": pdf}
                 for width, pdf in cls.close_end_pdfs.items()]
        for job in jobs:
            job["key"] = json.dumps(job["key"])
        results, cls.requests = probe(jobs)
        cls.results = {tuple(k) if isinstance(k, list) else k: v
                       for k, v in ((json.loads(r["job"]["key"]), r) for r in results)}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_no_text_overlaps_at_any_width_in_either_scheme_or_in_print(self):
        for key, result in self.results.items():
            with self.subTest(view=key):
                self.assertEqual(result["text"]["overlaps"], [])
                self.assertGreater(result["text"]["count"], 10)
                self.assertEqual(result["console"], [])
                # Nothing widens the page beyond the window (the 100 KB name
                # included).
                self.assertLessEqual(result["facts"]["scrollWidth"], result["facts"]["viewport"] + 1)
        self.assertEqual(self.requests, [])

    def test_on_a_phone_rows_are_blocks_and_the_timeline_scrolls_in_its_own_box(self):
        for name in ("world", "meet", "three_ages"):
            with self.subTest(page=name):
                facts = self.results[(name, 420, "screen", "light")]["facts"]
                year, realm, category, event = facts["rowCells"][:4]
                self.assertLessEqual(year["bottom"], event["top"] + 1)
                self.assertLessEqual(realm["bottom"], event["top"] + 1)
                self.assertAlmostEqual(year["top"], realm["top"], delta=2)
                self.assertGreater(event["width"], 300)
                self.assertTrue(facts["chartScrolls"])
        scrolled = self.results["phone scrolled"]["facts"]
        self.assertGreater(scrolled["chartScrollLeft"], 0)
        self.assertAlmostEqual(scrolled["name"]["left"], scrolled["chart"]["left"], delta=1)
        self.assertEqual(self.results["phone scrolled"]["text"]["overlaps"], [])
        # On a wide screen the rows stay a table.
        wide = self.results[("meet", 1280, "screen", "light")]["facts"]["rowCells"]
        self.assertAlmostEqual(wide[0]["top"], wide[3]["top"], delta=1)

    def test_in_print_the_timeline_fits_the_page_and_the_table_repeats_its_header(self):
        for name in ("world", "meet", "three_ages"):
            with self.subTest(page=name):
                facts = self.results[(name, 794, "print", "light")]["facts"]
                self.assertLessEqual(facts["chart"]["right"], facts["viewport"])
                self.assertFalse(facts["chartScrolls"])
                for marks in facts["laneMarks"]:
                    for mark in marks:
                        self.assertLessEqual(mark["box"]["right"], facts["track"]["right"] + 3)
                        self.assertGreaterEqual(mark["box"]["left"], facts["track"]["left"] - 3)
        text = subprocess.run(["pdftotext", "-layout", self.pdf, "-"], capture_output=True, check=True).stdout.decode()
        pages = [page for page in text.split("\f") if page.strip()]
        self.assertGreater(len(pages), 2)
        header = re.compile(r"^\s*Year\s+Realm\s+Category\s+Event\s+Partner\s*$", re.M)
        self.assertEqual([bool(header.search(page)) for page in pages[1:]], [True] * (len(pages) - 1))
        # The whole table: every row's event is printed.
        printed = re.sub(r"\s+", " ", text)
        for record in csv_records(MEET)[-5:]:
            self.assertIn(record["event"][:20], printed)

    def test_year_labels_printed_after_a_narrow_or_wide_screen_stand_apart(self):
        for width, pdf in self.close_end_pdfs.items():
            # The words the printed page draws, with their boxes; the axis is
            # the row of the labels of its first two marks.
            bbox = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", pdf, "-"],
                                  capture_output=True, check=True).stdout.decode()
            words = [(float(x0), float(y0), float(x1), text) for x0, y0, x1, text in
                     re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>',
                                bbox)]
            row = next(y0 for _, y0, _, text in words if text == "00250" and
                       any(t == "00300" and abs(y - y0) < 0.5 for _, y, _, t in words))
            axis = sorted((x0, x1, text) for x0, y0, x1, text in words if abs(y0 - row) < 0.5)
            self.assertIn("00050", [text for _, _, text in axis])
            for (_, right, before), (left, _, after) in zip(axis, axis[1:]):
                with self.subTest(width=width, before=before, after=after):
                    self.assertLessEqual(right, left + 0.5)

    def test_dark_mode_follows_the_system_and_every_scheme_keeps_its_colours_apart(self):
        def luminance(css):
            r, g, b = (int(v) for v in re.findall(r"\d+", css)[:3])
            return 0.2126 * r + 0.7152 * g + 0.0722 * b
        light = self.results[("world", 1280, "screen", "light")]["facts"]
        dark = self.results[("world", 1280, "screen", "dark")]["facts"]
        self.assertGreater(luminance(light["background"]), 200)
        self.assertLess(luminance(dark["background"]), 60)
        self.assertGreater(luminance(dark["text"]), 180)
        for name in ("world", "meet"):
            for scheme in ("light", "dark"):
                with self.subTest(page=name, scheme=scheme):
                    table = self.results[(name, 1280, "screen", "light")]["facts"]["colours"][scheme]
                    self.assertGreaterEqual(len(table), 15)  # every category and the three kinds of line
                    for (a, ca), (b, cb) in itertools.combinations(sorted(table.items()), 2):
                        self.assertRegex(ca, r"^#[0-9A-Fa-f]{6}$")
                        self.assertGreaterEqual(delta_e(ca, cb), 20, f"{a} {ca} and {b} {cb}")

    def test_enter_on_a_mark_brings_its_row_into_view_below_the_header(self):
        for key in ("enter", "enter wide world"):
            with self.subTest(page=key):
                landed = self.results[key]["steps"]["enterMark"]
                self.assertGreaterEqual(landed["row"]["top"], landed["head"]["bottom"] - 1)
                self.assertLessEqual(landed["row"]["bottom"], landed["viewport"])
                self.assertEqual(self.results[key]["facts"]["hash"], "#" + landed["id"])
        tabbed = self.results["enter wide world"]["steps"]["tabToMark"]
        self.assertGreater(tabbed["tabs"], 0)
        self.assertIn("Beginning of Recorded History.", tabbed["details"])

    def test_the_density_view_explains_its_shading_and_draws_no_category_legend(self):
        dense = self.results["dense"]["facts"]
        self.assertTrue(dense["scaleShown"])
        self.assertRegex(re.sub(r"\s+", " ", dense["scaleText"]),
                         r"Shading: how many events fall in each stretch of \d+ years of a lane, from 1 \d+")
        self.assertEqual(dense["swatchesShown"], 1)  # the pinned events' mark only
        plain = self.results[("meet", 1280, "screen", "light")]["facts"]
        self.assertFalse(plain["scaleShown"])
        self.assertGreater(plain["swatchesShown"], 10)

    def test_an_ordinary_world_paints_every_mark_and_links_them_when_zoomed_in(self):
        records = csv_records(ORDINARY)
        self.assertGreater(len(records), 5000)
        facts = self.results["ordinary"]["facts"]
        self.assertFalse(facts["dense"])
        self.assertFalse(facts["scaleShown"])
        self.assertGreater(facts["swatchesShown"], 10)
        # A canvas a lane, painted along the lane in the categories' colours.
        self.assertEqual(len(facts["canvases"]), 8)
        palette = set(c.lower() for c in facts["colours"]["light"].values())
        for canvas in facts["canvases"]:
            self.assertGreater(canvas["columns"], canvas["width"] // 2)
            self.assertGreaterEqual(len(palette & set(canvas["colours"])), 10)
        # Zoomed in, every row the table shows has its mark, a link to it.
        zoomed = self.results["ordinary zoomed"]["facts"]
        self.assertEqual(zoomed["canvases"], [])
        shown = {row[0] for row in zoomed["shownRows"]}
        self.assertGreater(len(shown), 0)
        self.assertLess(len(shown), len(records) / 5)
        marked = {mark["row"] for marks in zoomed["laneMarks"] for mark in marks}
        self.assertLessEqual(shown, marked)
        self.assertLess(len(marked), len(shown) + 8 * 4)

    def test_the_arrow_keys_go_from_mark_to_mark_along_a_lane_and_tab_to_the_next_lane(self):
        for key, args in (("ordinary", ORDINARY), ("arrows", MEET)):
            with self.subTest(page=key):
                records = csv_records(args)
                first, second = records[0]["realm"], records[1]["realm"]
                lane = [i for i, r in enumerate(records) if r["realm"] == first]
                seen = self.results[key]["steps"]["arrowAlong"]
                self.assertEqual([s["row"] for s in seen[:5]],
                                 [f"e{lane[0]}", f"e{lane[1]}", f"e{lane[2]}", f"e{lane[3]}", f"e{lane[-1]}"])
                self.assertEqual({s["lane"] for s in seen[:5]}, {0})
                for step in seen[:5]:
                    self.assertIn(records[int(step["row"][1:])]["event"], step["details"])
                # Tab leaves the lane for the next one: its check box, then its
                # first mark.
                self.assertIsNone(seen[5]["row"])
                self.assertEqual(seen[6]["row"], f"e{next(i for i, r in enumerate(records) if r['realm'] == second)}")
                self.assertEqual(seen[6]["lane"], 1)

    def test_zoomed_into_the_density_view_marks_come_back(self):
        self.assertGreater(len(csv_records(DENSE)), 100_000)
        dense = self.results["dense"]["facts"]
        self.assertTrue(dense["dense"])
        self.assertGreater(dense["bins"], 100)
        zoomed = self.results["dense zoomed"]["facts"]
        self.assertFalse(zoomed["dense"])
        self.assertFalse(zoomed["scaleShown"])
        self.assertEqual(zoomed["bins"], 0)
        self.assertGreater(zoomed["visibleMarks"] + sum(c["columns"] for c in zoomed["canvases"]), 100)
        self.assertGreater(zoomed["swatchesShown"], 10)

    def test_a_lane_of_the_density_view_is_one_stop_of_tab_and_the_arrow_keys_go_along_it(self):
        found = self.results["dense keys"]["steps"]["stretchesAlong"]
        first, second = found["seen"]
        self.assertEqual((first["lane"], first["index"]), (0, 0))
        self.assertEqual((second["lane"], second["index"]), (0, 1))
        self.assertRegex(second["label"], r"^\d+ lines, ")
        self.assertEqual(found["stops"], found["lanes"])

    def test_the_density_view_stops_a_realms_shading_at_its_fall(self):
        lanes = self.results["dense"]["steps"]["densityFall"]
        fallen = [lane for lane in lanes if lane["fall"] is not None and lane["bins"]]
        self.assertGreater(len(fallen), 3)
        for lane in fallen:
            self.assertLessEqual(lane["right"], lane["fall"] + 1)

    def test_joins_stay_between_their_lanes_when_printing_comes_before_the_script(self):
        for key in ("print before script", "history print before script"):
            with self.subTest(page=key):
                found = self.results[key]["steps"]["printBeforeScript"]
                self.assertGreater(len(found["links"]), 0)
                for link in found["links"]:
                    top, bottom = found["lanes"][link["a"]], found["lanes"][link["b"]]
                    self.assertAlmostEqual(link["box"]["top"], (top["top"] + top["bottom"]) / 2, delta=1.5)
                    self.assertAlmostEqual(link["box"]["bottom"], (bottom["top"] + bottom["bottom"]) / 2, delta=1.5)

    def test_zoomed_in_the_status_names_the_years_in_the_worlds_labels_and_no_label_covers_the_names(self):
        for key in ("zoom", "history zoomed"):
            with self.subTest(view=key):
                facts = self.results[key]["facts"]
                found = re.fullmatch(r"Showing the years (\d{5}) (AC|BC) to (\d{5}) (AC|BC)", facts["span"])
                self.assertIsNotNone(found, facts["span"])
                first, last = (int(n) * (-1 if era == "BC" else 1) for n, era in (found.group(1, 2), found.group(3, 4)))
                years = [row[2] for row in facts["shownRows"]]
                self.assertLessEqual(first, min(years))
                self.assertGreaterEqual(last, max(years))
                self.assertLess(last - first, 200)
        self.assertEqual(self.results["axis over names"]["steps"]["axisOverNames"], [])

    def test_the_partner_column_is_shown_only_when_a_line_has_a_partner(self):
        self.assertFalse(self.results[("world", 1280, "screen", "light")]["facts"]["partnerShown"])
        self.assertTrue(self.results[("meet", 1280, "screen", "light")]["facts"]["partnerShown"])

    def test_title_and_no_seed(self):
        titled = self.results["titled"]["facts"]
        self.assertEqual(titled["title"], "The <Red> Book")
        self.assertEqual(titled["heading"], "The <Red> Book")
        self.assertNotIn("seed", titled["sub"])
        plain = self.results[("meet", 1280, "screen", "light")]["facts"]
        self.assertEqual(plain["title"], "Chronicle: Gondor, Rohan, Harad, 00000 AC to 00400 AC")
        self.assertEqual(plain["heading"], "Chronicle of Gondor, Rohan, Harad")
        self.assertIn("seed 3", plain["sub"])

    def test_the_axis_marks_round_years_of_the_calendar_and_many_ages_keep_the_timeline_in_view(self):
        ticks = self.results[("three_ages", 1280, "screen", "dark")]["facts"]["ticks"]
        self.assertGreater(len(ticks), 4)
        for tick in ticks:
            self.assertRegex(tick, r"^\d{3}00 (ED|AK|AE)$")
        ages = self.results["ages"]["facts"]
        self.assertLess(ages["chart"]["top"], 800 - 60)
        self.assertLessEqual(ages["scrollWidth"], ages["viewport"])

    def test_a_long_realm_name_is_read_whole_on_hover(self):
        hover = self.results["hover"]["steps"]["hoverName"]
        self.assertEqual(hover["title"], self.long_name)
        self.assertEqual(hover["details"], self.long_name)

    def test_filters_by_realm_and_category_leave_the_lanes_and_the_table(self):
        everything = self.results[("meet", 1280, "screen", "light")]["facts"]
        no_rohan = self.results["realm filter"]["facts"]
        self.assertEqual(no_rohan["shownRows"], [row for row in everything["shownRows"] if row[1] != 1])
        self.assertTrue(all(link["a"] != 1 and link["b"] != 1 for link in no_rohan["links"]))
        for key in ("category filter", "keyboard filter"):
            with self.subTest(how=key):
                result = self.results[key]
                hidden = result["steps"]["hideFirstCategory" if key == "category filter" else "keyboardFilter"]
                self.assertRegex(hidden, r"^c\d+$")
                self.assertEqual(result["facts"]["shownRows"],
                                 [row for row in everything["shownRows"] if row[3] != hidden])
                self.assertLess(result["facts"]["visibleMarks"], everything["visibleMarks"])

    def test_zoom_by_buttons_or_drag_and_back_with_the_table_following(self):
        everything = self.results[("meet", 1280, "screen", "light")]["facts"]["shownRows"]
        for key in ("zoom", "drag"):
            with self.subTest(how=key):
                facts = self.results[key]["facts"]
                shown = facts["shownRows"]
                self.assertGreater(len(shown), 0)
                self.assertLess(len(shown), len(everything) * 0.7)
                years = [row[2] for row in shown]
                self.assertEqual(shown, [row for row in everything if min(years) <= row[2] <= max(years)])
                self.assertTrue(facts["chartScrolls"])
                self.assertEqual(self.results[key]["text"]["overlaps"], [])
        self.assertEqual(self.results["zoom and back"]["facts"]["shownRows"], everything)
        self.assertFalse(self.results["zoom and back"]["facts"]["chartScrolls"])

    def test_events_between_realms_are_joined_on_the_timeline(self):
        facts = self.results[("meet", 1280, "screen", "light")]["facts"]
        pairs = sum(1 for row in csv_records(MEET) if row["partner"]) // 2
        self.assertGreater(pairs, 0)
        self.assertEqual(len(facts["links"]), pairs)
        for link in facts["links"]:
            top = facts["lanes"][link["a"]]
            bottom = facts["lanes"][link["b"]]
            self.assertAlmostEqual(link["box"]["top"], (top["top"] + top["bottom"]) / 2, delta=1)
            self.assertAlmostEqual(link["box"]["bottom"], (bottom["top"] + bottom["bottom"]) / 2, delta=1)

    def test_history_spans_falls_and_risings_stand_at_their_lanes_and_years(self):
        records = csv_records(HISTORY)
        rows = row_attributes(run(*HISTORY, "--format", "html").decode())
        given = ["Gondor", "Rohan", "Mordor"]
        realms = given + [r["realm"] for r in records if r["category"] == "rising"]
        index = {name: i for i, name in enumerate(realms)}
        first, last = {}, {}
        for r in records:
            first.setdefault(r["realm"], int(r["year"]))
            last[r["realm"]] = int(r["year"])
        closed = {r["realm"] for r in records if r["category"] == "current"}
        fell = {index[name]: year for name, year in last.items() if name not in closed}
        self.assertGreater(len(realms), len(given))
        for key in ("history", "history zoomed"):
            h = self.results[key]["steps"]["history"]
            span = h["to"] - h["from"] + 1
            width = h["track"]["right"] - h["track"]["left"]

            def x(year):
                return h["track"]["left"] + (year - h["from"]) / span * width

            with self.subTest(view=key):
                self.assertTrue(h["key"])
                # A lane for every realm, the risen ones after the given
                # ones in the order they rose; each lane's line runs from
                # its first year to its last, a risen one's from its rising,
                # and a fallen one's ends at its fall with a mark.
                self.assertEqual([lane["name"] for lane in h["lanes"]], realms)
                for name, lane in zip(realms, h["lanes"]):
                    self.assertAlmostEqual(lane["life"]["left"], x(first[name] + 0.5), delta=2)
                    self.assertAlmostEqual(lane["life"]["right"], x(last[name] + 0.5), delta=2)
                    if name in given:
                        self.assertEqual(first[name], h["from"])
                    else:
                        self.assertGreater(first[name], h["from"])
                    if index[name] in fell:
                        self.assertGreaterEqual(lane["fall"]["left"], x(last[name] + 0.5))
                        self.assertLess(lane["fall"]["left"], x(last[name] + 0.5) + 6)
                        self.assertGreaterEqual(lane["fall"]["top"], lane["box"]["top"])
                        self.assertLessEqual(lane["fall"]["bottom"], lane["box"]["bottom"])
                    else:
                        self.assertIsNone(lane["fall"])
                # The lasting events: from their year to their end (the end
                # of the axis when still going on, the fall of either realm
                # when it comes first); in the realm's lane, or from the
                # middle of one lane to the middle of the other.
                own, between = [[] for _ in realms], []
                for row in rows:
                    if "data-u" not in row:
                        continue
                    realm, year = int(row["data-r"]), int(row["data-y"])
                    partner = int(row.get("data-p", -1))
                    end = h["to"] + 1 if row["data-u"] == "o" else int(row["data-u"]) + 0.5
                    for who in (realm, partner):
                        if who in fell:
                            end = min(end, fell[who] + 0.5)
                    box = (round(x(year + 0.5)), round(x(min(end, h["to"] + 1))))
                    if partner < 0:
                        own[realm].append(box)
                    elif partner > realm:
                        between.append((realm, partner, *box))
                self.assertGreater(sum(map(len, own)), 0)
                self.assertGreater(len(between), 0)
                for lane, expected in zip(h["lanes"], own):
                    found = [(round(s["box"]["left"]), round(s["box"]["right"])) for s in lane["spans"]]
                    self.assertEqual(len(found), len(expected))
                    for (left, right), (a, b) in zip(sorted(found), sorted(expected)):
                        self.assertAlmostEqual(left, a, delta=2)
                        self.assertAlmostEqual(right, b, delta=2)
                    for s in lane["spans"]:
                        self.assertGreaterEqual(s["box"]["top"], lane["box"]["top"])
                        self.assertLessEqual(s["box"]["bottom"], lane["box"]["bottom"])
                found = sorted(((s["a"], s["b"], s["box"]) for s in h["between"]),
                               key=lambda s: (s[0], s[1], s[2]["left"]))
                between.sort()
                self.assertEqual([f[:2] for f in found], [e[:2] for e in between])
                for (a, b, box), (_, _, left, right) in zip(found, between):
                    self.assertAlmostEqual(box["left"], left, delta=2)
                    self.assertAlmostEqual(box["right"], right, delta=2)
                    top, bottom = h["lanes"][a]["box"], h["lanes"][b]["box"]
                    self.assertAlmostEqual(box["top"], (top["top"] + top["bottom"]) / 2, delta=1.5)
                    self.assertAlmostEqual(box["bottom"], (bottom["top"] + bottom["bottom"]) / 2, delta=1.5)
                self.assertTrue(any("open" in s["cls"] for lane in h["lanes"] for s in lane["spans"]) or
                                any("open" in s["cls"] for s in h["between"]))
        # A page without lasting events, falls or risings has no key to them.
        self.assertFalse(self.results[("meet", 1280, "screen", "light")]["facts"]["keyShown"])

    def test_what_caused_a_line_is_read_by_keyboard_and_pointer(self):
        records = csv_records(HISTORY)

        def after(row_id):
            cause = records[int(records[int(row_id[1:])]["cause"]) - 1]
            return f"after: {cause['label']} {cause['realm']}: {cause['event']}"

        steps = self.results["history"]["steps"]
        tabbed = steps["tabToCause"]
        self.assertGreater(tabbed["tabs"], 0)
        self.assertEqual(tabbed["describedBy"], tabbed["cause"])
        self.assertEqual(tabbed["details"].split("\n")[1], after(tabbed["row"]))
        hovered = steps["hoverCause"]
        self.assertIsNotNone(hovered["row"])
        if records[int(hovered["row"][1:])]["cause"]:
            self.assertEqual(hovered["details"].split("\n")[1], after(hovered["row"]))

    def test_the_start_of_a_war_says_who_won_as_its_end_says(self):
        page = run(*HISTORY, "--format", "html").decode()
        won = {}
        for told in re.findall(r'data-w="([^"]*)"', page):
            for fact in told.split(" "):
                start, winner = fact.split(":")
                won[start] = winner
        self.assertTrue(won)
        # A realm's name by its number, from the rows and the csv of the same world.
        records = csv_records(HISTORY)
        rows = row_attributes(page)
        self.assertEqual(len(rows), len(records))
        name_of = {}
        for row, record in zip(rows, records):
            name_of.setdefault(row["data-r"], record["realm"])
        told = 0
        for start in self.results["history"]["steps"]["wonWars"]:
            key = start["row"][1:]
            winner = won.get(key, won.get(start["cause"]) if start["cause"] is not None else None)
            lines = start["details"].split("\n")
            if winner is None:
                self.assertFalse(any(line.startswith(("won by:", "neither side won")) for line in lines), start)
            elif winner == "=":
                self.assertIn("neither side won", lines)
                told += 1
            else:
                self.assertIn("won by: " + name_of[winner], lines)
                told += 1
        self.assertGreater(told, 0)

    def test_reigns_are_bands_that_follow_each_other_named_as_the_rulers_table_names_them(self):
        records = csv_records(HISTORY)
        rulers = markdown_rulers(run(*HISTORY, "--format", "markdown").decode())
        h = self.results["reigns"]["steps"]["history"]
        r = self.results["reigns"]["steps"]["reigns"]
        span = h["to"] - h["from"] + 1
        width = h["track"]["right"] - h["track"]["left"]
        realms = [lane["name"] for lane in h["lanes"]]
        self.assertTrue(r["keyShown"])
        self.assertEqual(sorted(rulers), sorted(name for name, bands in zip(realms, r["lanes"]) if bands))
        shaded = False
        for name, lane, bands in zip(realms, h["lanes"], r["lanes"]):
            with self.subTest(realm=name):
                table = rulers[name]
                self.assertEqual([band_parts(b["label"]) for b in bands],
                                 [(t["ruler"], t["house"], t["from"], t["to"]) for t in table])
                self.assertEqual({b["role"] for b in bands}, {"img"})
                # From the realm's first line (its founding or rising) to
                # its last (the current year or its fall), without gap.
                self.assertAlmostEqual(bands[0]["box"]["left"], lane["life"]["left"], delta=2)
                self.assertAlmostEqual(bands[-1]["box"]["right"], lane["life"]["right"], delta=2)
                # A reign begun in the realm's last year is a sliver that
                # ends at that year, inside the lane.
                for (before, _), (after, row) in zip(zip(bands, table), zip(bands[1:], table[1:])):
                    sliver = 2 if row["from"] == row["to"] else 0
                    self.assertAlmostEqual(after["box"]["left"], before["box"]["right"] - sliver, delta=2)
                for band in bands:
                    self.assertGreaterEqual(band["box"]["top"], lane["box"]["top"])
                    self.assertLessEqual(band["box"]["bottom"], lane["box"]["bottom"])
                # A house keeps its shade in a lane, and a change of house
                # changes it.
                shade = {}
                for band, row in zip(bands, table):
                    self.assertEqual(shade.setdefault(row["house"], band["background"]), band["background"])
                for (a, ra), (b, rb) in zip(zip(bands, table), zip(bands[1:], table[1:])):
                    if ra["house"] != rb["house"]:
                        shaded = True
                        self.assertNotEqual(a["background"], b["background"])
        self.assertTrue(shaded)
        # Each line's details name the ruler of its realm at that line: the
        # csv's style of the ruler, with the epithet the reign ends with.
        named = 0
        for row, details in r["details"].items():
            record = records[int(row[1:])]
            found = [line[len("ruler: "):] for line in details.split("\n") if line.startswith("ruler: ")]
            with self.subTest(line=record["id"]):
                if not record["ruler"]:
                    self.assertEqual(found, [])
                    continue
                named += 1
                self.assertEqual(len(found), 1)
                self.assertTrue(found[0] == record["ruler"] or found[0].startswith(record["ruler"] + " "))
                self.assertIn(found[0], [t["ruler"] for t in rulers[record["realm"]]])
        self.assertGreater(named, 0)
        # A band is reached by keyboard and named; Enter goes to its crowning.
        tabbed = self.results["reigns"]["steps"]["tabToReign"]
        self.assertGreater(tabbed["tabs"], 0)
        ruler, house, start, _ = band_parts(tabbed["label"])
        self.assertTrue(tabbed["details"].startswith(ruler))
        crowning = records[int(tabbed["hash"][2:])]
        self.assertEqual(crowning["category"], "crowning")
        self.assertEqual(crowning["label"].strip(), start)
        self.assertTrue(ruler == crowning["ruler"] or ruler.startswith(crowning["ruler"] + " "))
        # Pages of catalogues without rulers draw none.
        for name in ("world", "meet"):
            self.assertEqual(self.results[(name, 1280, "screen", "light")]["facts"]["reignBands"], 0)


def markdown_rulers(page):
    """The markdown's Rulers tables: per realm, each reign's ruler, house,
    from and to."""
    rulers = {}
    for realm, table in re.findall(r"^## Rulers of (.*)\n\n((?:\|.*\n)+)", page, re.M):
        lines = table.splitlines()
        head = [c.strip() for c in lines[0].strip("|").split("|")]
        rulers[realm] = [dict(zip([h.lower() for h in head], (re.sub(r"\\(.)", r"\1", c.strip())
                                                              for c in line.strip("|").split(" | "))))
                         for line in lines[2:]]
    return rulers


def band_parts(label):
    """A band's name, read back: ruler, house, from, to."""
    parts = re.fullmatch("\u2068(.*?)\u2069(?:, house \u2068(.*?)\u2069)?, \u2068(.*?)\u2069 to \u2068(.*?)\u2069", label)
    ruler, house, start, end = parts.groups()
    return ruler, house, start.strip(), end.strip()


class CatalogueColours(unittest.TestCase):
    def test_a_catalogue_colour_replaces_the_palette_in_both_schemes(self):
        page = run("--from", "0", "--to", "50", "--seed", "1", "--catalogue",
                   os.path.join(CATALOGUES, "coloured.toml"), "--format", "html").decode()
        style = page.split("<style>")[1].split("</style>")[0]
        light, dark = style.split("@media (prefers-color-scheme:dark)")
        for scheme in (light, dark):
            self.assertIn(".c7{--c:#0072b2}", scheme)
            self.assertIn(".c8{--c:#D55E00}", scheme)
            self.assertRegex(scheme, r"\.c9\{--c:#[0-9A-F]{6}\}")

    def test_other_formats_do_not_change_with_the_page_options(self):
        for fmt in ("csv", "json", "text"):
            with self.subTest(format=fmt):
                self.assertEqual(run(*WORLD, "--format", fmt, "--title", "T", "--no-seed"),
                                 run(*WORLD, "--format", fmt))


if __name__ == "__main__":
    if not CHROMIUM:
        print("SKIP: chromium is not installed (scripts/install-deps.sh installs it)")
        sys.exit(77)
    PROGRAM = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=1)

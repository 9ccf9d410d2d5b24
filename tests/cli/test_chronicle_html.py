#!/usr/bin/python3
"""The html page of yearsmith-chronicle, rendered by headless chromium.

Usage: test_chronicle_html.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
Exits 77 (skipped) where chromium is not installed.
"""

import csv
import html.parser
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

HOSTILE = "</script><script>alert(1)</script>"
WORLD = ["--from", "-300", "--to", "40", "--increment", "40", "--seed", "11",
         "--realm", "Gondor", "--realm", HOSTILE, "--realm", "Rohan & <the> \"Mark\" 'of' riders",
         "--pin", "0:The sun <rises> & \"sets\".", "--pin", "Gondor@-120:</table><b>bold</b>"]
# Above the page's limit of marks: the lanes show density.
DENSE = ["--from", "-3000", "--to", "3000", "--increment", "2", "--seed", "5",
         "--realm", "Gondor", "--realm", "Rohan", "--pin", "Rohan@-10:Pinned in a dense lane."]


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
                self.assertEqual([cls for (cls, _, _) in marks], ["m " + row[1] for row in rows])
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
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "meet.html")
            with open(page, "wb") as file:
                file.write(run(*args, "--format", "html"))
            dom, log = chromium(page, "--dump-dom")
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
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "rtl.html")
            with open(page, "wb") as file:
                file.write(run(*RIGHT_TO_LEFT, "--format", "html"))
            dom, log = chromium(page, "--dump-dom")
        found = Isolation(dom)
        # The lanes, the rows, the heading, the ages and their boundary, the
        # axis.
        self.assertGreater(len(found.texts), 12)
        for tag, attributes, text in found.texts:
            with self.subTest(text=text):
                self.assertTrue(tag == "bdi" or attributes.get("dir") == "auto", (tag, attributes))
        # The title holds no elements: each text is isolated by U+2068 and
        # U+2069.
        self.assertTrue(found.title.startswith("Chronicle: \u2068\u05de\u05de\u05dc\u05db\u05d4\u2069, "
                                               "\u2068Gondor\u2069, \u2068"), found.title)
        self.assertEqual([line for line in log.splitlines() if ":CONSOLE" in line], [])


class DensePage(unittest.TestCase):
    def test_beyond_the_limit_lanes_show_density_and_the_table_stays_complete(self):
        records = csv_records(DENSE)
        self.assertGreater(len(records), 5000)
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "dense.html")
            with open(page, "wb") as file:
                file.write(run(*DENSE, "--format", "html"))
            dom, log = chromium(page, "--dump-dom")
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


if __name__ == "__main__":
    if not CHROMIUM:
        print("SKIP: chromium is not installed (scripts/install-deps.sh installs it)")
        sys.exit(77)
    PROGRAM = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=1)

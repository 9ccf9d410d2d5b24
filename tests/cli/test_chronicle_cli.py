#!/usr/bin/python3
"""Tests of the yearsmith-chronicle program, run against the built executable.

Usage: test_chronicle_cli.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
Set YEARSMITH_REGENERATE_GOLDEN=1 to write the golden files afresh (then read
them before committing them).
"""

import csv
import io
import json
import os
import random
import stat
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
DATA = None

CATEGORIES = [
    "treaty", "technology", "natural disaster", "epidemic", "death", "assassination attempt",
    "military campaign", "regional unrest", "raid", "religious", "invasion", "intrigue",
]


def run(*args, expect=0):
    result = subprocess.run([PROGRAM, *args], capture_output=True, timeout=120)
    if expect is not None and result.returncode != expect:
        raise AssertionError(f"{args}: exit {result.returncode}, stderr {result.stderr!r}")
    return result


# The golden cases: fixed seeds, every format.
ONE_REALM = ["--from", "-150", "--to", "120", "--increment", "25", "--seed", "2026", "--realm", "Gondor"]
WORLD = ["--from", "-60", "--to", "40", "--increment", "15", "--seed", "7",
         "--realm", "Gondor", "--realm", "Rohan, the Riddermark", "--realm", 'Mordor "Black Land"',
         "--era", "CE,BCE", "--pin", "0:The sun rises.", "--pin", "Gondor@-60:Founding of Osgiliath.",
         "--pin", 'Rohan, the Riddermark@40:Th\u00e9oden crowned | "king" *at last*.', "--lf"]
GOLDEN = {
    "one_realm": ONE_REALM,
    "world": WORLD,
}
EXTENSIONS = {"text": "txt", "markdown": "md", "csv": "csv", "json": "json"}


def golden_path(case, fmt):
    return os.path.join(DATA, f"{case}.{EXTENSIONS[fmt]}")


class GoldenOutputs(unittest.TestCase):
    def test_every_format_of_every_case_matches_its_golden_file(self):
        regenerate = os.environ.get("YEARSMITH_REGENERATE_GOLDEN") == "1"
        for case, args in GOLDEN.items():
            for fmt in EXTENSIONS:
                with self.subTest(case=case, format=fmt):
                    output = run(*args, "--format", fmt).stdout
                    path = golden_path(case, fmt)
                    if regenerate:
                        with open(path, "wb") as file:
                            file.write(output)
                    with open(path, "rb") as file:
                        self.assertEqual(output, file.read())

    def test_the_text_format_has_the_desktop_line_ends(self):
        text = run(*ONE_REALM).stdout
        lines = text.split(b"\r\n")
        self.assertTrue(lines[0].startswith(b"00150 BC     Beginning of Recorded History."))
        self.assertEqual(lines[-1], b"00120 AC     Current Year.")
        self.assertNotIn(b"\n", text.replace(b"\r\n", b""))
        self.assertEqual(run(*ONE_REALM, "--lf").stdout, text.replace(b"\r\n", b"\n"))


def category_of(text, pins):
    """The category of a line's text, from the catalogue's wording."""
    if text in pins:
        return "pinned"
    if text == "Beginning of Recorded History.":
        return "beginning"
    if text == "Current Year.":
        return "current"
    prefixes = [
        ("Trade Treaty", "treaty"), ("Peace Treaty", "treaty"), ("Settlement Treaty", "treaty"),
        ("Natural Di", "natural disaster"), ("Epidemic/Disease", "epidemic"), ("Death of", "death"),
        ("Assassination attempt", "assassination attempt"), ("Military Campaign", "military campaign"),
        ("Regional Unrest", "regional unrest"), ("Attacked by", "raid"), ("Invasion -", "invasion"),
        ("Fighting between", "religious"), ("Act of God", "religious"),
    ]
    if text.endswith("Tech. Advancement."):
        return "technology"
    for prefix, category in prefixes:
        if text.startswith(prefix):
            return category
    if text in ("Theft or loss of a major article of faith.",
                "Recovery of a lost or stolen artifact of the faith.", "Violation of Temple Law."):
        return "religious"
    if text in ("Overthrow of Government.", "Toppling of Major Noble House.",
                "Disgrace of Religious Order.", "Spying.", "Sabotage.", "Assassination."):
        return "intrigue"
    raise AssertionError(f"unknown text {text!r}")


def expected_rows(args, realms, eras, pins, no_partner):
    """The rows a chronicle must have, read from its text format; the built-in
    catalogue has no events between realms, so no line has a partner."""
    text = run(*args, "--format", "text", "--lf").stdout.decode("utf-8")
    width = 5 + 1 + max(len(eras[0]), len(eras[1])) + 5
    rows = []
    for line in text.split("\n"):
        label, rest = line[:width], line[width:]
        digits, era = label[:5], label[6:].rstrip(" ")
        if len(realms) > 1:
            realm = max((r for r in realms if rest.startswith(r + ": ")), key=len)
            rest = rest[len(realm) + 2:]
        else:
            realm = realms[0]
        rows.append({"realm": realm, "year": int(digits), "era": era,
                     "category": category_of(rest, pins), "event": rest, "partner": no_partner})
    return rows


READ_BACK = [
    (ONE_REALM, ["Gondor"], ("AC", "BC"), []),
    (WORLD, ["Gondor", "Rohan, the Riddermark", 'Mordor "Black Land"'], ("CE", "BCE"),
     ["The sun rises.", "Founding of Osgiliath.", 'Th\u00e9oden crowned | "king" *at last*.']),
]


class ReadBack(unittest.TestCase):
    def test_csv_read_by_the_csv_module_has_every_field(self):
        for args, realms, eras, pins in READ_BACK:
            with self.subTest(realms=realms):
                data = run(*args, "--format", "csv").stdout.decode("utf-8")
                reader = csv.DictReader(io.StringIO(data, newline=""), strict=True)
                self.assertEqual(reader.fieldnames, ["realm", "year", "era", "category", "event", "partner"])
                rows = [dict(row, year=int(row["year"])) for row in reader]
                self.assertEqual(rows, expected_rows(args, realms, eras, pins, ""))
                ends = "\n" if "--lf" in args else "\r\n"
                self.assertEqual(data.count(ends), len(rows) + 1)

    def test_json_read_by_the_json_module_has_every_field(self):
        for args, realms, eras, pins in READ_BACK:
            with self.subTest(realms=realms):
                rows = json.loads(run(*args, "--format", "json").stdout.decode("utf-8"))
                self.assertIsInstance(rows, list)
                for row in rows:
                    self.assertEqual(list(row), ["realm", "year", "era", "category", "event", "partner"])
                    self.assertIsInstance(row["year"], int)
                self.assertEqual(rows, expected_rows(args, realms, eras, pins, None))

    def test_markdown_has_one_table_row_per_line(self):
        for args, realms, eras, pins in READ_BACK:
            with self.subTest(realms=realms):
                text = run(*args, "--format", "markdown").stdout.decode("utf-8")
                rows = expected_rows(args, realms, eras, pins, None)
                table = [line for line in text.split("\n") if line.startswith("| ")]
                self.assertEqual(len(table), len(rows) + 2)  # and the header and its rule
                if len(realms) == 1:
                    self.assertTrue(text.startswith(f"# {realms[0]}\n\n| Year | Event |"))
                else:
                    self.assertTrue(text.startswith("| Year | Realm | Event |"))
                for pin in pins:
                    escaped = pin.replace("|", "\\|").replace("*", "\\*")
                    self.assertEqual(text.count(f" {escaped} |"), 3 if pin == "The sun rises." else 1)


def seeded_floats(seed, realm):
    """The documented sequence: std::mt19937 seeded by std::seed_seq{seed, realm},
    each 32-bit output x giving (x >> 8) / 2**24. The seed sequence is written out
    here from the C++ standard; Python's own Mersenne Twister does the rest."""
    mask = 0xFFFFFFFF
    v = [seed, realm]
    n, s = 624, len(v)
    t = 11
    p = (n - t) // 2
    q = p + t
    m = max(s + 1, n)
    b = [0x8B8B8B8B] * n

    def T(x):
        return x ^ (x >> 27)

    for k in range(m):
        r1 = (1664525 * T(b[k % n] ^ b[(k + p) % n] ^ b[(k - 1) % n])) & mask
        if k == 0:
            r2 = (r1 + s) & mask
        elif k <= s:
            r2 = (r1 + k % n + v[k - 1]) & mask
        else:
            r2 = (r1 + k % n) & mask
        b[(k + p) % n] = (b[(k + p) % n] + r1) & mask
        b[(k + q) % n] = (b[(k + q) % n] + r2) & mask
        b[k % n] = r2
    for k in range(m, m + n):
        r3 = (1566083941 * T((b[k % n] + b[(k + p) % n] + b[(k - 1) % n]) & mask)) & mask
        r4 = (r3 - k % n) & mask
        b[(k + p) % n] ^= r3
        b[(k + q) % n] ^= r4
        b[k % n] = r4
    engine = random.Random()
    engine.setstate((3, tuple(b) + (624,), None))
    while True:
        yield (engine.getrandbits(32) >> 8) / 2 ** 24


class Reproducible(unittest.TestCase):
    def test_the_documented_sequence_gives_each_realms_years_and_categories(self):
        first, last, increment, seed = -400, 300, 30, 123456789
        realms = ["North", "South", "East"]
        args = ["--from", str(first), "--to", str(last), "--increment", str(increment),
                "--seed", str(seed), "--format", "csv"]
        for realm in realms:
            args += ["--realm", realm]
        rows = list(csv.DictReader(io.StringIO(run(*args).stdout.decode("utf-8"), newline="")))
        for index, realm in enumerate(realms):
            with self.subTest(realm=realm):
                draws = seeded_floats(seed, index)
                expected = [(first, "beginning")]
                year = first
                while year < last:
                    year += 1 + int(increment * next(draws))
                    if year > last:
                        break
                    category = 1 + int(12 * next(draws))
                    next(draws)  # the text
                    if category in (4, 5):
                        next(draws)  # the follow-up
                    expected.append((year, CATEGORIES[category - 1]))
                expected.append((last, "current"))
                got = [(-int(r["year"]) if r["era"] == "BC" else int(r["year"]), r["category"])
                       for r in rows if r["realm"] == realm]
                self.assertEqual(got, expected)

    def test_without_a_seed_the_clock_seed_is_printed_and_makes_the_chronicle_again(self):
        args = ["--from", "-500", "--to", "500", "--realm", "A", "--realm", "B"]
        first = run(*args)
        message = first.stderr.decode()
        self.assertRegex(message, r"^yearsmith-chronicle: seed \d+ ")
        seed = message.split()[2]
        again = run(*args, "--seed", seed)
        self.assertEqual(again.stdout, first.stdout)
        self.assertEqual(again.stderr, b"")


MESSAGES = [
    # (arguments, message on standard error)
    ([], "You must enter the current year"),  # without --realm there is one realm, named "Realm"
    (["--realm", ""], "You must enter a kingdom or racial name"),
    (["--realm", "A", "--realm", "", "--from", "1", "--to", "2"], "You must enter a kingdom or racial name"),
    (["--from", "1"], "You must enter the current year"),
    (["--from", "", "--to", ""], "You must enter the current year"),
    (["--to", "1"], "You must enter the year established"),
    (["--from", "1", "--to", "2", "--increment", ""], "You must enter an increment value"),
    (["--from", "2000", "--to", "1000"], "Year established must be lower than current year"),
    (["--from", "5.4", "--to", "5.2"], "Year established must be lower than current year"),
    (["--from", "-20000", "--to", "-30000"], "Year established must be lower than current year"),
    (["--from", "-10000.5", "--to", "0"], "Year establised cannot be less than -10,000"),
    (["--from", "9000", "--to", "9500"], "Current year cannot be greater than 8,241"),
    (["--from", "0", "--to", "8241.5"], "Current year cannot be greater than 8,241"),
    (["--from", "0", "--to", "10", "--increment", "-1"], "Increment cannot be less than 0"),
    (["--from", "0", "--to", "10", "--increment", "-40000"], "Increment cannot be less than 0"),
    (["--from", "0", "--to", "10", "--increment", "32767.5"], "Increment cannot be greater than 32,767"),
    (["--from", "0", "--to", "10", "--era", "AC"],
     'The eras "AC" must be two names separated by a comma, each 1 to 6 letters or digits, as in AC,BC'),
    (["--from", "0", "--to", "10", "--era", "SEVENNN,BC"],
     'The eras "SEVENNN,BC" must be two names separated by a comma, each 1 to 6 letters or digits, as in AC,BC'),
    (["--from", "0", "--to", "10", "--pin", "11:Late."],
     "The pinned year 11 lies outside the chronicle, which runs from 0 to 10"),
    (["--from", "0", "--to", "10", "--pin", "-1:Early."],
     "The pinned year -1 lies outside the chronicle, which runs from 0 to 10"),
    (["--from", "0", "--to", "10", "--pin", "Rohan@5:x"],
     'The pin "Rohan@5:x" names the realm "Rohan", which is not one of the realms given'),
    (["--from", "0", "--to", "10", "--pin", "five:x"],
     'The pin "five:x" must have the form YEAR:TEXT or REALM@YEAR:TEXT'),
    (["--from", "0", "--to", "10", "--pin", "5:"], 'The pin "5:" has no event text'),
    (["--from", "0", "--to", "10", "--seed", "-1"],
     "the seed '-1' is not a whole number from 0 to 4294967295"),
    (["--from", "0", "--to", "10", "--format", "xml"],
     "unknown format 'xml' (text, markdown, csv or json)\n"
     "Try 'yearsmith-chronicle --help' for more information."),
    (["--from", "0", "--to", "10", "--colour"],
     "Unknown option 'colour'.\nTry 'yearsmith-chronicle --help' for more information."),
    (["--from", "0", "--to", "10", "extra"],
     "unexpected argument 'extra'\nTry 'yearsmith-chronicle --help' for more information."),
]


class Checks(unittest.TestCase):
    def test_refused_inputs_give_their_message_status_2_and_no_output(self):
        for args, message in MESSAGES:
            with self.subTest(args=args):
                result = run(*args, expect=2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: {message}\n")

    def test_accepted_edge_inputs(self):
        cases = [
            (["--from", "7", "--to", "7", "--increment", "-5", "--seed", "1"],  # equal years: increment unused
             b"00007 AC     Beginning of Recorded History.\r\n00007 AC     Current Year."),
            (["--from", "5.2", "--to", "5.4", "--increment", "junk", "--seed", "1"],
             b"00005 AC     Beginning of Recorded History.\r\n00005 AC     Current Year."),
            (["--from", "x", "--to", "y", "--seed", "1"],
             b"00000 AC     Beginning of Recorded History.\r\n00000 AC     Current Year."),
            (["--from=-10000", "--to", "-10000", "--seed", "1", "--realm", " "],
             b"10000 BC     Beginning of Recorded History.\r\n10000 BC     Current Year."),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(run(*args).stdout, expected)

    def test_increment_zero_or_not_a_number_steps_one_year(self):
        for increment in ("0", "none", "-0.4"):
            with self.subTest(increment=increment):
                lines = run("--from", "-3", "--to", "3", "--increment", increment, "--seed", "9").stdout
                years = [line[:8] for line in lines.split(b"\r\n")]
                self.assertEqual(years, [b"00003 BC", b"00002 BC", b"00001 BC", b"00000 AC",
                                         b"00001 AC", b"00002 AC", b"00003 AC", b"00003 AC"])


class OutputFile(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def test_writes_the_file_whole_and_replaces_an_old_one(self):
        target = os.path.join(self.folder.name, "chronicle.csv")
        with open(target, "w") as file:
            file.write("old and much longer than nothing " * 1000)
        result = run(*ONE_REALM, "--format", "csv", "-o", target)
        self.assertEqual(result.stdout, b"")
        with open(target, "rb") as file:
            self.assertEqual(file.read(), run(*ONE_REALM, "--format", "csv").stdout)
        self.assertEqual(os.listdir(self.folder.name), ["chronicle.csv"])

    def test_refuses_a_target_that_is_not_a_regular_file(self):
        fifo = os.path.join(self.folder.name, "pipe")
        os.mkfifo(fifo)
        for target in (self.folder.name, fifo):
            with self.subTest(target=target):
                result = run(*ONE_REALM, "-o", target, expect=2)
                self.assertEqual(result.stderr.decode(),
                                 f"yearsmith-chronicle: {target} is not a regular file\n")
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["pipe"])

    def test_a_file_without_write_permission_is_refused_and_kept(self):
        # The desktop program's rule: a write bit and the user's right to
        # write. Root may write any file, yet still never replaces one of mode
        # 0444; a write bit for the group alone lets root in, not the owner.
        root = os.geteuid() == 0
        for mode, replaced in ((0o444, False), (0o000, False), (0o464, root), (0o644, True)):
            with self.subTest(mode=oct(mode)):
                target = os.path.join(self.folder.name, f"chronicle-{mode:o}.txt")
                with open(target, "wb") as file:
                    file.write(b"old")
                os.chmod(target, mode)
                result = run(*ONE_REALM, "-o", target, expect=None)
                if replaced:
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                    with open(target, "rb") as file:
                        self.assertEqual(file.read(), run(*ONE_REALM).stdout)
                else:
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: {target} is not writable\n")
                    self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), mode)
                    os.chmod(target, 0o600)
                    with open(target, "rb") as file:
                        self.assertEqual(file.read(), b"old")

    def test_a_folder_that_does_not_exist_is_an_error_and_nothing_is_written(self):
        target = os.path.join(self.folder.name, "missing", "chronicle.txt")
        result = run(*ONE_REALM, "--output", target, expect=2)
        self.assertTrue(result.stderr.decode().startswith(f"yearsmith-chronicle: cannot write {target}"))
        self.assertEqual(result.stdout, b"")


    @unittest.skipUnless(os.path.exists("/dev/full"), "needs /dev/full")
    def test_a_full_disk_on_standard_output_is_status_1(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([PROGRAM, *ONE_REALM], stdout=full, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(),
                         "yearsmith-chronicle: cannot write the chronicle: No space left on device\n")


class HelpAndVersion(unittest.TestCase):
    def test_help_documents_every_option(self):
        result = run("--help")
        text = result.stdout.decode()
        for option in ("--from", "--to", "--increment", "--realm", "--seed", "--pin", "--era", "--format",
                       "--lf", "--output", "-o", "--help", "--version"):
            self.assertIn(option, text)
        self.assertIn("Usage: yearsmith-chronicle", text)
        self.assertEqual(result.stderr, b"")

    def test_version(self):
        result = run("--version")
        self.assertRegex(result.stdout.decode(), r"^yearsmith-chronicle \(Yearsmith\) \d+\.\d+\.\d+\n$")


if __name__ == "__main__":
    PROGRAM, DATA = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)

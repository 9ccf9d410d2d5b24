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
import shlex
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import unittest

import companion
from companion import mount_tmpfs, run


CATEGORIES = [
    "treaty", "technology", "natural disaster", "epidemic", "death", "assassination attempt",
    "military campaign", "regional unrest", "raid", "religious", "invasion", "intrigue",
]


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
    return os.path.join(companion.DATA, f"{case}.{EXTENSIONS[fmt]}")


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
        # With LF, as a Unix text file: every line ends with a line break, so
        # that two chronicles appended to one log start on lines of their own.
        self.assertEqual(run(*ONE_REALM, "--lf").stdout, text.replace(b"\r\n", b"\n") + b"\n")
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "log")
            for _ in range(2):
                with open(log, "ab") as file:
                    subprocess.run([companion.PROGRAM, *ONE_REALM, "--lf", "-o", "/dev/stdout"], stdout=file,
                                   check=True)
            with open(log, "rb") as file:
                appended = file.read()
            self.assertEqual(appended, (text.replace(b"\r\n", b"\n") + b"\n") * 2)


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
    catalogue has no events between realms, so no line has a partner, and no
    line has a cause. The id counts the lines from 1."""
    text = run(*args, "--format", "text", "--lf").stdout.decode("utf-8")
    width = 5 + 1 + max(len(eras[0]), len(eras[1])) + 5
    rows = []
    for number, line in enumerate(text.splitlines(), start=1):
        label, rest = line[:width], line[width:]
        digits, era = label[:5], label[6:].rstrip(" ")
        if len(realms) > 1:
            realm = max((r for r in realms if rest.startswith(r + ": ")), key=len)
            rest = rest[len(realm) + 2:]
        else:
            realm = realms[0]
        year = -int(digits) if era == eras[1] else int(digits)
        rows.append({"realm": realm, "year": year, "label": label.rstrip(" "), "era": era,
                     "category": category_of(rest, pins), "event": rest, "partner": no_partner,
                     "id": str(number) if no_partner == "" else number, "cause": no_partner,
                     "ruler": no_partner})
    return rows


READ_BACK = [
    (ONE_REALM, ["Gondor"], ("AC", "BC"), []),
    (WORLD, ["Gondor", "Rohan, the Riddermark", 'Mordor "Black Land"'], ("CE", "BCE"),
     ["The sun rises.", "Founding of Osgiliath.", 'Th\u00e9oden crowned | "king" *at last*.']),
]


FIELDS = ["realm", "year", "label", "era", "category", "event", "partner", "id", "cause", "ruler"]


class ReadBack(unittest.TestCase):
    def test_sorting_by_year_gives_the_chronicles_order(self):
        # What a spreadsheet does with the csv: 300 BC comes before 249 BC,
        # and a stable sort by year keeps each year's lines in order.
        args = ["--from", "-300", "--to", "300", "--increment", "51", "--seed", "9",
                "--realm", "Gondor", "--realm", "Rohan", "--format", "csv"]
        rows = list(csv.DictReader(io.StringIO(run(*args).stdout.decode("utf-8"), newline="")))
        shuffled = rows[::-1]
        shuffled.sort(key=lambda row: int(row["year"]))
        self.assertEqual([int(row["year"]) for row in shuffled], sorted(int(row["year"]) for row in rows))
        self.assertEqual([row["label"] for row in sorted(rows, key=lambda row: int(row["year"]))],
                         [row["label"] for row in rows])
        self.assertEqual((rows[0]["year"], rows[0]["label"]), ("-300", "00300 BC"))
        self.assertEqual((rows[-1]["year"], rows[-1]["label"]), ("300", "00300 AC"))
        for row in rows:
            self.assertEqual(row["label"], f"{abs(int(row['year'])):05d} {row['era']}")
            self.assertEqual(row["era"], "BC" if int(row["year"]) < 0 else "AC")


    def test_csv_read_by_the_csv_module_has_every_field(self):
        for args, realms, eras, pins in READ_BACK:
            with self.subTest(realms=realms):
                data = run(*args, "--format", "csv").stdout.decode("utf-8")
                reader = csv.DictReader(io.StringIO(data, newline=""), strict=True)
                self.assertEqual(reader.fieldnames, FIELDS)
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
                    self.assertEqual(list(row), FIELDS)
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
                got = [(int(r["year"]), r["category"]) for r in rows if r["realm"] == realm]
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
    (["--realm", ""], "You must enter a kingdom or racial name"),
    (["--realm", "Realm"], "You must enter the current year"),
    (["--realm", "A", "--realm", "", "--from", "1", "--to", "2"], "You must enter a kingdom or racial name"),
    (["--from", "1"], "You must enter the current year"),
    (["--from", "", "--to", ""], "You must enter the current year"),
    (["--to", "1"], "You must enter the year established"),
    (["--from", "1", "--to", "2", "--increment", ""], "You must enter an increment value"),
    (["--from", "2000", "--to", "1000"], "Year established must be lower than current year"),
    (["--from", "-20000", "--to", "-30000"], "Year established must be lower than current year"),
    (["--from", "-10001", "--to", "0"], "Year establised cannot be less than -10,000"),
    (["--from", "10001 BC", "--to", "0"], "Year establised cannot be less than -10,000"),
    (["--from", "9000", "--to", "9500"], "Current year cannot be greater than 8,241"),
    (["--from", "0", "--to", "99999999999999999999"], "Current year cannot be greater than 8,241"),
    (["--from", "BC 300", "--to", "00400 BC"], "Year established must be lower than current year"),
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
     '--pin "five:x": "five" is not a year; write a whole number such as -300, or a year of the calendar such '
     'as "300 BC"'),
    (["--from", "0", "--to", "10", "--pin", "Rohan@5"],
     'The pin "Rohan@5" must have the form YEAR:TEXT or REALM@YEAR:TEXT'),
    (["--from", "0", "--to", "10", "--realm", "Gondor", "--realm", "Gondor"],
     'The realm name "Gondor" is given twice: each realm needs a name of its own'),
    (["--from", "0", "--to", "10", "--pin", "5:"], 'The pin "5:" has no event text'),
    (["--from", "0", "--to", "10", "--realm", "Gondor", "--realm", "Rohan\n00005 AC     Forged."],
     'The realm name "Rohan\\n00005 AC     Forged." must be one line without control characters'),
    (["--from", "0", "--to", "10", "--realm", "Gondor", "--realm", " \u00a0"],
     'The realm name " \u00a0" must hold more than blanks'),
    (["--from", "0", "--to", "10", "--realm", "A|\x1b[2J"],
     'The realm name "A|\\u001B[2J" must be one line without control characters'),
    (["--from", "0", "--to", "10", "--seed", "-1"],
     "the seed '-1' is not a whole number from 0 to 4294967295"),
    (["--from", "0", "--to", "10", "--format", "xml"],
     "unknown format 'xml' (text, markdown, csv, json, html or vault)\n"
     "Try 'yearsmith-chronicle --help' for more information."),
    (["--from", "0", "--to", "10", "--colour"],
     "Unknown option 'colour'.\nTry 'yearsmith-chronicle --help' for more information."),
    (["--from", "0", "--to", "10", "extra"],
     "unexpected argument 'extra'\nTry 'yearsmith-chronicle --help' for more information."),
]


# Texts that are not years as the chronicle prints them: each refused for
# --from, --to and a pin's year alike.
NOT_YEARS = ["abc", "1,000", "5.4", "-3OO", "AT5", "300 TA", "300 bc", "300BC", "", " ", "1e3", "\u0665"]
NOT_INCREMENTS = ["abc", "-5", "40000", "32768", "5.4", "1,000", "+7", " "]


class Checks(unittest.TestCase):
    def test_refused_inputs_give_their_message_status_2_and_no_output(self):
        for args, message in MESSAGES:
            with self.subTest(args=args):
                result = run(*args, expect=2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: {message}\n")

    def test_no_options_at_all_gives_a_short_usage(self):
        result = run(expect=2)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.stderr.decode(),
                         "Usage: yearsmith-chronicle --from YEAR --to YEAR [--realm NAME]... [options]\n"
                         "Writes a random chronicle of a world, from the founding year to the current year.\n"
                         "Try 'yearsmith-chronicle --help' for more information.\n")

    def test_years_not_written_as_printed_are_refused_naming_the_option(self):
        accepted = ('write a whole number such as -300, or a year of the calendar such as "300 BC"')
        for text in NOT_YEARS:
            if text == "":
                continue  # an empty year is the window's "You must enter" check
            for args, shown in ((["--from", text, "--to", "10"], f'--from: "{text}"'),
                                (["--from", "0", "--to", text], f'--to: "{text}"'),
                                (["--from", "0", "--to", "10", "--pin", f"{text}:x"],
                                 f'--pin "{text}:x": "{text}"')):
                with self.subTest(args=args):
                    result = run(*args, expect=2)
                    self.assertEqual(result.stdout, b"")
                    message = result.stderr.decode()
                    self.assertTrue(message.startswith(f"yearsmith-chronicle: {shown} is not a year; {accepted}"),
                                    message)

    def test_an_increment_is_a_whole_number_from_0_to_32767(self):
        for text in NOT_INCREMENTS:
            with self.subTest(increment=text):
                result = run("--from", "0", "--to", "10", "--increment", text, expect=2)
                self.assertEqual((result.stdout, result.stderr.decode()),
                                 (b"", f'yearsmith-chronicle: --increment: "{text}" is not a whole number from 0 '
                                       f'to 32767\n'))

    def test_a_year_as_the_labels_print_it_is_read_back(self):
        # The program's own label, copied from its output, names the same year.
        expected = run("--from", "-300", "--to", "-280", "--seed", "5", "--increment", "4").stdout
        for text in ("300 BC", "BC 300", "00300 BC", "-300", "-0300"):
            with self.subTest(text=text):
                self.assertEqual(run("--from", text, "--to", "00280 BC", "--seed", "5", "--increment", "4").stdout,
                                 expected)

    def test_accepted_edge_inputs(self):
        cases = [
            (["--from", "7", "--to", "7", "--increment", "0", "--seed", "1"],
             b"00007 AC     Beginning of Recorded History.\r\n00007 AC     Current Year."),
            (["--from", "+5", "--to", " 5 ", "--increment", "32767", "--seed", "1"],
             b"00005 AC     Beginning of Recorded History.\r\n00005 AC     Current Year."),
            (["--from=-10000", "--to", "-10000", "--seed", "1", "--realm", "\u00a0x"],
             b"10000 BC     Beginning of Recorded History.\r\n10000 BC     Current Year."),
            # A realm whose name holds ":" can have its own pin.
            (["--from", "0", "--to", "0", "--seed", "1", "--realm", "1:North", "--realm", "South",
              "--pin", "1:North@0:Coronation."],
             b"00000 AC     1:North: Beginning of Recorded History.\r\n00000 AC     1:North: Coronation.\r\n"
             b"00000 AC     1:North: Current Year.\r\n00000 AC     South: Beginning of Recorded History.\r\n"
             b"00000 AC     South: Current Year."),
            # Era names count characters as the reader sees them.
            (["--from", "-1", "--to", "-1", "--seed", "1", "--era", "\U00010330\U00010331,e\u0301ra"],
             "00001 e\u0301ra     Beginning of Recorded History.\r\n00001 e\u0301ra     Current Year."
             .encode()),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(run(*args).stdout, expected)

    def test_increment_zero_steps_one_year(self):
        lines = run("--from", "-3", "--to", "3", "--increment", "0", "--seed", "9").stdout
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

    def test_refuses_a_target_that_is_neither_file_device_nor_pipe(self):
        sock = os.path.join(self.folder.name, "socket")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(listener.close)
        listener.bind(sock)
        for target, message in ((self.folder.name, "is a folder"),
                                (sock, "is not a regular file, a character device or a pipe")):
            with self.subTest(target=target):
                result = run(*ONE_REALM, "-o", target, expect=2)
                self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: {target} {message}\n")
        self.assertTrue(stat.S_ISSOCK(os.stat(sock).st_mode))
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["socket"])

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
            result = subprocess.run([companion.PROGRAM, *ONE_REALM], stdout=full, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(),
                         "yearsmith-chronicle: cannot write the chronicle: No space left on device\n")

    def test_a_replaced_file_keeps_its_mode_but_set_user_and_group_id(self):
        for before, after in ((0o200, 0o200), (0o640, 0o640), (0o604, 0o604), (0o4755, 0o755), (0o2750, 0o750)):
            with self.subTest(mode=oct(before)):
                target = os.path.join(self.folder.name, f"chronicle-{before:o}.txt")
                with open(target, "wb") as file:
                    file.write(b"old")
                os.chmod(target, before)
                run(*ONE_REALM, "-o", target)
                self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), after)
                os.chmod(target, 0o600)
                with open(target, "rb") as file:
                    self.assertEqual(file.read(), run(*ONE_REALM).stdout)

    @unittest.skipUnless(os.geteuid() == 0, "only root may write another user's file")
    def test_run_by_root_another_users_file_stays_that_users(self):
        target = os.path.join(self.folder.name, "chronicle.txt")
        with open(target, "wb") as file:
            file.write(b"old")
        os.chown(target, 4321, 4322)
        os.chmod(target, 0o640)
        run(*ONE_REALM, "-o", target)
        info = os.stat(target)
        self.assertEqual((info.st_uid, info.st_gid, stat.S_IMODE(info.st_mode)), (4321, 4322, 0o640))

    def test_a_loop_of_symbolic_links_is_refused_and_left_alone(self):
        first = os.path.join(self.folder.name, "first")
        second = os.path.join(self.folder.name, "second")
        os.symlink(second, first)
        os.symlink(first, second)
        result = run(*ONE_REALM, "-o", first, expect=2)
        self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: {first} is a loop of symbolic links\n")
        self.assertEqual((os.readlink(first), os.readlink(second)), (second, first))
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["first", "second"])

    def test_an_empty_output_name_is_a_usage_error(self):
        for args in (["-o", ""], ["--output="]):
            with self.subTest(args=args):
                result = run(*ONE_REALM, *args, expect=2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(), "yearsmith-chronicle: the output file name is empty\n")


class StreamedOutput(unittest.TestCase):
    """-o onto descriptors, devices and pipes: written where they stand,
    never replaced."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.expected = run(*ONE_REALM, "--format", "csv").stdout

    def run_to(self, target, stdout=subprocess.PIPE, pass_fds=(), expect=0):
        result = subprocess.run([companion.PROGRAM, *ONE_REALM, "--format", "csv", "-o", target], stdout=stdout,
                                stderr=subprocess.PIPE, pass_fds=pass_fds, timeout=60)
        if expect is not None:
            self.assertEqual(result.returncode, expect, result.stderr)
        return result

    def test_standard_output_by_any_name(self):
        for target in ("-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/dev//stdout", "/dev/./stdout"):
            with self.subTest(target=target):
                result = self.run_to(target)
                self.assertEqual((result.stdout, result.stderr), (self.expected, b""))

    def test_a_log_opened_to_append_is_appended_to_not_replaced(self):
        # A shell's ">> log": the descriptor appends. A file opened at an
        # offset (">" after earlier output, or "1<>") is written from there.
        for target in ("-", "/dev/stdout", "/dev/fd/1", "/dev/fd/5"):
            for mode in ("ab", "r+b"):
                with self.subTest(target=target, mode=mode):
                    log = os.path.join(self.folder.name, "log")
                    with open(log, "wb") as file:
                        file.write(b"earlier lines\n" * 1000)
                    with open(log, mode) as file:
                        file.seek(0, os.SEEK_END)
                        if target == "/dev/fd/5":
                            os.dup2(file.fileno(), 5, inheritable=True)
                            try:
                                self.run_to(target, pass_fds=(5,))
                            finally:
                                os.close(5)
                        else:
                            self.run_to(target, stdout=file)
                    with open(log, "rb") as file:
                        self.assertEqual(file.read(), b"earlier lines\n" * 1000 + self.expected)
                    self.assertEqual(os.listdir(self.folder.name), ["log"])

    def test_any_path_to_the_log_of_standard_output_appends_to_it(self):
        # Decided by what the path leads to, not by its spelling: the same
        # file as standard output is standard output.
        log = os.path.join(self.folder.name, "log")
        link = os.path.join(self.folder.name, "link")
        os.symlink("/dev/stdout", link)
        for target in ("/proc/self/fd/1", "/dev//stdout", "/dev/./stdout", "/dev/fd//1", link, log,
                       os.path.join(self.folder.name, ".", "log")):
            with self.subTest(target=target):
                with open(log, "wb") as file:
                    file.write(b"earlier lines\n")
                with open(log, "ab") as file:
                    self.run_to(target, stdout=file)
                with open(log, "rb") as file:
                    self.assertEqual(file.read(), b"earlier lines\n" + self.expected)
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["link", "log"])

    def test_standard_error_by_another_name_gets_the_chronicle(self):
        for target in ("/dev//stderr", "/proc/self/fd/2"):
            with self.subTest(target=target):
                result = self.run_to(target)
                self.assertEqual((result.stdout, result.stderr), (b"", self.expected))

    def test_standard_input_is_never_written(self):
        notes = os.path.join(self.folder.name, "notes.txt")
        link = os.path.join(self.folder.name, "link")
        os.symlink("/dev/stdin", link)
        with open(notes, "wb") as file:
            file.write(b"my notes\n")
        for target in ("/dev/stdin", "/dev/fd/0", "/proc/self/fd/0", "/dev//stdin", link, notes):
            with self.subTest(target=target):
                with open(notes, "rb") as stdin:
                    result = subprocess.run([companion.PROGRAM, *ONE_REALM, "-o", target], stdin=stdin, capture_output=True,
                                            timeout=60)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertEqual(result.stderr.decode(),
                                 f"yearsmith-chronicle: {target} is standard input, which is never written\n")
                with open(notes, "rb") as file:
                    self.assertEqual(file.read(), b"my notes\n")
        # A pipe on standard input is refused too, rather than filled with
        # nobody to read it.
        result = subprocess.run([companion.PROGRAM, *ONE_REALM, "-o", "/dev/stdin"], input=b"x", capture_output=True,
                                timeout=60)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["link", "notes.txt"])

    def test_a_device_that_is_also_standard_input_is_written(self):
        # Standard input from /dev/null does not make /dev/null standard input
        # alone: it is a device like any other.
        result = subprocess.run([companion.PROGRAM, *ONE_REALM, "-o", "/dev/null"], stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))

    def test_a_pipe_given_as_a_descriptor_gets_the_whole_chronicle(self):
        # What a shell's process substitution, -o >(gzip > w.gz), hands over.
        # Large enough to fill the pipe many times over.
        args = ["--from", "-10000", "--to", "8241", "--increment", "1", "--seed", "3", "--format", "csv"]
        read_end, write_end = os.pipe()
        process = subprocess.Popen([companion.PROGRAM, *args, "-o", f"/dev/fd/{write_end}"], pass_fds=(write_end,),
                                   stderr=subprocess.PIPE)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            received = pipe.read()
        self.assertEqual(process.wait(timeout=60), 0)
        process.stderr.close()
        self.assertEqual(received, run(*args).stdout)

    def test_a_named_pipe_is_written_and_stays_a_pipe(self):
        fifo = os.path.join(self.folder.name, "pipe")
        link = os.path.join(self.folder.name, "link")
        os.mkfifo(fifo)
        os.symlink(fifo, link)
        for target in (fifo, link):
            with self.subTest(target=target):
                received = []

                def read():
                    with open(fifo, "rb") as pipe:
                        received.append(pipe.read())
                reader = threading.Thread(target=read)
                reader.start()
                self.run_to(target)
                reader.join(timeout=60)
                self.assertEqual(received, [self.expected])
                self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
                self.assertEqual(os.readlink(link), fifo)
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["link", "pipe"])

    def test_character_devices_are_written_and_stay_devices(self):
        result = self.run_to("/dev/null")
        self.assertEqual((result.stdout, result.stderr), (b"", b""))
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))

    @unittest.skipUnless(os.path.exists("/dev/full"), "needs /dev/full")
    def test_a_failed_streamed_write_is_status_1(self):
        full = open("/dev/full", "wb")
        self.addCleanup(full.close)
        for target, stdout in (("/dev/full", subprocess.PIPE), ("-", full)):
            with self.subTest(target=target):
                result = self.run_to(target, stdout=stdout, expect=1)
                self.assertEqual(result.stderr.decode(),
                                 "yearsmith-chronicle: cannot write the chronicle: No space left on device\n")
                self.assertTrue(stat.S_ISCHR(os.stat("/dev/full").st_mode))

    def test_a_descriptor_the_program_was_not_given_is_refused(self):
        # Descriptors 3 to 9 are not passed on: any of them open in the
        # program is its own and must not receive the chronicle.
        for number in range(3, 10):
            with self.subTest(descriptor=number):
                result = self.run_to(f"/dev/fd/{number}", expect=2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(),
                                 f"yearsmith-chronicle: cannot write /dev/fd/{number}: Bad file descriptor\n")

    def test_a_name_like_a_descriptor_is_an_ordinary_path(self):
        # Only the exact names are descriptors: anything else is a file path.
        for name in ("/dev/fd/", "/dev/fd/1x", "/dev/fd/99999999999"):
            with self.subTest(name=name):
                result = self.run_to(name, expect=2)
                self.assertEqual(result.stdout, b"")


class SmallDisk:
    """A tmpfs of 64 KiB over a fresh folder, filled so that `room` bytes
    stay free. Mounting needs root; without it the test skips."""

    def __init__(self, test, room):
        self.folder = mount_tmpfs(test, "size=64k")
        self.room = room

    def fill(self):
        spare = os.path.join(self.folder, "spare")
        if self.room:
            with open(spare, "wb", buffering=0) as file:
                file.write(b"x" * self.room)
        with open(os.path.join(self.folder, "filler"), "wb", buffering=0) as file:
            try:
                while file.write(b"x" * 4096):
                    pass
            except OSError:
                pass
        if self.room:
            os.remove(spare)


class FullDisk(unittest.TestCase):
    # Chronicles of a few hundred bytes, a few KB and beyond 16 KiB, on a disk
    # with no room at all and with 8 KiB free.
    SIZES = {"few bytes": ("0", "10"), "few KB": ("0", "160"), "beyond the buffer": ("0", "700")}

    def test_the_old_file_keeps_every_byte_and_the_status_is_1(self):
        old = b"o" * 2800
        for room in (0, 8192):
            for size, (first, last) in self.SIZES.items():
                with self.subTest(room=room, size=size):
                    args = ["--from", first, "--to", last, "--increment", "1", "--seed", "1"]
                    expected = run(*args).stdout
                    disk = SmallDisk(self, room)
                    target = os.path.join(disk.folder, "old.txt")
                    with open(target, "wb") as file:
                        file.write(old)
                    disk.fill()
                    result = run(*args, "-o", target, expect=None)
                    fits = len(expected) < room
                    with open(target, "rb") as file:
                        self.assertEqual(file.read(), expected if fits else old)
                    if fits:
                        self.assertEqual((result.returncode, result.stderr), (0, b""))
                    else:
                        self.assertEqual(result.returncode, 1)
                        self.assertEqual(result.stderr.decode(), "yearsmith-chronicle: cannot write the "
                                                                 "chronicle: No space left on device\n")
                    self.assertEqual(sorted(os.listdir(disk.folder)), ["filler", "old.txt"])


class FailingFileSystem(unittest.TestCase):
    """A file system that cannot take the file is a failed write (status 1),
    not a refused input; the old file keeps every byte."""

    def check_failed_write(self, folder, reason):
        old = os.path.join(folder, "old.txt")
        for target in (old, os.path.join(folder, "new.txt")):
            with self.subTest(target=target, reason=reason):
                result = run(*ONE_REALM, "-o", target, expect=None)
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: cannot write {target}: {reason}\n")
                with open(old, "rb") as file:
                    self.assertEqual(file.read(), b"old")
        self.assertEqual(sorted(os.listdir(folder)), ["old.txt", "spare"])

    def test_no_inode_left_for_the_temporary_file(self):
        # The root folder, old.txt and spare take the three inodes.
        folder = mount_tmpfs(self, "size=1m,nr_inodes=3")
        for name, content in (("old.txt", b"old"), ("spare", b"")):
            with open(os.path.join(folder, name), "wb") as file:
                file.write(content)
        self.check_failed_write(folder, "No space left on device")

    def test_a_read_only_file_system(self):
        folder = mount_tmpfs(self, "size=1m")
        for name, content in (("old.txt", b"old"), ("spare", b"")):
            with open(os.path.join(folder, name), "wb") as file:
                file.write(content)
        subprocess.run(["mount", "-o", "remount,ro", folder], check=True)
        self.check_failed_write(folder, "Read-only file system")


def run_with_closed(closed, *args):
    """Runs the program with the descriptors in `closed` (of 0, 1, 2) closed."""
    def close():
        for fd in closed:
            os.close(fd)
    return subprocess.run([companion.PROGRAM, *args], stdin=subprocess.DEVNULL, capture_output=True,
                          preexec_fn=close, timeout=60)


class ClosedDescriptors(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.target = os.path.join(self.folder.name, "chronicle.txt")

    def read_target(self):
        with open(self.target, "rb") as file:
            return file.read()

    def test_the_output_file_never_takes_the_place_of_standard_output_or_error(self):
        for closed in ((1, 2), (0, 1, 2), (2,), (0,)):
            with self.subTest(closed=closed):
                result = run_with_closed(closed, *ONE_REALM, "-o", self.target)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(self.read_target(), run(*ONE_REALM).stdout)

    def test_without_a_seed_the_seed_message_stays_out_of_the_file(self):
        args = ["--from", "0", "--to", "10", "--realm", "Gondor"]
        result = run_with_closed((1, 2), *args, "-o", self.target)
        self.assertEqual(result.returncode, 0)
        chronicle = self.read_target()
        self.assertTrue(chronicle.startswith(b"00000 AC     Beginning of Recorded History.\r\n"), chronicle)
        self.assertTrue(chronicle.endswith(b"\r\n00010 AC     Current Year."), chronicle)
        self.assertNotIn(b"seed", chronicle)

    def test_a_closed_standard_output_is_a_failed_write(self):
        for args in ([], ["-o", "/dev/stdout"], ["-o", "/proc/self/fd/1"]):
            with self.subTest(args=args):
                result = run_with_closed((1,), *ONE_REALM, *args)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(),
                                 "yearsmith-chronicle: cannot write the chronicle: Bad file descriptor\n")

    def test_the_null_device_is_written_with_standard_output_closed(self):
        result = run_with_closed((1,), *ONE_REALM, "-o", "/dev/null")
        self.assertEqual((result.returncode, result.stderr), (0, b""))

    def test_a_closed_standard_input_changes_nothing(self):
        result = run_with_closed((0,), *ONE_REALM)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, run(*ONE_REALM).stdout, b""))


class HelpAndVersion(unittest.TestCase):
    def test_help_documents_every_option(self):
        result = run("--help")
        text = result.stdout.decode()
        for option in ("--from", "--to", "--increment", "--realm", "--seed", "--pin", "--era", "--calendar",
                       "--age", "--format", "--lf", "--title", "--no-seed", "--catalogue", "--print-catalogue", "--output", "-o", "--help",
                       "--version"):
            self.assertIn(option, text)
        self.assertIn("Usage: yearsmith-chronicle", text)
        self.assertEqual(result.stderr, b"")

    def test_the_help_examples_run(self):
        # Each example of --help, written to a file of its own here; the
        # internals (how a seed draws) are the manual page's.
        text = run("--help").stdout.decode()
        self.assertNotIn("seed_seq", text)
        examples = text.split("Examples:\n", 1)[1].split("\n\n", 1)[0].replace("\\\n", "")
        commands = [shlex.split(line) for line in examples.splitlines() if line.strip()]
        self.assertGreaterEqual(len(commands), 2)
        with tempfile.TemporaryDirectory() as folder:
            for command in commands:
                with self.subTest(command=command):
                    self.assertEqual(command[0], "yearsmith-chronicle")
                    result = subprocess.run([companion.PROGRAM, *command[1:]], cwd=folder, capture_output=True, timeout=60)
                    self.assertEqual(result.returncode, 0, result.stderr)

    def test_version(self):
        result = run("--version")
        self.assertRegex(result.stdout.decode(), r"^yearsmith-chronicle \(Yearsmith\) \d+\.\d+\.\d+\n$")


if __name__ == "__main__":
    companion.main()

#!/usr/bin/python3
"""Tests of yearsmith-chronicle's calendars, run against the built executable.

Usage: test_calendar_cli.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
The calendar fixtures are in tests/data/calendars, the shipped calendars in
data/calendars of the source tree. Labels are checked against a reading of
the calendar files of this script's own, with Python's tomllib.
"""

import csv
import html.parser
import io
import json
import os
import subprocess
import sys
import tempfile
try:
    import tomllib
except ModuleNotFoundError:  # Python before 3.11 (Ubuntu 22.04)
    tomllib = None
import unittest

import companion
from companion import run


FORMATS = ["text", "markdown", "csv", "json", "html"]
TWO_ERAS_INLINE = ["--age", "BC,,1,backward,BC", "--age", "AC,0,0,forward,AC"]


def ages_of(test, path):
    if tomllib is None:
        test.skipTest("reading calendar files back needs Python 3.11's tomllib")
    with open(path, "rb") as file:
        return tomllib.load(file)["age"]


def label(ages, year):
    """The label of an absolute year: the last age that has begun, its
    number counted forward from its start or backward from the next start."""
    index = max(i for i, age in enumerate(ages) if "start" not in age or age["start"] <= year)
    age = ages[index]
    if age["direction"] == "forward":
        number = age["first"] + (year - age["start"])
    else:
        number = age["first"] + (ages[index + 1]["start"] - 1 - year)
    return f"{number:05d} {age['abbreviation']}"


class TheTwoEras(unittest.TestCase):
    def test_era_age_and_calendar_forms_give_todays_output_byte_for_byte(self):
        # The golden files are today's output of the two eras.
        golden = os.path.join(companion.DATA, "one_realm.txt")
        args = ["--from", "-150", "--to", "120", "--increment", "25", "--seed", "2026", "--realm", "Gondor"]
        with open(golden, "rb") as file:
            expected = file.read()
        for form in ([], ["--era", "AC,BC"], TWO_ERAS_INLINE, ["--calendar", companion.test_data("calendars", "two_eras.toml")]):
            with self.subTest(form=form):
                self.assertEqual(run(*args, *form).stdout, expected)

    def test_a_table_of_seeds_gives_the_same_bytes_in_every_format(self):
        for seed in ("0", "1", "7", "42", "2026", "4294967295"):
            args = ["--from", "-400", "--to", "300", "--increment", "30", "--seed", seed,
                    "--realm", "Gondor", "--realm", "Rohan"]
            for fmt in FORMATS:
                with self.subTest(seed=seed, format=fmt):
                    today = run(*args, "--format", fmt).stdout
                    self.assertEqual(run(*args, "--format", fmt, "--era", "AC,BC").stdout, today)
                    self.assertEqual(run(*args, "--format", fmt, *TWO_ERAS_INLINE).stdout, today)
            # The labels are the year's absolute value and its era.
            for row in csv.DictReader(io.StringIO(run(*args, "--format", "csv").stdout.decode(), newline="")):
                year = int(row["year"])
                self.assertEqual(row["label"], f"{abs(year):05d} {'BC' if year < 0 else 'AC'}")


class CalendarTerms(unittest.TestCase):
    def test_years_and_pins_in_calendar_terms_land_where_their_absolute_years_do(self):
        common = ["--increment", "400", "--seed", "5", "--realm", "Gondor", "--realm", "Rohan",
                  "--calendar", "three-ages", "--lf"]
        in_terms = run(*common, "--from", "ED 5", "--to", "AE 3", "--pin", "AK 1:Crowning of the first king.",
                       "--pin", "Rohan@AE 0:The embers fall.", "--pin", "ED 2:Omens.").stdout
        absolute = run(*common, "--from", "-3005", "--to", "503", "--pin", "-3000:Crowning of the first king.",
                       "--pin", "Rohan@500:The embers fall.", "--pin", "-3002:Omens.").stdout
        self.assertEqual(in_terms, absolute)
        lines = in_terms.decode().splitlines()
        self.assertEqual(lines[0], "00005 ED     Gondor: Beginning of Recorded History.")
        self.assertIn("00001 AK     Gondor: Crowning of the first king.", lines)
        self.assertIn("00000 AE     Rohan: The embers fall.", lines)
        self.assertEqual(lines[-1], "00003 AE     Rohan: Current Year.")

    def test_the_input_windows_checks_apply_to_the_absolute_years(self):
        # ED 7001 is the year -10001.
        result = run("--from", "ED 7001", "--to", "AK 1", "--calendar", "three-ages", expect=2)
        self.assertEqual(result.stderr, b"yearsmith-chronicle: Year establised cannot be less than -10,000\n")
        self.assertEqual(result.stderr, run("--from", "-10001", "--to", "-3000", expect=2).stderr)
        # ED 7000 is the year -10000, which may be.
        run("--from", "ED 7000", "--to", "AK 1", "--calendar", "three-ages", "-o", os.devnull)


class ReadBack(unittest.TestCase):
    ARGS = ["--from", "-3400", "--to", "900", "--increment", "90", "--seed", "12", "--realm", "Gondor",
            "--realm", "Rohan", "--calendar", "three-ages", "--pin", "AK 1:Crowning.", "--lf"]

    def test_csv_and_json_carry_year_era_and_label_and_sort_by_year(self):
        ages = ages_of(self, companion.source_path("data", "calendars", "three-ages.toml"))
        rows = list(csv.DictReader(io.StringIO(run(*self.ARGS, "--format", "csv").stdout.decode(), newline="")))
        objects = json.loads(run(*self.ARGS, "--format", "json").stdout)
        self.assertEqual(len(rows), len(objects))
        self.assertEqual({row["era"] for row in rows}, {"ED", "AK", "AE"})
        for row, obj in zip(rows, objects):
            year = int(row["year"])
            self.assertEqual(obj["year"], year)
            self.assertEqual(row["label"], label(ages, year))
            self.assertEqual(obj["label"], row["label"])
            self.assertEqual(row["era"], row["label"].split(" ")[1])
            self.assertEqual(obj["era"], row["era"])
        # A stable sort by year gives the chronicle's order.
        self.assertEqual(sorted(rows, key=lambda row: int(row["year"])), rows)
        self.assertEqual(sorted(objects, key=lambda obj: obj["year"]), objects)

    def test_text_and_markdown_show_the_labels_at_one_width(self):
        text = run(*self.ARGS).stdout.decode().splitlines()
        rows = list(csv.DictReader(io.StringIO(run(*self.ARGS, "--format", "csv").stdout.decode(), newline="")))
        self.assertEqual([line[:13] for line in text], [row["label"].ljust(13) for row in rows])
        table = [line for line in run(*self.ARGS, "--format", "markdown").stdout.decode().split("\n")
                 if line.startswith("| ")][2:]
        self.assertEqual([line.split(" | ")[0][2:] for line in table], [row["label"] for row in rows])

    def test_the_width_comes_from_the_longest_abbreviation_even_of_an_age_not_shown(self):
        lines = run("--from", "0", "--to", "5", "--seed", "1", "--lf", "--age", "BR,,1,backward,Before",
                    "--age", "AR,0,1,forward,After", "--age", "FUTURE,9000,1,forward,Far Future").stdout.split(b"\n")
        self.assertEqual(lines[0], b"00001 AR         Beginning of Recorded History.")

    def test_no_year_zero(self):
        rows = list(csv.DictReader(io.StringIO(run("--from", "-3", "--to", "2", "--increment", "0", "--seed", "3",
                                                   "--calendar", "no-year-zero", "--format", "csv").stdout.decode(),
                                               newline="")))
        self.assertEqual([(row["year"], row["label"]) for row in rows if row["category"] != "current"],
                         [("-3", "00003 BR"), ("-2", "00002 BR"), ("-1", "00001 BR"), ("0", "00001 AR"),
                          ("1", "00002 AR"), ("2", "00003 AR")])


class Boundaries(html.parser.HTMLParser):
    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.names, self.ages, self._in, self._ages = [], "", None, False
        self.lines = 0  # the boundary lines, one for each name
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        classes = (dict(attrs).get("class") or "").split()
        if tag == "div" and "era" in classes:
            self.lines += 1
        if tag == "span" and "age" in classes:
            self._in = ""
        if tag == "p" and "ages" in classes:
            self._ages = True

    def handle_endtag(self, tag):
        if tag == "span" and self._in is not None:
            self.names.append(self._in)
            self._in = None
        if tag == "p":
            self._ages = False

    def handle_data(self, data):
        if self._in is not None:
            self._in += data
        if self._ages:
            self.ages += data


class HtmlPage(unittest.TestCase):
    def test_the_axis_marks_and_names_the_boundaries_of_the_ages_within_the_chronicle(self):
        for args, names, ages in [
            (["--from", "-3500", "--to", "900", "--calendar", "three-ages"],
             ["Elder Days | Age of Kings", "Age of Kings | Age of Embers"],
             "Ages: Elder Days (ED) \u00b7 Age of Kings (AK) \u00b7 Age of Embers (AE)"),
            (["--from", "-2000", "--to", "400", "--calendar", "three-ages"], [], "Ages: Age of Kings (AK)"),
            (["--from", "-300", "--to", "40"], ["BC | AC"], ""),
            (["--from", "-300", "--to", "40", "--age", "A&lt,,1,backward,<Before>", "--age", "B,0,1,forward,After"],
             None, None),
        ]:
            with self.subTest(args=args):
                result = run("--seed", "4", "--format", "html", *args, expect=None)
                if names is None:  # "&" is no letter: refused before anything is written
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stdout, b"")
                    continue
                page = Boundaries(result.stdout.decode())
                self.assertEqual(page.names, names)
                self.assertEqual(page.lines, len(names))
                self.assertEqual(page.ages, ages)
        page = Boundaries(run("--seed", "4", "--format", "html", "--from", "-30", "--to", "30", "--age",
                              "BF,,1,backward,</script><b>Before</b>", "--age", "AF,0,1,forward,After").stdout.decode())
        self.assertEqual(page.names, ["</script><b>Before</b> | After"])


class Refusals(unittest.TestCase):
    def test_refused_before_anything_is_written(self):
        three = ["--calendar", "three-ages"]
        late = companion.test_data("calendars", "starts_late.toml")
        cases = [
            (["--era", "AC,BC", "--calendar", "three-ages"],
             "--era, --calendar and --age exclude one another: give one of them\n"
             "Try 'yearsmith-chronicle --help' for more information."),
            (["--age", "AC,0,0,forward,AC", "--era", "AC,BC"],
             "--era, --calendar and --age exclude one another: give one of them\n"
             "Try 'yearsmith-chronicle --help' for more information."),
            (["--calendar", "three-age"],
             'unknown calendar "three-age": the shipped calendars are no-year-zero, three-ages; '
             "give a file path (with a '/' or ending in .toml) for another"),
            (["--calendar", companion.test_data("calendars", "same_abbreviation.toml")],
             companion.test_data("calendars", "same_abbreviation.toml") + ':9:16: two ages are abbreviated "AK"'),
            (["--age", "BC,,1,backward,Before", "--age", "BC,0,0,forward,After"],
             'The age "BC,0,0,forward,After": two ages are abbreviated "BC"'),
            (["--era", "AC,AC"], 'The eras "AC,AC" must be two different names'),
            (["--calendar", late, "--from", "-1"],
             "The founding year -1 lies before the first age of the calendar, AK, which begins in 0"),
            (["--calendar", companion.test_data("calendars", "six_digit_labels.toml")],
             "The year 10 would need more than five digits in the age LC (200010)"),
            (three + ["--from", "TA 3019"],
             '--from: "TA 3019" is not a year; write a whole number such as -300, or a year of the calendar such as '
             '"300 ED" (its ages are ED, AK, AE)'),
            (three + ["--pin", "TA 3:x"],
             '--pin "TA 3:x": "TA 3" is not a year; write a whole number such as -300, or a year of the calendar '
             'such as "300 ED" (its ages are ED, AK, AE)'),
            (three + ["--to", "AK 0"], 'There is no year "AK 0": the age AK numbers its years from 1 to 3500'),
            (three + ["--from", "AE 0", "--to", "AE 10", "--pin", "AE 11:Too late."],
             "The pinned year AE 11 lies outside the chronicle, which runs from 500 to 510"),
            # Names that turn the direction of what follows them, or run long.
            (["--age", "BF,,1,backward,Before\u202e", "--age", "AF,0,1,forward,After"],
             'The age "BF,,1,backward,Before\\u202E": the name "Before\\u202E" must not hold characters that turn '
             "the direction of the text"),
            (["--age", "BF,,1,backward,Before", "--age", "AF,0,1,forward," + "A" * 300],
             'The age "AF,0,1,forward,' + "A" * 65 + '...": the name "' + "A" * 80 +
             '..." must be at most 256 bytes long in UTF-8, not 300'),
            (["--age", "B" + "\u0301" * 40 + ",,1,backward,Before", "--age", "AF,0,1,forward,After"],
             'The age "B' + "\u0301" * 40 + ',,1,backward,Before": the abbreviation "B' + "\u0301" * 40 +
             '" must be 1 to 6 letters or digits, at most 64 bytes in UTF-8'),
            # A year in terms of a refused calendar: the calendar's refusal.
            (["--age", "X,,1,forward,Open", "--from", "X 5"],
             'The age "X,,1,forward,Open": the age X is open towards the past, so it counts backward, down to '
             "the age after it"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "kept.txt")
            with open(target, "wb") as file:
                file.write(b"kept")
            for args, message in cases:
                with self.subTest(args=args):
                    full = ["--from", "0", "--to", "10", *args, "-o", target]
                    result = run(*full, expect=2)
                    self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: {message}\n")
                    with open(target, "rb") as file:
                        self.assertEqual(file.read(), b"kept")

    def test_help_names_the_calendar_options(self):
        text = run("--help").stdout.decode()
        self.assertIn("--calendar <NAME|FILE>", text)
        self.assertIn("--age <ABBR,START,FIRST,forward|backward,NAME>", text)


if __name__ == "__main__":
    companion.main()

#!/usr/bin/python3
"""Tests of the lines of rulers in yearsmith-chronicle's worlds: the markdown
list of rulers, the ruler field of csv and json, a printed catalogue with
[rulers], and a section used wrongly; run against the built executable.

Usage: test_rulers_cli.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
"""

import csv
import io
import json
import os
import re
import sys
import tempfile
import unittest

import companion
from companion import run


GONDOR = ["--catalogue", "history", "--realm", "Gondor", "--from", "-1000", "--to", "1000", "--seed", "3"]
WORLD = ["--catalogue", "history", "--realm", "Gondor", "--realm", "Rohan", "--realm", "Mordor",
         "--from", "-500", "--to", "500", "--seed", "7"]
NUMERALS = ["", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII", "XIII", "XIV", "XV",
            "XVI", "XVII", "XVIII", "XIX", "XX"]


def tables(text):
    """The chronicle's rows (year, event) and each heading's rows of cells."""
    parts = text.split("\n## ")
    chronicle = [line.split(" | ") for line in parts[0].split("\n") if line.startswith("| ")][2:]
    rulers = {}
    for part in parts[1:]:
        heading, _, body = part.partition("\n")
        rows = [line[2:-2].split(" | ") for line in body.split("\n") if line.startswith("| ")]
        rulers[heading] = rows
    return chronicle, rulers


class RulersInMarkdown(unittest.TestCase):
    def test_the_rulers_of_gondor_run_without_gap_and_every_end_is_a_line(self):
        text = run(*GONDOR, "--format", "markdown").stdout.decode()
        chronicle, rulers = tables(text)
        self.assertEqual(list(rulers), ["Rulers"])
        head, rule, *rows = rulers["Rulers"]
        self.assertEqual(head, ["Ruler", "House", "From", "To", "End"])
        self.assertTrue(text.endswith(" | Still reigning. |\n"))
        self.assertGreater(len(rows), 20)
        self.assertEqual(rows[0][2], "01000 BC")
        self.assertEqual(rows[-1][3], "01000 AC")
        self.assertEqual(rows[-1][4], "Still reigning.")
        events = {(row[0][2:], row[1][:-2] if row[1].endswith(" |") else row[1]) for row in chronicle}
        counts = {}
        for row, following in zip(rows, rows[1:]):
            self.assertEqual(row[3], following[2])  # no gap, no overlap
            self.assertIn((row[3], row[4]), events)  # the end of a reign is a line of the chronicle
        for name, house, start, end, how in rows:
            # King NAME [NUMERAL] [the EPITHET]: the numerals count up per given name.
            match = re.fullmatch(r"King (\w+)(?: ([IVXLC]+))?(?: (the .+))?", name)
            self.assertIsNotNone(match, name)
            given, numeral = match.group(1), match.group(2) or ""
            counts[given] = counts.get(given, 0) + 1
            self.assertEqual(numeral, NUMERALS[counts[given] - 1], name)
            self.assertTrue(house)
            self.assertEqual(match.group(3) is None, how == "Still reigning.", name)
        self.assertGreater(max(counts.values()), 2)

    def test_a_world_of_several_realms_has_a_table_for_each(self):
        text = run(*WORLD, "--format", "markdown").stdout.decode()
        _, rulers = tables(text)
        realms = {line["realm"] for line in json.loads(run(*WORLD, "--format", "json").stdout)}
        self.assertEqual(set(rulers), {f"Rulers of {realm}" for realm in realms})
        self.assertEqual(list(rulers)[:3], ["Rulers of Gondor", "Rulers of Rohan", "Rulers of Mordor"])

    def test_without_rulers_markdown_has_no_list_of_rulers(self):
        text = run(*GONDOR[:1], "world", *GONDOR[2:], "--format", "markdown").stdout.decode()
        self.assertNotIn("## Rulers", text)


class RulerField(unittest.TestCase):
    def test_csv_and_json_name_the_ruler_of_the_lines_chronicle(self):
        lines = json.loads(run(*WORLD, "--format", "json").stdout)
        records = list(csv.DictReader(io.StringIO(run(*WORLD, "--format", "csv").stdout.decode(), newline="")))
        self.assertEqual(len(records), len(lines))
        for record, line in zip(records, lines):
            self.assertEqual(list(line)[-2:], ["cause", "ruler"])
            self.assertEqual(record["ruler"], line["ruler"] or "")
        by_id = {line["id"]: line for line in lines}
        kinds = {line["category"] for line in lines}
        self.assertTrue({"crowning", "reign end"} <= kinds)
        for line in lines:
            if line["category"] in ("beginning", "rising"):
                self.assertIsNone(line["ruler"])
                continue
            self.assertIsNotNone(line["ruler"], line)
            if line["category"] == "crowning":
                self.assertTrue(line["event"].startswith(line["ruler"]) or line["ruler"] in line["event"], line)
                if line["cause"] is not None:
                    ended = by_id[line["cause"]]
                    self.assertEqual((ended["realm"], ended["year"]), (line["realm"], line["year"]))
            if line["category"] == "reign end":
                self.assertIsNone(line["cause"])
                self.assertIn(line["ruler"], line["event"])
            if line["event"].startswith("Assassination of "):
                self.assertIn(line["ruler"], line["event"])

    def test_without_rulers_the_field_is_empty_and_null(self):
        args = ["--catalogue", "world", "--realm", "A", "--realm", "B", "--from", "0", "--to", "300"]
        self.assertTrue(all(line["ruler"] is None for line in json.loads(run(*args, "--format", "json").stdout)))
        records = list(csv.reader(io.StringIO(run(*args, "--format", "csv").stdout.decode(), newline="")))
        self.assertEqual(records[0][-1], "ruler")
        self.assertTrue(all(record[-1] == "" and len(record) == 10 for record in records[1:]))


class PrintedRulers(unittest.TestCase):
    def test_a_printed_catalogue_with_rulers_reads_back_to_the_same_chronicles(self):
        keys = (b"[rulers]", b"reign = [", b"crowned = ", b"new_house = ", b"epithets = ", b"ends_reign = true",
                b"[rulers.title_by_form]", b"\"Empire\" = \"Emperor\"")
        companion.check_printed_catalogue(self, "history", keys, WORLD, ("text", "markdown", "json"))


SECTION = ('[rulers]\nnames = "names"\nreign = [2, 40]\ncrowned = "crowned"\nends = "ended"\n'
           '[[category]]\nname = "court"\n[[category.entry]]\ntext = "Feast."\n'
           '[[table]]\nname = "names"\n[[table.entry]]\ntext = "Aldric"\n'
           '[[table]]\nname = "crowned"\n[[table.entry]]\ntext = "{ruler} Crowned."\n'
           '[[table]]\nname = "ended"\n[[table.entry]]\ntext = "{ruler} Dies."\n')
REFUSED = [
    (SECTION.replace('names = "names"\n', ""), "1:1: [rulers] needs \"names\", the table of given names"),
    (SECTION.replace("[2, 40]", "[0, 40]"),
     "3:9: \"reign\" must be two whole numbers [MIN, MAX] with 1 <= MIN <= MAX <= 18242"),
    (SECTION.replace('ends = "ended"\n', 'ends = "ended"\nheirs = 2\n'),
     "6:1: unknown key \"heirs\" in [rulers] (it has title, title_by_form, names, reign, crowned, ends, houses, "
     "new_house and epithets)"),
    (SECTION.replace("[rulers]\n", '[rulers]\ntitle = "King\u202e"\n'),
     "2:9: \"title\" must not hold characters that turn the direction of the text: \"King\\u202E\""),
    (SECTION.replace('text = "Aldric"', 'text = " "'),
     "13:8: the table \"names\" names rulers (\"names\"): the name \" \" must hold more than blanks"),
    ('[[category]]\nname = "court"\n[[category.entry]]\ntext = "{ruler} Feasts."\n',
     "4:8: {ruler} and {house} need a [rulers] section, the line of rulers they name"),
]


class RulersUsedWrongly(unittest.TestCase):
    def test_each_is_refused_with_its_place_and_exit_status_2_before_anything_is_written(self):
        companion.check_catalogues_refused(self, REFUSED, "A")


if __name__ == "__main__":
    companion.main()

#!/usr/bin/python3
"""Tests of yearsmith-chronicle's catalogue files, run against the built executable.

Usage: test_catalogue_cli.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
The catalogue fixtures are in tests/data/catalogues, the shipped catalogues in
data/catalogues of the source tree.
"""

import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

import companion
from companion import run



def shipped(name):
    with open(companion.source_path("data", "catalogues", name), "rb") as file:
        return file.read()


def markdown(text):
    return "".join("\\" + c if c in "\\`*_[]<>|#&~" else c for c in text)


WORLD = ["--from", "-1500", "--to", "1500", "--increment", "25", "--seed", "31",
         "--realm", "Gondor", "--realm", "Rohan, the Riddermark", "--realm", 'Mordor "Black Land"',
         "--catalogue", "world"]
REALMS = ["Gondor", "Rohan, the Riddermark", 'Mordor "Black Land"']


class PrintAndSelect(unittest.TestCase):
    def test_the_printed_built_in_catalogue_is_the_shipped_classic(self):
        printed = run("--print-catalogue").stdout
        self.assertEqual(printed, shipped("classic.toml"))
        self.assertEqual(run("--print-catalogue", "--catalogue", "classic").stdout, printed)

    def test_a_printed_catalogue_reads_back_and_prints_the_same(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "mine.toml")
            self.assertEqual(run("--print-catalogue", "--catalogue", "world", "-o", target).stdout, b"")
            with open(target, "rb") as file:
                printed = file.read()
            self.assertEqual(run("--print-catalogue", "--catalogue", target).stdout, printed)

    def test_the_classic_catalogue_by_name_or_file_gives_the_built_in_chronicle(self):
        path = companion.source_path("data", "catalogues", "classic.toml")
        for args in (["--from", "-10000", "--to", "8241", "--increment", "2", "--seed", "8"],
                     ["--from", "-300", "--to", "300", "--increment", "9", "--seed", "1",
                      "--realm", "A", "--realm", "B", "--format", "json"]):
            with self.subTest(args=args):
                built_in = run(*args).stdout
                self.assertEqual(run(*args, "--catalogue", "classic").stdout, built_in)
                self.assertEqual(run(*args, "--catalogue", path).stdout, built_in)


class EventsBetweenRealms(unittest.TestCase):
    def rows(self):
        data = run(*WORLD, "--format", "csv").stdout.decode("utf-8")
        reader = csv.DictReader(io.StringIO(data, newline=""), strict=True)
        self.assertEqual(reader.fieldnames,
                         ["realm", "year", "label", "era", "category", "event", "partner", "id", "cause", "ruler"])
        return list(reader)

    def test_both_chronicles_get_the_event_in_the_same_year_in_csv(self):
        rows = self.rows()
        pairs = 0
        i = 0
        while i < len(rows):
            row = rows[i]
            if row["partner"]:
                mirror = rows[i + 1]
                self.assertEqual((mirror["realm"], mirror["partner"]), (row["partner"], row["realm"]))
                self.assertEqual((mirror["year"], mirror["label"], mirror["era"], mirror["category"]),
                                 (row["year"], row["label"], row["era"], row["category"]))
                self.assertIn(row["partner"], row["event"])
                self.assertIn(row["realm"], mirror["event"])
                self.assertEqual(mirror["cause"], row["id"])
                pairs += 1
                i += 2
            else:
                i += 1
        self.assertGreater(pairs, 10)

    def test_json_text_and_markdown_carry_the_same_lines(self):
        rows = self.rows()
        objects = json.loads(run(*WORLD, "--format", "json").stdout.decode("utf-8"))
        self.assertEqual(len(objects), len(rows))
        for row, obj in zip(rows, objects):
            self.assertEqual(list(obj),
                             ["realm", "year", "label", "era", "category", "event", "partner", "id", "cause", "ruler"])
            self.assertEqual(obj, dict(row, year=int(row["year"]), partner=row["partner"] or None, id=int(row["id"]),
                                       cause=int(row["cause"]) if row["cause"] else None,
                                       ruler=row["ruler"] or None))

        text = run(*WORLD, "--lf").stdout.decode("utf-8").splitlines()
        self.assertEqual(len(text), len(rows))
        for row, line in zip(rows, text):
            self.assertEqual(line, f"{row['label']}     {row['realm']}: {row['event']}")

        table = [line for line in run(*WORLD, "--format", "markdown").stdout.decode("utf-8").split("\n")
                 if line.startswith("| ")][2:]
        self.assertEqual(len(table), len(rows))
        for row, line in zip(rows, table):
            self.assertEqual(line, f"| {row['label']} | {markdown(row['realm'])} | "
                                   f"{markdown(row['event'])} |")

    def test_one_realm_draws_no_event_between_realms(self):
        data = run("--from", "-10000", "--to", "8241", "--increment", "1", "--seed", "4",
                   "--catalogue", "world", "--format", "csv").stdout.decode("utf-8")
        rows = list(csv.DictReader(io.StringIO(data, newline="")))
        self.assertGreater(len(rows), 18000)
        self.assertEqual({row["partner"] for row in rows}, {""})
        self.assertFalse(any("{other}" in row["event"] for row in rows))


REFUSED = [
    # (catalogue fixture, message after "FILE:")
    ("unknown_key.toml",
     "6:1: unknown key \"wieght\" in a [[category.entry]] (it has text, weight, mirror, follow, lasts, ends, "
     "after, founds, rising, ends_reign, when, ends_lasting, outcome and ends_when_annexed)"),
    ("syntax_error.toml", "2:15: Error while parsing string: unescaped control characters other than TAB "
                          "(U+0009) are explicitly prohibited"),
    ("follow_cycle.toml", "23:10: the follow-ups of the table \"cause\" come back to it: cause -> wound -> cause"),
    ("invalid_utf8.toml", "5:14: the byte 0xE9 is not UTF-8 (the file must be UTF-8)"),
    ("nested_too_deep.toml", "8:104: tables and arrays nest more than 100 levels deep here"),
]

# Nested deep enough to overflow the parser's stack: (text, message after
# "FILE:").
DEEP = [
    ("[x" + ".a" * 40000 + "]\n", "1:101: tables and arrays nest more than 100 levels deep here"),
    ("# [[[\n" + "x" + ".a" * 50000 + " = 1\n", "2:200: tables and arrays nest more than 100 levels deep here"),
]


class Refusals(unittest.TestCase):
    def test_a_faulty_catalogue_is_refused_with_its_place_and_nothing_is_written(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "chronicle.txt")
            with open(target, "wb") as file:
                file.write(b"old")
            for name, message in REFUSED:
                path = os.path.relpath(companion.test_data("catalogues", name))
                for extra in ([], ["--print-catalogue"]):
                    with self.subTest(name=name, extra=extra):
                        result = run("--from", "0", "--to", "10", "--catalogue", path, "-o", target, *extra,
                                     expect=2)
                        self.assertEqual(result.stdout, b"")
                        self.assertEqual(result.stderr.decode("utf-8"),
                                         f"yearsmith-chronicle: {path}:{message}\n")
                        with open(target, "rb") as file:
                            self.assertEqual(file.read(), b"old")
            self.assertEqual(os.listdir(folder), ["chronicle.txt"])

    def test_files_nested_too_deep_are_refused_with_their_place(self):
        with tempfile.TemporaryDirectory() as folder:
            for number, (text, message) in enumerate(DEEP):
                path = os.path.join(folder, f"deep{number}.toml")
                with open(path, "w") as file:
                    file.write(text)
                for args in (["--catalogue", path], ["--print-catalogue", "--catalogue", path],
                             ["--calendar", path]):
                    with self.subTest(args=args, size=len(text)):
                        result = run("--from", "0", "--to", "10", *args, expect=2)
                        self.assertEqual(result.stdout, b"")
                        self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: {path}:{message}\n")

    def test_names_and_texts_with_control_characters_are_refused_and_shown_written_out(self):
        cases = [
            ('name = "w\\u0000ar"', 'text = "a"', '2:8: the category name "w\\u0000ar" must be one line without '
                                                 "control characters"),
            ('name = "war"', 'text = "Sacked.\\u2028Burnt.\\u001B[2J"',
             '4:8: "text" must be one line without control characters: "Sacked.\\u2028Burnt.\\u001B[2J"'),
            ('name = "war\\u202E"', 'text = "a"',
             '2:8: the category name "war\\u202E" must not hold characters that turn the direction of the text'),
        ]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "mine.toml")
            for name, text, message in cases:
                with self.subTest(message=message):
                    with open(path, "w") as file:
                        file.write(f"[[category]]\n{name}\n[[category.entry]]\n{text}\n")
                    result = run("--from", "0", "--to", "10", "--catalogue", path, expect=2)
                    self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: {path}:{message}\n")

    def test_other_refusals(self):
        only_between = companion.test_data("catalogues", "only_events_between_realms.toml")
        cases = [
            (["--catalogue", "wrold"],
             'unknown catalogue "wrold": the shipped catalogues are classic, history, world; '
             "give a file path (with a '/' or ending in .toml) for another"),
            (["--catalogue", "missing.toml"], "cannot read the catalogue missing.toml: No such file or directory"),
            (["--catalogue", only_between],
             f"{only_between}: every event of the catalogue names {{other}}, an event between two realms: "
             "give two realms or more"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run("--from", "0", "--to", "10", *args, expect=2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: {message}\n")
        # With two realms that catalogue makes a chronicle.
        run("--from", "0", "--to", "10", "--catalogue", only_between, "--realm", "A", "--realm", "B")

    def test_help_names_the_catalogue_options(self):
        text = run("--help").stdout.decode()
        self.assertIn("--catalogue <NAME|FILE>", text)
        self.assertIn("--print-catalogue", text)


if __name__ == "__main__":
    companion.main()

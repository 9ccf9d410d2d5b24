#!/usr/bin/python3
"""Tests of world files in yearsmith-chronicle (--world FILE): a world file
makes the same chronicle as the options it stands for, refuses its faults as
FILE:LINE:COLUMN, and conflicts with an option it also sets.

Usage: test_world_cli.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
"""

import os
import sys
import tempfile
import unittest

import companion
from companion import run


# The example world of the README and the screenshot, with a pin for every
# realm more.
def example_world():
    with open(companion.source_path("docs", "examples", "middle-earth.toml"), encoding="utf-8") as file:
        return file.read() + '\n[[pin]]\nyear = 0\ntext = "The sun rises."\n'


OPTIONS = ["--realm", "Gondor", "--realm", "Rohan", "--realm", "Mordor", "--from", "-300", "--to", "100",
           "--increment", "30", "--seed", "42", "--catalogue", "history", "--calendar", "three-ages",
           "--pin", "Rohan@-120:Founding of Edoras.", "--pin", "0:The sun rises."]


class WorldFiles(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        return path

    def test_a_world_file_makes_the_chronicle_of_its_options_in_every_format(self):
        world = self.write("world.toml", example_world())
        for format in ["text", "markdown", "csv", "json", "html"]:
            with self.subTest(format=format):
                made = run("--world", world, "--format", format).stdout
                self.assertEqual(made, run(*OPTIONS, "--format", format).stdout)

    def test_ages_and_era_stand_for_their_options(self):
        cases = [
            ('era = "CE,BCE"', ["--era", "CE,BCE"]),
            ('ages = ["FA,,1,backward,First Age", "SA,0,1,forward,Second Age"]',
             ["--age", "FA,,1,backward,First Age", "--age", "SA,0,1,forward,Second Age"]),
        ]
        for line, options in cases:
            with self.subTest(line=line):
                world = self.write("w.toml", f'realms = ["A", "B"]\nfrom = -50\nto = 50\nseed = 3\n{line}\n')
                self.assertEqual(run("--world", world).stdout,
                                 run("--realm", "A", "--realm", "B", "--from", "-50", "--to", "50", "--seed", "3",
                                     *options).stdout)

    def test_a_catalogue_path_is_read_from_the_world_files_folder(self):
        catalogue = run("--catalogue", "world", "--print-catalogue").stdout
        os.mkdir(os.path.join(self.folder.name, "sub"))
        with open(os.path.join(self.folder.name, "sub", "mine.toml"), "wb") as file:
            file.write(catalogue)
        world = self.write("w.toml", 'realms = ["A"]\nfrom = 0\nto = 400\nseed = 5\ncatalogue = "sub/mine.toml"\n')
        # Started from another folder, or through a link from another folder,
        # the path still leads to the catalogue beside the world file.
        os.mkdir(os.path.join(self.folder.name, "elsewhere"))
        link = os.path.join(self.folder.name, "elsewhere", "w.toml")
        os.symlink(world, link)
        for given in (world, link):
            with self.subTest(given=given):
                made = run("--world", given, cwd="/").stdout
                self.assertEqual(made, run("--realm", "A", "--from", "0", "--to", "400", "--seed", "5",
                                           "--catalogue", "world").stdout)

    def test_without_a_seed_the_seed_is_drawn_and_told(self):
        world = self.write("w.toml", 'realms = ["A"]\nfrom = 0\nto = 10\n')
        self.assertIn(b"seed ", run("--world", world).stderr)

    def test_output_options_may_be_added(self):
        world = self.write("world.toml", example_world())
        target = os.path.join(self.folder.name, "out.csv")
        run("--world", world, "--format", "csv", "--lf", "-o", target)
        with open(target, "rb") as file:
            self.assertEqual(file.read(), run(*OPTIONS, "--format", "csv", "--lf").stdout)

    def test_an_option_the_file_also_sets_is_a_conflict(self):
        world = self.write("world.toml", example_world())
        cases = [
            (["--realm", "X"], "--realm conflicts with --world: the world file sets it too"),
            (["--from", "0"], "--from conflicts with --world: the world file sets it too"),
            (["--seed", "1"], "--seed conflicts with --world: the world file sets it too"),
            (["--era", "A,B"], "--era conflicts with --world: the world file sets the calendar"),
            (["--pin", "0:x"], "--pin conflicts with --world: the world file sets it too"),
            (["--catalogue", "world"], "--catalogue conflicts with --world: the world file sets it too"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run("--world", world, *args, expect=2)
                self.assertEqual(result.stderr.decode(),
                                 f"yearsmith-chronicle: {message}\n"
                                 "Try 'yearsmith-chronicle --help' for more information.\n")
                self.assertEqual(result.stdout, b"")

    def test_an_option_the_file_leaves_out_may_be_given(self):
        world = self.write("w.toml", 'realms = ["A"]\nfrom = 0\nto = 100\n')
        self.assertEqual(run("--world", world, "--seed", "9", "--increment", "5").stdout,
                         run("--realm", "A", "--from", "0", "--to", "100", "--seed", "9", "--increment", "5").stdout)

    def test_faults_are_refused_where_they_stand_and_nothing_is_written(self):
        cases = [
            ('realms = ["A"]\nfrom = 0\nto = 1\ncolour = "red"\n',
             '4:1: unknown key "colour" (a world has map, map_digest, realms, from, to, increment, seed, catalogue, '
             'calendar, ages, era and [[pin]])'),
            ('from = 0\nto = 1\n', '1:1: the world has no realms: write realms = ["NAME", ...]'),
            ('realms = []\nfrom = 0\nto = 1\n', '1:10: the world has no realms: write realms = ["NAME", ...]'),
            ('realms = ["A", 3]\nfrom = 0\nto = 1\n', '1:16: "realms" must be an array of strings'),
            ('realms = ["A", "A"]\nfrom = 0\nto = 1\n',
             '1:16: The realm name "A" is given twice: each realm needs a name of its own'),
            ('realms = ["A"]\nto = 1\n', '1:1: the world has no "from", the founding year'),
            ('realms = ["A"]\nfrom = 0\n', '1:1: the world has no "to", the current year'),
            ('realms = ["A"]\nfrom = 1.5\nto = 1\n', '2:8: "from" must be a year, a string such as "-300" or "300 BC"'),
            ('realms = ["A"]\nfrom = 0\nto = 1\nincrement = 40000\n',
             '4:13: "increment" must be a whole number from 0 to 32767'),
            ('realms = ["A"]\nfrom = 0\nto = 1\nseed = -1\n', '4:8: "seed" must be a whole number from 0 to 4294967295'),
            ('realms = ["A"]\nfrom = 0\nto = 1\ncalendar = "three-ages"\nera = "A,B"\n',
             '5:1: "calendar" and "era" exclude one another: give one calendar'),
            ('realms = ["A"]\nfrom = 0\nto = 1\n[[pin]]\nrealm = "B"\nyear = 0\ntext = "x"\n',
             '5:9: the pin\'s realm "B" is not one of the world\'s realms'),
            ('realms = ["A"]\nfrom = 0\nto = 1\n[[pin]]\nyear = 0\n', '4:1: a pin needs a text'),
            ('realms = ["A"]\nfrom = 0\nto = 1\n[[pin]]\nyear = 0\ntext = "x"\nwhen = 1\n',
             '7:1: unknown key "when" in a [[pin]] (it has realm, year and text)'),
            ('realms = ["A"\n', None),
        ]
        target = os.path.join(self.folder.name, "out.txt")
        for text, message in cases:
            with self.subTest(text=text):
                world = self.write("bad.toml", text)
                with open(target, "wb") as file:
                    file.write(b"kept")
                result = run("--world", world, "-o", target, expect=2)
                stderr = result.stderr.decode()
                self.assertTrue(stderr.startswith(f"yearsmith-chronicle: {world}:"), stderr)
                if message is not None:
                    self.assertEqual(stderr, f"yearsmith-chronicle: {world}:{message}\n")
                with open(target, "rb") as file:
                    self.assertEqual(file.read(), b"kept")

    def test_values_are_refused_as_the_options_would_be(self):
        world = self.write("w.toml", 'realms = ["A"]\nfrom = "1,000"\nto = 1\n')
        self.assertEqual(run("--world", world, expect=2).stderr, run("--realm", "A", "--from", "1,000", "--to", "1",
                                                                      expect=2).stderr)

    def test_a_world_file_that_cannot_be_read(self):
        missing = os.path.join(self.folder.name, "missing.toml")
        cases = [(missing, f"cannot read the world file {missing}: No such file or directory"),
                 (self.folder.name, f"cannot read the world file {self.folder.name}: it is a folder")]
        for path, message in cases:
            with self.subTest(path=path):
                self.assertEqual(run("--world", path, expect=2).stderr.decode(), f"yearsmith-chronicle: {message}\n")

    def test_help_names_the_option(self):
        self.assertIn("--world <FILE>", run("--help").stdout.decode())


if __name__ == "__main__":
    companion.main()

#!/usr/bin/python3
"""Tests of worlds made from a map of Azgaar's Fantasy Map Generator in
yearsmith-chronicle (--map FILE and map = "FILE" in world files): the realms
are the map's states, the years and their labels come from the map unless
given, and bad maps and conflicting options are refused.

Usage: test_map_cli.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
The maps are in tests/data/maps.
"""

import csv
import hashlib
import io
import json
import os
import tempfile
import unittest

import companion
from companion import run


def map_path(name):
    return companion.test_data("maps", name)


def rows(*args):
    return list(csv.DictReader(io.StringIO(run(*args, "--format", "csv").stdout.decode("utf-8"))))


def map_of_states(count):
    """A full JSON export of `count` states, each the neighbour of the next."""
    states = [{"i": 0, "name": "Neutrals", "neighbors": [1], "diplomacy": []}]
    for i in range(1, count + 1):
        states.append({"i": i, "name": f"State {i}", "capital": i, "culture": 1,
                       "neighbors": [0, i % count + 1], "diplomacy": ["x"] * (count + 1), "campaigns": []})
    burgs = [{}] + [{"i": i, "name": f"Town {i}", "state": i, "capital": 1} for i in range(1, count + 1)]
    return {"info": {"version": "1.108.0"},
            "settings": {"options": {"year": 500, "era": "Long Era", "eraShort": "LE"}},
            "pack": {"states": states, "burgs": burgs,
                     "cultures": [{"i": 0, "name": "Wildlands", "base": 1}, {"i": 1, "name": "Folk", "base": 1}]}}


class MapWorlds(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="") as file:
            file.write(text)
        return path

    def test_the_realms_are_the_states_of_the_map_in_id_order(self):
        # Not the placeholder of entry 0 (renamed on these maps), nor the removed state 3.
        for name in ["small.map", "small-full.json"]:
            with self.subTest(map=name):
                made = rows("--map", map_path(name), "--seed", "7")
                realms = list(dict.fromkeys(row["realm"] for row in made))
                self.assertEqual(realms, ["Bleakia", "Clifland", "Dornmark"])

    def test_the_years_and_their_labels_come_from_the_map_unless_given(self):
        small = map_path("small.map")
        cases = [
            # options, (founding year, its label), (current year, its label)
            ([], (8, "00008 RE"), (1008, "01008 RE")),
            (["--to", "20"], (-980, "00980 BC"), (20, "00020 RE")),
            (["--from", "-5"], (-5, "00005 BC"), (1008, "01008 RE")),
            (["--to", "1010 RE", "--from", "RE 900"], (900, "00900 RE"), (1010, "01010 RE")),
            (["--to", "-9500"], (-10000, "10000 BC"), (-9500, "09500 BC")),
            (["--era", "NE,OE", "--from", "-1"], (-1, "00001 OE"), (1008, "01008 NE")),
            (["--calendar", "three-ages", "--from", "0"], (0, "03001 AK"), (1008, "00508 AE")),
        ]
        for options, first, last in cases:
            with self.subTest(options=options):
                made = rows("--map", small, "--seed", "3", "--increment", "400", *options)
                self.assertEqual((int(made[0]["year"]), made[0]["label"]), first)
                self.assertEqual((int(made[-1]["year"]), made[-1]["label"]), last)

    def test_an_era_abbreviation_of_no_short_name_is_ac_with_a_warning_that_era_silences(self):
        with open(map_path("small.map"), encoding="utf-8", newline="") as file:
            text = file.read().replace('"eraShort":"RE"', '"eraShort":"R.E."')
        bad = self.write("bad era.map", text)
        result = run("--map", bad, "--seed", "1", "--lf")
        self.assertEqual(result.stdout.decode().splitlines()[-1], "01008 AC     Dornmark: Current Year.")
        self.assertEqual(result.stderr.decode(),
                         f'yearsmith-chronicle: warning: {bad}: the era abbreviation "R.E." is not 1 to 6 letters '
                         "or digits: years from 0 on are labelled AC\n")
        quiet = run("--map", bad, "--seed", "1", "--lf", "--era", "RE,BR")
        self.assertEqual(quiet.stderr, b"")
        self.assertEqual(quiet.stdout.decode().splitlines()[-1], "01008 RE     Dornmark: Current Year.")

    def test_a_map_of_three_hundred_states_makes_a_world(self):
        large = self.write("large.json", json.dumps(map_of_states(300)))
        made = rows("--map", large, "--seed", "5", "--increment", "200")
        self.assertEqual(len({row["realm"] for row in made}), 300)
        self.assertEqual(made[-1]["label"], "00500 LE")

    def test_refusals_name_the_file_and_write_nothing(self):
        small = map_path("small.map")
        target = os.path.join(self.folder.name, "out.txt")
        with open(small, encoding="utf-8", newline="") as file:
            good = file.read()
        no_name = self.write("no name.map", good.replace('"name":"Clifland",', "", 1))
        cases = [
            (["--map", small, "--realm", "Gondor"],
             "--realm and --map exclude one another: the realms are the map's states\n"
             "Try 'yearsmith-chronicle --help' for more information."),
            (["--map", no_name], f"{no_name}: state 2 has no name"),
            (["--map", companion.source_path("README.md")],
             f"{companion.source_path('README.md')} is not a map of Azgaar's Fantasy Map Generator "
             "(a .map file or its full JSON export)"),
            (["--map", os.path.join(self.folder.name, "none.map")], None),
            (["--map", small, "--from", "1009"], None),
        ]
        for options, message in cases:
            with self.subTest(options=options):
                result = run(*options, "-o", target, expect=2)
                if message:
                    self.assertEqual(result.stderr.decode().strip(), "yearsmith-chronicle: " + message)
                self.assertFalse(os.path.exists(target))

    def test_the_map_is_an_input_no_output_may_replace(self):
        with open(map_path("small.map"), encoding="utf-8", newline="") as file:
            copy = self.write("copy.map", file.read())
        result = run("--map", copy, "-o", copy, expect=2)
        self.assertIn("is the map", result.stderr.decode())

    def test_a_world_file_keeps_its_map_beside_it(self):
        with open(map_path("small.map"), encoding="utf-8", newline="") as file:
            self.write("maps/Aldoria.map", file.read())
        world = self.write("world.toml", 'map = "maps/Aldoria.map"\nseed = 9\n')
        elsewhere = tempfile.TemporaryDirectory()
        self.addCleanup(elsewhere.cleanup)
        made = run("--world", world, "--lf", cwd=elsewhere.name).stdout
        self.assertEqual(made, run("--map", map_path("small.map"), "--seed", "9", "--lf").stdout)

        both = self.write("both.toml", 'map = "maps/Aldoria.map"\nrealms = ["A"]\n')
        result = run("--world", both, expect=2)
        self.assertEqual(result.stderr.decode().strip(),
                         f'yearsmith-chronicle: {both}:2:10: "map" and "realms" exclude one another: the realms '
                         "are the map's states")

    def test_a_map_changed_since_the_world_was_saved_is_told_and_used_as_it_is_now(self):
        with open(map_path("small.map"), encoding="utf-8", newline="") as file:
            text = file.read()
        path = self.write("maps/Aldoria.map", text)
        digest = hashlib.blake2b(text.encode("utf-8"), digest_size=32).hexdigest()
        world = self.write("world.toml", f'map = "maps/Aldoria.map"\nmap_digest = "{digest}"\nseed = 9\n')
        same = run("--world", world, "--lf")
        self.assertEqual(same.stderr, b"")

        self.write("maps/Aldoria.map", text.replace("Dornmark", "Dornholt"))
        changed = run("--world", world, "--lf")
        self.assertEqual(changed.stderr.decode().strip(),
                         f"yearsmith-chronicle: warning: the map {path} has changed since the world was saved: the "
                         "world is made from the map as it is now")
        self.assertIn(b"Dornholt", changed.stdout)
        self.assertNotIn(b"Dornmark", changed.stdout)

    def test_the_vault_shows_the_realms_of_the_map_their_relations_and_the_titles_of_their_forms(self):
        vault = os.path.join(self.folder.name, "World")
        run("--map", map_path("small.map"), "--catalogue", "history", "--seed", "7", "--format", "vault", "-o", vault)

        def note(name):
            with open(os.path.join(vault, name), encoding="utf-8") as file:
                return file.read()

        bleakia = note("Realms/Bleakia.md")
        for expected in ['full_name: "Principality of Bleakia"\n', 'capital: "Harrowgate"\n',
                         'culture: "Dail (Human)"\n', 'enemies: ["Dornmark"]\n', "## On the map\n"]:
            self.assertIn(expected, bleakia)
        self.assertIn("### Enemies\n\n- [[Realms/Bleakia|Bleakia]] and [[Realms/Dornmark|Dornmark]]\n",
                      note("World.md"))
        # A Principality's rulers are princes, an Empire's emperors.
        rulers = os.listdir(os.path.join(vault, "Rulers"))
        for realm, title in [("Bleakia", "Prince "), ("Dornmark", "Emperor ")]:
            theirs = [name for name in rulers if name.endswith(f" of {realm}.md")]
            self.assertTrue(theirs)
            self.assertTrue(all(name.startswith(title) for name in theirs), theirs)


if __name__ == "__main__":
    companion.main()

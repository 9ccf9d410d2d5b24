#!/usr/bin/python3
"""Tests of history in yearsmith-chronicle's worlds: lasting events, realms that
fall and rise, changes of odds, and the id and cause of every line; run against
the built executable.

Usage: test_history_cli.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
"""

import csv
import hashlib
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

import companion
from companion import run



# The text and markdown chronicles of the classic and world catalogues, as the
# program wrote them before history came: the SHA-256 of each output for a
# table of seeds and worlds (catalogue, seed, realms, format). The world
# catalogue's seed 1 of three and of eight realms was recorded again when a
# realm's closing line came to follow its partner's copy of an event in the
# current year.
REALM_SETS = {1: ["Gondor"], 3: ["Gondor", "Rohan", "Mordor"], 8: list("ABCDEFGH")}
RECORDED = [
    ('classic', 0, 1, 'text', "5deb34bc7386da544daefbe218ef98399875d423cf38e36a8b867d230e8cda71"),
    ('classic', 0, 1, 'markdown', "83d166371b1de2cd5d9849a84af828534471db25886c3a9d8339792e4be744f4"),
    ('classic', 0, 3, 'text', "6a9e3678f919fb9174e4e7675714bd2454c992fadb45d1b4c3aa6a2548cb1966"),
    ('classic', 0, 3, 'markdown', "a4b1a0874d71d584e8dc36f7754d9335b7941f0f6703de6d54a266f53b3ce758"),
    ('classic', 0, 8, 'text', "8da52bfb6971bae1c57c3f47b81ab09a943899a71804a941c06c2094b9d647f5"),
    ('classic', 0, 8, 'markdown', "a6a668eb18a3c1e6a042b1137ea53aa2534f8ae9a6471ff49e4eacd766c313f6"),
    ('classic', 1, 1, 'text', "99071b9dc76450f62dc832c6e75fb73fe988ffb0a26046dae0e4a9eeacb54611"),
    ('classic', 1, 1, 'markdown', "a972e5fe8882d51c32bccf31d70b6ca5d0cb0f70f9226676939c715c02f60882"),
    ('classic', 1, 3, 'text', "7e50ca9d00f7ad1b074ec065bc86b48f76136b96adbcd1e76681a4a3d2885ba1"),
    ('classic', 1, 3, 'markdown', "cdf2b5bdfbafada9a21dcfa73df600831232d10e258c29dd4411ebb7dc213f52"),
    ('classic', 1, 8, 'text', "15ca338eccd71e22a2863261f3e817f86c9f4a256c4f99db0845065f460e5d2b"),
    ('classic', 1, 8, 'markdown', "b27e44024a75b7367e51f2e0474aafa48e583a2f11fed4537d73347781bdcce2"),
    ('classic', 7, 1, 'text', "9497193704f82d27104395d30dabe1f8a67278078db2312dacd6cbe6ae3f8f79"),
    ('classic', 7, 1, 'markdown', "dc5198680122ece91bfaec311abb8eb443ece38a34e1b00997454223f7639756"),
    ('classic', 7, 3, 'text', "809ea2b2240eb429e03e95458e3d25673415ab69b08fbb6766bf2894f2b4db8e"),
    ('classic', 7, 3, 'markdown', "94c83bbd9ca0ad0acd414306e9979c071dee7b131233b7e321beed9ce484100f"),
    ('classic', 7, 8, 'text', "d16d35c19d6c072121d30a96c957477a8ad52ccc868a0f1518539893ff8736fd"),
    ('classic', 7, 8, 'markdown', "0ab2f8f3785b810fb931ab520718936250296565f96cb540dae3bd2ab6071495"),
    ('classic', 99, 1, 'text', "d78df0b4dd94dd7b57bcfa7c2393745102028b0e60b65031d4a591542e10dd3f"),
    ('classic', 99, 1, 'markdown', "4ae0fa2950117b92ead6a37b46beae5ff7d84cb949f9a921275a9dec519ba5f4"),
    ('classic', 99, 3, 'text', "24890029fd1b3bb657f83a08b985b46be0dd76f7f293074e4d42eb1683cf5964"),
    ('classic', 99, 3, 'markdown', "3f047bb75a10ee6fccae60566745cef0e227147d75c11ae48415c68f6dca24da"),
    ('classic', 99, 8, 'text', "620d96a175ddc8a41db902acd3680619c181d735386d02b6eee46b46e18a428c"),
    ('classic', 99, 8, 'markdown', "605acbd0ae5fea90c67a0bb74827597c98b5e36ef99fd29b680e1436da41bec2"),
    ('classic', 2026, 1, 'text', "e4fc58ad21e386ea53eec1c37f14c14886808de74c5492abe2265c6e1b2e0dae"),
    ('classic', 2026, 1, 'markdown', "5f81e758068656d204996f6f443e1992a1e2f18a09a0e172fd9e063269b62063"),
    ('classic', 2026, 3, 'text', "817b0bf3511e610c00b2f61e2585ae9a901314e7cda76f32adce80e03aa33995"),
    ('classic', 2026, 3, 'markdown', "dccb6c0318c4e406c28ec9f1160c456c98550911ddc8546581c7a668db4fbcf2"),
    ('classic', 2026, 8, 'text', "13d83074406963fdcb8c2199060688f5713006259983994702a90ab2b3596769"),
    ('classic', 2026, 8, 'markdown', "b68fd0ae2780c30b1f790cb0d046bb6b7993a2c171621e9fec73936e807d1882"),
    ('classic', 4294967295, 1, 'text', "5c2559b788234a60c5a46d9c938bcbb42ee8363914c623301f94a97a6924a624"),
    ('classic', 4294967295, 1, 'markdown', "2874c7bda3d5eaa82e6bfc09efe28713e7ccbdeda31d3ffabe37ee67c67a96cc"),
    ('classic', 4294967295, 3, 'text', "ddc289ec26948a70e1bcbbdea59fe831dfaad8ef092e0efb14d1c55ee032f64b"),
    ('classic', 4294967295, 3, 'markdown', "f401c60096588fcad456a66232379e675afcf27fdbf5a5cf45f64bea9e957d2d"),
    ('classic', 4294967295, 8, 'text', "2e1c5d0cc1142a25245f6822660134ffab035bd1d9e301c07577b3fcd4e4dc98"),
    ('classic', 4294967295, 8, 'markdown', "c7160cc4a18b818ba3ea418edc021e3a40da5ea8ec7dacd093239a992e4a50b8"),
    ('world', 0, 1, 'text', "5a2e2dd60e251d14a927e4596ed6f51572bd08e514f8e0edc1309eb4bbfc13a3"),
    ('world', 0, 1, 'markdown', "164a412afce94b6dd76c10d91de7a01ccaf9b75c5f59d11bf9dcf6443e3d49f4"),
    ('world', 0, 3, 'text', "9f77cf738160cb62e8b93b8c15bf72fea7b6cc71a240174cdaffda42a3e00288"),
    ('world', 0, 3, 'markdown', "a84a5ce97271397902bbeecd039562aacc076beb1a058692f95dc433a5d7aef7"),
    ('world', 0, 8, 'text', "2bd6ecc3ca210c9f517bee152dbb64bb7b2124965ffbe0b03740a3a793719cf8"),
    ('world', 0, 8, 'markdown', "620b339f0f99f86f7e49f2f60177f00531884706fb9fa020d9be4df582d4bda2"),
    ('world', 1, 1, 'text', "a668f4d222843c6f95f3254a4613ffdcf428f22ada374e6f3fd20d9ccc4c0f96"),
    ('world', 1, 1, 'markdown', "bb64dc1f11a62c0a9ecfba4bb53d8697f855c0851bdc71c8f3a84f22b7bedb98"),
    ('world', 1, 3, 'text', "5d8683570fb38af13d73b0e029a66c845c55a32687f8ad1ab3f36204789eae64"),
    ('world', 1, 3, 'markdown', "ed24da45ef343c7c39a8e78c662ed110d2649b0d69ad3dab0d88be8c9ec20efa"),
    ('world', 1, 8, 'text', "743268d022994f745e16951b912806fbb6c6624fa060d78fd20da381f69878ce"),
    ('world', 1, 8, 'markdown', "8d57d1672e6bdbe20a093e97e4adb17b664103dc1f021ce956b808f407a78100"),
    ('world', 7, 1, 'text', "0ce1093d1fd3a14656d2e45622a3ee9a61bd2edbea5b58b26ccdf6634509407a"),
    ('world', 7, 1, 'markdown', "0f7eb0142ef3ea0a5781d37e825107c081584ea34ecb7c1d6d46e029a9657de7"),
    ('world', 7, 3, 'text', "b943d601a6ba7e487472f28098cd4357a23f65b0e6f0082edf3fc25d936cf8d1"),
    ('world', 7, 3, 'markdown', "02f0fe995210ea2cbcdc83dad21cd79517fbad41da08e5b7eaf14d8ec2f16d22"),
    ('world', 7, 8, 'text', "8bf546221f2ae3908f21d0bbff3a2c308e87c7fe07cfb98b50cef4fefe1fd237"),
    ('world', 7, 8, 'markdown', "46b5ad048b50bb1419e29cc0c4881b3149502aa6143420b807f9ddaaf3f17f9a"),
    ('world', 99, 1, 'text', "3086b66d19328041433af33cfe3f5957336cac8d9ff624293614f5d6eee2f8ed"),
    ('world', 99, 1, 'markdown', "3bb1281f8c0f3213220a1a085edcbe1fc3f61e0cc0dc4f55471d57f5f1f419a4"),
    ('world', 99, 3, 'text', "711c9743caa94e70e3ef9302df13ca504699056fde80b40fdb9171099d35c581"),
    ('world', 99, 3, 'markdown', "7d523de3b1d2554abde5413a7e4da2d64eacb664349d93f9dacf801a41c9794a"),
    ('world', 99, 8, 'text', "d110e2aee01537b27ebade754a3a0a8d8ff971985d8776b81b84413513300440"),
    ('world', 99, 8, 'markdown', "9f4de110e0c245546f08b94b8b50d4d476ddb97fba9fce9d75fe1da215f35c1e"),
    ('world', 2026, 1, 'text', "35a3320bee62b5530b5c237a89aee71f7a5fb52043ccc083cff26800b0955657"),
    ('world', 2026, 1, 'markdown', "15b5ec4cab3f36c8f89bb1cadd679e46f736b91e6470b4349f232e1d40531af4"),
    ('world', 2026, 3, 'text', "7fb9e9d676ff348e0888512ccfc388db7595c39af6c37027baf92ec71a032c21"),
    ('world', 2026, 3, 'markdown', "fefa77481fadb081029a8d980eb49b5da19312521d856dcdb7cf1882d97a10f9"),
    ('world', 2026, 8, 'text', "9e662b86cbbfae66b897490ae2ce6a64416e005d30183849c86382872a7b41bc"),
    ('world', 2026, 8, 'markdown', "d167c19f616766834dc590e77de486530db52a815aea8d071352307fa2791772"),
    ('world', 4294967295, 1, 'text', "2a35f498c4172cb3e74cf9c89209c7fc827da912e7599e378def35eb173e1c06"),
    ('world', 4294967295, 1, 'markdown', "56daa3bb7416f70290bf1b63c3d8dc67dfe01b73a07e232697f9f67d9b08cdc5"),
    ('world', 4294967295, 3, 'text', "b5bbf74df8b50ca91904ca31f4f12865aa98b1a56ff038fe9fa622b02d12f6c3"),
    ('world', 4294967295, 3, 'markdown', "878adef4ae561f3f3609d81e357cc9221c77d1b14231849446d919e4954fbdd3"),
    ('world', 4294967295, 8, 'text', "aff6dbda1a9ceb4e264d0baeec882441497a295f6f11504b8e576d852d18b445"),
    ('world', 4294967295, 8, 'markdown', "9d684cce9a13785123620b8ce594e0488f9ce650e3d4430251af8bf60f2990e0"),
]


def recorded_args(catalogue, seed, realms, fmt):
    names = REALM_SETS[realms]
    args = ["--catalogue", catalogue, "--seed", str(seed), "--from", "-800", "--to", "900", "--increment", "9",
            "--format", fmt, "--pin", "100:Pinned.", "--pin", names[-1] + "@-3:Own pin."]
    for name in names:
        args += ["--realm", name]
    return args


class WorldsWithoutHistory(unittest.TestCase):
    def test_classic_and_world_chronicles_are_as_recorded_for_every_seed_of_the_table(self):
        for catalogue, seed, realms, fmt, digest in RECORDED:
            with self.subTest(catalogue=catalogue, seed=seed, realms=realms, format=fmt):
                output = run(*recorded_args(catalogue, seed, realms, fmt)).stdout
                self.assertEqual(hashlib.sha256(output).hexdigest(), digest)


HISTORY = ["--catalogue", "history", "--realm", "Gondor", "--realm", "Rohan", "--realm", "Mordor",
           "--from", "-500", "--to", "500", "--seed", "7"]
BUSY = ["--catalogue", "history", "--from", "-3000", "--to", "3000", "--increment", "10", "--seed", "11"] + \
    [arg for name in ["Gondor", "Rohan", "Mordor", "Harad", "Rhun"] for arg in ("--realm", name)]


def json_lines(*args):
    return json.loads(run(*args, "--format", "json").stdout)


class LinesSayWhyTheyAreThere(unittest.TestCase):
    def check_causes(self, lines):
        self.assertEqual([line["id"] for line in lines], list(range(1, len(lines) + 1)))
        for line in lines:
            if line["cause"] is not None:
                self.assertLess(line["cause"], line["id"])
                self.assertGreaterEqual(line["cause"], 1)

    def test_every_cause_points_at_an_earlier_line(self):
        for args in (HISTORY, BUSY):
            with self.subTest(args=args):
                self.check_causes(json_lines(*args))

    def test_the_busy_world_has_lasting_events_falls_and_risings(self):
        lines = json_lines(*BUSY)
        by_id = {line["id"]: line for line in lines}
        # Lines made by a declaration of war, but for its mirror.
        caused = [line for line in lines if line["cause"] and by_id[line["cause"]]["event"].startswith("War Declared")
                  and line["year"] > by_id[line["cause"]]["year"]]
        ends = [line for line in caused if line["category"] == "war"]
        self.assertTrue(ends, "no war ended")
        # A peace treaty between realms at war ends it, naming its start.
        treaties = [line for line in caused if line["event"].startswith("Peace Treaty Signed")]
        self.assertTrue(treaties, "no treaty ended a war")
        # A war makes epidemics and unrest likelier for a decade in both realms.
        odds = [line for line in caused if line["category"] != "war" and line not in treaties]
        self.assertTrue(odds, "no line was drawn with changed odds")
        for line in odds:
            start = by_id[line["cause"]]
            self.assertIn(line["category"], ("epidemic", "unrest"))
            self.assertIn(line["realm"], (start["realm"], start["partner"]))
            self.assertTrue(1 <= line["year"] - start["year"] <= 10)
        for end in ends:
            start = by_id[end["cause"]]
            self.assertEqual(end["category"], start["category"])
            self.assertEqual({end["realm"], end["partner"]}, {start["realm"], start["partner"]})
            self.assertTrue(2 <= end["year"] - start["year"] <= 12)
        # Each realm's first and last line, and the lines that name it as partner.
        first, last, named = {}, {}, {}
        for line in lines:
            first.setdefault(line["realm"], line)
            last[line["realm"]] = line
            if line["partner"] is not None:
                named.setdefault(line["partner"], []).append(line)
        risings = [line for line in lines if line["category"] == "rising"]
        self.assertTrue(risings, "no realm rose")
        names = [line["realm"] for line in risings]
        self.assertEqual(len(names), len(set(names)))
        for rising in risings:
            founder = by_id[rising["cause"]]
            self.assertEqual(founder["year"], rising["year"])
            # The risen realm's chronicle begins with its rising line.
            self.assertEqual(first[rising["realm"]], rising)
        current = {line["realm"] for line in lines if line["category"] == "current"}
        fallen = set(first) - current
        self.assertTrue(fallen, "no realm fell")
        for realm in fallen:
            end = last[realm]
            self.assertTrue("Annexed" in end["event"] or "Conquered" in end["event"], end)
            # Nothing names it after its fall but the mirror of its own last line.
            after = [line for line in named.get(realm, []) if line["id"] > end["id"] and line["cause"] != end["id"]]
            self.assertEqual(after, [])

    def test_csv_has_id_and_cause_after_partner_and_the_ruler_last(self):
        records = list(csv.reader(io.StringIO(run(*HISTORY, "--format", "csv").stdout.decode())))
        self.assertEqual(records[0],
                         ["realm", "year", "label", "era", "category", "event", "partner", "id", "cause", "ruler"])
        from_json = json_lines(*HISTORY)
        self.assertEqual(len(records) - 1, len(from_json))
        for record, line in zip(records[1:], from_json):
            self.assertEqual(record[7], str(line["id"]))
            self.assertEqual(record[8], "" if line["cause"] is None else str(line["cause"]))
            self.assertEqual(record[9], line["ruler"] or "")

    def test_mirrors_name_the_line_before_them_as_their_cause(self):
        lines = json_lines(*HISTORY)
        for line, following in zip(lines, lines[1:]):
            if line["partner"] is not None and following["realm"] == line["partner"] \
                    and following["partner"] == line["realm"] and following["year"] == line["year"]:
                self.assertEqual(following["cause"], line["id"])


class PrintedHistoryCatalogue(unittest.TestCase):
    def test_a_printed_history_catalogue_gives_the_same_chronicles(self):
        keys = (b"lasts = [", b"ends = ", b"after = [", b"result = ", b"founds = ", b"rising = ")
        companion.check_printed_catalogue(self, "history", keys, BUSY, ("text", "json"))


# Catalogues that use the new keys wrongly: (TOML after a war category's
# header, the expected "LINE:COLUMN: TEXT").
WAR = '[[category]]\nname = "war"\n\n[[category.entry]]\ntext = "War with {other}."\nmirror = "War with {other}."\n'
PEACE = '[[table]]\nname = "end"\n[[table.entry]]\ntext = "Peace with {other}."\nmirror = "Peace with {other}."\n'
NAMES = '[[table]]\nname = "names"\n[[table.entry]]\ntext = "Arnor"\n'
REFUSED = [
    ("lasts = [0, 3]\nends = \"end\"\n" + PEACE, "7:9: \"lasts\" must be two whole numbers [MIN, MAX] with "
     "1 <= MIN <= MAX <= 18242"),
    ("lasts = [4, 3]\nends = \"end\"\n" + PEACE, "7:9: \"lasts\" must be two whole numbers [MIN, MAX] with "
     "1 <= MIN <= MAX <= 18242"),
    ("lasts = [1, 18243]\nends = \"end\"\n" + PEACE, "7:9: \"lasts\" must be two whole numbers [MIN, MAX] with "
     "1 <= MIN <= MAX <= 18242"),
    ("lasts = [1.5, 3]\nends = \"end\"\n" + PEACE, "7:9: \"lasts\" must be two whole numbers [MIN, MAX] with "
     "1 <= MIN <= MAX <= 18242"),
    ("lasts = 3\nends = \"end\"\n" + PEACE, "7:9: \"lasts\" must be two whole numbers [MIN, MAX] with "
     "1 <= MIN <= MAX <= 18242"),
    ("lasts = [1, 3]\n" + PEACE, "7:9: a lasting event needs \"ends\", the table its end line is drawn from"),
    ("ends = \"end\"\n" + PEACE, "7:8: \"ends\" goes with \"lasts\""),
    ("lasts = [1, 3]\nends = \"nowhere\"\n", "8:8: \"ends\" names the table \"nowhere\", which the catalogue "
     "does not have"),
    ("founds = \"nowhere\"\nrising = \"Risen.\"\n", "7:10: \"founds\" names the table \"nowhere\", which the "
     "catalogue does not have"),
    ("after = [ { category = \"nowhere\", times = 2, years = 3 } ]\n", "7:24: \"after\" names the category "
     "\"nowhere\", which the catalogue does not have"),
    ("lasts = [1, 3]\nends = \"end\"\n" + PEACE + "result = \"wins\"\n",
     "14:10: \"result\" must be \"annexes\" or \"annexed\""),
    ("follow = \"end\"\n" + PEACE + "result = \"annexes\"\n",
     "13:10: \"result\" belongs in the entries of a table named by \"ends\""),
    ("lasts = [1, 3]\nends = \"end\"\n" + '[[table]]\nname = "end"\n[[table.entry]]\ntext = "Peace."\n'
     'result = "annexed"\n', "13:10: \"result\" goes with a text that names {other}, the realm it ends or that "
     "ends this one"),
    ("founds = \"names\"\n" + NAMES, "7:10: a realm that rises needs \"rising\", the first line of its chronicle"),
    ("rising = \"Risen.\"\n", "7:10: \"rising\" goes with \"founds\""),
    ('[[category.entry]]\ntext = "{new} Rises."\n', "8:8: {new} names the realm that an entry with \"founds\" "
     "makes rise"),
    ("founds = \"names\"\nrising = \"Risen.\"\n" + '[[table]]\nname = "names"\n[[table.entry]]\n'
     'text = "New {realm}"\n', "7:10: the names of the table \"names\" are drawn whole: its entries may hold no "
     "placeholders and no follow-ups"),
    # A drawn realm's name keeps the rule of every name, with room for the
    # numeral of a second realm of that name.
    *[("founds = \"names\"\nrising = \"Risen.\"\n" + '[[table]]\nname = "names"\n[[table.entry]]\ntext = "Eldar"\n'
       '[[table.entry]]\ntext = "' + name + '"\n', "14:8: the table \"names\" names the realms that rise: the name "
       + message) for name, message in [
           ("", "\"\" must not be empty"),
           ("  ", "\"  \" must hold more than blanks"),
           ("Am\u2067on", "\"Am\\u2067on\" must not hold characters that turn the direction of the text"),
           ("N" * 244, "\"" + "N" * 80 + "...\" must be at most 243 bytes long in UTF-8, not 244, so that a numeral "
            "after it still fits in 256"),
       ]],
    ("after = [ { category = \"war\", times = -1, years = 3 } ]\n", "7:39: \"times\" must be 0 or more"),
    ("after = [ { category = \"war\", times = 2, years = 0 } ]\n", "7:50: \"years\" must be a whole number "
     "from 1 to 18242"),
    ("after = [ { category = \"war\", times = 2, years = 3, often = true } ]\n", "7:53: unknown key \"often\" in "
     "\"after\" (it has category, times, years and both)"),
    ("after = [ { category = \"war\", times = 2 } ]\n", "7:11: a change of odds needs category, times and years"),
    ("after = [ { category = \"war\", times = 32768, years = 2 } ]\n", "7:39: \"times\" makes the weights of the "
     "categories add up to more than 32767, more than a draw can roll"),
    ("lasts = [1, 3]\nends = \"end\"\n" + '[[table]]\nname = "end"\n[[table.entry]]\ntext = "Peace."\n',
     "8:8: the event names {other}, so every entry of its end table \"end\" must name {other} and have a mirror"),
]


class HistoryKeysUsedWrongly(unittest.TestCase):
    def test_each_is_refused_with_its_place_and_exit_status_2(self):
        companion.check_catalogues_refused(self, [(WAR + body, message) for body, message in REFUSED], "A", "B")


if __name__ == "__main__":
    companion.main()

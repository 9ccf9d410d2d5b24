#!/usr/bin/python3
"""Tests of yearsmith-chronicle's vault format (a world as a folder of linked
notes), run against the built executable. Every note's front matter is read
with PyYAML and every body with markdown-it (CommonMark), as a note tool reads
them.

Usage: test_vault_cli.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
"""

import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

import yaml
from markdown_it import MarkdownIt

import companion
from companion import mount_tmpfs, read, run, write

MARKER = ".yearsmith-vault"

DONE_WHEN = ["--catalogue", "history", "--realm", "Gondor", "--realm", "Rohan", "--realm", "Mordor",
             "--from", "-500", "--to", "500", "--seed", "7"]
# The same world with short steps: wars, falls and risings aplenty.
BUSY = DONE_WHEN + ["--increment", "20"]

LINK = re.compile(r"\[\[([^\]|]*)\|([^\]]*)\]\]")
FORBIDDEN = set('/\\:*?"<>|#^[]`')
RESERVED = ({"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}
            | {f"{port}{digit}" for port in ("COM", "LPT") for digit in "123456789\u00b9\u00b2\u00b3"})
# The note tool's own markup, where no backslash escapes it: comments (%%),
# highlights (==), maths ($) and a block's name (^).
NOTE_MARKUP = re.compile(r"(?<!\\)(?:%(?=%)|=(?==)|\$|\^)")
MARKDOWN = MarkdownIt("commonmark")


def outside_fences(body):
    """The body without its fenced code blocks."""
    return re.sub(r"^(`{3,})[^\n]*\n.*?^\1\n", "", body, flags=re.S | re.M)


def tree(folder):
    """Every file under the folder, relative path to bytes."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            files[os.path.relpath(path, folder)] = read(path)
    return files


def notes(folder):
    return {path: data for path, data in tree(folder).items() if path.endswith(".md")}


def split_note(test, path, data):
    """The front matter (parsed) and the body of a note, after checking the
    bytes: UTF-8 without a byte-order mark, LF only, front matter from the
    first byte."""
    test.assertFalse(data.startswith(b"\xef\xbb\xbf"), path)
    test.assertNotIn(b"\r", data, path)
    text = data.decode("utf-8")
    test.assertTrue(text.startswith("---\n"), path)
    end = text.index("\n---\n", 3)
    front = yaml.safe_load(text[4:end + 1])
    test.assertIsInstance(front, dict, path)
    return front, text[end + 5:]


def inline_text(token):
    """What an inline token shows: its text with the escapes undone."""
    return "".join(child.content for child in token.children or [] if child.type in ("text", "code_inline"))


def blocks(body):
    """The block structure of a body: (kind, level, shown text) for each
    heading, list item paragraph, rule, quote, html block and fence."""
    found = []
    tokens = MARKDOWN.parse(body)
    for i, token in enumerate(tokens):
        if token.type == "heading_open":
            found.append((token.tag, token.level, inline_text(tokens[i + 1])))
        elif token.type in ("hr", "html_block", "blockquote_open", "ordered_list_open", "code_block"):
            found.append((token.type, token.level, token.content))
        elif token.type == "bullet_list_open":
            found.append(("list", token.level, ""))
        elif token.type == "fence":
            found.append(("fence", token.level, token.info))
        elif token.type == "inline" and any(child.type == "html_inline" for child in token.children):
            found.append(("html_inline", token.level, token.content))
    return found


def without_war_link(item):
    """A chronicle item without the link to the war it starts or ends, or
    to the ruler it crowns."""
    return re.sub(r" \(\[\[(Wars|Rulers)/[^\]]*\]\]\)$", "", item)


SHOWN = str.maketrans("[]|", "()/")


def realm_names(parsed):
    """The realms' names by what their links show (which CommonMark reads as
    text, where the note's name may read as emphasis), then by note."""
    realms = {path[:-3]: front["name"] for path, (front, _) in parsed.items() if path.startswith("Realms/")}
    return {name.translate(SHOWN): name for name in realms.values()}, realms


def resolved(item, names):
    """A chronicle item with each link to a realm shown as the realm's name."""
    by_shown, by_note = names
    return LINK.sub(lambda link: by_shown.get(link.group(2), by_note.get(link.group(1), link.group(0))), item)


def list_items(body, heading):
    """The shown texts of the items of the list under a level-2 heading."""
    tokens = MARKDOWN.parse(body)
    items, inside = [], False
    for i, token in enumerate(tokens):
        if token.type == "heading_open":
            inside = token.tag == "h2" and inline_text(tokens[i + 1]) == heading
        elif inside and token.type == "inline" and tokens[i - 1].type == "paragraph_open":
            items.append(inline_text(token))
    return items


class VaultCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def vault(self, *args, name="World", expect=0):
        target = os.path.join(self.folder, name)
        result = run(*args, "--format", "vault", "-o", target, expect=expect)
        return target, result

    def check_vault(self, target):
        """Checks every note and link of a vault; gives the notes' front
        matter and bodies by path."""
        files = tree(target)
        lines = files.pop(MARKER).decode().splitlines()
        self.assertTrue(lines[0].startswith("# "))
        listed = dict(line.split("\t") for line in lines if not line.startswith("#"))
        self.assertEqual(sorted(listed), sorted(path for path in files if not path.startswith(".obsidian/")))
        for path, digest in listed.items():
            self.assertEqual(hashlib.blake2b(files[path], digest_size=32).hexdigest(), digest, path)
        parsed = {}
        for path, data in files.items():
            if path.startswith(".obsidian/"):
                continue
            parsed[path] = split_note(self, path, data)
        for path, (front, body) in parsed.items():
            for target_name, shown in LINK.findall(body):
                with self.subTest(path=path, link=target_name):
                    self.assertIn(target_name + ".md", parsed)
                    self.assertNotIn("]", shown)
                    self.assertNotIn("|", shown)
            text = outside_fences(body)
            self.assertEqual(text.count("[["), len(LINK.findall(text)), path)
            self.assertIsNone(NOTE_MARKUP.search(LINK.sub(r"\2", text)), path)
        # File names every common file system takes, unique within a folder.
        by_folder = {}
        for path in files:
            folder, _, name = path.rpartition("/")
            self.assertLessEqual(len(name.encode()), 120, path)
            if path.startswith(".obsidian/"):
                continue
            self.assertFalse(set(name) & FORBIDDEN, path)
            self.assertFalse(name.startswith("."), path)
            stem = name[:-3]
            self.assertFalse(stem.endswith((".", " ")), path)
            self.assertNotIn(stem.split(".")[0].strip().upper(), RESERVED, path)
            by_folder.setdefault(folder, []).append(name.casefold())
        for folder, names in by_folder.items():
            self.assertEqual(len(names), len(set(names)), folder)
        return parsed


class DoneWhen(VaultCase):
    def test_the_world_of_three_realms_opens_with_every_link_resolved(self):
        target, result = self.vault(*BUSY)
        self.assertEqual((result.stdout, result.stderr), (b"", b""))
        parsed = self.check_vault(target)
        world, body = parsed["World.md"]
        self.assertEqual(world["type"], "world")
        self.assertEqual(world["realms"], ["Gondor", "Rohan", "Mordor"])
        self.assertEqual((world["from"], world["from_label"], world["to"], world["to_label"]),
                         (-500, "00500 BC", 500, "00500 AC"))
        self.assertEqual((world["step"], world["seed"], world["catalogue"], world["calendar"]),
                         (20, 7, "history", ["BC", "AC"]))
        realms = {front["name"]: front for path, (front, _) in parsed.items() if path.startswith("Realms/")}
        self.assertEqual(set(realms), set(world["realms"]) | set(world["risen"]))
        self.assertTrue(world["risen"], "the busy world has risen realms")
        wars = [front for path, (front, _) in parsed.items() if path.startswith("Wars/")]
        self.assertTrue(wars)
        # Links from the world to every realm and war.
        linked = {target_name for target_name, _ in LINK.findall(body)}
        self.assertTrue({path[:-3] for path in parsed if path.startswith(("Realms/", "Wars/"))} <= linked)
        self.assertIn("```chronos\n", body)

        # The notes agree with the json chronicle of the same world.
        lines = json.loads(run(*BUSY, "--format", "json").stdout)
        for name, front in realms.items():
            own = [line for line in lines if line["realm"] == name]
            self.assertEqual(front["founded"], own[0]["year"])
            self.assertEqual(front["founded_label"], own[0]["label"])
            # A realm that falls has no closing line: its last line is its fall.
            if any(line["event"] == "Current Year." for line in own):
                self.assertNotIn("fell", front)
            else:
                self.assertEqual((front["fell"], front["fell_label"]), (own[-1]["year"], own[-1]["label"]))
            if name in world["risen"]:
                self.assertIn(front["risen_from"], realms)
        for path, (front, note) in parsed.items():
            if not path.startswith("Realms/"):
                continue
            own = [line for line in lines if line["realm"] == front["name"]]
            shown = [resolved(without_war_link(item), realm_names(parsed)) for item in list_items(note, "Chronicle")]
            self.assertEqual(shown, [f"{line['label']}: {line['event']}" for line in own], path)
        # Rulers: each realm's reigns run without gap from its first year to
        # its fall or the current year, and link back and forth.
        rulers = [(path, front, note) for path, (front, note) in parsed.items() if path.startswith("Rulers/")]
        self.assertTrue(rulers)
        for name, front in realms.items():
            note = parsed[next(p for p in parsed if p.startswith("Realms/") and parsed[p][0]["name"] == name)][1]
            reigns = [parsed[target_name + ".md"][0] for target_name, _ in
                      LINK.findall(note.split("## Rulers\n", 1)[1])]
            self.assertEqual(reigns[0]["start"], front["founded"])
            for before, after in zip(reigns, reigns[1:]):
                self.assertEqual(before["end"], after["start"])
                self.assertEqual(before["realm"], name)
            self.assertEqual(reigns[-1].get("end", 500), front.get("fell", 500))
            self.assertEqual(reigns[-1]["ended"], "fall" if "fell" in front else "reigning")
        for path, front, note in rulers:
            self.assertEqual(front["type"], "ruler")
            self.assertIn(front["realm"], realms)
            self.assertIsInstance(front["outcome"], str)
            self.assertIn(front["ended"], ("end of reign", "event", "fall", "reigning"))
            self.assertEqual("end" in front, front["ended"] != "reigning")
            if front["ended"] in ("end of reign", "event"):
                self.assertTrue(any(line["realm"] == front["realm"] and line["year"] == front["end"]
                                    and line["event"] == front["outcome"] for line in lines), front)
            self.assertIn("[[Realms/", note)
            if "house" in front:
                self.assertIn(f", of House {front['house']}.", note)
            # The reign's lines, between its crowning and the line that ended
            # it (the fall included), as the realm's chronicle has them.
            reign = list_items(note, "Reign")
            own = [line for line in lines if line["realm"] == front["realm"]]
            crowned = next(i for i, line in enumerate(own) if line["category"] == "crowning"
                           and reign[0] == f"Crowned in {line['label']}: {line['event']}")
            during = []
            for line in own[crowned + 1:]:
                if line["category"] in ("crowning", "current") or (
                        front["ended"] in ("end of reign", "event") and line["year"] == front["end"]
                        and line["event"] == front["outcome"]):
                    break
                during.append(f"{line['label']}: {line['event']}")
            self.assertEqual(reign[1:-1], during, path)
        self.assertTrue(any(len(list_items(note, "Reign")) > 2 for _, _, note in rulers))
        for war in wars:
            self.assertEqual(war["type"], "war")
            self.assertEqual(len(war["realms"]), 2)
            self.assertIn(war["begun_by"], war["realms"])
            self.assertIsInstance(war["start"], int)
            self.assertIsInstance(war["outcome"], str)
            if "end" in war:
                self.assertLessEqual(war["start"], war["end"])
                self.assertIsInstance(war["end_label"], str)
            starts = [line for line in lines if line["realm"] == war["begun_by"] and line["year"] == war["start"]
                      and line["partner"] in war["realms"]]
            self.assertTrue(starts, war["name"])

    def test_a_line_links_the_realms_it_names_and_nothing_that_only_reads_like_one(self):
        # A realm named "War" is linked where a line names it as a realm, never
        # in "War Declared on ...".
        args = ["--catalogue", "history", "--realm", "War", "--realm", "Rohan", "--realm", "Mordor",
                "--from", "-500", "--to", "500", "--seed", "7", "--increment", "20"]
        target, _ = self.vault(*args)
        parsed = self.check_vault(target)
        lines = json.loads(run(*args, "--format", "json").stdout)
        names = realm_names(parsed)[1]
        by_id = {line["id"]: line for line in lines}
        first = {}
        for line in lines:
            first.setdefault(line["realm"], line)
        # The realms a line may name: its partner, a realm that rose from it
        # (or from the line it mirrors), and on a realm's rising its founder.
        risen_by = {}
        for realm, line in first.items():
            if line["cause"] is not None:
                risen_by.setdefault(line["cause"], set()).add(realm)
        linked_war = unlinked_war = 0
        for path, (front, note) in parsed.items():
            if not path.startswith("Realms/"):
                continue
            own = [line for line in lines if line["realm"] == front["name"]]
            for item, line in zip(list_items(note, "Chronicle"), own):
                links = [names[target_name] for target_name, _ in LINK.findall(without_war_link(item))]
                allowed = {line["partner"]} | risen_by.get(line["id"], set()) | risen_by.get(line["cause"], set())
                if line is first[front["name"]] and line["cause"] in by_id:
                    allowed.add(by_id[line["cause"]]["realm"])
                self.assertLessEqual(set(links), allowed, item)
                self.assertNotIn(front["name"], links, item)
                linked_war += links.count("War")
                unlinked_war += without_war_link(item).count("War Declared")
        self.assertGreater(linked_war, 0)
        self.assertGreater(unlinked_war, 0)
        self.assertTrue(any("Rebels Found [[Realms/" in note or "Breaks Away as [[Realms/" in note
                            for path, (_, note) in parsed.items() if path.startswith("Realms/")))

    def test_the_readmes_world_has_notes_of_realms_wars_and_rulers(self):
        # The command the README shows, with its default step: a world small
        # enough to read, that still has wars and reigns of its own.
        target, result = self.vault(*DONE_WHEN)
        self.assertEqual(result.returncode, 0)
        parsed = self.check_vault(target)
        kinds = {}
        for path, (front, _) in parsed.items():
            kinds.setdefault(path.split("/", 1)[0] if "/" in path else path, set()).add(front["type"])
        self.assertEqual(kinds, {"World.md": {"world"}, "Ages.md": {"ages"}, "Realms": {"realm"},
                                 "Wars": {"war"}, "Rulers": {"ruler"}})
        world_body = parsed["World.md"][1]
        block = world_body.split("```chronos\n", 1)[1].split("```", 1)[0].splitlines()
        self.assertTrue(any(line.startswith("@ [") and "War of " in line for line in block))
        # An age named by its abbreviation is named once.
        self.assertEqual(list_items("## x\n" + parsed["Ages.md"][1].split("\n\n", 2)[2], "x"),
                         ["From the open past to -1: BC; its years are counted backward, the latest being 1.",
                          "From 0 on: AC; its years are counted forward from 0."])

    def test_the_timeline_block_holds_ages_wars_falls_and_risings_in_the_plugin_syntax(self):
        target, _ = self.vault(*BUSY, "--pin", "0:Year of the Star.", "--pin", "Rohan@100:Edoras {Built}.")
        body = notes(target)["World.md"].decode()
        block = body.split("```chronos\n", 1)[1].split("```", 1)[0].splitlines()
        event = re.compile(r"^- \[(-?\d+)\] (\{[^{}\[\]|~]+\} )?[^{}\[\]|~]+$")
        span = re.compile(r"^@ \[(-?\d+)~(-?\d+)\] (\{[^{}\[\]|~]+\} )?[^{}\[\]|~]+$")
        years = []
        for line in block:
            match = event.match(line) or span.match(line)
            self.assertTrue(match, line)
            years.append(int(match.group(1)))
            last = int(match.group(2)) if line.startswith("@") else years[-1]
            self.assertTrue(-500 <= years[-1] <= last <= 500, line)
        self.assertEqual(years, sorted(years))
        self.assertLessEqual(len(block), 1000)
        self.assertIn("@ [-500~-1] BC", block)
        self.assertIn("@ [0~500] AC", block)
        self.assertIn("- [0] Year of the Star.", block)
        self.assertIn("- [100] {Rohan} Edoras (Built).", block)
        self.assertTrue(any(line.startswith("@ [-500~") and "{Gondor} King " in line for line in block))
        self.assertTrue(any(line.startswith("@ [") and "War of" in line for line in block))
        self.assertTrue(any("Founded by" in line or "Broke Away" in line for line in block))

    def test_the_same_seed_makes_the_same_vault_byte_for_byte_whatever_the_folder(self):
        first, _ = self.vault(*BUSY, name="one")
        second, _ = self.vault(*BUSY, name="another name")
        self.assertEqual(tree(first), tree(second))
        # The command line in World.md makes it again, with -o FOLDER as written.
        body = notes(first)["World.md"].decode()
        command = body.split("```sh\n", 1)[1].split("\n```", 1)[0]
        self.assertTrue(command.endswith(" -o FOLDER"), command)
        words = shlex.split(command)
        self.assertEqual(words[0], "yearsmith-chronicle")
        again = os.path.join(self.folder, "again")
        run(*[again if word == "FOLDER" else word for word in words[1:]])
        self.assertEqual(tree(first), tree(again))

    def test_the_ages_of_the_calendar_have_their_note_and_their_spans_in_the_timeline(self):
        target, _ = self.vault("--calendar", "three-ages", "--realm", "Gondor", "--from", "ED 200", "--to", "AE 100",
                               "--seed", "5")
        parsed = self.check_vault(target)
        ages, body = parsed["Ages.md"]
        self.assertEqual([(age["name"], age["abbreviation"], age["start"], age["end"]) for age in ages["ages"]],
                         [("Elder Days", "ED", None, -3001), ("Age of Kings", "AK", -3000, 499),
                          ("Age of Embers", "AE", 500, None)])
        items = list_items("## x\n" + body.split("\n\n", 2)[2], "x")
        self.assertEqual([item.split(";")[0] for item in items],
                         ["From the open past to -3001: Elder Days (ED)", "From -3000 to 499: Age of Kings (AK)",
                          "From 500 on: Age of Embers (AE)"])
        world, world_body = parsed["World.md"]
        self.assertEqual((world["from"], world["from_label"], world["calendar"]), (-3200, "00200 ED", ["ED", "AK", "AE"]))
        for span in ("@ [-3200~-3001] Elder Days", "@ [-3000~499] Age of Kings", "@ [500~600] Age of Embers"):
            self.assertIn("\n" + span + "\n", world_body)
        self.assertIn(" --calendar three-ages ", world_body)

    def test_a_seed_from_the_clock_is_written_into_the_command_line(self):
        target, result = self.vault("--realm", "Gondor", "--from", "0", "--to", "100")
        seed = re.search(rb"seed (\d+)", result.stderr).group(1).decode()
        world, body = split_note(self, "World.md", notes(target)["World.md"])
        self.assertEqual(str(world["seed"]), seed)
        self.assertIn(f"--seed {seed} ", body)


# Hostile names: each as a realm of a world (where it meets the others), its
# note's file name and heading. The heading must show the name exactly, and
# the name must make no other heading, list, rule, quote or html.
HOSTILE = [
    "Gondor/Rohan", "..", ".hidden", "trailing.", "Dots...", "CON", "con.txt", "Lpt1", "NUL .x", "]]", "|", "x|y",
    "[[Rohan]]", "---", "***", "___", "===", "## Heading", "# ", "- item", "* star", "+ plus", "1. one", "2) two",
    "> quote", "<h1>x</h1>", "`code`", "~~~", "```", 'say "hi"', "back\\slash", "a: b", "#tag", "^block", "{brace}",
    "& amp;", "%%comment%%", "$math$", "==mark==", "CON", "con", "Con", "\u00e9" * 128, "e\u0301" * 80,
    "\u202fnarrow", " lead", "non\ufffecharacter", "COM\u00b9", "lpt\u00b2", "CONIN$", "conout$.x", "a ^b", "50% = half",
]


class HostileNames(VaultCase):
    def test_each_makes_a_safe_unique_file_and_shows_as_written(self):
        names = list(dict.fromkeys(HOSTILE))
        args = ["--catalogue", "history", "--from", "0", "--to", "300", "--increment", "5", "--seed", "3"]
        for name in names:
            args += ["--realm", name]
        target, _ = self.vault(*args)
        parsed = self.check_vault(target)
        realms = {}
        for path, (front, body) in parsed.items():
            if path.startswith("Realms/"):
                realms[front["name"]] = (path, body)
        world_front, world_body = parsed["World.md"]
        self.assertEqual(set(realms), set(names) | set(world_front["risen"]))
        lines = json.loads(run(*args, "--format", "json").stdout)
        for name, (path, body) in realms.items():
            with self.subTest(name=name):
                found = blocks(body)
                # A heading shows its text without the blanks at either end.
                self.assertEqual(found[0], ("h1", 0, name.strip()))
                structure = [(kind, level) for kind, level, _ in found[1:]]
                expected = [("h2", 0), ("list", 0)]
                for heading in ("## Realms met", "## Wars", "## Rulers"):
                    if heading in body:
                        expected += [("h2", 0), ("list", 0)]
                self.assertEqual(structure, expected, body[:2000])
                own = [line for line in lines if line["realm"] == name]
                self.assertEqual([resolved(without_war_link(item), realm_names(parsed))
                                  for item in list_items(body, "Chronicle")],
                                 [f"{line['label']}: {line['event']}" for line in own])
                # Shown names in links: as written, but for ] and |.
                for target_name, shown in LINK.findall(body):
                    self.assertTrue(target_name.startswith(("Realms/", "World", "Wars/", "Rulers/")))
        self.assertEqual(world_front["realms"], names)
        kinds = [kind for kind, _, _ in blocks(world_body)]
        self.assertEqual(kinds, ["h1", "h2", "fence", "h2", "list", "h2", "list", "h2", "fence"], blocks(world_body))
        wars = [(front, body) for path, (front, body) in parsed.items() if path.startswith("Wars/")]
        self.assertTrue(any(set(front["realms"]) & set(HOSTILE) for front, _ in wars))
        # A war's note is named by its sides and the year it began, kept
        # whatever the length of the sides.
        for path, (front, _) in parsed.items():
            if path.startswith("Wars/"):
                self.assertRegex(path, r"^Wars/.+ \u2013 .+ " + re.escape(front["start_label"]) + r"( \d+)?\.md$")
        for path, (front, body) in parsed.items():
            if path.startswith("Rulers/"):
                with self.subTest(ruler=path):
                    self.assertEqual(blocks(body)[0], ("h1", 0, f"{front['name']} of {front['realm']}".strip()))
                    self.assertIn([kind for kind, _, _ in blocks(body)[1:]],
                                  (["h2", "list"], ["h2", "list", "h2", "list"]))
        for front, body in wars:
            with self.subTest(war=front["name"]):
                found = blocks(body)
                self.assertEqual(found[0], ("h1", 0, front["name"].strip()))
                self.assertEqual([(kind, text) for kind, _, text in found[1:]],
                                 [("h2", "Course"), ("list", ""), ("h2", "Outcome")])
                self.assertEqual(len(list_items(body, "Course")), 4 if "end" in front and not
                                 front["outcome"].endswith((" fell.", "without terms.")) else 2)
                self.assertTrue(front["name"].startswith("War of "))
                for realm in front["realms"]:
                    self.assertIn(realm, realms)

    def test_ages_with_hostile_names_make_no_markup(self):
        target, _ = self.vault("--age", "B1,,1,backward,- item", "--age", "A2,0,0,forward,---",
                               "--age", "C3,50,1,forward,## [[x]] | {y} ~", "--realm", "R", "--from", "-20", "--to", "80")
        parsed = self.check_vault(target)
        front, body = parsed["Ages.md"]
        self.assertEqual([age["name"] for age in front["ages"]], ["- item", "---", "## [[x]] | {y} ~"])
        self.assertEqual([kind for kind, _, _ in blocks(body)], ["h1", "list"])
        self.assertEqual(list_items("## x\n" + body.split("\n\n", 2)[2], "x")[2],
                         "From 50 on: ## [[x]] | {y} ~ (C3); its years are counted forward from 1.")
        world = parsed["World.md"][1]
        self.assertIn("\n@ [50~80] ## ((x)) / (y) -\n", world)

    def test_names_refused_earlier_write_nothing(self):
        for name in ("a\nb", "tab\there", "x" * 300, "\u202eevil"):
            with self.subTest(name=name):
                target, result = self.vault("--realm", name, "--from", "0", "--to", "10", expect=2)
                self.assertIn(b"realm name", result.stderr)
                self.assertFalse(os.path.exists(target))
                self.assertEqual(os.listdir(self.folder), [])


class ReplaceRule(VaultCase):
    ONE = ["--realm", "Gondor", "--from", "0", "--to", "200", "--seed", "1"]

    def test_re_running_replaces_the_vault_and_keeps_the_note_tools_folder(self):
        target, _ = self.vault(*BUSY)
        os.makedirs(os.path.join(target, ".obsidian", "plugins"))
        write(os.path.join(target, ".obsidian", "app.json"), '{"theme": "dark"}')
        os.chmod(target, 0o750)
        self.vault(*self.ONE)
        files = tree(target)
        self.assertEqual(files[".obsidian/app.json"], b'{"theme": "dark"}')
        self.assertTrue(os.path.isdir(os.path.join(target, ".obsidian", "plugins")))
        fresh, _ = self.vault(*self.ONE, name="fresh")
        self.assertEqual({p: d for p, d in files.items() if not p.startswith(".obsidian/")}, tree(fresh))
        self.assertEqual(os.stat(target).st_mode & 0o777, 0o750)
        self.assertEqual(sorted(os.listdir(self.folder)), ["World", "fresh"])

    def test_an_empty_folder_or_one_with_only_the_note_tools_folder_is_written_into(self):
        for keep in (False, True):
            with self.subTest(keep=keep):
                target = os.path.join(self.folder, f"empty{keep}")
                os.makedirs(os.path.join(target, ".obsidian") if keep else target)
                self.vault(*self.ONE, name=f"empty{keep}")
                self.assertIn("World.md", os.listdir(target))
                self.assertEqual(os.path.isdir(os.path.join(target, ".obsidian")), keep)

    def test_what_is_not_a_vault_of_ours_is_refused_untouched(self):
        def foreign_file(target):
            os.makedirs(target)
            write(os.path.join(target, "notes.md"), "mine")

        def vault_with_a_note_added(target):
            run(*self.ONE, "--format", "vault", "-o", target)
            write(os.path.join(target, "Realms", "My own.md"), "mine")

        def vault_with_a_folder_added(target):
            run(*self.ONE, "--format", "vault", "-o", target)
            os.makedirs(os.path.join(target, "Pictures"))

        def vault_with_a_link_added(target):
            run(*self.ONE, "--format", "vault", "-o", target)
            os.symlink("/etc/passwd", os.path.join(target, "Realms", "passwd.md"))

        def marker_alone_among_others(target):
            os.makedirs(target)
            write(os.path.join(target, MARKER), "# x\nWorld.md\n")
            write(os.path.join(target, "World.md"), "mine")
            write(os.path.join(target, "Other.md"), "mine")

        def a_file(target):
            write(target, "mine")

        cases = {"foreign file": (foreign_file, "holds files that yearsmith-chronicle did not write"),
                 "note added": (vault_with_a_note_added, "holds files that yearsmith-chronicle did not write"),
                 "folder added": (vault_with_a_folder_added, "holds files that yearsmith-chronicle did not write"),
                 "link added": (vault_with_a_link_added, "holds files that yearsmith-chronicle did not write"),
                 "marker lists too little": (marker_alone_among_others,
                                             "holds files that yearsmith-chronicle did not write"),
                 "a file": (a_file, "is not a folder")}
        for case, (make, message) in cases.items():
            with self.subTest(case=case):
                target = os.path.join(self.folder, case)
                make(target)
                before = tree(target) if os.path.isdir(target) else read(target)
                _, result = self.vault(*BUSY, name=case, expect=2)
                self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: {target} {message}"
                                 + (": give a new or empty folder, or a vault written before\n"
                                    if "did not write" in message else "\n"))
                after = tree(target) if os.path.isdir(target) else read(target)
                self.assertEqual(before, after)
        self.assertFalse([name for name in os.listdir(self.folder) if name.startswith(".")])

    def test_the_vault_format_needs_a_folder(self):
        for output in ([], ["-o", "-"]):
            with self.subTest(output=output):
                result = run(*self.ONE, "--format", "vault", *output, expect=2)
                self.assertTrue(result.stderr.startswith(b"yearsmith-chronicle: --format vault writes a folder"))
        result = run(*self.ONE, "--format", "vault", "-o", os.path.join(self.folder, "no", "such"), expect=2)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(os.listdir(self.folder), [])


class FailurePartWay(unittest.TestCase):
    """A file system that fails part way through the vault: the old vault
    stays whole (or there is no folder), nothing half-written is left, and
    the status is 1."""

    SMALL = ["--realm", "Gondor", "--from", "0", "--to", "50", "--seed", "1"]

    def check(self, folder, reason):
        target = os.path.join(folder, "World")
        for old in (True, False):
            with self.subTest(old=old, reason=reason):
                before = tree(target) if old else None
                if not old:
                    shutil.rmtree(target)
                result = run(*BUSY, "--format", "vault", "-o", target, expect=1)
                self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: cannot write the vault: {reason}\n")
                self.assertEqual(tree(target) if old else os.path.exists(target), before if old else False)
                self.assertEqual(sorted(n for n in os.listdir(folder) if n not in ("filler", "spare")),
                                 ["World"] if old else [])

    def test_a_full_disk(self):
        folder = mount_tmpfs(self, "size=256k")
        run(*self.SMALL, "--format", "vault", "-o", os.path.join(folder, "World"))
        with open(os.path.join(folder, "filler"), "wb", buffering=0) as file:
            try:
                while file.write(b"x" * 4096):
                    pass
            except OSError:
                pass
        # Room for the new folder and a few notes, not for all.
        os.truncate(os.path.join(folder, "filler"), os.path.getsize(os.path.join(folder, "filler")) - 16 * 4096)
        self.check(folder, "No space left on device")

    def test_no_inode_left_part_way(self):
        folder = mount_tmpfs(self, "size=4m,nr_inodes=24")
        run(*self.SMALL, "--format", "vault", "-o", os.path.join(folder, "World"))
        self.check(folder, "No space left on device")


if __name__ == "__main__":
    companion.main()

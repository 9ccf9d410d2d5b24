#!/usr/bin/python3
"""Where a vault may be written, told before any work, and what replacing one
keeps: notes made in it meanwhile, its group, and no folders left behind by
an export that was killed.

Usage: test_vault_targets.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
"""

import fcntl
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import companion
from companion import mount_tmpfs, read, run, write

SMALL = ["--realm", "Gondor", "--realm", "Rohan", "--from", "0", "--to", "300", "--seed", "1"]
SIGN = ".yearsmith-unfinished"


def large_world(extra=()):
    world = ["--catalogue", "history", "--from", "0", "--to", "2000", "--increment", "20", "--seed", "3"]
    return world + [arg for n in range(20) for arg in ("--realm", f"Realm {n}")] + list(extra)


def start_and_wait_for_new_folder(test, folder, args):
    """Starts an export and returns it once its new folder stands beside the
    target, marked unfinished: the target has been judged and the notes are
    being written."""
    process = subprocess.Popen([companion.PROGRAM, *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    test.addCleanup(lambda: process.poll() is None and process.kill())
    deadline = time.monotonic() + 60

    def marked():
        return any(name.startswith(".yearsmith-new-") and os.path.exists(os.path.join(folder, name, SIGN))
                   for name in os.listdir(folder))

    while not marked():
        test.assertIsNone(process.poll(), "the export ended before its new folder was seen")
        test.assertLess(time.monotonic(), deadline)
        time.sleep(0.0005)
    return process


class Case(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def beside(self):
        return sorted(os.listdir(self.folder))


class Targets(Case):
    def test_a_folder_named_with_a_trailing_slash_or_dot_is_that_folder(self):
        for suffix in ("/", "/.", "/./", "//"):
            with self.subTest(suffix=suffix):
                target = self.path("New" + str(len(suffix)))
                run(*SMALL, "--format", "vault", "-o", target + suffix)
                self.assertIn("World.md", os.listdir(target))
                run(*SMALL, "--format", "vault", "-o", target + suffix)  # and replaced so
                self.assertIn("World.md", os.listdir(target))
        self.assertFalse([name for name in self.beside() if name.startswith(".")])

    def test_refused_before_any_work(self):
        def dangling(target):
            os.symlink(self.path("nowhere"), target)

        def current(target):
            run(*SMALL, "--format", "vault", "-o", target)
            return target, "."

        def above(target):
            run(*SMALL, "--format", "vault", "-o", target)
            os.makedirs(os.path.join(target, "Realms", "deeper"), exist_ok=True)
            return os.path.join(target, "Realms"), ".."

        cases = {
            "dangling link": (dangling, "It is a symbolic link to a folder that does not exist."),
            "the current folder": (current, "It is the current folder, or holds it: run from outside it."),
            "a folder above the current one": (above, "It is the current folder, or holds it: run from outside it."),
        }
        for name, (make, message) in cases.items():
            with self.subTest(case=name):
                target = self.path(name)
                made = make(target)
                cwd, given = made if made else (self.folder, target)
                before = sorted(os.walk(self.folder))
                result = run(*SMALL, "--format", "vault", "-o", given, cwd=cwd, expect=2)
                self.assertEqual(result.stderr.decode(), f"yearsmith-chronicle: cannot write {given}: {message}\n")
                self.assertEqual(sorted(os.walk(self.folder)), before)

    def test_a_mount_point_is_refused_and_a_read_only_file_system_is_a_failed_write(self):
        mount = mount_tmpfs(self, "size=4m")
        result = run(*SMALL, "--format", "vault", "-o", mount, expect=2)
        self.assertEqual(result.stderr.decode(),
                         f"yearsmith-chronicle: cannot write {mount}: It is a mount point, which cannot be replaced "
                         "by another folder: give a folder inside it.\n")
        self.assertEqual(os.listdir(mount), [])
        self.assertFalse([name for name in os.listdir(os.path.dirname(mount)) if name.startswith(".yearsmith")])
        read_only = mount_tmpfs(self, "size=4m,ro")
        result = run(*SMALL, "--format", "vault", "-o", os.path.join(read_only, "World"), expect=1)
        self.assertIn("Read-only file system", result.stderr.decode())


class Replacing(Case):
    def test_a_note_made_while_the_vault_is_written_moves_into_the_new_vault(self):
        target = self.path("World")
        run(*large_world(), "--format", "vault", "-o", target)
        process = start_and_wait_for_new_folder(self, self.folder,
                                                large_world(["--realm", "One more", "--format", "vault", "-o", target]))
        process.send_signal(signal.SIGSTOP)
        write(os.path.join(target, "My note.md"), "mine")
        os.makedirs(os.path.join(target, "Realms", "Sketches"))
        write(os.path.join(target, "Realms", "Sketches", "map.txt"), "a map")
        process.send_signal(signal.SIGCONT)
        self.assertEqual(process.wait(timeout=300), 0)
        self.assertEqual(read(os.path.join(target, "My note.md")), b"mine")
        self.assertEqual(read(os.path.join(target, "Realms", "Sketches", "map.txt")), b"a map")
        self.assertTrue(os.path.exists(os.path.join(target, "Realms", "One more.md")))
        self.assertEqual(self.beside(), ["World"])

    def test_the_folders_keep_their_group_and_set_group_id_bit(self):
        if os.geteuid() != 0:
            self.skipTest("giving a folder another group needs root")
        target = self.path("World")
        run(*SMALL, "--format", "vault", "-o", target)
        os.chown(target, -1, 4242)
        os.chmod(target, 0o2750)
        run(*SMALL, "--format", "vault", "-o", target)
        for folder in (target, os.path.join(target, "Realms")):
            with self.subTest(folder=folder):
                st = os.stat(folder)
                self.assertEqual(st.st_gid, 4242)
                self.assertTrue(st.st_mode & 0o2000)
        self.assertEqual(os.stat(target).st_mode & 0o7777, 0o2750)

    def test_what_a_killed_export_left_is_cleared_by_the_next(self):
        target = self.path("World")
        process = start_and_wait_for_new_folder(self, self.folder,
                                                large_world(["--format", "vault", "-o", target]))
        process.kill()
        process.wait()
        left = [name for name in self.beside() if name.startswith(".yearsmith-new-")]
        self.assertEqual(len(left), 1)
        # Beside it: a folder of the same name without the sign (not known
        # to be ours), and one whose writer still lives.
        os.makedirs(self.path(".yearsmith-new-mine00"))
        write(self.path(".yearsmith-new-mine00", "note.md"), "mine")
        os.makedirs(self.path(".yearsmith-new-alive0"))
        with open(self.path(".yearsmith-new-alive0", SIGN), "w") as sign:
            fcntl.flock(sign, fcntl.LOCK_EX)
            run(*SMALL, "--format", "vault", "-o", target)
        self.assertEqual(self.beside(), [".yearsmith-new-alive0", ".yearsmith-new-mine00", "World"])
        self.assertEqual(read(self.path(".yearsmith-new-mine00", "note.md")), b"mine")


class ChangedNotes(Case):
    """A note changed since it was written holds the user's words: the vault
    is not replaced unless the user says so."""

    def edited_vault(self):
        target = self.path("World")
        run(*SMALL, "--format", "vault", "-o", target)
        with open(os.path.join(target, "Realms", "Gondor.md"), "a", encoding="utf-8") as note:
            note.write("\nMy own words.\n")
        return target

    def tree(self):
        return sorted((root, sorted(files), [read(os.path.join(root, name)) for name in sorted(files)])
                      for root, _, files in os.walk(self.folder))

    def test_an_edited_note_refuses_the_export_and_touches_nothing(self):
        target = self.edited_vault()
        before = self.tree()
        result = run(*SMALL, "--seed", "2", "--format", "vault", "-o", target, expect=2)
        self.assertEqual(result.stderr.decode(),
                         f"yearsmith-chronicle: {target} holds notes changed since they were written: "
                         "Realms/Gondor.md (--replace-edited replaces them)\n")
        self.assertEqual(self.tree(), before)

    def test_replace_edited_replaces_them(self):
        target = self.edited_vault()
        run(*SMALL, "--seed", "2", "--format", "vault", "-o", target, "--replace-edited")
        self.assertNotIn(b"My own words.", read(os.path.join(target, "Realms", "Gondor.md")))
        self.assertEqual(self.beside(), ["World"])

    def test_a_deleted_note_is_written_again(self):
        target = self.path("World")
        run(*SMALL, "--format", "vault", "-o", target)
        note = os.path.join(target, "Realms", "Gondor.md")
        first = read(note)
        os.remove(note)
        run(*SMALL, "--format", "vault", "-o", target)
        self.assertEqual(read(note), first)

    def test_a_vault_written_before_digests_is_replaced_as_it_was(self):
        target = self.edited_vault()
        marker = os.path.join(target, ".yearsmith-vault")
        lines = read(marker).decode().splitlines()
        write(marker, "".join((line.split("\t")[0]) + "\n" for line in lines))
        run(*SMALL, "--seed", "2", "--format", "vault", "-o", target)
        self.assertNotIn(b"My own words.", read(os.path.join(target, "Realms", "Gondor.md")))
        self.assertIn("\t", read(marker).decode())

    def test_a_note_edited_while_the_vault_is_written_is_kept_beside_it(self):
        target = self.path("World")
        run(*large_world(), "--format", "vault", "-o", target)
        process = start_and_wait_for_new_folder(self, self.folder,
                                                large_world(["--format", "vault", "-o", target]))
        process.send_signal(signal.SIGSTOP)
        with open(os.path.join(target, "Realms", "Realm 1.md"), "a", encoding="utf-8") as note:
            note.write("\nMy own words.\n")
        process.send_signal(signal.SIGCONT)
        self.assertEqual(process.wait(timeout=300), 1)
        kept = [name for name in self.beside() if name != "World"]
        self.assertEqual(len(kept), 1)
        self.assertIn(b"My own words.", read(self.path(kept[0], "Realms", "Realm 1.md")))
        self.assertNotIn(b"My own words.", read(os.path.join(target, "Realms", "Realm 1.md")))


if __name__ == "__main__":
    companion.main()

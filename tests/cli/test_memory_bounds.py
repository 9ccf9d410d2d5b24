#!/usr/bin/python3
"""Tests that yearsmith-chronicle writes large worlds as a vault and as
markdown within a bounded memory, that a limit too small ends a vault as
a failed write that leaves nothing behind, and that markdown's scratch file
for the rows it cannot keep is seen by no one and, when it cannot be
written, fails the write and leaves the target as it was. Each run has its address space
limited (RLIMIT_AS), which the sanitizers' reservations would exceed: under
ASAN_OPTIONS the tests skip.

Usage: test_memory_bounds.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
"""

import os
import resource
import shutil
import subprocess
import tempfile
import unittest

import companion

# A world whose lines and reigns take several times the limit when kept whole.
LIMIT_MB = 180


def realms(count):
    return [word for i in range(count) for word in ("--realm", f"Realm {i}")]


def limited_run(limit_mb, args, timeout=300, scratch=None):
    """Runs the program with its address space limited to `limit_mb` megabytes, and its temporary
    folder `scratch` when given."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_mb << 20, limit_mb << 20))
    env = dict(os.environ, TMPDIR=scratch) if scratch else None
    return subprocess.run([companion.PROGRAM, *args], capture_output=True, timeout=timeout, preexec_fn=limit,
                          env=env)


@unittest.skipIf("ASAN_OPTIONS" in os.environ, "the sanitizers reserve more address space than the limit")
class MemoryBounds(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def one_year_reigns(self):
        """The built-in catalogue with a queen crowned every year."""
        catalogue = companion.run("--print-catalogue").stdout.decode()
        with open(companion.test_data("catalogues", "rulers.toml"), encoding="utf-8") as rulers:
            tables = rulers.read()
        tables = tables[tables.index('[[table]]\nname = "names"'):]
        path = self.path("reigns.toml")
        companion.write(path, '[rulers]\ntitle = "Queen"\nnames = "names"\nreign = [1, 1]\n'
                              'crowned = "crowned"\nends = "ended"\nhouses = "houses"\nepithets = "epithets"\n\n'
                        + catalogue + "\n" + tables)
        return path

    def test_a_large_world_is_written_within_the_limit(self):
        cases = [
            # 3.2 million lines, about 270 MB of them: the vault.
            ("vault", "Vault", realms(400) + ["--from", "-4000", "--to", "4000"]),
            # A million reigns, about 100 MB of rows after the chronicle: most of them wait in a
            # scratch file.
            ("markdown", "world.md",
             realms(200) + ["--from", "-2500", "--to", "2500", "--catalogue", self.one_year_reigns()]),
        ]
        scratch = self.path("scratch")
        os.mkdir(scratch)
        for form, output, world in cases:
            with self.subTest(form):
                result = limited_run(LIMIT_MB, world + ["--increment", "1", "--seed", "1", "--format", form,
                                                        "-o", self.path(output)], scratch=scratch)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(os.path.exists(self.path(output)))
                self.assertEqual(os.listdir(scratch), [])
        notes = os.listdir(self.path("Vault", "Realms"))
        self.assertEqual(len(notes), 400)
        with open(self.path("Vault", "Realms", "Realm 399.md"), encoding="utf-8") as note:
            self.assertIn("- 04000 AC: Current Year.", note.read())
        with open(self.path("world.md"), "rb") as page:
            page.seek(-200, os.SEEK_END)
            self.assertIn(b"Still reigning.", page.read())

    def test_a_limit_too_small_is_a_failed_write_that_leaves_nothing(self):
        companion.run(*realms(3), "--from", "0", "--to", "100", "--seed", "1", "--format", "vault",
                      "-o", self.path("Vault"))
        before = sorted(os.listdir(self.path("Vault")))
        world = realms(400) + ["--from", "-4000", "--to", "4000", "--increment", "1", "--seed", "1",
                               "--format", "vault", "-o", self.path("Vault")]
        result = limited_run(100, world)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(b"out of memory", result.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), ["Vault"])  # no hidden new folder beside it
        self.assertEqual(sorted(os.listdir(self.path("Vault"))), before)

    def test_a_scratch_file_that_cannot_be_written_is_a_failed_write_that_leaves_the_target(self):
        # About 75 MB of rows: the first spill comes after 32 MB of them.
        world = realms(200) + ["--from", "-1000", "--to", "1000", "--increment", "1", "--seed", "1",
                               "--catalogue", self.one_year_reigns(), "--format", "markdown"]
        target = self.path("world.md")
        companion.write(target, "old rulers\n")
        cases = [
            ("a folder that does not exist", lambda: self.path("missing"), "No such file or directory"),
            ("a full disk", lambda: companion.mount_tmpfs(self, "size=64k"), "No space left on device"),
        ]
        for name, folder, reason in cases:
            with self.subTest(name):
                scratch = folder()
                result = limited_run(LIMIT_MB, world + ["-o", target], scratch=scratch)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.decode().strip(),
                                 f"yearsmith-chronicle: cannot write the chronicle: cannot write the scratch file "
                                 f"in {scratch}: {reason}")
                self.assertEqual(companion.read(target), b"old rulers\n")
                self.assertEqual(sorted(os.listdir(self.folder)), ["reigns.toml", "world.md"])
                if os.path.isdir(scratch):
                    self.assertEqual(os.listdir(scratch), [])


if __name__ == "__main__":
    companion.main()

#!/usr/bin/python3
"""Tests that yearsmith-chronicle writes large worlds as a vault and as
markdown within a bounded memory, and that a limit too small ends a vault as
a failed write that leaves nothing behind. Each run has its address space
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


def limited_run(limit_mb, args, timeout=300):
    """Runs the program with its address space limited to `limit_mb` megabytes."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_mb << 20, limit_mb << 20))
    return subprocess.run([companion.PROGRAM, *args], capture_output=True, timeout=timeout, preexec_fn=limit)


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
            # A million reigns, about 100 MB of rows after the chronicle.
            ("markdown", "world.md",
             realms(200) + ["--from", "-2500", "--to", "2500", "--catalogue", self.one_year_reigns()]),
        ]
        for form, output, world in cases:
            with self.subTest(form):
                result = limited_run(LIMIT_MB, world + ["--increment", "1", "--seed", "1", "--format", form,
                                                        "-o", self.path(output)])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(os.path.exists(self.path(output)))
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


if __name__ == "__main__":
    companion.main()

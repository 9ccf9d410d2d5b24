#!/usr/bin/python3
"""An output never takes the place of what the run reads.

Usage: test_outputs_and_inputs.py PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
"""

import os
import shutil
import tempfile
import unittest

import companion
from companion import read, run, write


class OutputOntoAnInput(unittest.TestCase):
    """-o naming a file the run reads, by any name: refused with status 2,
    nothing written, the input as it was."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        os.chdir(self.folder)
        catalogue = run("--catalogue", "world", "--print-catalogue").stdout
        with open("c.toml", "wb") as file:
            file.write(catalogue)
        shutil.copy(companion.source_path("data", "calendars", "no-year-zero.toml"), "cal.toml")
        write("w.toml", 'realms = ["A", "B"]\nfrom = 0\nto = 300\nseed = 5\ncatalogue = "c.toml"\n')
        os.mkdir("sub")
        os.symlink("../c.toml", "sub/link.toml")
        os.link("c.toml", "hard.toml")

    def test_every_format_refuses_an_input_as_its_output(self):
        realm = ["--realm", "A", "--from", "0", "--to", "300", "--seed", "5"]
        cases = [
            ("catalogue", [*realm, "--catalogue", "./c.toml"], "c.toml", "c.toml", "catalogue ./c.toml"),
            ("catalogue through a link", [*realm, "--catalogue", "c.toml"], "sub/link.toml", "c.toml",
             "catalogue c.toml"),
            ("catalogue by a second name", [*realm, "--catalogue", "c.toml"], "hard.toml", "c.toml",
             "catalogue c.toml"),
            ("calendar", [*realm, "--calendar", "cal.toml"], "cal.toml", "cal.toml", "calendar cal.toml"),
            ("world file", ["--world", "w.toml"], "w.toml", "w.toml", "world file w.toml"),
            ("the world's catalogue", ["--world", "w.toml"], "c.toml", "c.toml",
             "catalogue " + os.path.join(os.path.realpath(self.folder), "c.toml")),
            ("printed catalogue", ["--print-catalogue", "--catalogue", "c.toml"], "c.toml", "c.toml",
             "catalogue c.toml"),
        ]
        for name, args, output, input_file, shown in cases:
            for fmt in ("text", "markdown", "csv", "json", "html"):
                if name == "printed catalogue" and fmt != "text":
                    continue
                with self.subTest(case=name, format=fmt):
                    before = read(input_file)
                    result = run(*args, "--format", fmt, "-o", output, expect=2)
                    self.assertEqual(result.stderr.decode(),
                                     f"yearsmith-chronicle: {output} is the {shown}, which this run reads: "
                                     "give another output\n")
                    self.assertEqual(read(input_file), before)
                    self.assertEqual(result.stdout, b"")

    def test_a_vault_folder_that_holds_an_input_is_refused(self):
        os.mkdir("Vault")
        shutil.copy("c.toml", "Vault/c.toml")
        result = run("--realm", "A", "--from", "0", "--to", "30", "--catalogue", "Vault/c.toml",
                     "--format", "vault", "-o", "Vault", expect=2)
        self.assertEqual(result.stderr.decode(),
                         "yearsmith-chronicle: Vault holds the catalogue Vault/c.toml, which this run reads: "
                         "give another folder\n")
        self.assertEqual(os.listdir("Vault"), ["c.toml"])

    def test_another_file_and_standard_output_are_written(self):
        run("--world", "w.toml", "-o", "out.txt")
        self.assertTrue(read("out.txt").startswith(b"00000 AC"))
        self.assertTrue(run("--world", "w.toml", "-o", "-").stdout.startswith(b"00000 AC"))


if __name__ == "__main__":
    companion.main()

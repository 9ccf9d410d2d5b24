"""What the companion's tests share: the program under test and one way to run it.

Each test script is run as SCRIPT PATH-TO-yearsmith-chronicle PATH-TO-tests/data/chronicle
and hands over to main().
"""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
# tests/data/chronicle of the source tree.
DATA = None


def main():
    """Takes the program and the data folder from the command line and runs the script's tests."""
    global PROGRAM, DATA
    PROGRAM = os.path.abspath(sys.argv[1])
    DATA = os.path.abspath(sys.argv[2])
    unittest.main(module="__main__", argv=sys.argv[:1], verbosity=1)


def source_path(*parts):
    """A path in the source tree, such as source_path("data", "catalogues")."""
    return os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(DATA))), *parts)


def test_data(*parts):
    """A path in tests/data, such as test_data("catalogues")."""
    return os.path.join(os.path.dirname(DATA), *parts)


def run(*args, expect=0, timeout=300, cwd=None):
    """Runs the program; an exit status other than `expect` (None: any) fails the test."""
    result = subprocess.run([PROGRAM, *args], capture_output=True, timeout=timeout, cwd=cwd)
    if expect is not None and result.returncode != expect:
        raise AssertionError(f"{args}: exit {result.returncode}, stderr {result.stderr!r}")
    return result


def read(path):
    """A file's bytes."""
    with open(path, "rb") as file:
        return file.read()


def write(path, text):
    """Writes text to a file in UTF-8, replacing what it held."""
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


def mount_tmpfs(test, options):
    """A tmpfs with these mount options over a fresh folder, unmounted when
    the test ends. Mounting needs root; without it the test skips."""
    folder = tempfile.mkdtemp()
    test.addCleanup(os.rmdir, folder)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", folder], capture_output=True)
    if mounted.returncode != 0:
        raise unittest.SkipTest(f"cannot mount a tmpfs here: {mounted.stderr.decode().strip()}")
    test.addCleanup(subprocess.run, ["umount", "-l", folder], check=True)
    return folder


def check_catalogues_refused(test, cases, *realms):
    """Each catalogue file of `cases` (body, message) is refused with FILE:message, exit status 2, before
    anything is written."""
    arguments = [arg for realm in realms for arg in ("--realm", realm)]
    with tempfile.TemporaryDirectory() as folder:
        for body, message in cases:
            with test.subTest(message=message):
                path = os.path.join(folder, "bad.toml")
                with open(path, "w", encoding="utf-8") as file:
                    file.write(body)
                target = os.path.join(folder, "out.txt")
                result = run("--catalogue", path, *arguments, "--from", "0", "--to", "10", "-o", target, expect=2)
                test.assertEqual(result.stderr.decode().strip(), f"yearsmith-chronicle: {path}:{message}")
                test.assertFalse(os.path.exists(target))


def check_printed_catalogue(test, name, keys, world, formats):
    """The shipped catalogue `name` printed holds `keys`, prints again the same, and makes the same chronicles
    of `world` (the options, naming the catalogue `name`) in `formats`."""
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, name + ".toml")
        run("--print-catalogue", "--catalogue", name, "-o", target)
        with open(target, "rb") as file:
            printed = file.read()
        for key in keys:
            test.assertIn(key, printed)
        test.assertEqual(run("--print-catalogue", "--catalogue", target).stdout, printed)
        for fmt in formats:
            base = [arg if arg != name else target for arg in world]
            test.assertEqual(run(*base, "--format", fmt).stdout, run(*world, "--format", fmt).stdout)

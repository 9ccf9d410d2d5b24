"""A tmpfs for one test, for the companion's tests of full and failing file
systems."""

import os
import subprocess
import tempfile
import unittest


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

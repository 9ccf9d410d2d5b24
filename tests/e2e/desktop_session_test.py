"""The desktop session's own behaviour, without a desktop: its waits allow
for a busy machine, and a session that ends on a failure prints what its
programs said (the window manager's complaints, for one)."""

import contextlib
import inspect
import io
import os
import time
import unittest

from desktop_session import WAIT_SECONDS, DesktopSession, SessionError, wait_for


class WaitTest(unittest.TestCase):
    def test_waits_give_a_busy_machine_thirty_seconds(self):
        self.assertEqual(WAIT_SECONDS, 30)
        self.assertEqual(inspect.signature(wait_for).parameters["timeout"].default, WAIT_SECONDS)

    def test_a_wait_that_gives_up_names_what_it_waited_for(self):
        started = time.monotonic()
        with self.assertRaisesRegex(SessionError, "the window manager"):
            wait_for(lambda: False, "the window manager", timeout=0.2)
        self.assertLess(time.monotonic() - started, 5)


class ReportTest(unittest.TestCase):
    def run_session(self, failed):
        session = DesktopSession()
        speaker = session.start("openbox", ["sh", "-c", "echo 'Openbox-Message: cannot open display'; exit 3"])
        speaker.wait()
        log_dir = session.log_dir
        printed = io.StringIO()
        with contextlib.redirect_stderr(printed):
            session.__exit__(SessionError if failed else None, None, None)
        self.assertFalse(os.path.exists(log_dir), "the logs go with the session")
        return printed.getvalue()

    def test_a_failed_session_prints_what_its_programs_said(self):
        printed = self.run_session(failed=True)
        self.assertIn("--- openbox said:", printed)
        self.assertIn("Openbox-Message: cannot open display", printed)
        self.assertIn("--- openbox ended with 3", printed)

    def test_a_session_that_went_well_prints_nothing(self):
        self.assertEqual(self.run_session(failed=False), "")


if __name__ == "__main__":
    unittest.main()

"""The desktop session's own behaviour, without a desktop: its waits allow
for a busy machine, and a session that ends on a failure prints what its
programs said (the window manager's complaints, for one)."""

import concurrent.futures
import contextlib
import inspect
import io
import os
import shutil
import subprocess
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


class XServerTest(unittest.TestCase):
    """The session's X server, alone: clients that come and go at the same
    time, as the window manager and the probes waiting for it do, are all
    let in."""

    def test_clients_that_come_and_go_together_are_all_let_in(self):
        if shutil.which("Xvfb") is None or shutil.which("xprop") is None:
            self.skipTest("Xvfb and xprop are not installed")
        session = DesktopSession()
        try:
            session._start_x_server()

            def probes(count):
                turned_away = 0
                for _ in range(count):
                    result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                            env=session.env, capture_output=True)
                    turned_away += result.returncode != 0
                return turned_away

            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                turned_away = sum(pool.map(probes, [100] * 4))
            self.assertEqual(turned_away, 0)
        finally:
            session.stop()
            shutil.rmtree(session.log_dir, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()

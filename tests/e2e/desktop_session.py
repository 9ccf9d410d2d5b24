"""A throw-away desktop for one test: an X server (Xvfb), a window manager
(openbox) and the accessibility bus, all inside the dbus session this
process runs in (start it under dbus-run-session). Everything started here is
stopped again when the session ends. What the started programs print is kept
in a log each; when the session ends on a failure, the logs are printed.

A test script hands its test to run_program_test, which gives it the program
named on the command line on a fresh session (ProgramOnDesktop)."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The exit code of a test that this machine cannot run.
SKIP = 77

# How long a wait may take before the test gives up: room for a machine
# that is busy with other builds.
WAIT_SECONDS = 30


class SessionError(RuntimeError):
    pass


def wait_for(condition, what, timeout=WAIT_SECONDS):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise SessionError(f"timed out waiting for {what}")


# What a test finds through the accessibility bus.

def find(root, predicate, depth=0, passing_over=None):
    """The first accessible under root (root included) that predicate accepts,
    not looking into those of the role passing_over (a table's hundreds of
    cells, which the bus would walk one by one)."""
    try:
        if predicate(root):
            return root
        if depth > 12 or (passing_over is not None and root.getRole() == passing_over):
            return None
        for child in root:
            if child is None:
                continue
            found = find(child, predicate, depth + 1, passing_over)
            if found is not None:
                return found
    except Exception:  # an object that went away while walking
        return None
    return None


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def skip_reason():
    """Why this machine cannot run a real-window test, or None when it can."""
    missing = DesktopSession.missing_tools()
    if missing:
        return "missing " + ", ".join(missing)
    import importlib.util
    if importlib.util.find_spec("pyatspi") is None:
        return "python3-pyatspi is not installed"
    return None


def run_test(main):
    """Runs a test's main() and ends the process with its code: 0 passed,
    77 skipped, 1 failed (with the reason)."""
    started = time.monotonic()
    try:
        code = main()
    except (AssertionError, SessionError) as failure:
        print(f"FAIL: {failure}")
        code = 1
    print(f"took {time.monotonic() - started:.1f} s")
    sys.exit(code)


def run_program_test(usage, test, program=None):
    """Runs a real-window test of the program named on the command line, the
    one argument: test(program), where program is a ProgramOnDesktop on a
    fresh session (or the class `program` names, a kind of ProgramOnDesktop).
    Ends the process with 0 when the test passed, 77 when the
    machine cannot run it, 1 when it failed and 2 on bad usage (after
    printing `usage`)."""

    def main():
        if len(sys.argv) != 2:
            print(usage)
            return 2
        path = os.path.abspath(sys.argv[1])
        reason = skip_reason()
        if reason:
            print("SKIP: " + reason)
            return SKIP
        # The scratch folder outlives the session, whose programs may write
        # into it until they are stopped.
        with tempfile.TemporaryDirectory() as scratch, DesktopSession() as session:
            test((program or ProgramOnDesktop)(session, path, scratch))
        print("PASS")
        return 0

    run_test(main)


class ProgramOnDesktop:
    """The program under test on a session's desktop: started with its
    accessibility switched on and its state folder in `scratch`, then found
    on the accessibility bus, its windows by their titles."""

    NAME = "yearsmith"

    def __init__(self, session, path, scratch):
        # Only now: pyatspi looks for the accessibility bus as it loads.
        import pyatspi

        self.pyatspi = pyatspi
        self.session = session
        self.path = path
        self.scratch = scratch
        self.state_folder = os.path.join(scratch, "state", self.NAME)
        env = session.env
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_ACCESSIBILITY"] = "1"
        env.pop("QT_QPA_PLATFORMTHEME", None)
        env["XDG_STATE_HOME"] = os.path.join(scratch, "state")
        self.desktop = pyatspi.Registry.getDesktop(0)

    def start(self, *arguments):
        """Starts the program with `arguments`. Gives its process and, once
        it is on the accessibility bus, its application there."""
        process = self.session.start(self.NAME, [self.path, *arguments])

        def application():
            if process.poll() is not None:
                raise SessionError(f"{self.NAME} ended early with {process.returncode}")
            for app in self.desktop:
                if app is not None and app.name.lower() == self.NAME and app.get_process_id() == process.pid:
                    return app
            return None

        return process, wait_for(application, f"{self.NAME} on the accessibility bus")

    def window(self, app, title):
        """The window of `app` titled `title`, once it is there."""
        roles = (self.pyatspi.ROLE_FRAME, self.pyatspi.ROLE_WINDOW, self.pyatspi.ROLE_FILLER,
                 self.pyatspi.ROLE_DIALOG)
        return wait_for(lambda: find(app, lambda a: a.name == title and a.getRole() in roles),
                        f"the window {title!r}")

    def text_area(self, window):
        """The first text area in `window`."""
        area = find(window, lambda a: a.getRole() == self.pyatspi.ROLE_TEXT)
        assert area is not None, f"the window {window.name!r} has no text area"
        return area


class DesktopSession:
    AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
    NEEDED = ("Xvfb", "openbox", "xprop", "xdotool", "dbus-send")

    def __init__(self, width=1024, height=768):
        self.size = (width, height)
        self.processes = []
        self.env = dict(os.environ)
        self.log_dir = tempfile.mkdtemp(prefix="yearsmith-e2e-")
        self.logs = []  # (name, path) of each started program's output

    @classmethod
    def missing_tools(cls):
        missing = [tool for tool in cls.NEEDED if shutil.which(tool) is None]
        if not os.access(cls.AT_SPI_LAUNCHER, os.X_OK):
            missing.append(cls.AT_SPI_LAUNCHER)
        if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            missing.append("a dbus session (run under dbus-run-session)")
        return missing

    def start(self, name, argv, **kwargs):
        """Starts a program of the session. Unless told otherwise, its
        output and errors go to its log."""
        log = None
        if "stdout" not in kwargs:
            path = os.path.join(self.log_dir, f"{len(self.logs)}-{name}.log")
            self.logs.append((name, path))
            log = open(path, "wb")
            kwargs.update(stdout=log, stderr=subprocess.STDOUT)
        try:
            process = subprocess.Popen(argv, env=self.env, start_new_session=True,
                                       stdin=subprocess.DEVNULL, **kwargs)
        finally:
            if log is not None:
                log.close()  # the program has its own copy
        self.processes.append((name, process))
        return process

    def ended(self):
        """The session's programs that have ended by themselves, with their
        exit status."""
        return [(name, process.returncode) for name, process in self.processes
                if process.poll() is not None]

    def report(self, ended):
        """What the session's programs printed, and how those that `ended`
        ended."""
        lines = []
        for name, path in self.logs:
            with open(path, "rb") as log:
                output = log.read().decode(errors="replace").rstrip()
            lines.append(f"--- {name} said:")
            lines.append(output if output else "(nothing)")
        for name, status in ended:
            lines.append(f"--- {name} ended with {status}")
        return "\n".join(lines)

    def __enter__(self):
        try:
            self._start_x_server()
            self._start_window_manager()
            self._start_accessibility_bus()
        except BaseException:
            self._end(failed=True)
            raise
        return self

    def __exit__(self, exc_type, exc, traceback):
        self._end(failed=exc_type is not None)
        return False

    def _end(self, failed):
        ended = self.ended()
        self.stop()
        if failed:
            print("What the session saw:\n" + self.report(ended), file=sys.stderr, flush=True)
        shutil.rmtree(self.log_dir, ignore_errors=True)

    def _start_x_server(self):
        read_end, write_end = os.pipe()
        width, height = self.size
        # -noreset: by default the server resets when its last client leaves,
        # and drops whoever was connecting at that moment, so a window
        # manager that starts while a probe disconnects would be turned away.
        self.start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                            f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                   pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise SessionError("Xvfb did not start")
        self.env["DISPLAY"] = f":{display}"
        self.env.pop("WAYLAND_DISPLAY", None)

    def _start_window_manager(self):
        self.start("openbox", ["openbox", "--sm-disable"])

        def managed():
            result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                    env=self.env, capture_output=True, text=True)
            return "window id" in result.stdout

        wait_for(managed, "the window manager")

    def _start_accessibility_bus(self):
        """The accessibility bus, ready before any client asks for it: a
        client that asked earlier would have the session bus start a second
        launcher."""
        self.start("at-spi-bus-launcher", [self.AT_SPI_LAUNCHER, "--launch-immediately"])

        def ready():
            result = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                env=self.env, capture_output=True, text=True)
            return "boolean true" in result.stdout

        wait_for(ready, "the accessibility bus")

    def run(self, argv, **kwargs):
        return subprocess.run(argv, env=self.env, check=True, **kwargs)

    def stop(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for name, process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()
        self.processes.clear()

"""End to end: Yearsmith World in a real X server, driven through the
accessibility interface and the keyboard. The test names three realms, picks
the history catalogue and a seed, makes the world with Ctrl+R, exports it as
csv through the file dialog, and checks the file against the companion's csv
for the same inputs.

Usage (under dbus-run-session):
  python3 world_e2e.py PATH/TO/yearsmith-world PATH/TO/yearsmith-chronicle
Exit code 77 when the machine lacks what the test needs."""

import os
import subprocess
import sys
import tempfile

from desktop_session import (SKIP, DesktopSession, ProgramOnDesktop, find, run_test, skip_reason, text_of,
                             wait_for)


class WorldOnDesktop(ProgramOnDesktop):
    NAME = "yearsmith-world"


def test(program, companion):
    pyatspi = program.pyatspi
    session = program.session
    # The window's settings go to the scratch folder.
    session.env["XDG_CONFIG_HOME"] = os.path.join(program.scratch, "config")
    _, app = program.start()
    window = program.window(app, "Untitled - Yearsmith World")

    def named(name, role):
        return wait_for(lambda: find(window, lambda a: a.name == name and a.getRole() == role), repr(name))

    def press(name):
        named(name, pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)

    def click(accessible):
        x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        session.run(["xdotool", "mousemove", str(x + min(width // 2, 40)), str(y + height // 2), "click", "1"])

    def focus(accessible, what):
        click(accessible)
        wait_for(lambda: accessible.getState().contains(pyatspi.STATE_FOCUSED), f"the focus in {what}")

    # The new window's one realm is renamed, two more are added; each name
    # is typed into the list's editor as a person would.
    realms = named("Realms", pyatspi.ROLE_LIST)
    first = wait_for(lambda: realms.getChildAtIndex(0), "the first realm")
    click(first)
    wait_for(lambda: first.getState().contains(pyatspi.STATE_SELECTED), "the first realm selected")
    press("Rename realm")
    session.run(["xdotool", "sleep", "0.3", "key", "ctrl+a", "type", "--delay", "20", "Gondor"])
    session.run(["xdotool", "key", "Return"])
    for name in ("Rohan", "Mordor"):
        press("Add realm")
        session.run(["xdotool", "sleep", "0.3", "key", "ctrl+a", "type", "--delay", "20", name])
        session.run(["xdotool", "key", "Return"])
    wait_for(lambda: [realms.getChildAtIndex(i).name for i in range(realms.childCount)] == ["Gondor", "Rohan", "Mordor"],
             "the three realms in the list")

    for name, value in (("From", "-300"), ("To", "100"), ("Seed", "7")):
        field = named(name, pyatspi.ROLE_TEXT)
        focus(field, name)
        session.run(["xdotool", "key", "ctrl+a"])
        session.run(["xdotool", "type", "--delay", "20", "--", value])
        wait_for(lambda: text_of(field) == value, f"{name} set to {value}")

    # Tab from the seed leads past New seed to the catalogue box, where
    # typing picks an entry by its first letters.
    session.run(["xdotool", "key", "Tab", "Tab"])
    session.run(["xdotool", "type", "--delay", "50", "hi"])

    session.run(["xdotool", "key", "ctrl+r"])

    def status(words):
        # The status line is a label named by its text.
        return find(window, lambda a: a.getRole() == pyatspi.ROLE_LABEL and words in a.name)

    wait_for(lambda: status("seed 7"), "the world made", timeout=60)

    target = os.path.join(program.scratch, "world.csv")
    session.run(["xdotool", "key", "ctrl+shift+e"])
    dialog = wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_DIALOG), "the export dialog")
    name_field = wait_for(lambda: find(dialog, lambda a: a.getRole() == pyatspi.ROLE_TEXT
                                       and a.getState().contains(pyatspi.STATE_FOCUSED)), "the file name field")
    session.run(["xdotool", "key", "ctrl+a", "type", "--delay", "10", target])
    wait_for(lambda: text_of(name_field) == target, "the file name typed")
    session.run(["xdotool", "key", "Return"])
    wait_for(lambda: os.path.exists(target), "the exported csv")
    wait_for(lambda: status("Exported world.csv"), "the export finished", timeout=60)

    expected = subprocess.run([companion, "--realm", "Gondor", "--realm", "Rohan", "--realm", "Mordor",
                               "--from", "-300", "--to", "100", "--seed", "7", "--catalogue", "history",
                               "--format", "csv"], capture_output=True, check=True).stdout
    with open(target, "rb") as file:
        written = file.read()
    assert written == expected, (len(written), len(expected), written[:300], expected[:300])


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    path, companion = (os.path.abspath(arg) for arg in sys.argv[1:])
    reason = skip_reason()
    if reason:
        print("SKIP: " + reason)
        return SKIP
    with tempfile.TemporaryDirectory() as scratch, DesktopSession() as session:
        test(WorldOnDesktop(session, path, scratch), companion)
    print("PASS")
    return 0


if __name__ == "__main__":
    run_test(main)

"""End to end: Yearsmith World started on a world file that is a named pipe
no one writes. The window shows at once, says it is reading the file, and its
Cancel button ends the wait; the window then takes its inputs as usual.

Usage (under dbus-run-session):
  python3 world_pipe_e2e.py PATH/TO/yearsmith-world
Exit code 77 when the machine lacks what the test needs."""

import os

from desktop_session import ProgramOnDesktop, find, run_program_test, wait_for


class WorldOnDesktop(ProgramOnDesktop):
    NAME = "yearsmith-world"


def test(program):
    pyatspi = program.pyatspi
    program.session.env["XDG_CONFIG_HOME"] = os.path.join(program.scratch, "config")
    pipe = os.path.join(program.scratch, "pipe.toml")
    os.mkfifo(pipe)
    _, app = program.start(pipe)
    window = program.window(app, "Untitled - Yearsmith World")

    def status(words):
        # The status line is a label named by its text.
        return find(window, lambda a: a.getRole() == pyatspi.ROLE_LABEL and words in a.name)

    wait_for(lambda: status("Reading pipe.toml"), "the reading told")
    cancel = wait_for(lambda: find(window, lambda a: a.name == "Cancel" and a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                   and a.getState().contains(pyatspi.STATE_SHOWING)), "the Cancel button")
    cancel.queryAction().doAction(0)
    wait_for(lambda: status("Opening pipe.toml was cancelled."), "the reading cancelled")
    # The window is free again: the form's inputs are there to edit.
    realms = wait_for(lambda: find(window, lambda a: a.name == "Realms" and a.getRole() == pyatspi.ROLE_LIST),
                      "the realms")
    assert realms.childCount == 1, realms.childCount


if __name__ == "__main__":
    run_program_test(__doc__, test, WorldOnDesktop)

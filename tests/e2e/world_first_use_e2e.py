"""End to end: Yearsmith World's first minutes, in a real X server, driven
through the accessibility interface and the keyboard as a new user would:
the Make world button makes a history world; a year out of range is told in
a message box and beside its field, which has the focus again; Alt+F opens
the File menu from a text field; Ctrl+Shift+E opens the export dialog from a
text field, titled Export, on the web page's filter; Export Vault takes the
name of a folder that does not exist yet and makes it.

Usage (under dbus-run-session):
  python3 world_first_use_e2e.py PATH/TO/yearsmith-world
Exit code 77 when the machine lacks what the test needs."""

import os
import re

from desktop_session import ProgramOnDesktop, SessionError, find, run_program_test, text_of, wait_for


class WorldOnDesktop(ProgramOnDesktop):
    NAME = "yearsmith-world"


def dump(root, depth=0, lines=None):
    """The accessible tree under root, for a failure's report."""
    lines = [] if lines is None else lines
    try:
        lines.append("  " * depth + f"{root.getRoleName()} {root.name!r}")
        if depth < 14:
            for child in root:
                if child is not None:
                    dump(child, depth + 1, lines)
    except Exception:
        pass
    return lines


def test(program):
    pyatspi = program.pyatspi
    session = program.session
    session.env["XDG_CONFIG_HOME"] = os.path.join(program.scratch, "config")
    _, app = program.start()
    window = program.window(app, "Untitled - Yearsmith World")

    def named(name, role, root=window):
        return wait_for(lambda: find(root, lambda a: a.name == name and a.getRole() == role), repr(name))

    def showing(accessible):
        return accessible.getState().contains(pyatspi.STATE_SHOWING)

    def focused(accessible):
        return accessible.getState().contains(pyatspi.STATE_FOCUSED)

    def click(accessible):
        x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        session.run(["xdotool", "mousemove", str(x + min(width // 2, 40)), str(y + height // 2), "click", "1"])

    def focus(accessible, what):
        click(accessible)
        wait_for(lambda: focused(accessible), f"the focus in {what}")

    def status(words):
        return find(window, lambda a: a.getRole() == pyatspi.ROLE_LABEL and words in a.name)

    # The status of a world made: its lines and realms (realms rise in a
    # history world, so their count is not the count given) and its seed.
    def made(other_than=None):
        said = find(window, lambda a: a.getRole() == pyatspi.ROLE_LABEL
                    and re.search(r"\d+ lines, \d+ realms", a.name or "") is not None)
        return said.name if said is not None and said.name != other_than else None

    def dialog(title):
        return wait_for(lambda: find(app, lambda a: a.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
                                     and showing(a) and (title is None or a.name == title)),
                        f"the dialog {title!r}")

    def no_dialog():
        wait_for(lambda: not find(app, lambda a: a.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
                                  and showing(a)), "the dialog closed")

    # A new window: one click on Make world makes a world of the history
    # catalogue, which the form describes.
    # A combo box is named by its entry.
    catalogue = wait_for(lambda: find(window, lambda a: a.getRole() == pyatspi.ROLE_COMBO_BOX
                                      and a.name.startswith("History")), "the history catalogue chosen")
    wait_for(lambda: "Rulers: yes" in catalogue.description, "the history catalogue described")
    # An action sent over the accessibility bus while the window is still
    # settling may not reach it: pressed again (at most twice more) when the
    # status has not moved after a while, and said so.
    for attempt in range(3):
        named("Make world", pyatspi.ROLE_PUSH_BUTTON).queryAction().doAction(0)
        try:
            wait_for(lambda: made() or status("Making the world"), "the making started",
                     timeout=15)
            break
        except SessionError:
            print(f"note: Make world pressed again (attempt {attempt + 2})")
    first_world = wait_for(made, "the world made", timeout=60)

    # A current year out of range: told in a box; once it is closed, told
    # beside To, which has the focus.
    to = named("To", pyatspi.ROLE_TEXT)
    focus(to, "To")
    session.run(["xdotool", "key", "ctrl+a", "type", "--delay", "20", "9999"])
    wait_for(lambda: text_of(to) == "9999", "To set to 9999")
    session.run(["xdotool", "key", "ctrl+r"])
    box = dialog(None)
    assert find(box, lambda a: "8,241" in (a.name or "")) is not None, "\n".join(dump(box))
    session.run(["xdotool", "key", "Return"])
    no_dialog()
    wait_for(lambda: focused(to), "the focus back in To")
    message = named("To message", pyatspi.ROLE_LABEL)
    try:
        wait_for(lambda: showing(message), "the message beside To", timeout=5)
    except SessionError:
        raise SessionError(str([s for s in message.getState().getStates()]) + str(message.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))

    # Alt+F opens the File menu, from a text field.
    session.run(["xdotool", "key", "ctrl+a", "type", "--delay", "20", "100"])
    wait_for(lambda: text_of(to) == "100", "To set to 100")
    session.run(["xdotool", "key", "alt+f"])
    wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name.startswith("Open World")
                          and showing(a)), "the File menu open")
    session.run(["xdotool", "key", "Escape"])
    wait_for(lambda: not find(app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name.startswith("Open World")
                              and showing(a)), "the File menu closed")
    # The menu bar keeps the keyboard until a second Escape.
    session.run(["xdotool", "key", "Escape"])
    wait_for(lambda: focused(to), "the focus back in To")

    # Ctrl+Shift+E from the field opens the export dialog, titled Export,
    # on the filter of the web page it offers.
    session.run(["xdotool", "key", "ctrl+r"])
    try:
        wait_for(lambda: made(other_than=first_world), "the world made again", timeout=60)
    except SessionError:
        raise SessionError("\n".join(l for l in dump(window) if "label" in l))
    focus(to, "To")
    session.run(["xdotool", "key", "ctrl+shift+e"])
    export = dialog("Export")
    try:
        wait_for(lambda: find(export, lambda a: a.getRole() == pyatspi.ROLE_COMBO_BOX
                              and "Web page (*.html)" in (a.name or "") + " ".join(
                                  c.name or "" for c in a if c is not None and showing(c))),
                 "the web page's filter")
    except SessionError:
        raise SessionError("no web page filter in\n" + "\n".join(dump(export)))
    session.run(["xdotool", "key", "Escape"])
    no_dialog()

    # Export Vault takes a new folder's name, and the vault is written there.
    target = os.path.join(program.scratch, "my vault")
    session.run(["xdotool", "key", "ctrl+shift+d"])
    folder = dialog("Export Vault")
    name_field = wait_for(lambda: find(folder, lambda a: a.getRole() == pyatspi.ROLE_TEXT and focused(a)),
                          "the folder name field")
    session.run(["xdotool", "key", "ctrl+a", "type", "--delay", "10", target])
    wait_for(lambda: text_of(name_field) == target, "the folder name typed")
    session.run(["xdotool", "key", "Return"])
    wait_for(lambda: os.path.exists(os.path.join(target, ".yearsmith-vault")), "the vault in the new folder",
             timeout=60)
    wait_for(lambda: status("Exported the vault"), "the vault export told", timeout=60)


if __name__ == "__main__":
    run_program_test(__doc__, test, WorldOnDesktop)

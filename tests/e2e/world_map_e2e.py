"""End to end: Yearsmith World opens a map as a user would, in a real X
server: Alt+W opens the World menu, New World from Map… the file dialog, the
map's path typed and Return; the world of the map's states is made, its
realms shown but not to be edited, the map named beside them; a row of a
map's realm tells what the map says of it; World > Forget Map makes them
ordinary realms.

Usage (under dbus-run-session):
  python3 world_map_e2e.py PATH/TO/yearsmith-world
The map is the tests' small map (tests/data/maps/small.map).
Exit code 77 when the machine lacks what the test needs."""

import os
import shutil

from desktop_session import ProgramOnDesktop, find, run_program_test, wait_for


class WorldOnDesktop(ProgramOnDesktop):
    NAME = "yearsmith-world"


def test(program):
    pyatspi = program.pyatspi
    session = program.session
    session.env["XDG_CONFIG_HOME"] = os.path.join(program.scratch, "config")
    path = os.path.join(program.scratch, "Aldoria.map")
    shutil.copyfile(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "maps", "small.map"), path)
    _, app = program.start()
    window = program.window(app, "Untitled - Yearsmith World")

    def showing(accessible):
        return accessible.getState().contains(pyatspi.STATE_SHOWING)

    def enabled(accessible):
        return accessible.getState().contains(pyatspi.STATE_ENABLED)

    def beside_table(root, predicate):
        return find(root, predicate, passing_over=pyatspi.ROLE_TABLE)

    def label(words):
        return beside_table(window, lambda a: a.getRole() == pyatspi.ROLE_LABEL and words in (a.name or ""))

    def named(name, role):
        return wait_for(lambda: beside_table(window, lambda a: a.name == name and a.getRole() == role), repr(name))

    def menu_item(name):
        return wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name == name
                                     and showing(a)), f"the menu item {name!r}")

    # The keyboard, as a user: Alt+W, then the item's letter.
    session.run(["xdotool", "key", "alt+w"])
    menu_item("New World from Map…")
    session.run(["xdotool", "key", "n"])
    dialog = wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_DIALOG and showing(a)),
                      "the file dialog")
    wait_for(lambda: find(dialog, lambda a: a.getRole() == pyatspi.ROLE_TEXT
                          and a.getState().contains(pyatspi.STATE_FOCUSED)), "the file name field")
    session.run(["xdotool", "type", "--delay", "10", path])
    session.run(["xdotool", "key", "Return"])
    wait_for(lambda: label("lines, ") and label("realms, seed"), "the world of the map made", timeout=60)

    realms = named("Realms", pyatspi.ROLE_LIST)
    names = [realms.getChildAtIndex(i).name for i in range(realms.childCount)]
    assert names == ["Bleakia", "Clifland", "Dornmark"], names
    assert not enabled(named("Add realm", pyatspi.ROLE_PUSH_BUTTON)), "the map's realms are not edited"
    # The labels are read by their text, their accessible name.
    assert label("The realms are the states of the map Aldoria.map"), "the map named beside the realms"

    # A row of Bleakia (the table's first) shows what the map says of it.
    table = named("Chronicle", pyatspi.ROLE_TABLE)
    cell = table.queryTable().getAccessibleAt(0, 1)
    x, y, width, height = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    session.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"])
    facts = wait_for(lambda: label("Principality of Bleakia"), "the realm's facts shown")
    assert "Enemies: Dornmark" in facts.name, facts.name

    # World > Forget Map: the realms are ordinary ones.
    session.run(["xdotool", "key", "alt+w"])
    menu_item("Forget Map")
    session.run(["xdotool", "key", "f"])
    wait_for(lambda: enabled(named("Add realm", pyatspi.ROLE_PUSH_BUTTON)), "the realms to edit again")
    assert realms.childCount == 3, realms.childCount


if __name__ == "__main__":
    run_program_test(__doc__, test, WorldOnDesktop)

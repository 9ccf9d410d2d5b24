"""End to end: the built program in a real X server, driven through the
accessibility interface and the keyboard as a person would. The input window
comes up with the caret in the name box; the test types the four inputs,
presses Alt+G and reads the chronicle from the document window.

Usage (under dbus-run-session): python3 generate_e2e.py PATH/TO/yearsmith
Exit code 77 when the machine lacks what the test needs."""

import re

from desktop_session import find, run_program_test, text_of, wait_for


def test(program):
    pyatspi = program.pyatspi
    session = program.session
    _, app = program.start()
    document = program.window(app, "Document - Yearsmith")
    inputs = program.window(app, "Input Data")

    def box(label):
        return find(inputs, lambda a: a.getRole() == pyatspi.ROLE_TEXT and a.name == label)

    name_box = wait_for(lambda: box("Enter Kingdom/Race Name:"), "the name box")
    current_box = box("Enter Current Year:")
    assert current_box is not None, "no box named after its label 'Enter Current Year:'"
    assert text_of(current_box) == "8241", text_of(current_box)

    # The document's text area fills the client area, 442 x 261 at
    # (76, 122); the input window's client area is centred.
    editor = program.text_area(document)
    extents = tuple(editor.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    assert extents == (76, 122, 442, 261), extents
    x, y, width, height = inputs.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    assert (width, height) == (359, 261), (width, height)
    screen_width, screen_height = session.size
    assert abs(2 * x + width - screen_width) <= 4 and abs(2 * y + height - screen_height) <= 4, (x, y)

    # The input window stands in front with the caret in the name box.
    wait_for(lambda: name_box.getState().contains(pyatspi.STATE_FOCUSED),
             "the focus in the name box")

    # Tabbing into a box selects its whole text, so typing replaces it;
    # so does a click into it.
    session.run(["xdotool", "type", "--delay", "20", "Eldoria"])
    for text in ("1", "40"):
        session.run(["xdotool", "key", "Tab"])
        session.run(["xdotool", "type", "--delay", "20", text])
    wait_for(lambda: text_of(current_box) == "40", "the current year replaced by 40")
    increment_box = box("Change Default:")
    assert increment_box is not None, "no box named after its label 'Change Default:'"
    x, y, width, height = increment_box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    session.run(["xdotool", "mousemove", str(x + 4), str(y + height // 2), "click", "1"])
    wait_for(lambda: increment_box.getState().contains(pyatspi.STATE_FOCUSED),
             "the focus in the increment box")
    session.run(["xdotool", "type", "--delay", "20", "5"])
    wait_for(lambda: text_of(increment_box) == "5", "the increment replaced by 5")
    session.run(["xdotool", "key", "alt+g"])

    chronicle = wait_for(lambda: text_of(editor), "the chronicle in the document")
    lines = re.split(r"\r?\n|\u2029", chronicle)
    print("\n".join(lines))
    assert lines[0] == "00001 AC     Beginning of Recorded History.", lines[0]
    assert lines[-1] == "00040 AC     Current Year.", lines[-1]
    years = [int(line[:5]) for line in lines]
    steps = [later - earlier for earlier, later in zip(years[:-2], years[1:-1])]
    assert all(1 <= step <= 5 for step in steps), years
    # Steps of at most 5 from year 1 make at least 7 event years up to 40.
    assert len(lines) >= 2 + 7, years
    assert all(re.fullmatch(r"\d{5} AC {5}\S.*", line) for line in lines), lines

    # The input window is gone and the focus is in the document.
    wait_for(lambda: find(app, lambda a: a.name == "Input Data") is None,
             "the input window to close")
    wait_for(lambda: editor.getState().contains(pyatspi.STATE_FOCUSED),
             "the focus in the document")


if __name__ == "__main__":
    run_program_test(__doc__, test)

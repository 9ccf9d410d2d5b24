"""End to end: a document brought back after the program was killed. The
built program runs in a real X server with its state folder in a scratch
directory; the test generates a chronicle, types into it, waits for the
recovery journal, kills the program with SIGKILL, starts it again, answers
Yes (the default) and compares the recovered text with what was on screen.
Then `yearsmith FILE` must start with FILE open: its caption and text.

Usage (under dbus-run-session): python3 recovery_e2e.py PATH/TO/yearsmith
Exit code 77 when the machine lacks what the test needs."""

import glob
import os
import re
import signal
import time

from desktop_session import find, run_program_test, text_of, wait_for


def test(program):
    pyatspi = program.pyatspi
    session = program.session
    journals = os.path.join(program.state_folder, "*.journal")

    # Generate, then type at the end of the chronicle.
    first, app = program.start()
    document = program.window(app, "Document - Yearsmith")
    inputs = program.window(app, "Input Data")
    name_box = wait_for(lambda: find(inputs, lambda a: a.getRole() == pyatspi.ROLE_TEXT
                                     and a.name == "Enter Kingdom/Race Name:"), "the name box")
    wait_for(lambda: name_box.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the name box")
    session.run(["xdotool", "type", "--delay", "20", "Eldoria"])
    for text in ("1", "60"):
        session.run(["xdotool", "key", "Tab"])
        session.run(["xdotool", "type", "--delay", "20", text])
    session.run(["xdotool", "key", "alt+g"])
    editor = program.text_area(document)
    wait_for(lambda: text_of(editor).endswith("Current Year."), "the chronicle")
    wait_for(lambda: editor.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the document")
    session.run(["xdotool", "key", "ctrl+End", "Return"])
    session.run(["xdotool", "type", "--delay", "20", "Notes: the dragon sleeps."])
    wait_for(lambda: text_of(editor).endswith("the dragon sleeps."), "the typed notes")
    on_screen = text_of(editor)

    # The journal is written within about a second of the last edit.
    wait_for(lambda: glob.glob(journals), "the recovery journal")
    time.sleep(2)
    os.kill(first.pid, signal.SIGKILL)
    first.wait()

    # The next start asks, and Yes (the default) brings the text back.
    second, app = program.start()
    question = wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_ALERT),
                        "the recovery question")
    label = find(question, lambda a: a.getRole() == pyatspi.ROLE_LABEL and "Yearsmith was closed" in a.name)
    assert label is not None, "the question has no text"
    assert re.fullmatch(r'Yearsmith was closed without saving the document "Document" \(changed \d\d:\d\d\)\.'
                        r'\s*Do you want to recover it\?', label.name), label.name
    session.run(["xdotool", "key", "Return"])
    document = program.window(app, "Document - Yearsmith")
    editor = program.text_area(document)
    wait_for(lambda: text_of(editor) == on_screen, "the recovered text")
    print("recovered", len(on_screen), "characters")
    os.kill(second.pid, signal.SIGKILL)
    second.wait()
    for leftover in glob.glob(journals):
        os.remove(leftover)

    # yearsmith FILE: the file open in front, no input window.
    path = os.path.join(program.scratch, "chronicle.txt")
    with open(path, "wb") as out:
        out.write(b"00001 AC     Beginning of Recorded History.\r\n00002 AC     Current Year.")
    third, app = program.start(path)
    document = program.window(app, path + " - Yearsmith")
    editor = program.text_area(document)
    wait_for(lambda: re.split(r"\r?\n|\u2029", text_of(editor)) ==
             ["00001 AC     Beginning of Recorded History.", "00002 AC     Current Year."],
             "the file's text")
    assert find(app, lambda a: a.name == "Input Data") is None, "Input Data is shown"


if __name__ == "__main__":
    run_program_test(__doc__, test)

#!/usr/bin/python3
"""Reads a running Scrivlet as a screen reader does, through AT-SPI (pyatspi), and checks
what a screen-reader user depends on, and that Qt's accessibility prints no warning while
every object of the window, and every cell of its tables, is read. Run by
scripts/atspi_check.sh, which gives it a display, a session bus and the accessibility bus.

    atspi_check.py PROGRAM FILE
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

PROGRAM, FILE = sys.argv[1], sys.argv[2]
NAME = os.path.basename(FILE)
failures = []
events = {"text-changed": 0, "caret-moved": 0, "selection-changed": 0}


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def on_event(event):
    kind = event.type
    if kind.startswith("object:text-changed"):
        events["text-changed"] += 1
    elif kind.startswith("object:text-caret-moved"):
        events["caret-moved"] += 1
    elif kind.startswith("object:text-selection-changed"):
        events["selection-changed"] += 1


def find(node, match, depth=0):
    """The first accessible under node (itself included) that match accepts."""
    if node is None or depth > 40:
        return None
    try:
        if match(node):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), match, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away while it was read
        return None
    return None


def walk(node, depth=0, most=None):
    """node and everything under it; with most, at most that many children of each."""
    if node is None or depth > 40:
        return
    yield node
    count = node.childCount if most is None else min(node.childCount, most)
    for i in range(count):
        yield from walk(node.getChildAtIndex(i), depth + 1, most)


def describe(node):
    path = []
    while node is not None and len(path) < 6:
        path.append("%s %r" % (node.getRoleName(), node.name))
        node = node.parent
    return " < ".join(path)


def read_everything(app, most=50):
    """Reads every object as a screen reader's review does: its name, role, state and
    children, and each cell a table reports (the first `most` rows of a long one)."""
    tables = []
    for node in walk(app, most=most):
        try:
            node.name, node.getRole(), node.getState(), node.description
            table = node.queryTable()
        except NotImplementedError:
            continue
        except Exception:  # gone while read
            continue
        tables.append(describe(node))
        for row in range(min(table.nRows, most)):
            for column in range(table.nColumns):
                cell = table.getAccessibleAt(row, column)
                if cell is not None:
                    cell.name
        # As a screen reader presents a cell: with its column's header. (Qt answers a
        # header of an empty table with a warning of its own, so empty ones are not asked.)
        if table.nRows > 0:
            for column in range(table.nColumns):
                table.getColumnHeader(column)
    return tables


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "scrivlet":
            return app
    return None


def pump(seconds):
    """Lets the events of the last keys arrive."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        context.iteration(False)
        time.sleep(0.01)


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
        pump(0.15)
    pump(1.0)


def wait_for(get, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = get()
        if found is not None:
            return found
        pump(0.5)
    return None


def a_dialog():
    return find(application(), lambda n: n.getRole() == pyatspi.ROLE_DIALOG)


def check_dialog(dialog):
    """Every control of the dialog that takes the focus has a name; Escape closes it."""
    name = dialog.name
    print("      dialog %r:" % name)
    unnamed = []
    for node in walk(dialog):
        role = node.getRole()
        if not node.getState().contains(pyatspi.STATE_FOCUSABLE):
            continue
        if role in (pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_PANEL,
                    pyatspi.ROLE_FILLER, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL):
            continue
        print("        %-14s %r" % (node.getRoleName(), node.name))
        if not node.name.strip():
            unnamed.append(node.getRoleName())
    check(not unnamed, "every control of %r has a name (unnamed: %s)" % (name, unnamed))
    keys("Escape")
    pump(1.0)
    check(a_dialog() is None, "Escape closes %r" % name)


def is_editor(node):
    return (node.getRole() == pyatspi.ROLE_TEXT
            and node.getState().contains(pyatspi.STATE_EDITABLE)
            and node.getState().contains(pyatspi.STATE_MULTI_LINE))


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    errors = tempfile.TemporaryFile()
    program = subprocess.Popen([PROGRAM, FILE], env=env, stderr=errors)
    try:
        run()
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
    errors.seek(0)
    output = errors.read().decode(errors="replace")
    sys.stderr.write(output)
    warnings = [line for line in output.splitlines()
                if "QAccessible" in line or "invalid tree cell" in line]
    check(not warnings, "Qt's accessibility printed no warning (%d: %s)"
          % (len(warnings), sorted(set(warnings))[:8]))
    print()
    print("atspi_check: %s" % ("%d failed" % len(failures) if failures else "all passed"))
    return 1 if failures else 0


def run():
    app = wait_for(application)
    check(app is not None, "the program is on the accessibility bus")
    if app is None:
        return
    editor = wait_for(lambda: find(application(), is_editor))
    check(editor is not None, "the editor is an editable multi-line text")
    if editor is None:
        return
    check(NAME in editor.name, "the editor is named after its document: %r" % editor.name)

    # A fresh profile greets with the tip of the day.
    tip = wait_for(a_dialog, 5)
    if tip is not None:
        check_dialog(tip)

    for kind in ("object:text-changed", "object:text-caret-moved",
                 "object:text-selection-changed"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    box = editor.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "1"], check=True)
    keys("ctrl+End")
    text = editor.queryText()

    # Typing: the text changes, and the caret moves once per key.
    typed = "abc"
    count = text.characterCount
    for key in events:
        events[key] = 0
    keys(*typed)
    check(text.characterCount == count + len(typed),
          "typing %r adds %d characters (%d -> %d)"
          % (typed, len(typed), count, text.characterCount))
    check(events["text-changed"] >= len(typed),
          "typing raises text-changed (%d events)" % events["text-changed"])
    check(events["caret-moved"] == len(typed),
          "one caret-moved per key (%d events for %d keys)" % (events["caret-moved"], len(typed)))

    # Selecting with Shift+arrows.
    for key in events:
        events[key] = 0
    keys("shift+Left", "shift+Left")
    check(events["selection-changed"] >= 2,
          "Shift+Left twice raises selection-changed (%d events)" % events["selection-changed"])
    start, end = text.getSelection(0) if text.getNSelections() else (0, 0)
    check(end - start == 2, "the selection holds two characters (%d..%d)" % (start, end))
    keys("End")

    # The line at the end offset.
    end_offset = text.characterCount
    line, line_start, line_end = text.getTextAtOffset(end_offset, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(line.endswith(typed), "the line at the end offset %d is answered: %r (%d..%d)"
          % (end_offset, line, line_start, line_end))

    # A dialog: Go to Line (Ctrl+G), every control named.
    keys("ctrl+g")
    dialog = wait_for(a_dialog, 15)
    check(dialog is not None, "Ctrl+G opens a dialog")
    if dialog is not None:
        check_dialog(dialog)

    # A screen reader's review of the whole window, with the explorer's files listed and
    # then in their report; the warnings are checked at the end.
    tables = read_everything(application())
    report = find(application(), lambda n: n.getRole() == pyatspi.ROLE_CHECK_BOX
                  and n.name == "Report")
    check(report is not None, "the explorer's Report button is there")
    if report is not None:
        report.queryAction().doAction(0)
        pump(1.0)
        tables += read_everything(application())
    print("      tables read: %d" % len(tables))
    for table in tables:
        print("        " + table)


if __name__ == "__main__":
    sys.exit(main())

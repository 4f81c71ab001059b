#!/usr/bin/env python3
"""Every window and box of the program as a screen reader reads it, over AT-SPI.

Runs the real program on an X server of its own (Xvfb and openbox) with a private session bus and
accessibility bus, opens each window as a user does (clicks, keys and the accessible actions) and
reads every control that shows: its role, its name and its value (a drop-down box's value and its
entries, a field's text, a check box's state, a list's selected row). Each reading is checked
against the window's table: a control that shows without a name or without a value, one the table
does not know, or one of the table that does not show, fails, and so does a value that does not
follow when the user changes a box. The main window changes as features come, so of it only the
named rows are checked exactly; the rest must be named and carry a value.

The readings are printed as one table at the end.

usage: walk.py SNIPDOCK_BINARY
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility import find, press, program_env, run_on_bus, showing, walk  # noqa: E402
from placement import Failure, check, wait_for  # noqa: E402

TITLE = "Copy To Clipboard Shortcuts"

# What each role's value is: a field's text, a box's state, a list's selection. Roles not named here
# are not read (layout, scroll bars, the rows of a list, which are its entries).
TEXT_ROLES = ("text", "entry", "password text", "spin button")
STATE_ROLES = ("check box", "radio button", "toggle button")
LIST_ROLES = ("list", "list box", "tree", "tree table", "table")
NO_VALUE_ROLES = ("push button", "menu button", "image")
READ_ROLES = TEXT_ROLES + STATE_ROLES + LIST_ROLES + NO_VALUE_ROLES + ("combo box", "label", "panel")

MISSING = "<missing>"
NO_VALUE = "-"


class Including:
    """Entries that hold these, in any order, among others (a dictionary's suggestions)."""

    def __init__(self, *names):
        self.names = names

    def matches(self, entries):
        return bool(entries) and all(name in entries for name in self.names)

    def __repr__(self):
        return "entries including %s" % (", ".join(self.names) or "at least one")


ANY_ENTRIES = Including()


class Row:
    def __init__(self, role, name, value, entries=None, selected=None):
        self.role, self.name, self.value, self.entries, self.selected = role, name, value, entries, selected

    def shown_entries(self):
        if self.entries is None:
            return ""
        if len(self.entries) > 20:
            return "%d entries: %s, ..." % (len(self.entries), ", ".join(self.entries[:6]))
        return ", ".join(self.entries)


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def list_items(pyatspi, node):
    items = [node.getChildAtIndex(i) for i in range(node.childCount)]
    entries = [item.name for item in items if item is not None]
    selected = [item.name for item in items if item is not None and item.getState().contains(pyatspi.STATE_SELECTED)]
    return entries, selected


def read_box(pyatspi, node):
    """A drop-down box: its value as its text, its entries as the list that is its first child,
    the entry marked selected there and, for an editable box, the text of its typing field."""
    value = text_of(node)
    entries = selected = None
    problems = []
    children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    lists = [child for child in children if child is not None and child.getRoleName() in LIST_ROLES]
    if lists:
        entries, selected = list_items(pyatspi, lists[0])
    else:
        problems.append("its entries cannot be reached")
    if value is None:
        problems.append("it announces no value")
    elif entries is not None:
        # The value is marked in the list when it is an entry, else nothing is.
        wanted = [value] if value in entries else []
        if selected != wanted:
            problems.append("its list marks %r, not its value %r" % (selected, value))
    fields = [child for child in children if child is not None and child.getRoleName() in TEXT_ROLES]
    if fields and value is not None and text_of(fields[0]) != value:
        problems.append("its typing field reads %r, its value %r" % (text_of(fields[0]), value))
    return Row("combo box", node.name, MISSING if value is None else value, entries, selected), problems


def read(pyatspi, node):
    """The row of one control, and what is wrong with it by itself."""
    role = node.getRoleName()
    if role == "combo box":
        row, problems = read_box(pyatspi, node)
    elif role in TEXT_ROLES:
        value = text_of(node)
        row, problems = Row(role, node.name, MISSING if value is None else value), []
        if value is None:
            problems.append("it announces no value")
    elif role in STATE_ROLES:
        row, problems = Row(role, node.name, "checked" if node.getState().contains(pyatspi.STATE_CHECKED)
                            else "not checked"), []
    elif role in LIST_ROLES:
        entries, selected = list_items(pyatspi, node)
        row, problems = Row(role, node.name, ", ".join(selected), entries, selected), []
    elif role in ("label", "panel"):
        # A label, or a group's caption, says what it shows.
        row, problems = Row(role, node.name, node.name), []
    else:
        row, problems = Row(role, node.name, NO_VALUE), []
    if not node.name.strip():
        problems.append("it has no name")
    return row, problems


def read_window(pyatspi, window):
    rows, problems = [], []
    for node in walk(window):
        if node is window or node.getRoleName() not in READ_ROLES or not showing(pyatspi, node):
            continue
        # An empty label or an unnamed panel is layout, nothing a screen reader says.
        if node.getRoleName() in ("label", "panel") and not node.name.strip():
            continue
        row, wrong = read(pyatspi, node)
        rows.append(row)
        problems.extend("%s %r: %s" % (row.role, row.name, p) for p in wrong)
    return rows, problems


def compare(rows, table, complete):
    """The rows against the window's table, in the table's order; each expected row is one
    (role, name, value[, entries]), a value a text or a pattern."""
    problems = []
    left = list(rows)
    for expected in table:
        role, name, value = expected[:3]
        entries = expected[3] if len(expected) > 3 else None
        # Of several of the same role and name, the one that reads as expected.
        same = [row for row in left if row.role == role and row.name == name]
        match = next((row for row in same if row.value == value), same[0] if same else None)
        if match is None:
            problems.append("no %s %r shows" % (role, name))
            continue
        left.remove(match)
        if isinstance(value, re.Pattern) and not value.fullmatch(match.value):
            problems.append("%s %r reads %r, not %s" % (role, name, match.value, value.pattern))
        elif isinstance(value, str) and match.value != value:
            problems.append("%s %r reads %r, not %r" % (role, name, match.value, value))
        if isinstance(entries, Including) and not entries.matches(match.entries):
            problems.append("%s %r has entries %r, not %r" % (role, name, match.entries, entries))
        elif isinstance(entries, list) and match.entries != entries:
            problems.append("%s %r has entries %r, not %r" % (role, name, match.entries, entries))
    if complete:
        problems.extend("%s %r (%r) shows but is not in the table" % (row.role, row.name, row.value) for row in left)
    return problems


class Walk:
    """The program's windows, read one after the other into one table."""

    def __init__(self, pyatspi, display):
        self.pyatspi = pyatspi
        self.display = display
        self.readings = []
        self.problems = []

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name and app.name.lower() == "snipdock":
                return app
        return None

    def window(self, role, name, seconds=20):
        """The top-level window of that role and name (a prefix) once it shows."""
        def shown():
            app = self.application()
            for index in range(app.childCount if app is not None else 0):
                window = app.getChildAtIndex(index)
                if (window is not None and window.getRoleName() == role and window.name.startswith(name)
                        and showing(self.pyatspi, window)):
                    return window
            return None
        return wait_for(shown, seconds, "the %s %r" % (role, name))

    def control(self, root, role, name, seconds=10):
        return wait_for(lambda: find(self.pyatspi, root, role, name), seconds, "the %s %r" % (role, name))

    def check(self, title, window, table, complete=True, then=None):
        """Reads the window once it has settled and checks it against its table."""
        time.sleep(0.5)
        rows, problems = read_window(self.pyatspi, window)
        problems += compare(rows, table, complete)
        if then is not None:
            problems += then({(row.role, row.name): row for row in rows})
        self.readings.append(("%s (%s %r)" % (title, window.getRoleName(), window.name), rows))
        self.problems.extend("%s: %s" % (title, problem) for problem in problems)
        print(title, "read:", len(rows), "controls,", len(problems), "problems")
        return rows

    def changes(self, title, node, keys, value, selected):
        """The user changes a box from the keyboard: its announced value and its marked entry follow."""
        node.queryComponent().grabFocus()
        focused = lambda n: n.getState().contains(self.pyatspi.STATE_FOCUSED)  # noqa: E731
        wait_for(lambda: focused(node) or any(focused(node.getChildAtIndex(i)) for i in range(node.childCount)),
                 5, "the focus in %r" % node.name)
        self.display.run(["xdotool", "key", "--clearmodifiers"] + keys)
        try:
            wait_for(lambda: read_box(self.pyatspi, node)[0].value == value, 5, "the new value")
        except Failure:
            pass
        row, problems = read_box(self.pyatspi, node)
        if row.value != value or row.selected != selected:
            problems.append("after %s it reads %r with %r marked, not %r with %r" %
                            (" ".join(keys), row.value, row.selected, value, selected))
        self.problems.extend("%s: %s %r: %s" % (title, row.role, row.name, p) for p in problems)
        self.readings.append(("%s, after %s" % (title, " ".join(keys)), [row]))

    def click(self, node, left=None):
        extents = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        x = extents.x + (left if left is not None else extents.width // 2)
        self.display.run(["xdotool", "mousemove", "--sync", str(x), str(extents.y + extents.height // 2), "click", "1"])

    def select(self, root, name):
        """Clicks a list's row until it reads as selected."""
        row = self.control(root, "list item", name)
        for _ in range(3):
            self.click(row)
            try:
                return wait_for(lambda: row.getState().contains(self.pyatspi.STATE_SELECTED), 3, "%r selected" % name)
            except Failure:
                continue
        raise Failure("the row %r does not take the click" % name)

    def answer(self, title, table, button, window, seconds=20):
        """Reads the message box that shows, answers it with the button and waits for the window."""
        box = self.window("alert", "Snipdock", seconds)
        self.check(title, box, table)
        press(self.pyatspi, self.control(box, "push button", button))
        self.back_to(window)

    def back_to(self, window):
        """Waits for the window to be the active one again, once a dialog over it has closed."""
        wait_for(lambda: window.getState().contains(self.pyatspi.STATE_ACTIVE), 10, "%r active again" % window.name)

    def activate(self, title):
        """Brings the window of that title to the front, as the window manager's window list does."""
        found = self.display.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title)]).split()
        check(found, "no window %r to switch to" % title)
        self.display.run(["xdotool", "windowactivate", "--sync", found[0].decode()])

    def keys(self, *keys):
        self.display.run(["xdotool", "key", "--clearmodifiers"] + list(keys))

    def print_table(self):
        print("| window | role | name | value | entries |")
        print("|---|---|---|---|---|")
        for title, rows in self.readings:
            for row in rows:
                print("| %s | %s | %s | %s | %s |" % tuple(
                    str(cell).replace("\n", "\\n").replace("|", "\\|")
                    for cell in (title, row.role, row.name, row.value, row.shown_entries())))


SIZES = ["8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"]
COLOURS = ["Default", "Window Text", "Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray", "Silver",
           "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"]
LOCATIONS = ["dapTopLeft", "dapTopRight", "dapBottomLeft", "dapBottomRight", "dapCustom", "dapDesktopCenter",
             "dapMainFormCenter", "dapOwnerFormCenter", "dapActiveFormCenter"]
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def message_box(icon, text, buttons):
    rows = [("image", icon, NO_VALUE)] if icon else []
    return rows + [("label", text, text)] + [("push button", button, NO_VALUE) for button in buttons]


def suggestion_table(flagged, correction):
    return [
        ("text", "Not in dictionary", flagged),
        # The replacement offered is the first suggestion, which the list marks (checked below).
        ("text", "Replace with", re.compile(".+")),
        ("list", "Suggestions", re.compile(".+"), Including(correction)),
        ("push button", "Change", NO_VALUE),
        ("push button", "Ignore", NO_VALUE),
        ("push button", "Cancel", NO_VALUE),
        ("label", "Not in dictionary", "Not in dictionary"),
        ("label", "Replace with:", "Replace with:"),
        ("label", "Suggestions:", "Suggestions:"),
    ]


def offers_first_suggestion(rows):
    replacement, suggestions = rows.get(("text", "Replace with")), rows.get(("list", "Suggestions"))
    if replacement is None or suggestions is None or not suggestions.entries:
        return ["no suggestions to offer"]
    if replacement.value != suggestions.entries[0] or suggestions.selected != suggestions.entries[:1]:
        return ["offers %r with %r marked, not the first suggestion %r" %
                (replacement.value, suggestions.selected, suggestions.entries[0])]
    return []


def fields_follow_their_lists(rows):
    """Each of the font dialog's fields shows the entry its list marks."""
    problems = []
    for name in ("Font", "Font style", "Size"):
        field, entries = rows.get(("text", name)), rows.get(("list", name))
        if field is not None and entries is not None and [field.value] != entries.selected:
            problems.append("the field %r reads %r, its list marks %r" % (name, field.value, entries.selected))
    return problems


def main_window_and_boxes(walker, main):
    pyatspi = walker.pyatspi
    walker.check("Main window, Read Only Mode", main, [
        ("label", "Read Only Mode", "Read Only Mode"),
        # Whether a row is selected after start-up is the window's to choose.
        ("list", "Shortcuts", re.compile(".*"), ["Greeting", "Misspelt"]),
        ("list", "Reminders", re.compile(".*"), ["Dentist"]),
        ("text", "Item Text", ""),
    ], complete=False)

    # The Font button's dialog (Qt's own, its controls named by the program).
    walker.click(find(pyatspi, main, "push button", "Font"))
    dialog = walker.window("dialog", "Select Font")
    walker.check("Font dialog", dialog, [
        ("text", "Font", re.compile(".+")),
        ("list", "Font", re.compile(".+"), ANY_ENTRIES),
        ("label", "Font", "Font"),
        ("text", "Font style", re.compile(".+")),
        ("list", "Font style", re.compile(".+"), ANY_ENTRIES),
        ("label", "Font style", "Font style"),
        ("text", "Size", "18"),
        ("list", "Size", "18", Including("8", "18", "72")),
        ("label", "Size", "Size"),
        ("panel", "Effects", "Effects"),
        ("check box", "Strikeout", "not checked"),
        ("check box", "Underline", "not checked"),
        ("panel", "Sample", "Sample"),
        ("text", "Sample", "AaBbYyZz"),
        ("combo box", "Writing System", "Any", Including("Any", "Latin", "Greek")),
        ("label", "Writing System", "Writing System"),
        ("push button", "OK", NO_VALUE),
        ("push button", "Cancel", NO_VALUE),
    ], then=fields_follow_their_lists)
    walker.changes("Font dialog", find(pyatspi, dialog, "combo box", "Writing System"), ["Down"], "Latin", ["Latin"])
    press(pyatspi, find(pyatspi, dialog, "push button", "Cancel"))
    walker.back_to(main)

    # A refused command: spell check outside Edit Mode says so in a plain box.
    walker.click(find(pyatspi, main, "push button", "Spell Check"))
    walker.answer("Message box (refused command)", message_box(None, "Can only use spell check in Edit Mode", ["OK"]),
                  "OK", main)

    walker.select(main, "Misspelt")
    press(pyatspi, find(pyatspi, main, "push button", "Edit"))
    walker.control(main, "label", "Edit Mode")
    walker.check("Main window, Edit Mode of a shortcut", main, [
        ("label", "Edit Mode", "Edit Mode"),
        ("text", "Name", "Misspelt"),
        ("combo box", "Font Name", "MS Sans Serif", ANY_ENTRIES),
        ("combo box", "Font Size", "18", SIZES),
        ("combo box", "Font Colour", "Black", COLOURS),
        ("text", "Item Text", "Helo wrld"),
        ("list", "Shortcuts", "Misspelt", ["Greeting", "Misspelt"]),
    ], complete=False)
    walker.changes("Main window", find(pyatspi, main, "combo box", "Font Colour"), ["Down"], "Maroon", ["Maroon"])
    walker.changes("Main window", find(pyatspi, main, "combo box", "Font Size"), ["Down"], "20", ["20"])


def spell_check(walker, main):
    pyatspi = walker.pyatspi
    walker.click(find(pyatspi, main, "push button", "Spell Check"))
    suggestions = walker.window("dialog", "SpellCheck")
    walker.check("Suggestion dialog, first word", suggestions, suggestion_table("Helo", "Hello"),
                 then=offers_first_suggestion)
    # The checker window is captioned with the piece under examination.
    walker.check("Spelling Checker window, during the check", walker.window("dialog", "Helo"),
                 [("text", "Text being checked", "Helo wrld")])
    press(pyatspi, walker.control(suggestions, "push button", "Ignore"))
    flagged = walker.control(suggestions, "text", "Not in dictionary")
    wait_for(lambda: text_of(flagged) == "wrld", 20, "the second word")
    walker.check("Suggestion dialog, second word", suggestions, suggestion_table("wrld", "world"),
                 then=offers_first_suggestion)
    press(pyatspi, walker.control(suggestions, "push button", "Cancel"))
    checker = walker.window("dialog", "wrld")
    walker.control(checker, "push button", "Close")
    walker.check("Spelling Checker window, completed", checker, [
        ("text", "Text being checked", "Helo wrld"),
        ("label", "Spell Check has Completed.", "Spell Check has Completed."),
        ("push button", "Close", NO_VALUE),
    ])
    press(pyatspi, find(pyatspi, checker, "push button", "Close"))
    walker.back_to(main)
    press(pyatspi, walker.control(main, "push button", "Cancel"))


def recurrence_and_questions(walker, main):
    pyatspi = walker.pyatspi
    walker.select(main, "Dentist")
    press(pyatspi, find(pyatspi, main, "push button", "Edit"))
    # Clicked: pressed over AT-SPI, the modal dialog would hold the press until it closes.
    walker.click(walker.control(main, "check box", "Daily/Weekly"), left=8)
    dialog = walker.window("dialog", "Recurrence Properties")
    caption = "Recurrence Pattern  [Daily / Weekly]"
    walker.check("Recurrence dialog", dialog, [
        ("panel", caption, caption),
        ("check box", "Daily/Weekly", "checked"),
        ("panel", "Weekdays", "Weekdays"),
    ] + [("check box", day, "not checked") for day in WEEKDAYS] + [
        ("push button", "OK", NO_VALUE),
        ("push button", "Cancel", NO_VALUE),
    ])
    monday = find(pyatspi, dialog, "check box", "Monday")
    press(pyatspi, monday)
    try:
        wait_for(lambda: monday.getState().contains(pyatspi.STATE_CHECKED), 5, "Monday ticked")
    except Failure:
        walker.problems.append("Recurrence dialog: Monday does not read as checked once ticked")
    walker.readings.append(("Recurrence dialog, after ticking Monday", [read(pyatspi, monday)[0]]))
    press(pyatspi, walker.control(dialog, "push button", "Cancel"))
    walker.back_to(main)

    # Closing the window during an edit asks first (the window manager's close, Alt+F4).
    walker.keys("alt+F4")
    walker.answer("Message box (question under the information icon)",
                  message_box("Information", "Exit without Saving?", ["Yes", "No"]), "No", main)
    press(pyatspi, walker.control(main, "push button", "Cancel"))

    # A new shortcut under a name that is taken: Save asks before it replaces the other.
    walker.click(find(pyatspi, main, "push button", "Add"))
    time.sleep(0.5)
    walker.keys("s")
    time.sleep(0.3)
    walker.keys("t")
    name = walker.control(main, "text", "Name")
    wait_for(lambda: name.getState().contains(pyatspi.STATE_EDITABLE), 5, "the name field to take typing")
    name.queryEditableText().setTextContents("Greeting")
    walker.click(find(pyatspi, main, "push button", "Save"))
    walker.answer("Message box (question)",
                  message_box("Question", "An item named 'Greeting' exists. Replace it?", ["Yes", "No"]), "No", main)
    press(pyatspi, walker.control(main, "push button", "Cancel"))


def quick_picker(walker, run_command):
    run_command(["--pick"])
    picker = walker.window("dialog", "Quick Picker")
    walker.check("Quick picker", picker, [
        ("text", "Search", ""),
        ("list", "Shortcuts", "Greeting", ["Greeting", "Misspelt"]),
        ("label", "Hello there", "Hello there"),
    ])
    walker.keys("Escape")


def alerts(walker):
    pyatspi = walker.pyatspi
    # The due reminder's pop-up comes with the due check's ticks; a click on its message brings up
    # the alert settings window.
    popup = walker.window("notification", "Desktop alert", 40)
    walker.check("Pop-up of a due reminder", popup, [
        ("label", "Dentist", "Dentist"),
        ("label", "Call the dentist", "Call the dentist"),
        # Due long before the program ran: the pop-up says since when.
        ("label", "due since Wed 1 Jan 2020, 09:00:00", "due since Wed 1 Jan 2020, 09:00:00"),
        ("image", "Image", NO_VALUE),
        ("push button", "Close", NO_VALUE),
        ("push button", "Snooze", NO_VALUE),
        ("push button", "Done", NO_VALUE),
    ])
    walker.click(walker.control(popup, "label", "Call the dentist"))
    settings = walker.window("frame", "DesktopAlert")
    # The click brings the main window to the front, over the settings window; the user switches to it.
    walker.activate("JvDesktopAlert Demo")
    wait_for(lambda: settings.getState().contains(pyatspi.STATE_ACTIVE), 10, "the settings window active")
    spin = [("Number of \"custom\" buttons", "0"), ("Number of windows to preview", "1"),
            ("Start interval (ms)", "25"), ("Start steps", "10"), ("Display Time (ms)", "6,000"),
            ("End interval (ms)", "50"), ("End steps", "10")]
    labels = ["Header:", "Message:", "Image (keep it small!):", "Number of \"custom\" buttons :",
              "Number of windows to preview:", "Start interval (ms):", "End interval (ms):", "Start steps:",
              "End steps:", "Display Time (ms):", "Style", "Location:", "Width:", "Height:"]
    walker.check("Alert settings window", settings, [
        ("text", "Header", "Dentist"),
        # The due check empties the message once it has handed it over.
        ("text", "Message", ""),
        ("image", "Image (keep it small!)", NO_VALUE),
        ("push button", "Browse...", NO_VALUE),
    ] + [row for name, value in spin for row in (("spin button", name, value), ("text", name, value))] + [
        ("check box", "Message can be clicked", "checked"),
        ("check box", "Form can be moved", "not checked"),
        ("check box", "Allow manual close", "checked"),
        ("check box", "Show dropdown menu", "not checked"),
        ("check box", "Use DLL", "not checked"),
        ("combo box", "Style", "asFade", ["asFade", "asCenterGrow"]),
        ("combo box", "Location", "dapBottomRight", LOCATIONS),
        ("push button", "Preview", NO_VALUE),
        ("panel", "Form Size", "Form Size"),
        ("text", "Width", "0"),
        ("text", "Height", "0"),
    ] + [("label", label, label) for label in labels])
    walker.changes("Alert settings window", find(pyatspi, settings, "combo box", "Location"), ["Down"],
                   "dapCustom", ["dapCustom"])
    walker.changes("Alert settings window", find(pyatspi, settings, "combo box", "Style"), ["Down"],
                   "asCenterGrow", ["asCenterGrow"])

    # The picture's file dialog (Qt's own where the desktop offers none).
    walker.click(find(pyatspi, settings, "push button", "Browse..."))
    dialog = walker.window("dialog", "Open")
    walker.check("File dialog", dialog, [
        ("label", "Look in:", "Look in:"),
        ("combo box", "Look in", re.compile("/.*"), ANY_ENTRIES),
    ] + [("push button", button, NO_VALUE) for button in (
        "Back", "Forward", "Parent Directory", "Create New Folder", "List View", "Detail View")] + [
        ("tree", "Files", re.compile(".*"), ANY_ENTRIES),
        ("list", "Sidebar", re.compile(".*"), ANY_ENTRIES),
        ("label", "File name:", "File name:"),
        ("text", "File name:", ""),
        ("push button", "Open", NO_VALUE),
        ("push button", "Cancel", NO_VALUE),
        ("label", "Files of type:", "Files of type:"),
        ("combo box", "Files of type", re.compile(r"All \(.*\.jpg.*\)"), Including("Bitmaps (*.bmp)")),
    ])
    walker.changes("File dialog", find(pyatspi, dialog, "combo box", "Files of type"), ["Down"],
                   "JPEG Image File (*.jpg)", ["JPEG Image File (*.jpg)"])
    press(pyatspi, find(pyatspi, dialog, "push button", "Cancel"))


def walk_every_window(session, pyatspi):
    binary = os.path.abspath(sys.argv[1])
    walker = Walk(pyatspi, session.display)
    with tempfile.TemporaryDirectory() as data:
        copy_ini = os.path.join(data, "copy.ini")
        with open(copy_ini, "w", encoding="utf-8") as file:
            file.write("[ShortcutItems]\nGreeting=Hello there~~\nMisspelt=Helo wrld~~\n"
                       "[Reminder]\nDentist=Call the dentist~1/1/2020 9:00:00 AM~\n")
        # LANGUAGE cleared: under C.UTF-8 the spelling dictionary is en_US on every machine.
        env = program_env(session.bus, data, SNIPDOCK_STATE_DIR=os.path.join(data, "s"), LANGUAGE="")

        def start():
            return subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def run_command(arguments):
            subprocess.run([binary] + arguments, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=30)

        try:
            session.program = start()
            main_window = walker.window("frame", TITLE, 30)
            main_window_and_boxes(walker, main_window)
            spell_check(walker, main_window)
            recurrence_and_questions(walker, main_window)
            quick_picker(walker, run_command)
            alerts(walker)
            session.program.kill()
            session.program.wait()

            # A data file with a reminder whose due cannot be read: the error box at start.
            with open(copy_ini, encoding="utf-8") as file:
                lines = file.read().split("\n")
            lines.insert(lines.index("[Reminder]") + 1, "Broken=Never~not a date~")
            with open(copy_ini, "w", encoding="utf-8") as file:
                file.write("\n".join(lines))
            session.program = start()
            walker.answer("Error box", message_box(
                "Error", "'not a date' is not a valid date and time\nReminder: Broken", ["OK"]), "OK",
                walker.window("frame", TITLE, 30), 30)
        finally:
            # What was found before a failure, too.
            for problem in walker.problems:
                print("FAIL:", problem)

    walker.print_table()
    check(not walker.problems, "%d problems" % len(walker.problems))


def main():
    return run_on_bus(walk_every_window)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A day's work from the keyboard alone, in the real program on a real X server.

Starts Xvfb with openbox, a private session bus and the accessibility bus, and runs the program.
Then, with key presses only (xdotool key and type: no pointer event in the whole run, and the
pointer is where it was at the start): Add a text shortcut, Save, search and copy it, Edit,
rename, Delete, Undo, add a reminder with only a time, and snooze it from its row's menu. After
each step copy.ini holds exactly what the step should leave; where the focus goes is read over
AT-SPI, as a screen reader would.

usage: keyboard_journey.py SNIPDOCK_BINARY
"""
import datetime
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility import program_env, run_on_bus, walk  # noqa: E402
from placement import Failure, check, wait_for  # noqa: E402

TITLE = "Copy To Clipboard Shortcuts"


def read_ini(path):
    """copy.ini as {section: {key: value}}, keys in file order."""
    sections = {}
    current = None
    with open(path, encoding="utf-8") as file:
        for line in file.read().splitlines():
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], {})
            elif current is not None and "=" in line:
                key, value = line.split("=", 1)
                current[key] = value
    return sections


# Qt date-time format letters as strptime's, for the due texts copy.ini records its format for.
QT_TO_STRPTIME = [("yyyy", "%Y"), ("MMMM", "%B"), ("MMM", "%b"), ("dddd", "%A"), ("ddd", "%a"), ("MM", "%m"),
                  ("M", "%m"), ("dd", "%d"), ("d", "%d"), ("HH", "%H"), ("H", "%H"), ("hh", "%I"), ("h", "%I"),
                  ("mm", "%M"), ("m", "%M"), ("ss", "%S"), ("s", "%S"), ("AP", "%p"), ("ap", "%p"), ("A", "%p"),
                  ("a", "%p")]


def due_of(ini, name):
    """The due of a reminder as a datetime, read in the date format copy.ini records."""
    fields = ini.get("Reminder", {}).get(name, "").split("~")
    check(len(fields) >= 2 and fields[1], "no due text for %r: %r" % (name, ini.get("Reminder")))
    pattern = ini.get("Snipdock", {}).get("DueFormat", "")
    check(pattern, "copy.ini records no date format")
    tokens = re.findall(r"yyyy|MMMM|MMM|MM|M|dddd|ddd|dd|d|HH|H|hh|h|mm|m|ss|s|AP|ap|A|a|'[^']*'|.", pattern)
    lookup = dict(QT_TO_STRPTIME)
    form = "".join(lookup.get(t, t.strip("'") if t.startswith("'") else t) for t in tokens)
    text = fields[1]
    # A due at midnight is written as the date alone.
    for candidate in (form, form.split(" ")[0]):
        try:
            return datetime.datetime.strptime(text.replace("\u202f", " "), candidate)
        except ValueError:
            continue
    raise Failure("cannot read the due %r as %r" % (text, pattern))


class Journey:
    def __init__(self, pyatspi, display, data):
        self.pyatspi = pyatspi
        self.display = display
        self.ini = os.path.join(data, "copy.ini")
        self.step = 0

    def keys(self, *keys):
        self.display.run(["xdotool", "key", "--clearmodifiers", "--delay", "60"] + list(keys))
        time.sleep(0.4)

    def type(self, text):
        self.display.run(["xdotool", "type", "--clearmodifiers", "--delay", "40", text])
        time.sleep(0.3)

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name and app.name.lower() == "snipdock":
                return app
        return None

    def focused(self):
        """(role, name) of each control that shows and has the focus (a list and its current row)."""
        app = self.application()
        found = []
        for index in range(app.childCount if app is not None else 0):
            window = app.getChildAtIndex(index)
            if window is None or not window.getState().contains(self.pyatspi.STATE_ACTIVE):
                continue
            for node in walk(window):
                state = node.getState()
                if state.contains(self.pyatspi.STATE_FOCUSED) and state.contains(self.pyatspi.STATE_SHOWING):
                    found.append((node.getRoleName(), node.name))
        return found

    def has_focus(self, role, name):
        return (role, name) in self.focused()

    def wait_focus(self, role, name, seconds=10):
        wait_for(lambda: self.has_focus(role, name), seconds,
                 "the focus in the %s %r (it is in %r)" % (role, name, self.focused()))

    def tab_to(self, role, name, limit=30):
        """Tab until the focus is in that control."""
        for _ in range(limit):
            if self.has_focus(role, name):
                return
            self.keys("Tab")
        raise Failure("Tab never reached the %s %r (last: %r)" % (role, name, self.focused()))

    def file(self, what, expected, seconds=10):
        """After a step: copy.ini's items and count are exactly these."""
        self.step += 1

        def items():
            ini = read_ini(self.ini)
            return {"ShortcutItems": ini.get("ShortcutItems", {}), "Reminder": ini.get("Reminder", {}),
                    "Deleted": ini.get("Shortcut", {}).get("Deleted")}
        try:
            wait_for(lambda: items() == expected, seconds, "copy.ini after " + what)
        except Failure:
            raise Failure("step %d, %s: copy.ini holds %r, expected %r" % (self.step, what, items(), expected))
        print("step %d, %s: copy.ini as expected" % (self.step, what))
        return read_ini(self.ini)

    def clipboard(self):
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.display.env,
                                capture_output=True, timeout=10)
        return result.stdout.decode("utf-8", "replace")


def pointer(display):
    return display.run(["xdotool", "getmouselocation"]).strip()


def a_day_of_work(session, pyatspi):
    binary = os.path.abspath(sys.argv[1])
    display, bus = session.display, session.bus

    with tempfile.TemporaryDirectory() as data:
        greeting = "Good morning"
        with open(os.path.join(data, "copy.ini"), "w", encoding="utf-8") as file:
            file.write("[ShortcutItems]\nGreeting=%s~~\n[Reminder]\n" % greeting)
        config = os.path.join(data, "c")
        os.makedirs(config)
        # The start-at-login offer is not this journey's business.
        with open(os.path.join(config, "Snipdock.ini"), "w", encoding="utf-8") as file:
            file.write("[Snipdock]\nOfferStartAtLogin=False\n")
        env = program_env(bus, data, SNIPDOCK_STATE_DIR=os.path.join(data, "s"))
        session.program = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        journey = Journey(pyatspi, display, data)
        wait_for(lambda: display.run(["xdotool", "search", "--name", TITLE]).split(), 30, "the main window")
        window = display.run(["xdotool", "search", "--name", TITLE]).split()[0].decode()
        display.run(["xdotool", "windowactivate", "--sync", window])
        where = pointer(display)

        # After start-up the focus is in the Shortcut list.
        journey.wait_focus("list", "Shortcuts", 30)
        shortcuts = {"Greeting": greeting + "~~"}
        journey.file("the start", {"ShortcutItems": shortcuts, "Reminder": {}, "Deleted": None})

        # Add a text shortcut and save it: Ctrl+N, the name, Tab to the text, Ctrl+S.
        journey.keys("ctrl+n")
        journey.wait_focus("text", "Name")
        journey.type("Hello")
        journey.keys("Tab")
        journey.wait_focus("text", "Item Text")
        journey.type("Hi there")
        journey.keys("ctrl+s")
        shortcuts["Hello"] = "Hi there~~"
        journey.file("Add and Save", {"ShortcutItems": shortcuts, "Reminder": {}, "Deleted": None})

        # Search and copy it: Ctrl+F, the words, Enter copies the first match.
        journey.keys("ctrl+f")
        journey.wait_focus("text", "Search")
        journey.type("hi th")
        journey.keys("Return")
        wait_for(lambda: journey.clipboard() == "Hi there", 10,
                 "the shortcut on the clipboard (it holds %r)" % journey.clipboard())
        journey.file("search and copy", {"ShortcutItems": shortcuts, "Reminder": {}, "Deleted": None})

        # Edit it: Ctrl+E puts the focus at the end of its text.
        journey.keys("ctrl+e")
        journey.wait_focus("text", "Item Text")
        journey.type(" again")
        journey.keys("ctrl+s")
        shortcuts["Hello"] = "Hi there again~~"
        journey.file("Edit and Save", {"ShortcutItems": shortcuts, "Reminder": {}, "Deleted": None})

        # Rename it: F2, the new name over the old, Enter.
        journey.keys("F2")
        journey.wait_focus("text", "Name")
        journey.type("Hello world")
        journey.keys("Return")
        shortcuts["Hello world"] = shortcuts.pop("Hello")
        journey.file("Rename", {"ShortcutItems": shortcuts, "Reminder": {}, "Deleted": None})

        # Delete it from its row: Escape empties the search, Ctrl+F and Down go to its row.
        journey.keys("Escape", "ctrl+f")
        journey.type("world")
        journey.keys("Down")
        journey.wait_focus("list", "Shortcuts")
        journey.keys("Delete")
        deleted = dict(shortcuts)
        deleted.pop("Hello world")
        journey.file("Delete", {"ShortcutItems": deleted, "Reminder": {}, "Deleted": "1"})

        # Undo: the exact line back, and the count as it was (none).
        journey.keys("ctrl+z")
        journey.file("Undo", {"ShortcutItems": shortcuts, "Reminder": {}, "Deleted": None})

        # A reminder with only a time: Ctrl+Shift+N, the name, tick the time, the text, Ctrl+S.
        journey.keys("Escape", "ctrl+shift+n")
        journey.wait_focus("text", "Name")
        journey.type("Standup")
        journey.tab_to("check box", "Expiration Time")
        journey.keys("space")
        journey.tab_to("text", "Item Text")
        journey.type("Daily standup")
        saved_at = datetime.datetime.now()
        journey.keys("ctrl+s")

        def reminder_saved():
            reminders = read_ini(journey.ini).get("Reminder", {})
            return "Standup" in reminders and reminders["Standup"].startswith("Daily standup~")
        wait_for(reminder_saved, 10, "the reminder in copy.ini")
        ini = read_ini(journey.ini)
        journey.step += 1
        check(ini.get("ShortcutItems") == shortcuts, "the reminder's Save changed the shortcuts: %r" % ini)
        check(re.fullmatch(r"Daily standup~[^~]+~", ini["Reminder"]["Standup"]),
              "a one-off reminder: %r" % ini["Reminder"]["Standup"])
        due = due_of(ini, "Standup")
        # Today at the time the picker showed (taken as the Add began), so tomorrow by the Save.
        check(saved_at < due <= saved_at + datetime.timedelta(days=1, minutes=1),
              "the reminder with only a time is due %s, saved at %s" % (due, saved_at))
        print("step %d, a reminder with only a time: due %s" % (journey.step, due))

        # Snooze it from its row's menu: to its row, the Menu key, Snooze, 15 Minutes.
        journey.keys("ctrl+f")
        journey.type("standup")
        journey.keys("Down")
        journey.wait_focus("list", "Reminders")
        snoozed_at = datetime.datetime.now()
        journey.keys("Menu")
        time.sleep(0.5)
        journey.keys("s", "Return")

        def snoozed():
            try:
                return abs(due_of(read_ini(journey.ini), "Standup") - snoozed_at -
                           datetime.timedelta(minutes=15)) < datetime.timedelta(minutes=1)
            except Failure:
                return False
        wait_for(snoozed, 10, "the reminder snoozed for 15 minutes (copy.ini: %r)" % read_ini(journey.ini))
        ini = read_ini(journey.ini)
        journey.step += 1
        check(ini.get("ShortcutItems") == shortcuts, "the snooze changed the shortcuts: %r" % ini)
        check(ini["Reminder"]["Standup"].startswith("Daily standup~"), "the snoozed reminder: %r" % ini)
        print("step %d, Snooze from the row's menu: due %s" % (journey.step, due_of(ini, "Standup")))

        # No pointer was used: it is where it was before the first key.
        check(pointer(display) == where, "the pointer moved: %r, then %r" % (where, pointer(display)))


def main():
    return run_on_bus(a_day_of_work)


if __name__ == "__main__":
    sys.exit(main())

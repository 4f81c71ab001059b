#!/usr/bin/env python3
"""What a screen reader is told, read over AT-SPI from the real program.

Starts Xvfb with openbox, a private session bus and the accessibility bus, runs the program with
Qt's accessibility on, and walks the main window in Read Only Mode, Edit Mode and while adding a
reminder, then the alert settings window (opened by clicking a due reminder's pop-up): every
control that shows has a name, and the names follow the texts on screen.

usage: accessibility.py SNIPDOCK_BINARY
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from placement import Display, Failure, check, wait_for  # noqa: E402

CONTROL_ROLES = ("push button", "toggle button", "check box", "combo box", "text", "entry", "spin button",
                 "list", "list box", "radio button", "slider", "page tab")


class Bus:
    """A session bus of its own and the accessibility bus on it."""

    def __init__(self, env):
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                                       stdout=subprocess.PIPE, text=True)
        self.address = self.daemon.stdout.readline().strip()
        check(self.address, "dbus-daemon did not start")
        self.env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)

    def close(self):
        for process in (self.launcher, self.daemon):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()


def program_env(bus, data, **extra):
    """The environment the program runs in: its data, instance and settings folders in `data`, Qt's
    accessibility on, the X server of the test."""
    return dict(bus.env, SNIPDOCK_APPDIR=data, SNIPDOCK_INSTANCE_DIR=os.path.join(data, "i"),
                SNIPDOCK_CONFIG_DIR=os.path.join(data, "c"), QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8", SNIPDOCK_LEGACY_CODEPAGE="", **extra)


def stop(program, bus, display):
    """Ends what a test started: the program, then the buses, then the X server."""
    if program is not None:
        program.kill()
        program.wait()
    if bus is not None:
        bus.close()
    display.close()


class Session:
    """What a test runs on: an X server with openbox, the buses, and the program once started."""

    def __init__(self):
        self.display = Display()
        self.bus = None
        self.program = None


def run_on_bus(body):
    """Runs body(session, pyatspi) on an X server and an accessibility bus of its own, ends what it
    started whatever happens, and says PASS or FAIL; the exit code of the test."""
    session = Session()
    try:
        session.bus = Bus(session.display.env)
        os.environ.update(DISPLAY=session.display.name, DBUS_SESSION_BUS_ADDRESS=session.bus.address)
        import pyatspi  # noqa: E402 (it connects to the bus named in the environment)

        body(session, pyatspi)
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    finally:
        stop(session.program, session.bus, session.display)
    print("PASS")
    return 0


def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, depth + 1)


def showing(pyatspi, node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def unnamed_controls(pyatspi, window):
    missing = []
    for node in walk(window):
        if node.getRoleName() in CONTROL_ROLES and showing(pyatspi, node) and not node.name.strip():
            missing.append("%s in %s" % (node.getRoleName(), node.parent.name if node.parent else "?"))
    return missing


def label_names(pyatspi, window):
    return [node.name for node in walk(window) if node.getRoleName() == "label" and showing(pyatspi, node)]


def labels_follow_their_text(pyatspi, window):
    wrong = []
    for node in walk(window):
        if node.getRoleName() != "label" or not showing(pyatspi, node):
            continue
        try:
            text = node.queryText()
            shown = text.getText(0, text.characterCount)
        except NotImplementedError:
            continue
        if shown.strip() and node.name.strip() != shown.strip():
            wrong.append("label shows %r but is announced as %r" % (shown, node.name))
    return wrong


def find(pyatspi, root, role, name):
    for node in walk(root):
        if node.getRoleName() == role and node.name == name and showing(pyatspi, node):
            return node
    return None


def press(pyatspi, node):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("Press", "press", "click", "Click", "Toggle"):
            action.doAction(index)
            return
    action.doAction(0)


def check_the_window(session, pyatspi):
    binary = os.path.abspath(sys.argv[1])
    display, bus = session.display, session.bus

    with tempfile.TemporaryDirectory() as data:
        with open(os.path.join(data, "copy.ini"), "w", encoding="utf-8") as file:
            file.write("[ShortcutItems]\nGreeting=Hello there~~\n[Reminder]\nDentist=Call the dentist~1/1/2020 9:00:00 AM~\n")
        session.program = subprocess.Popen([binary], env=program_env(bus, data), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and app.name and app.name.lower() == "snipdock":
                    return app
            return None

        def window_named(prefix):
            app = application()
            if app is None:
                return None
            for index in range(app.childCount):
                window = app.getChildAtIndex(index)
                if window is not None and window.name.startswith(prefix):
                    return window
            return None

        main_window = wait_for(lambda: window_named("Copy To Clipboard Shortcuts"), 30, "the main window over AT-SPI")
        problems = []

        def look(mode, present, absent):
            time.sleep(0.5)
            problems.extend("%s: %s" % (mode, p) for p in unnamed_controls(pyatspi, main_window))
            problems.extend("%s: %s" % (mode, p) for p in labels_follow_their_text(pyatspi, main_window))
            names = label_names(pyatspi, main_window)
            for name in present:
                if name not in names:
                    problems.append("%s: no label announced as %r (labels: %s)" % (mode, name, names))
            for name in absent:
                if name in names:
                    problems.append("%s: a label still announced as %r" % (mode, name))
            print(mode, "checked;", len(names), "labels")

        look("Read Only Mode", ["Read Only Mode", "Shortcuts", "Reminders"], ["Edit Mode"])
        press(pyatspi, find(pyatspi, main_window, "push button", "Edit"))
        look("Edit Mode", ["Edit Mode"], ["Read Only Mode"])
        for box in ("Font Name", "Font Size", "Font Colour"):
            if find(pyatspi, main_window, "combo box", box) is None:
                problems.append("Edit Mode: no combo box announced as %r" % box)
        press(pyatspi, find(pyatspi, main_window, "push button", "Cancel"))
        look("Read Only Mode again", ["Read Only Mode"], ["Edit Mode"])

        # A reminder being edited: its name row says so; "Daily/Weekly" opens the pattern dialog.
        row = wait_for(lambda: find(pyatspi, main_window, "list item", "Dentist"), 10, "the reminder's row")
        extents = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        display.run(["xdotool", "mousemove", "--sync", str(extents.x + extents.width // 2),
                     str(extents.y + extents.height // 2), "click", "1"])
        time.sleep(0.5)
        press(pyatspi, find(pyatspi, main_window, "push button", "Edit"))
        look("Edit Mode of a reminder", ["Edit Mode", "Reminder Name:"], ["Shortcut Name:", "Read Only Mode"])
        # Clicked, not pressed over AT-SPI: the dialog is modal and the press would wait for it.
        box = find(pyatspi, main_window, "check box", "Daily/Weekly")
        extents = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        display.run(["xdotool", "mousemove", "--sync", str(extents.x + 8), str(extents.y + extents.height // 2),
                     "click", "1"])
        dialog = wait_for(lambda: window_named("Recurrence"), 10, "the recurrence dialog")
        time.sleep(0.5)
        problems.extend("recurrence dialog: " + p for p in unnamed_controls(pyatspi, dialog))
        problems.extend("recurrence dialog: " + p for p in labels_follow_their_text(pyatspi, dialog))
        press(pyatspi, find(pyatspi, dialog, "push button", "Cancel"))
        print("recurrence dialog checked")
        time.sleep(0.5)
        press(pyatspi, find(pyatspi, main_window, "push button", "Cancel"))

        # The due reminder's pop-up comes within the due check's first ten seconds; a click on
        # its message brings up the alert settings window.
        popup = wait_for(lambda: window_named("Desktop alert"), 30, "the pop-up of the due reminder")
        message = wait_for(lambda: find(pyatspi, popup, "label", "Call the dentist"), 10, "the pop-up's message")
        extents = message.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        display.run(["xdotool", "mousemove", "--sync", str(extents.x + extents.width // 2),
                     str(extents.y + extents.height // 2), "click", "1"])
        settings = wait_for(lambda: window_named("DesktopAlert"), 20, "the alert settings window")
        time.sleep(0.5)
        problems.extend("alert settings: " + p for p in unnamed_controls(pyatspi, settings))
        problems.extend("alert settings: " + p for p in labels_follow_their_text(pyatspi, settings))
        for box in ("Style", "Location"):
            if find(pyatspi, settings, "combo box", box) is None:
                problems.append("alert settings: no combo box announced as %r" % box)
        print("alert settings checked")

        for problem in problems:
            print("FAIL:", problem)
        check(not problems, "%d problems" % len(problems))


def main():
    return run_on_bus(check_the_window)


if __name__ == "__main__":
    sys.exit(main())

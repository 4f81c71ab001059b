#!/usr/bin/env python3
"""The main window's placement under a real X server with a window manager.

Starts Xvfb and openbox, then runs the real program again and again against one data folder:
five starts and closes leave the placement as it was, a moved and resized window comes back
where it was closed, a maximised close brings back the window as it was before, and under
display scaling a placement stored at 1x is moved onto the screen. Then, with a real tray (trayer)
on the display: a window the user moved goes into the tray and comes back where it was, and a
hidden start waits in the tray. Finally runs the restore-from-tray check (a Qt test) on the same
display.

usage: placement.py SNIPDOCK_BINARY [TRAY_CHECK_BINARY]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

TITLE = "Copy To Clipboard Shortcuts"
SCREEN = (1920, 1080)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


class Display:
    """Xvfb with openbox, on a display number the server picks itself."""

    def __init__(self, size=SCREEN):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        check(number, "Xvfb did not start")
        self.name = ":" + number
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for(lambda: b"_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"]), 30, "openbox")
        except Failure:
            self.close()
            raise

    def run(self, command):
        return subprocess.run(command, env=self.env, capture_output=True, timeout=20).stdout

    def close(self):
        for process in (self.wm, self.server):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()


def read_placement(path):
    values = {}
    section = None
    with open(path, encoding="utf-8") as file:
        for line in file.read().splitlines():
            if line.startswith("["):
                section = line.strip("[]")
            elif section == "Placement" and "=" in line:
                key, value = line.split("=", 1)
                values[key] = value
    return tuple(int(values[key]) for key in ("Left", "Top", "Width", "Height"))


def write_placement(path, left, top, width, height):
    with open(path, "w", encoding="utf-8") as file:
        file.write("[Placement]\nTop=%d\nLeft=%d\nWidth=%d\nHeight=%d\n" % (top, left, width, height))


class Program:
    """One run of the real program."""

    def __init__(self, display, binary, data, extra_env=None, arguments=(), hidden=False):
        self.display = display
        env = dict(display.env, SNIPDOCK_APPDIR=data, SNIPDOCK_INSTANCE_DIR=os.path.join(data, "instance"),
                   SNIPDOCK_CONFIG_DIR=os.path.join(data, "config"), QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
                   SNIPDOCK_LEGACY_CODEPAGE="")
        env.update(extra_env or {})
        self.process = subprocess.Popen([binary] + list(arguments), env=env)
        if hidden:
            return
        try:
            self.window = wait_for(self.find_window, 20, "the main window")
        except Failure:
            names = display.run(["xdotool", "search", "--name", "."]).split()
            print([display.run(["xdotool", "getwindowname", n]) for n in names], self.process.poll())
            raise
        # Mapped, framed and loaded: the geometry stops changing.
        last = None
        for _ in range(40):
            time.sleep(0.1)
            now = self.client()
            if now is not None and now == last and self.frame() is not None:
                break
            last = now

    def find_window(self, visible=True):
        # xdotool also lists a window whose name is empty (the tray icon's), so the name is read again.
        out = self.display.run(["xdotool", "search"] + (["--onlyvisible"] if visible else []) +
                               ["--pid", str(self.process.pid), "--name", "^" + TITLE]).split()
        for window in out:
            if self.display.run(["xdotool", "getwindowname", window]).decode().startswith(TITLE):
                return window.decode()
        return None

    def client(self):
        """The client area, in the screen's pixels: left, top, width, height."""
        result = subprocess.run(["xwininfo", "-id", self.window], env=self.display.env, capture_output=True)
        info = result.stdout.decode()
        found = [re.search(name + r":\s+(-?\d+)", info)
                 for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        return tuple(int(match.group(1)) for match in found) if all(found) else None

    def frame(self):
        """The window manager's frame around it: left, right, top, bottom."""
        out = self.display.run(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"]).decode()
        numbers = re.findall(r"-?\d+", out.split("=")[-1]) if "=" in out else []
        return tuple(int(n) for n in numbers) if len(numbers) == 4 else None

    def viewable(self):
        window = getattr(self, "window", None) or self.find_window(visible=False)
        if window is None:
            return False
        info = subprocess.run(["xwininfo", "-id", window], env=self.display.env, capture_output=True).stdout
        return b"IsViewable" in info

    def settled_client(self):
        """The client area once it has stopped changing for a moment."""
        last = None
        for _ in range(60):
            time.sleep(0.1)
            now = self.client()
            if now is not None and now == last:
                return now
            last = now
        return last

    def xdotool(self, *arguments):
        self.display.run(["xdotool"] + list(arguments))
        time.sleep(0.5)

    def windows_named(self, prefix):
        """The program's windows on screen whose name starts so."""
        found = self.display.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                                  "--name", "^" + re.escape(prefix)]).split()
        return [w for w in found if self.display.run(["xdotool", "getwindowname", w]).decode().startswith(prefix)]

    def tray_menu(self, icon, key):
        """Opens the tray icon's menu with a right click and chooses an entry by its key."""
        self.xdotool("mousemove", "--sync", str(icon[0]), str(icon[1]), "click", "3")
        time.sleep(0.5)
        self.xdotool("key", key)

    def close(self):
        # As a user does: the window manager's close (Alt+F4 in openbox) asks the window to close.
        self.display.run(["xdotool", "windowactivate", "--sync", self.window, "key", "--clearmodifiers", "alt+F4"])
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the program did not end after its window was closed")


def scenario_five_starts(display, binary, data):
    ini = os.path.join(data, "copy.ini")
    seen = []
    for start in range(5):
        program = Program(display, binary, data)
        client = program.client()
        program.close()
        seen.append((client, read_placement(ini)))
    print("five starts:", seen[0])
    check(seen[0] == ((654, 127, 890, 565), (654, 127, 905, 630)),
          "first start: client %s, stored %s; the designed placement is 654,127 890x565" % seen[0])
    for index, entry in enumerate(seen):
        check(entry == seen[0], "start %d: %s, first start: %s" % (index + 1, entry, seen[0]))


def scenario_moved_window_comes_back(display, binary, data):
    ini = os.path.join(data, "copy.ini")
    program = Program(display, binary, data)
    program.xdotool("windowsize", "--sync", program.window, "1000", "700")
    program.xdotool("windowmove", "--sync", program.window, "300", "200")
    closed_at = program.client()
    program.close()
    check(closed_at[2:] == (1000, 700), "resize did not take: %s" % (closed_at,))
    check(read_placement(ini) == (closed_at[0], closed_at[1], 1015, 765), "stored %s for a window closed at %s"
          % (read_placement(ini), closed_at))
    for start in range(2):
        program = Program(display, binary, data)
        client = program.client()
        program.close()
        check(client == closed_at, "start %d after the move: %s, closed at %s" % (start + 1, client, closed_at))
    print("moved window comes back at", closed_at)


def scenario_maximised_close(display, binary, data):
    ini = os.path.join(data, "copy.ini")
    program = Program(display, binary, data)
    before = program.client()
    # A double-click on the title bar maximises, as openbox binds it.
    frame_top = program.frame()[2]
    program.xdotool("mousemove", "--sync", str(before[0] + before[2] // 2), str(before[1] - frame_top // 2),
                    "click", "--repeat", "2", "--delay", "80", "1")
    wait_for(lambda: program.client()[2] > before[2], 10, "the window to maximise")
    maximised = program.client()
    check(maximised[2] > before[2], "the window did not maximise: %s" % (maximised,))
    program.close()
    check(read_placement(ini) == (before[0], before[1], before[2] + 15, before[3] + 65),
          "a maximised close stored %s; before maximising: %s" % (read_placement(ini), before))
    program = Program(display, binary, data)
    again = program.client()
    program.close()
    check(again == before, "after a maximised close: %s, before: %s" % (again, before))
    print("maximised close keeps", before)


def scenario_scaled_fits(display, binary, data):
    ini = os.path.join(data, "copy.ini")
    for stored in [(654, 127, 905, 630), (1100, 600, 1000, 700), (-400, -300, 905, 630)]:
        write_placement(ini, *stored)
        program = Program(display, binary, data, {"QT_SCALE_FACTOR": "1.5"})
        left, top, width, height = program.client()
        frame_left, frame_right, frame_top, frame_bottom = program.frame()
        program.close()
        outer = (left - frame_left, top - frame_top, left + width + frame_right, top + height + frame_bottom)
        print("scaled 1.5, stored", stored, "-> frame", outer)
        check(outer[0] >= 0 and outer[1] >= 0 and outer[2] <= SCREEN[0] and outer[3] <= SCREEN[1],
              "at scale 1.5 the window %s lies beyond the screen %s (stored %s)" % (outer, SCREEN, stored))
        # Never below the designed minimum width of 890 logical pixels.
        check(width >= int(890 * 1.5) - 1, "shrunk below the designed width: %d" % width)


def tray_icon(display):
    """Where the program's icon sits in the tray: the centre of its embedded window, or None."""
    tree = display.run(["xwininfo", "-root", "-tree"]).decode()
    for line in tree.splitlines():
        found = re.search(r'"Snipdock": \("snipdock" "Snipdock"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', line)
        if found:
            width, height, left, top = (int(n) for n in found.groups())
            if width > 1 and left >= 0:
                return left + width // 2, top + height // 2
    return None


def start_tray(display):
    """A panel's tray at the top right (trayer), up once it is on the screen."""
    tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100",
                             "--heighttype", "pixel", "--height", "30"], env=display.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: b"trayer" in display.run(["xwininfo", "-root", "-tree"]), 20, "the tray")
    return tray


def scenario_tray(display, binary, data):
    # The tray comes up after the program, as a panel may at login: the icon docks once it is there.
    program = Program(display, binary, data)
    tray = start_tray(display)
    try:
        icon = wait_for(lambda: tray_icon(display), 20, "the icon in a tray that came up later")
        # The user drags the window by its title bar.
        frame_top = wait_for(program.frame, 10, "the window's frame")[2]
        left, top, width, _ = program.settled_client()
        program.xdotool("mousemove", "--sync", str(left + width // 2), str(top - frame_top // 2), "mousedown", "1")
        for step in range(1, 6):
            program.xdotool("mousemove", "--sync", str(left + width // 2 - 40 * step), str(top - frame_top // 2 + 30 * step))
        program.xdotool("mouseup", "1")
        moved = program.settled_client()
        check(moved[:2] == (left - 200, top + 150), "the drag did not move the window: %s" % (moved,))
        for round in range(2):
            program.xdotool("windowminimize", program.window)
            wait_for(lambda: not program.viewable(), 10, "the window to go into the tray")
            program.xdotool("mousemove", "--sync", str(icon[0]), str(icon[1]), "click", "1")
            wait_for(program.viewable, 10, "the window to come back from the tray")
            back = program.settled_client()
            check(back == moved, "round %d: back from the tray at %s, it went in at %s" % (round + 1, back, moved))
            # Only the window comes back, not the alert settings window nobody opened.
            check(not program.windows_named("JvDesktopAlert"), "the alert settings window came back from the tray")

        # The icon's menu, from the keyboard once it is open: Quick Picker, Show Snipdock, Quit.
        program.xdotool("windowminimize", program.window)
        wait_for(lambda: not program.viewable(), 10, "the window to go into the tray")
        program.tray_menu(icon, "q")
        wait_for(lambda: program.windows_named("Snipdock Quick Picker"), 10, "the quick picker from the tray menu")
        program.xdotool("key", "Escape")
        wait_for(lambda: not program.windows_named("Snipdock Quick Picker"), 10, "the quick picker to go")
        check(not program.viewable(), "the quick picker brought the window along")
        program.tray_menu(icon, "s")
        wait_for(program.viewable, 10, "Show Snipdock to bring the window back")
        program.tray_menu(icon, "u")
        try:
            program.process.wait(15)
        except subprocess.TimeoutExpired:
            raise Failure("Quit in the tray menu did not end the program")
        print("back from the tray where it went in:", moved, "; the tray menu's entries work")

        # A hidden start (the autostart entry) waits in the tray; a click on the icon brings it up.
        program = Program(display, binary, data, arguments=["--hidden"], hidden=True)
        wait_for(lambda: tray_icon(display), 20, "the icon of a hidden start")
        time.sleep(2)
        check(not program.viewable(), "a hidden start with a tray showed its window")
        icon = tray_icon(display)
        program.xdotool("mousemove", "--sync", str(icon[0]), str(icon[1]), "click", "1")
        wait_for(program.viewable, 10, "the hidden window to come up from the tray")
        program.window = program.find_window()
        check(program.settled_client() == moved, "a hidden start came up at %s, closed at %s"
              % (program.client(), moved))
        program.close()
        print("a hidden start waits in the tray")
    finally:
        tray.terminate()
        tray.wait(5)


def main():
    binary = os.path.abspath(sys.argv[1])
    tray_check = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "trayer"):
        check(shutil.which(tool), tool + " is missing (scripts/deps.sh installs it)")
    display = Display()
    try:
        for scenario in (scenario_five_starts, scenario_moved_window_comes_back, scenario_maximised_close,
                         scenario_scaled_fits, scenario_tray):
            with tempfile.TemporaryDirectory() as data:
                scenario(display, binary, data)
        if tray_check:
            with tempfile.TemporaryDirectory() as data:
                env = dict(display.env, QT_QPA_PLATFORM="xcb", SNIPDOCK_INSTANCE_DIR=os.path.join(data, "i"),
                           SNIPDOCK_CONFIG_DIR=os.path.join(data, "c"), LC_ALL="C.UTF-8")
                tray = start_tray(display)
                try:
                    result = subprocess.run([tray_check], env=env, timeout=180)
                finally:
                    tray.terminate()
                    tray.wait(5)
                check(result.returncode == 0, "the restore-from-tray check failed")
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    finally:
        display.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

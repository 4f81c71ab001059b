#!/usr/bin/python3
"""Two real Syncthing instances share one folder on loopback; a real Snipdock program works in each
copy of it, driven as a user does (over the accessibility bus, on an X server of the test's own).
A adds X while B adds Y: both end with X and Y. Both change Z at the same moment: both end with
both versions and no conflict copy left. Everything is started and stopped here.

Usage: syncthing_e2e.py <snipdock executable>
"""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "x11"))
from accessibility import Bus, find, press, showing, walk  # noqa: E402
from placement import Display  # noqa: E402

TITLE = "Copy To Clipboard Shortcuts"

DEADLINE = time.monotonic() + float(os.environ.get("SNIPDOCK_E2E_SECONDS", "240"))  # of each attempt
API_KEY = "snipdock-e2e-key"


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class TimedOut(AssertionError):
    """A wait that ran out: the engines took longer than the test allows."""


TIMED_OUT = 3  # the exit code of a run that timed out


def wait_for(what, check, timeout):
    end = min(time.monotonic() + timeout, DEADLINE)
    last = None
    while time.monotonic() < end:
        last = check()
        if last:
            return last
        time.sleep(0.25)
    raise TimedOut(f"timed out waiting for {what}; last: {last!r}")


class Syncthing:
    def __init__(self, root, name):
        self.name = name
        self.home = os.path.join(root, f"syncthing-{name}")
        self.folder = os.path.join(root, f"data-{name}")
        os.makedirs(os.path.join(self.folder, ".stfolder"))
        self.gui_port = free_port()
        self.sync_port = free_port()
        self.env = dict(os.environ, HOME=self.home, STNORESTART="1", STNOUPGRADE="1", STNODEFAULTFOLDER="1")
        subprocess.run(["syncthing", "generate", f"--home={self.home}", "--no-default-folder",
                        "--skip-port-probing"], env=self.env, check=True, capture_output=True)
        self.device_id = subprocess.run(["syncthing", "serve", f"--home={self.home}", "--device-id"],
                                        env=self.env, check=True, capture_output=True,
                                        text=True).stdout.strip()
        self.process = None

    def write_config(self, peer):
        devices = "".join(
            f'<device id="{d.device_id}" name="{d.name}" compression="metadata" introducer="false">'
            f'<address>tcp://127.0.0.1:{d.sync_port}</address><autoAcceptFolders>false</autoAcceptFolders>'
            f'</device>' for d in (self, peer))
        folder_devices = "".join(f'<device id="{d.device_id}"></device>' for d in (self, peer))
        # A pull that loses a race with a peer's write or merge (the file changed or went away
        # meanwhile) is only retried after pullerPauseS, doubled at each failure, and a rescan does
        # not pull again. The default of a minute would run past the waits below; two seconds keep
        # the retries inside them. A scan that raced a peer's move (a conflict copy set aside as it
        # was read) is only mended by the next full rescan: every 20 s rather than every minute.
        config = f"""<configuration version="36">
  <folder id="snipdock" label="snipdock" path="{self.folder}" type="sendreceive" rescanIntervalS="20"
          fsWatcherEnabled="true" fsWatcherDelayS="1" ignorePerms="false" autoNormalize="true">
    <filesystemType>basic</filesystemType>
    {folder_devices}
    <minDiskFree unit="%">0</minDiskFree>
    <maxConflicts>10</maxConflicts>
    <pullerPauseS>2</pullerPauseS>
  </folder>
  {devices}
  <gui enabled="true" tls="false" debugging="false">
    <address>127.0.0.1:{self.gui_port}</address>
    <apikey>{API_KEY}</apikey>
  </gui>
  <options>
    <listenAddress>tcp://127.0.0.1:{self.sync_port}</listenAddress>
    <globalAnnounceEnabled>false</globalAnnounceEnabled>
    <localAnnounceEnabled>false</localAnnounceEnabled>
    <relaysEnabled>false</relaysEnabled>
    <natEnabled>false</natEnabled>
    <stunServer>disable</stunServer>
    <urAccepted>-1</urAccepted>
    <urSeen>3</urSeen>
    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
    <startBrowser>false</startBrowser>
    <crashReportingEnabled>false</crashReportingEnabled>
    <announceLANAddresses>false</announceLANAddresses>
    <minHomeDiskFree unit="%">0</minHomeDiskFree>
    <setLowPriority>false</setLowPriority>
  </options>
</configuration>
"""
        with open(os.path.join(self.home, "config.xml"), "w") as f:
            f.write(config)

    def start(self):
        self.log = open(os.path.join(self.home, "syncthing.log"), "w")
        self.process = subprocess.Popen(
            ["syncthing", "serve", f"--home={self.home}", "--no-browser", "--no-restart", "--no-upgrade",
             f"--gui-address=http://127.0.0.1:{self.gui_port}", f"--gui-apikey={API_KEY}"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)

    def rest(self, path):
        request = urllib.request.Request(f"http://127.0.0.1:{self.gui_port}{path}",
                                         headers={"X-API-Key": API_KEY})
        with urllib.request.urlopen(request, timeout=5) as response:
            return json.load(response)

    def connected_to(self, peer):
        try:
            return self.rest("/rest/system/connections")["connections"].get(peer.device_id, {}).get("connected")
        except OSError:
            return False

    def stop(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


class Peer:
    """A real Snipdock program with its own data folder, instance, configuration and state folders,
    driven as a user does: its buttons pressed, its fields typed in, over the accessibility bus."""

    def __init__(self, executable, root, name, folder, session):
        self.name = name
        self.folder = folder
        self.session = session
        env = dict(session.env, SNIPDOCK_APPDIR=folder, SNIPDOCK_STATE_DIR=os.path.join(root, f"state-{name}"),
                   SNIPDOCK_CONFIG_DIR=os.path.join(root, f"config-{name}"),
                   SNIPDOCK_INSTANCE_DIR=os.path.join(root, f"instance-{name}"), QT_QPA_PLATFORM="xcb",
                   QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8",
                   SNIPDOCK_LEGACY_CODEPAGE="")
        os.makedirs(env["SNIPDOCK_INSTANCE_DIR"], mode=0o700)
        self.log = open(os.path.join(root, f"peer-{name}.log"), "w")
        self.process = subprocess.Popen([executable], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = wait_for(f"the window of {name}", self.find_window, 60)
        self.x_window = wait_for(f"the X window of {name}", lambda: session.display.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^" + TITLE]).split(), 30)[0]
        # Side by side, as on two machines: a click meant for one never lands on the other.
        session.display.run(["xdotool", "windowmove", "--sync", self.x_window, "0" if name == "A" else "960", "40"])
        time.sleep(0.5)

    def find_window(self):
        desktop = self.session.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is None or app.get_process_id() != self.process.pid:
                continue
            for w in range(app.childCount):
                window = app.getChildAtIndex(w)
                if window is not None and window.name.startswith(TITLE):
                    return window
        return None

    def find(self, role, name):
        return find(self.session.pyatspi, self.window, role, name)

    def press(self, name):
        press(self.session.pyatspi, wait_for(f"{name} on {self.name}", lambda: self.find("push button", name), 10))

    def type_into(self, role, name, text):
        pyatspi = self.session.pyatspi
        fields = [n for n in walk(self.window) if n.getRoleName() == role and n.name == name and
                  showing(pyatspi, n) and n.getState().contains(pyatspi.STATE_EDITABLE)]
        assert fields, f"no {name} field to type in on {self.name}"
        # The last is the editor the user sees; one before it is the hidden memo of the admin view.
        fields[-1].queryEditableText().setTextContents(text)

    def activate(self):
        self.session.display.run(["xdotool", "windowactivate", "--sync", self.x_window])
        time.sleep(0.3)

    def add(self, name, text):
        self.activate()
        self.press("Add")
        time.sleep(0.5)
        # The Add menu: Shortcut, then Text.
        for key in ("s", "t"):
            self.session.display.run(["xdotool", "key", key])
            time.sleep(0.3)
        wait_for(f"the name field on {self.name}", lambda: self.find("text", "Name"), 10)
        self.type_into("text", "Name", name)
        self.type_into("text", "Item Text", text)
        self.press("Save")

    def start_edit(self, name, text):
        """Chooses the row, Edit, types the new text: what is left is pressing Save."""
        self.activate()
        row = wait_for(f"the row {name} on {self.name}", lambda: self.find("list item", name), 10)
        extents = row.queryComponent().getExtents(self.session.pyatspi.DESKTOP_COORDS)
        self.session.display.run(["xdotool", "mousemove", "--sync", str(extents.x + extents.width // 2),
                                  str(extents.y + extents.height // 2), "click", "1"])
        pyatspi = self.session.pyatspi
        wait_for(f"the row {name} chosen on {self.name}",
                 lambda: self.find("list item", name).getState().contains(pyatspi.STATE_SELECTED), 10)
        self.press("Edit")
        wait_for(f"Edit Mode on {self.name}", lambda: self.find("label", "Edit Mode"), 10)
        self.type_into("text", "Item Text", text)

    def items(self):
        """The shortcuts as copy.ini holds them: name to stored value."""
        items, section = {}, None
        try:
            with open(os.path.join(self.folder, "copy.ini"), encoding="utf-8-sig") as f:
                lines = f.read().splitlines()
        except OSError:
            return {}
        for line in lines:
            if line.startswith("["):
                section = line.strip("[]")
            elif section == "ShortcutItems" and "=" in line:
                key, _, value = line.partition("=")
                items[key] = value
        return items

    def rows(self):
        """The rows of the window's Shortcuts list."""
        listing = self.find("list", "Shortcuts")
        if listing is None:
            return []
        return sorted(listing.getChildAtIndex(i).name for i in range(listing.childCount))

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def conflict_files(folder):
    # Syncthing's own temporary files (".syncthing.<name>.tmp") are not the user's to see; one of a
    # conflict copy that was merged away before it arrived stays until Syncthing cleans it up.
    def temporary(name):
        return name.startswith(".syncthing.") and name.endswith(".tmp")

    return [n for n in os.listdir(folder) if "conflict" in n and not temporary(n)]


class Session:
    """The X server (with a window manager), the session bus and the accessibility bus."""

    def __init__(self):
        self.display = Display()
        self.bus = None
        try:
            self.bus = Bus(self.display.env)
            self.env = self.bus.env
            os.environ.update(DISPLAY=self.display.name, DBUS_SESSION_BUS_ADDRESS=self.bus.address)
            import pyatspi  # connects to the bus named in the environment, once per process

            self.pyatspi = pyatspi
        except BaseException:
            self.close()  # nothing left running for the next attempt
            raise

    def close(self):
        if self.bus is not None:
            self.bus.close()
        self.display.close()


def main():
    executable = os.path.abspath(sys.argv[1])
    if shutil.which("syncthing") is None:
        print("syncthing is not installed (scripts/deps.sh installs it)")
        return 1
    # Syncthing scans, connects and pulls in its own time; SNIPDOCK_E2E_ATTEMPTS (set in the
    # test's CTest properties) allows a run that timed out to be made once more from the start, in
    # a process of its own (the accessibility library binds to one bus per process). Any other
    # failure fails at once.
    attempts = int(os.environ.get("SNIPDOCK_E2E_ATTEMPTS", "1"))
    if attempts <= 1:
        return run(executable)
    for attempt in range(1, attempts + 1):
        code = subprocess.call([sys.executable, os.path.abspath(__file__), executable],
                               env=dict(os.environ, SNIPDOCK_E2E_ATTEMPTS="1"))
        if code != TIMED_OUT or attempt == attempts:
            return 0 if code == 0 else 1
        print(f"RETRY: sync_syncthing_e2e attempt {attempt} of {attempts} timed out; running it once more",
              flush=True)
    return 1


def run(executable):
    """One run of the whole scenario on fresh instances: 0 passed, 1 failed, TIMED_OUT."""
    root = tempfile.mkdtemp(prefix="snipdock-e2e-")
    instances, peers, session = [], [], None
    try:
        a, b = Syncthing(root, "A"), Syncthing(root, "B")
        instances = [a, b]
        a.write_config(b)
        b.write_config(a)
        for s in instances:
            s.start()
        session = Session()
        wait_for("both Syncthing instances connected", lambda: a.connected_to(b) and b.connected_to(a), 60)

        pa = Peer(executable, root, "A", a.folder, session)
        peers.append(pa)
        pb = Peer(executable, root, "B", b.folder, session)
        peers.append(pb)

        def shows(p, s, want):
            return p.items() == want and p.rows() == sorted(want) and not conflict_files(s.folder)

        pa.add("Z", "z")
        wait_for("Z on B", lambda: shows(pb, b, {"Z": "z~~"}), 60)
        time.sleep(2)  # both sides settled on the shared state

        # A adds X while B adds Y.
        pa.add("X", "x")
        pb.add("Y", "y")
        want = {"X": "x~~", "Y": "y~~", "Z": "z~~"}
        for p, s in ((pa, a), (pb, b)):
            wait_for(f"X and Y on {p.name}", lambda p=p, s=s: shows(p, s, want), 90)
        print("added on both sides: both have X and Y", flush=True)
        time.sleep(3)

        # Both change Z at the same moment.
        pa.start_edit("Z", "from-A")
        pb.start_edit("Z", "from-B")
        pa.press("Save")
        pb.press("Save")

        def both_versions(p, s):
            items = p.items()
            z_values = sorted(v for k, v in items.items() if k == "Z" or k.startswith("Z ("))
            others = {k: v for k, v in items.items() if not (k == "Z" or k.startswith("Z ("))}
            ok = z_values == ["from-A~~", "from-B~~"] and others == {"X": "x~~", "Y": "y~~"}
            return ok and p.rows() == sorted(items) and not conflict_files(s.folder) and items

        results = [wait_for(f"both versions of Z on {p.name}", lambda p=p, s=s: both_versions(p, s), 120)
                   for p, s in ((pa, a), (pb, b))]
        # And it stays so: no late conflict copy, the same items on both sides.
        time.sleep(4)
        final = [both_versions(p, s) for p, s in ((pa, a), (pb, b))]
        assert all(final), f"not stable: {final}"
        assert final[0] == final[1], f"the two sides differ: {final}"
        print(f"changed on both sides: both keep both versions: {sorted(results[0].items())}", flush=True)
        return 0
    except AssertionError as error:
        print(f"FAIL: {error}", flush=True)
        for p in peers:
            print(f"--- {p.name}: copy.ini {p.items()}, rows {p.rows()}")
        for name in sorted(os.listdir(root)):
            if name.startswith("peer-"):
                with open(os.path.join(root, name), errors="replace") as f:
                    print(f"--- {name}\n" + "".join(line for line in f if "ALSA" not in line))
        for s in instances:
            print(f"--- {s.name} folder: {sorted(os.listdir(s.folder))}")
            with open(os.path.join(s.home, "syncthing.log"), errors="replace") as f:
                pulls = [line.rstrip() for line in f if "Puller" in line or "sync progress" in line]
            print(f"--- syncthing-{s.name}.log, pulls that failed:\n" + "\n".join(pulls[-20:]))
        return TIMED_OUT if isinstance(error, TimedOut) else 1
    finally:
        for p in peers:
            p.stop()
        for s in instances:
            s.stop()
        if session is not None:
            session.close()
        if os.environ.get("SNIPDOCK_E2E_KEEP") != "1":
            shutil.rmtree(root, ignore_errors=True)
        else:
            print(f"kept {root}")


if __name__ == "__main__":
    sys.exit(main())

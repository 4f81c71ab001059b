#!/usr/bin/python3
"""Two real Syncthing instances share one folder on loopback; a Snipdock instance works in each
copy of it. A adds X while B adds Y: both end with X and Y. Both change Z at the same moment: both
end with both versions and no conflict copy left. Everything is started and stopped here.

Usage: syncthing_e2e.py <sync_peer executable>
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

DEADLINE = time.monotonic() + float(os.environ.get("SNIPDOCK_E2E_SECONDS", "240"))
API_KEY = "snipdock-e2e-key"


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, check, timeout):
    end = min(time.monotonic() + timeout, DEADLINE)
    last = None
    while time.monotonic() < end:
        last = check()
        if last:
            return last
        time.sleep(0.25)
    raise AssertionError(f"timed out waiting for {what}; last: {last!r}")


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
    """A Snipdock instance with its own data folder and instance (state) folder."""

    def __init__(self, executable, root, name, folder):
        self.name = name
        state = os.path.join(root, f"state-{name}")
        config = os.path.join(root, f"config-{name}")
        env = dict(os.environ, SNIPDOCK_STATE_DIR=state, SNIPDOCK_CONFIG_DIR=config,
                   SNIPDOCK_INSTANCE_DIR=os.path.join(root, f"instance-{name}"), QT_QPA_PLATFORM="offscreen")
        self.stderr = open(os.path.join(root, f"peer-{name}.log"), "w")
        self.process = subprocess.Popen([executable, folder], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.stderr, text=True, bufsize=1)

    def command(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def put(self, name, value):
        self.command(f"put {name} {value}")
        reply = self.process.stdout.readline().strip()
        assert reply == "ok", f"{self.name}: {reply}"

    def dump(self):
        self.command("dump")
        items, conflicts = {}, None
        while True:
            line = self.process.stdout.readline().rstrip("\n")
            if line == "end" or not line:
                break
            if line.startswith("item "):
                key, _, value = line[5:].partition("=")
                items[key] = value
            elif line.startswith("conflicts "):
                conflicts = int(line.split()[1])
        return items, conflicts

    def stop(self):
        if self.process.poll() is None:
            try:
                self.command("quit")
                self.process.wait(5)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()


def conflict_files(folder):
    return [n for n in os.listdir(folder) if "conflict" in n]


def main():
    executable = os.path.abspath(sys.argv[1])
    if shutil.which("syncthing") is None:
        print("syncthing is not installed (scripts/deps.sh installs it)")
        return 1
    root = tempfile.mkdtemp(prefix="snipdock-e2e-")
    instances, peers = [], []
    try:
        a, b = Syncthing(root, "A"), Syncthing(root, "B")
        instances = [a, b]
        a.write_config(b)
        b.write_config(a)
        for s in instances:
            s.start()
        wait_for("both Syncthing instances connected", lambda: a.connected_to(b) and b.connected_to(a), 60)

        pa, pb = Peer(executable, root, "A", a.folder), Peer(executable, root, "B", b.folder)
        peers = [pa, pb]
        pa.put("Z", "z~~")
        wait_for("Z on B", lambda: pb.dump()[0].get("Z") == "z~~", 60)
        time.sleep(2)  # both sides settled on the shared state

        # A adds X while B adds Y.
        pa.put("X", "x~~")
        pb.put("Y", "y~~")
        want = {"X": "x~~", "Y": "y~~", "Z": "z~~"}
        for p, s in ((pa, a), (pb, b)):
            wait_for(f"X and Y on {p.name}",
                     lambda p=p, s=s: p.dump()[0] == want and not conflict_files(s.folder), 90)
        print("added on both sides: both have X and Y", flush=True)
        time.sleep(3)

        # Both change Z at the same moment.
        pa.put("Z", "from-A~~")
        pb.put("Z", "from-B~~")

        def both_versions(p, s):
            items, conflicts = p.dump()
            z_values = sorted(v for k, v in items.items() if k == "Z" or k.startswith("Z ("))
            others = {k: v for k, v in items.items() if not (k == "Z" or k.startswith("Z ("))}
            ok = z_values == ["from-A~~", "from-B~~"] and others == {"X": "x~~", "Y": "y~~"}
            return ok and conflicts == 0 and not conflict_files(s.folder) and items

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
        for name in sorted(os.listdir(root)):
            if name.startswith("peer-"):
                with open(os.path.join(root, name)) as f:
                    print(f"--- {name}\n{f.read()}")
        for s in instances:
            print(f"--- {s.name} folder: {sorted(os.listdir(s.folder))}")
            with open(os.path.join(s.home, "syncthing.log"), errors="replace") as f:
                pulls = [line.rstrip() for line in f if "Puller" in line or "sync progress" in line]
            print(f"--- syncthing-{s.name}.log, pulls that failed:\n" + "\n".join(pulls[-20:]))
        return 1
    finally:
        for p in peers:
            p.stop()
        for s in instances:
            s.stop()
        if os.environ.get("SNIPDOCK_E2E_KEEP") != "1":
            shutil.rmtree(root, ignore_errors=True)
        else:
            print(f"kept {root}")


if __name__ == "__main__":
    sys.exit(main())

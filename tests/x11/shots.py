#!/usr/bin/env python3
"""Screenshots of the main window under a real X server with a window manager (Xvfb and openbox,
a tray from trayer), light and dark, at 1x, 1.5x and 2x, in English and German: each look as the
screen shows it, frame and all, and the tray icon's menu of the real program. Fails when a look
cuts a text short (the shot tool checks every one) or a shot is missing.

usage: shots.py SNIPDOCK_BINARY SHOTS_BINARY OUT_DIR [--all]

Without --all a few configurations (CTest's run); with --all every combination, as the README's
pictures and a review want them.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from placement import Display, Failure, check, start_tray, tray_icon, wait_for  # noqa: E402

COPY_INI = """[Snipdock]\r
DueFormat=M/d/yyyy h:mm:ss AP\r
DueLocale=en_US\r
[User]\r
Username=someone\r
[Placement]\r
Top=60\r
Left=40\r
Width=1000\r
Height=700\r
Memo_Visible=True\r
[ShortcutItems]\r
Address=Main Street 1^12345 Springfield~~\r
Out of office=I am out of the office until Monday.~~\r
Quarterly report for the regional office in M\u00f6nchengladbach=Dear colleagues, the report is attached.~~\r
Signature=Kind regards^Sam~~\r
Thanks=Thank you for your message. I will answer it as soon as I can, at the latest by Friday.~~\r
VAT number=DE 123 456 789~~\r
[Reminder]\r
Team meeting=Weekly planning in room 2.14.~1/26/2027 9:30:00 AM~Daily~Tuesday~Thursday~\r
Invoice run=Send the invoices.~1/10/2027 9:00:00 AM~\r
Backup check=Check last night's backup.~1/2/2027 8:00:00 AM~\r
Pay the rent=Transfer the rent.~2/1/2027 8:00:00 AM~Monthly~~\r
Renew domain=Renew example.org.~3/4/2027 00:00~Yearly~~\r
"""

LOCALES = {"en": "en_US.UTF-8", "de": "de_DE.UTF-8"}


def configurations(everything):
    if not everything:
        return [("light", "1", "en"), ("dark", "2", "de"), ("light", "1.5", "de")]
    return [(theme, scale, language) for theme in ("light", "dark") for scale in ("1", "1.5", "2")
            for language in ("en", "de")]


def looks_of(theme, scale, language, everything):
    looks = ["reminder", "edit", "narrow-edit"]
    if not everything or (scale != "1.5"):
        looks += ["login-offer", "keep-running"]
    if everything and scale == "1":
        looks = ["shortcut"] + looks + ["picker", "key-dialog"]
    return looks


class Server:
    """An X server as large as 1920 x 1080 at the scale, with openbox and a tray."""

    def __init__(self, scale):
        factor = float(scale)
        self.display = Display((int(1920 * factor), int(1080 * factor)))
        self.tray = start_tray(self.display)

    def close(self):
        self.tray.terminate()
        self.tray.wait(5)
        self.display.close()


def program_env(server, data, theme, scale, language):
    env = dict(server.display.env, SNIPDOCK_APPDIR=data, SNIPDOCK_INSTANCE_DIR=os.path.join(data, "instance"),
               SNIPDOCK_CONFIG_DIR=os.path.join(data, "config"), XDG_CONFIG_HOME=os.path.join(data, "xdg"),
               QT_QPA_PLATFORM="xcb", LC_ALL=LOCALES[language], LANG=LOCALES[language], LANGUAGE="",
               QT_SCALE_FACTOR=scale, SNIPDOCK_LEGACY_CODEPAGE="")
    return env


def shoot(shots_binary, server, out, theme, scale, language, looks, fixture=True):
    prefix = "%s-%sx-%s" % (theme, scale, language)
    with tempfile.TemporaryDirectory() as data:
        if fixture:
            with open(os.path.join(data, "copy.ini"), "w", encoding="utf-8", newline="") as file:
                file.write(COPY_INI)
        arguments = [shots_binary, out, prefix] + (["--dark"] if theme == "dark" else []) + looks
        result = subprocess.run(arguments, env=program_env(server, data, theme, scale, language),
                                capture_output=True, text=True, timeout=180)
        sys.stdout.write(result.stdout)
        sys.stderr.write(result.stderr)
        check(result.returncode == 0, "%s: the shot tool ended with %d" % (prefix, result.returncode))
        for look in looks:
            path = os.path.join(out, "%s-%s.png" % (prefix, look))
            check(os.path.getsize(path) > 1000, "no shot " + path)


def shoot_tray_menu(binary, server, out, theme, language):
    """The real program's tray icon menu, opened by a right click on the icon."""
    prefix = "%s-1x-%s" % (theme, language)
    with tempfile.TemporaryDirectory() as data:
        env = program_env(server, data, theme, "1", language)
        if theme == "dark":
            # The desktop's own dark theme, where the GTK platform theme is installed.
            env.update(QT_QPA_PLATFORMTHEME="gtk3", GTK_THEME="Adwaita:dark")
        process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            icon = wait_for(lambda: tray_icon(server.display), 30, "the tray icon")
            time.sleep(2)
            server.display.run(["xdotool", "mousemove", "--sync", str(icon[0]), str(icon[1]), "click", "3"])
            time.sleep(1)
            path = os.path.join(out, prefix + "-tray-menu.png")
            left = max(0, icon[0] - 300)
            subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+0" % (icon[0] + 20 - left, 220, left), path],
                           env=server.display.env, check=True, timeout=30)
            server.display.run(["xdotool", "key", "Escape"])
            print(path)
        finally:
            process.terminate()
            process.wait(15)


def main():
    binary, shots_binary, out = (os.path.abspath(a) for a in sys.argv[1:4])
    everything = "--all" in sys.argv[4:]
    for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "trayer", "import"):
        check(shutil.which(tool), tool + " is missing (scripts/deps.sh installs it)")
    os.makedirs(out, exist_ok=True)
    try:
        by_scale = {}
        for theme, scale, language in configurations(everything):
            by_scale.setdefault(scale, []).append((theme, language))
        for scale, configs in by_scale.items():
            server = Server(scale)
            try:
                for theme, language in configs:
                    shoot(shots_binary, server, out, theme, scale, language,
                          looks_of(theme, scale, language, everything))
                    if scale == "1" and (everything or language == "en"):
                        shoot(shots_binary, server, out, theme, scale, language, ["start"], fixture=False)
                    if scale == "1" and everything:
                        shoot_tray_menu(binary, server, out, theme, language)
            finally:
                server.close()
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

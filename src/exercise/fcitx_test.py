#!/usr/bin/python3
"""Runs the fcitx5 test program (the one argument) in a desktop of its own:
Xvfb on a free display, a D-Bus session, and fcitx5 with English, pinyin and
Wubi in its one group, Qt's fcitx5 frontend in the program. Exit 77 (skipped)
where Xvfb, xdotool, dbus-daemon, fcitx5, its pinyin or the Qt frontend is
missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform"))
import test_xvfb  # noqa: E402

NEEDED = ["/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/dbus-daemon", "/usr/bin/fcitx5", "/usr/bin/gdbus",
          "/usr/share/fcitx5/inputmethod/pinyin.conf",
          "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so"]

PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=keyboard-us

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[Groups/0/Items/2]
Name=wbx
Layout=

[GroupOrder]
0=Default
"""


def skip(why):
    print("fcitx_test: skipped, " + why)
    sys.exit(77)


def main():
    for path in NEEDED:
        if not os.path.exists(path):
            skip(path + " is not installed (xvfb, xdotool, dbus, fcitx5, fcitx5-chinese-addons, "
                 "fcitx5-frontend-qt6)")
    work = tempfile.mkdtemp(prefix="quillmoor-fcitx-")
    os.chmod(work, 0o700)
    env = dict(os.environ)
    env.update({"HOME": work, "XDG_CONFIG_HOME": os.path.join(work, "config"),
                "XDG_DATA_HOME": os.path.join(work, "data"), "XDG_CACHE_HOME": os.path.join(work, "cache"),
                "XDG_RUNTIME_DIR": work})
    for name in ("WAYLAND_DISPLAY", "QT_IM_MODULE", "XMODIFIERS", "GTK_IM_MODULE"):
        env.pop(name, None)
    os.makedirs(os.path.join(work, "config", "fcitx5"))
    with open(os.path.join(work, "config", "fcitx5", "profile"), "w") as f:
        f.write(PROFILE)
    started = []
    bus_pid = None
    try:
        xvfb, display = test_xvfb.start_xvfb(env, "1024x768x24")
        if xvfb is None:
            print("fcitx_test: Xvfb did not start")
            return 1
        started.append(xvfb)
        env["DISPLAY"] = display
        bus = subprocess.run(["/usr/bin/dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             env=env, capture_output=True, text=True, check=True).stdout.split("\n")
        env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        bus_pid = int(bus[1])
        started.append(subprocess.Popen(["/usr/bin/fcitx5", "--disable=notificationitem,classicui"], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        end = time.time() + 60
        while not owned(env, "org.fcitx.Fcitx5"):
            if time.time() > end or started[-1].poll() is not None:
                print("fcitx_test: fcitx5 never came on the bus")
                return 1
            time.sleep(0.2)
        app_env = dict(env)
        app_env.update({"QT_QPA_PLATFORM": "xcb", "QT_IM_MODULE": "fcitx", "QUILLMOOR_FCITX_SESSION": "1"})
        return subprocess.run([sys.argv[1]], env=app_env).returncode
    finally:
        for p in reversed(started):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
        if bus_pid is not None:
            os.kill(bus_pid, 15)
        shutil.rmtree(work, ignore_errors=True)


def owned(env, name):
    out = subprocess.run(["/usr/bin/gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                          "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name],
                         env=env, capture_output=True, text=True).stdout
    return "true" in out


if __name__ == "__main__":
    sys.exit(main())

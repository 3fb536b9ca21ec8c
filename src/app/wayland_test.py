#!/usr/bin/python3
"""Runs the Wayland window test (its program is the one argument) inside a
weston of its own: the headless backend with the pixman renderer, 1366x768,
the desktop shell with its panel along the top, a runtime folder and socket of
its own. Exit 77 (skipped) where weston, its headless backend, the
screenshooter or Qt's Wayland plugin is missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

NEEDED = ["/usr/bin/weston", "/usr/bin/weston-screenshooter",
          "/usr/lib/x86_64-linux-gnu/libweston-10/headless-backend.so",
          "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"]


def skip(why):
    print("wayland_test: skipped, " + why)
    sys.exit(77)


def main():
    for path in NEEDED:
        if not os.path.exists(path):
            skip(path + " is not installed (weston, qt6-wayland)")
    test_program = sys.argv[1]
    work = tempfile.mkdtemp(prefix="quillmoor-wayland-")
    os.chmod(work, 0o700)
    env = dict(os.environ)
    env["XDG_RUNTIME_DIR"] = work
    env["HOME"] = work
    socket = "quillmoor-%d" % os.getpid()
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    weston = subprocess.Popen(
        ["/usr/bin/weston", "--backend=headless-backend.so", "--use-pixman", "--width=1366", "--height=768",
         "--socket=" + socket, "--idle-time=0", "--debug", "--log=" + os.path.join(work, "weston.log")],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        env["WAYLAND_DISPLAY"] = socket
        # Up once its panel is drawn: the top row no longer shows the background.
        end = time.time() + 60
        while True:
            if weston.poll() is not None:
                print("wayland_test: weston ended at start")
                return 1
            if os.path.exists(os.path.join(work, socket)) and panel_drawn(env, work):
                break
            if time.time() > end:
                print("wayland_test: weston's panel never showed")
                return 1
            time.sleep(0.2)
        app_env = dict(env)
        app_env["QT_QPA_PLATFORM"] = "wayland"
        # The headless compositor has no seat, and Qt's own Wayland input
        # method then fails on a missing input device as a focused row goes.
        app_env["QT_IM_MODULE"] = "compose"
        return subprocess.run([test_program], env=app_env).returncode
    finally:
        weston.terminate()
        try:
            weston.wait(10)
        except subprocess.TimeoutExpired:
            weston.kill()
        shutil.rmtree(work, ignore_errors=True)


def panel_drawn(env, work):
    shots = os.path.join(work, "shots")
    os.makedirs(shots, exist_ok=True)
    try:
        subprocess.run(["/usr/bin/weston-screenshooter"], env=env, cwd=shots, timeout=20,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return False
    pictures = [os.path.join(shots, f) for f in os.listdir(shots)]
    if not pictures:
        return False
    # Pixels at the top middle and the middle of the screen, as text.
    out = subprocess.run(["convert", pictures[0], "-crop", "1x1+683+4", "+repage", "txt:-",
                          pictures[0], "-crop", "1x1+683+400", "+repage", "txt:-"],
                         capture_output=True, text=True).stdout
    for p in pictures:
        os.remove(p)
    values = [line.split()[-1] for line in out.splitlines() if line and not line.startswith("#")]
    return len(values) == 2 and values[0] != values[1]


if __name__ == "__main__":
    sys.exit(main())

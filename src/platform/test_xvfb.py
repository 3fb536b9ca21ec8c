"""An X server of a test's own: Xvfb on a display drawn at random, another one
when that server does not start or cannot be reached (suites run side by side
on one machine, and a display can be held where no lock file shows it)."""
import os
import random
import subprocess


def start_xvfb(env, size):
    """Starts Xvfb at `size` (e.g. "1024x768x24"); returns (process, ":N") or
    (None, None)."""
    for _ in range(20):
        number = random.randrange(3000, 30000)
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        r, w = os.pipe()
        xvfb = subprocess.Popen(["/usr/bin/Xvfb", ":%d" % number, "-displayfd", str(w), "-screen", "0", size,
                                 "-nolisten", "tcp"], env=env, pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        shown = os.read(r, 64).decode().strip()
        os.close(r)
        display = ":" + shown
        if shown and reachable(env, display):
            return xvfb, display
        if xvfb.poll() is None:
            xvfb.terminate()
        xvfb.wait()
    return None, None


def reachable(env, display):
    probe = dict(env)
    probe["DISPLAY"] = display
    try:
        return subprocess.run(["/usr/bin/xdpyinfo"], env=probe, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=20).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return True  # without xdpyinfo the display is taken as it is

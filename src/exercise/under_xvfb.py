#!/usr/bin/python3
"""Runs a window test program (its command line follows) on a real X server of
its own: Xvfb at 2560x1440, the xcb platform. Exit 77 (skipped) where Xvfb is
not installed."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform"))
import test_xvfb  # noqa: E402

if not os.access("/usr/bin/Xvfb", os.X_OK):
    print("under_xvfb: skipped, Xvfb is not installed (xvfb)")
    sys.exit(77)
env = dict(os.environ)
xvfb, display = test_xvfb.start_xvfb(env, "2560x1440x24")
if xvfb is None:
    print("under_xvfb: Xvfb did not start")
    sys.exit(1)
try:
    env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"})
    status = subprocess.run(sys.argv[1:], env=env).returncode
finally:
    xvfb.terminate()
    xvfb.wait()
sys.exit(status)

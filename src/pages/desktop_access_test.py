#!/usr/bin/python3
"""The program on a desktop without a mouse: under Xvfb, with the AT-SPI bus
of a D-Bus session of its own, the home page lists its seven buttons by name
and role, and a course is opened, typed and left from the keyboard alone, its
rows telling a screen reader what they hold. Each step waits on what the bus
shows, with generous bounds for a loaded machine.

Exit 77 (skipped) where Xvfb, xdotool, dbus-daemon, the AT-SPI bus or pyatspi
is missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform"))
import test_xvfb  # noqa: E402

NEEDED = ["/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/dbus-daemon", "/usr/libexec/at-spi-bus-launcher"]


def skip(why):
    print("desktop_access_test: skipped, " + why)
    sys.exit(77)


for tool in NEEDED:
    if not os.access(tool, os.X_OK):
        skip(tool + " is not installed (xvfb, xdotool, dbus, at-spi2-core)")
try:
    import gi  # noqa: F401
except ImportError:
    skip("python3-gi is not installed")

folder = os.environ.get("QUILLMOOR_FOLDER", "")
if not os.path.isfile(os.path.join(folder, "quillmoor")):
    print("desktop_access_test: QUILLMOOR_FOLDER holds no program")
    sys.exit(1)

started = []


def ordinary_priority():
    os.nice(-os.nice(0))


def start(argv, env, **kw):
    # The desktop's programs run at the ordinary priority, as on a learner's
    # PC: under a suite run at a raised one (nice -n -10) the program never
    # showed on the accessibility bus.
    p = subprocess.Popen(argv, env=env, preexec_fn=ordinary_priority, **kw)
    started.append(p)
    return p


def stop_all():
    for p in reversed(started):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


def wait_for(what, test, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        value = test()
        if value:
            return value
        time.sleep(0.2)
    shot = os.environ.get("QUILLMOOR_A11Y_SHOT")
    if shot:
        subprocess.run(["import", "-window", "root", shot])
    raise AssertionError("timed out waiting for " + what)


def main():
    work = tempfile.mkdtemp(prefix="quillmoor-a11y-")
    try:
        program = os.path.join(work, "Quillmoor")
        shutil.copytree(folder, program, symlinks=True)
        env = dict(os.environ)
        env["HOME"] = work
        env["XDG_RUNTIME_DIR"] = work
        env.pop("WAYLAND_DISPLAY", None)

        xvfb, display = test_xvfb.start_xvfb(env, "1024x768x24")
        if xvfb is None:
            print("desktop_access_test: Xvfb did not start")
            sys.exit(1)
        started.append(xvfb)
        env["DISPLAY"] = display

        bus = subprocess.run(["/usr/bin/dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             env=env, capture_output=True, text=True, check=True).stdout.split("\n")
        env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        bus_pid = int(bus[1])
        try:
            start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env, stderr=subprocess.DEVNULL)
            # The program looks for the accessibility bus once, as it starts.
            wait_for("the accessibility bus", lambda: subprocess.run(
                ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                 "--method", "org.a11y.Bus.GetAddress"], env=env, capture_output=True).returncode == 0)
            os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME")})
            run(program, env)
        finally:
            stop_all()
            os.kill(bus_pid, 15)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def row_text(app, name):
    """The text of the first showing row called `name` (its accessible text)."""
    import pyatspi
    found = []

    def walk(n, depth=0):
        if n is None or depth > 12 or found:
            return
        try:
            if not n.getState().contains(pyatspi.STATE_SHOWING):
                return
            if n.name == name:
                found.append(n.queryText().getText(0, -1))
                return
            for i in range(n.childCount):
                walk(n.getChildAtIndex(i), depth + 1)
        except Exception:
            return

    walk(app)
    return found[0] if found else None


def run(program, env):
    import pyatspi

    app_env = dict(env)
    app_env["QT_QPA_PLATFORM"] = "xcb"
    app_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name.lower().startswith("quillmoor"):
                return a
        return None

    def showing(node, role):
        found = []

        def walk(n, depth=0):
            if n is None or depth > 12:
                return
            try:
                states = n.getState()
                if not states.contains(pyatspi.STATE_SHOWING):
                    return
                if n.getRole() == role:
                    found.append(n.name)
                for i in range(n.childCount):
                    walk(n.getChildAtIndex(i), depth + 1)
            except Exception:
                return

        walk(node)
        return found

    # A program that started before the bus was ready to list it is not
    # listed later: it is started once more.
    app = None
    for attempt in range(3):
        started_program = start([os.path.join(program, "quillmoor"), "--folder", program], app_env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            app = wait_for("the program on the accessibility bus", application, 30)
            break
        except AssertionError:
            started_program.terminate()
            started_program.wait(5)
    assert app is not None, "the program never showed on the accessibility bus"
    # The login dialog: its fields are named by their labels.
    fields = wait_for("the login fields", lambda: [n for n in showing(app, pyatspi.ROLE_TEXT) if n])
    assert "参赛证号" in fields and "登录名" in fields, fields

    def key(*keys):
        subprocess.run(["/usr/bin/xdotool", "key", "--delay", "80"] + list(keys), env=env, check=True)
        time.sleep(0.4)

    key("Return")  # signs in as the name it offers
    names = wait_for("the home page's buttons",
                     lambda: (lambda b: b if len(b) >= 7 else None)(showing(app, pyatspi.ROLE_PUSH_BUTTON)))
    for name in ["关于", "最小化", "退出", "英文打字", "中文打字", "成绩查询", "系统设置"]:
        assert name in names, (name, names)
    print("home page buttons:", names)

    # English typing, its article folder, the first article; type; leave.
    key("Down", "Return")
    items = wait_for("the menu's entries", lambda: showing(app, pyatspi.ROLE_LIST_ITEM))
    print("menu entries:", items)
    assert "英文文章" in items, items
    key(*(["Down"] * (items.index("英文文章") + 1)), "Return")
    articles = wait_for("the folder's entries",
                        lambda: (lambda i: i if i != items else None)(showing(app, pyatspi.ROLE_LIST_ITEM)))
    print("folder entries:", articles)
    key("Down", "Return")
    practice = wait_for("the practice screen's buttons",
                        lambda: (lambda b: b if "课程选择" in b else None)(showing(app, pyatspi.ROLE_PUSH_BUTTON)))
    print("practice screen buttons:", practice)
    # The article chooser: the first article, OK.
    wait_for("the article chooser", lambda: "确定" in showing(app, pyatspi.ROLE_PUSH_BUTTON))
    key("Down", "Return")
    # The rows say what they hold: the model row the article, the typed row
    # what was typed.
    model = wait_for("the article in the model row", lambda: row_text(app, "对照行"))
    print("model row:", model)
    first = model[:4]
    subprocess.run(["/usr/bin/xdotool", "type", "--delay", "60", first], env=env, check=True)
    typed = wait_for("the typed row's text", lambda: (lambda t: t if t == first else None)(row_text(app, "输入行")))
    print("typed row:", typed)
    key("Escape")
    wait_for("the question to leave", lambda: [b for b in showing(app, pyatspi.ROLE_PUSH_BUTTON) if b.startswith("是")])
    key("Return")  # 是否真的要退出? yes
    back = wait_for("the menu again", lambda: (lambda b: b if "课程选择" not in b else None)(
        showing(app, pyatspi.ROLE_PUSH_BUTTON)) and showing(app, pyatspi.ROLE_LIST_ITEM))
    print("back on:", back)
    assert articles[0] in back or "英文文章" in back, back
    # What was typed started a run, which leaving kept as a score.
    import sqlite3
    with sqlite3.connect(os.path.join(program, "quillmoor.db")) as db:
        scores = db.execute("SELECT COUNT(*) FROM ScoreInfo").fetchone()[0]
    assert scores >= 1, "no score kept: the keys did not reach the row"
    print("desktop_access_test: passed")


if __name__ == "__main__":
    main()

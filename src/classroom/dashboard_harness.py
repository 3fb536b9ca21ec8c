"""The teacher's page under test: the real quillmoor-classroom on loopback,
simulated learners on plain sockets, and headless Chromium driven by Selenium.

Used by dashboard_browser_test.py and scripts/dashboard_screenshots.py.
"""
import bisect
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from classroom_server import packet, read_packet  # noqa: E402  (the packet format, one home)

LOGIN = 0x01020001
CONTROL = 0x01010001
ASSIGNMENT = 0x01010002
REPORT_REQUEST = PROGRESS = 0x01010003
RESULT = 0x01010004
QUIT = 0x01010006
LOGOUT = 0x01010007
COLLECT = 0x01010020
KEY_STATS_REQUEST = 0x01010011
KEY_STATS = 0x01010012
MESSAGE = 0x01010022
MESSAGE_READ = 0x01010023
# Upper limits (ms) of the keystroke-time histogram's buckets, as the program keeps them.
TIME_BUCKET_LIMITS = (100, 150, 200, 250, 300, 400, 500, 700, 1000, 1500, 2500)

CHROMIUM = shutil.which("chromium")
CHROMEDRIVER = shutil.which("chromedriver")
# The browser the page is tried in: chromium (through Selenium) or firefox
# (Firefox ESR through firefox_driver.py).
BROWSER = os.environ.get("QUILLMOOR_BROWSER", "chromium")


def browser_missing():
    """Why the browser tests cannot run here, or None."""
    if BROWSER == "firefox":
        import firefox_driver
        return firefox_driver.prepare()
    if not CHROMIUM or not CHROMEDRIVER:
        return "chromium or chromedriver is not installed (scripts/deps.sh installs them)"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium is not installed (scripts/deps.sh installs it)"
    return None


def screenshot_folder(program, root):
    """The OUT_DIR of a screenshot script run as PROGRAM [BUILD_DIR] [OUT_DIR]
    (made; default BUILD_DIR/screenshots, BUILD_DIR default ROOT/build), with
    QUILLMOOR_FOLDER set to BUILD_DIR/Quillmoor; exits when no browser runs."""
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(build, "screenshots")
    os.environ.setdefault("QUILLMOOR_FOLDER", os.path.join(build, "Quillmoor"))
    missing = browser_missing()
    if missing:
        sys.exit(program + ": " + missing)
    os.makedirs(out, exist_ok=True)
    return out


class Server:
    """quillmoor-classroom serve on free 127.x ports with a data folder of its own."""

    def __init__(self, http_host="127.0.0.1", extra=(), password=None):
        self.binary = os.path.join(os.environ["QUILLMOOR_FOLDER"], "quillmoor-classroom")
        self.data = tempfile.mkdtemp(prefix="quillmoor-dashboard-")
        if password is not None:
            subprocess.run([self.binary, "passwd", "--data", self.data], input=password + "\n",
                           text=True, check=True, capture_output=True)
        self.process = subprocess.Popen(
            [self.binary, "serve", "--port", "0", "--listen", "127.0.0.1", "--http", http_host + ":0",
             "--data", self.data, "--report-interval", "60", *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.search(r"port (\d+), API on http://([\d.]+):(\d+)/", line)
        if not match:
            raise RuntimeError("the server did not start: " + line + self.process.stderr.read())
        self.port, self.host, self.http = int(match.group(1)), match.group(2), int(match.group(3))
        self.url = "http://%s:%d" % (self.host, self.http)

    def request(self, method, path, body=None, headers=None):
        """(status, headers, body bytes) of one request to the API."""
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method, headers=headers or {})
        if data is not None:
            request.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(request, timeout=10) as answer:
                return answer.status, answer.headers, answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, error.read()

    def sign_in(self, password):
        """(status, headers, body) of a sign-in: the server checks the password on a
        worker, and its outcome is asked for with the ticket it gives."""
        status, headers, body = self.request("POST", "/api/session", {"password": password})
        while status == 202:
            time.sleep(0.05)
            ticket = urllib.parse.quote(json.loads(body)["checking"])
            status, headers, body = self.request("GET", "/api/session?attempt=" + ticket)
        return status, headers, body

    def json(self, path):
        return json.loads(self.request("GET", path)[2])

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        shutil.rmtree(self.data, ignore_errors=True)


class Learner:
    """One learner's program as the server sees it: logs in, reports, and
    keeps every packet the server sends."""

    def __init__(self, server, code, name, source=None):
        self.name = name
        self.sock = socket.create_connection(("127.0.0.1", server.port), timeout=10,
                                             source_address=(source, 0) if source else None)
        # The reader waits as long as the server is silent: with a timeout it
        # would end at the first quiet spell and miss every later packet.
        self.sock.settimeout(None)
        self.packets = []
        self.lock = threading.Lock()
        self.buffer = b""
        threading.Thread(target=self._read, daemon=True).start()
        self.send(LOGIN, [[code.encode("gbk"), name.encode("gbk")]])
        self.wait_for(LOGIN)

    def send(self, command, rows):
        self.sock.sendall(packet(command, rows))

    def report(self, state, fid, correct, wrong, backspace, time_ms, result=False):
        cells = [struct.pack("<i", v) for v in (state, fid, correct, wrong, backspace, time_ms)]
        self.send(RESULT if result else PROGRESS, [cells])

    def key_stats(self, run, fid, units):
        """Answers the server's request for a run's keystroke statistics, as the
        program does after a result: `units` as (kind, unit, attempts, errors, ms),
        kind 0 a key and 1 a character, every attempt taking `ms`."""
        self.wait_for(KEY_STATS_REQUEST)
        number = lambda v: struct.pack("<i", v)  # noqa: E731
        rows = [[number(run), number(fid)] + [b""] * 7]
        for kind, unit, attempts, errors, ms in units:
            histogram = [0] * (len(TIME_BUCKET_LIMITS) + 1)
            histogram[bisect.bisect_right(TIME_BUCKET_LIMITS, ms)] = attempts
            rows.append([number(kind), unit.encode("gbk"), number(attempts), number(errors), number(0),
                         number(ms * attempts), number(attempts), ",".join(map(str, histogram)).encode(), b""])
        self.send(KEY_STATS, rows)

    def _read(self):
        while True:
            try:
                data = self.sock.recv(65536)
            except OSError:
                return
            if not data:
                return
            self.buffer += data
            while (cut := read_packet(self.buffer)) is not None:
                command, flag, rows, used = cut
                self.buffer = self.buffer[used:]
                with self.lock:
                    self.packets.append((command, flag, rows))

    def wait_for(self, command, timeout=10):
        """The rows of the first packet with `command` not taken yet."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                for i, (c, flag, rows) in enumerate(self.packets):
                    if c == command:
                        del self.packets[i]
                        return rows
            time.sleep(0.02)
        raise AssertionError("%s got no packet %#x" % (self.name, command))

    def received(self, command):
        with self.lock:
            return [p for p in self.packets if p[0] == command]

    def close(self):
        self.sock.close()


def control_state(rows):
    return struct.unpack(">i", rows[0][0])[0]


def start_browser(width=1280, height=900):
    """The headless browser with a fresh profile; the profile goes with quit()."""
    if BROWSER == "firefox":
        import firefox_driver
        return firefox_driver.Driver(width, height)
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    profile = tempfile.mkdtemp(prefix="quillmoor-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height), "--lang=zh-CN"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)
    quit_driver = driver.quit

    def quit_and_clean():
        quit_driver()
        shutil.rmtree(profile, ignore_errors=True)

    driver.quit = quit_and_clean
    return driver


def console_errors(driver):
    """What the page logged as an error since the last call (a missing file, a
    script error)."""
    if BROWSER == "firefox":
        return driver.console_errors()
    return [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]


def alerts(driver):
    """The texts of the alerts the page opened (none is expected)."""
    if BROWSER == "firefox":
        return driver.alerts()
    from selenium.common.exceptions import NoAlertPresentException
    try:
        return [driver.switch_to.alert.text]
    except NoAlertPresentException:
        return []


def wait_until(predicate, timeout=30, what="the condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def room_rows(driver):
    """The room table as the page shows it: one list of cell texts per row."""
    return driver.execute_script(
        "return [...document.querySelectorAll('#room tbody tr')].map("
        "r => [...r.cells].slice(1).map(c => c.textContent));")

"""Firefox ESR for the dashboard's browser tests, with the few calls of a
Selenium driver that they use: browser/firefox_bridge.mjs drives it with
puppeteer-core over WebDriver BiDi (Debian packages no geckodriver), and this
side talks to the bridge in JSON lines.

The bridge's node_modules are installed from browser/package-lock.json with
`npm ci` into a folder of the build (QUILLMOOR_NODE_DIR), once per lock, by
scripts/build.sh running this file."""
import fcntl
import hashlib
import json
import os
import shutil
import subprocess

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "browser")
FILES = ("package.json", "package-lock.json", "firefox_bridge.mjs")
FIREFOX = shutil.which("firefox-esr")
NODE = shutil.which("node")
NPM = shutil.which("npm")


def node_folder():
    return os.environ.get("QUILLMOOR_NODE_DIR") or os.path.join(os.path.dirname(HERE), "..", "..", "build",
                                                               "browser-node")


def _wanted():
    with open(os.path.join(HERE, "package-lock.json"), "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def _stamp():
    return os.path.join(node_folder(), "node_modules", ".quillmoor-lock")


def install():
    """Installs the bridge's packages from the lock file (once per lock);
    scripts/build.sh runs this, so the tests themselves go to no registry.
    Returns None, else why not."""
    if not NODE or not NPM:
        return "nodejs or npm is not installed (scripts/deps.sh installs them)"
    folder = node_folder()
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        for name in FILES:
            shutil.copyfile(os.path.join(HERE, name), os.path.join(folder, name))
        wanted = _wanted()
        if os.path.exists(_stamp()) and open(_stamp()).read() == wanted:
            return None
        done = subprocess.run([NPM, "ci", "--no-audit", "--no-fund", "--ignore-scripts"], cwd=folder,
                              capture_output=True, text=True, timeout=240,
                              env=dict(os.environ, PUPPETEER_SKIP_DOWNLOAD="1"))
        if done.returncode != 0:
            tail = (done.stderr or done.stdout).strip().splitlines()[-1:] or [""]
            return "npm ci of the browser packages failed (no registry?): " + tail[0]
        with open(_stamp(), "w") as f:
            f.write(wanted)
    return None


def prepare():
    """None once the bridge can run, else why the tests are skipped. Packages
    missing where Firefox and Node.js are installed are a missing build step,
    not a reason to skip."""
    if not FIREFOX:
        return "firefox-esr is not installed (scripts/deps.sh installs it)"
    if not NODE or not NPM:
        return "nodejs or npm is not installed (scripts/deps.sh installs them)"
    if not os.path.exists(_stamp()) or open(_stamp()).read() != _wanted():
        raise SystemExit("the browser packages are not installed from browser/package-lock.json: "
                         "scripts/build.sh installs them")
    for name in FILES:
        shutil.copyfile(os.path.join(HERE, name), os.path.join(node_folder(), name))
    return None


class Element:
    """An element as the page holds it: the index-th match of a selector."""

    def __init__(self, driver, css, index):
        self.driver, self.css, self.index = driver, css, index

    def _eval(self, body, *args):
        return self.driver.execute_script(
            "const e = document.querySelectorAll(arguments[0])[arguments[1]];" + body, self.css, self.index, *args)

    @property
    def text(self):
        # As a WebDriver reads it: no-break spaces as spaces.
        return self._eval("return e.checkVisibility() ? e.innerText.trim() : '';").replace("\xa0", " ")

    def get_property(self, name):
        return self._eval("return e[arguments[2]];", name)

    def get_attribute(self, name):
        return self._eval("return e.getAttribute(arguments[2]);", name)

    def is_enabled(self):
        return self._eval("return !e.disabled;")

    def is_displayed(self):
        return self._eval("return e.checkVisibility();")

    def click(self):
        self.driver.call("click", css=self.css, index=self.index)

    def clear(self):
        self._eval("e.value = ''; e.dispatchEvent(new Event('input', {bubbles: true}));")

    def send_keys(self, text):
        self.driver.call("type", css=self.css, index=self.index, text=text)


class Driver:
    def __init__(self, width, height):
        folder = node_folder()
        self.process = subprocess.Popen([NODE, os.path.join(folder, "firefox_bridge.mjs"), FIREFOX, str(width),
                                         str(height)], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        cwd=folder)
        self.next_id = 0

    def call(self, op, **request):
        self.next_id += 1
        request.update(id=self.next_id, op=op)
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the Firefox bridge ended")
        answer = json.loads(line)
        if "error" in answer:
            raise AssertionError("Firefox, %s: %s" % (op, answer["error"]))
        return answer["value"]

    def get(self, url):
        self.call("goto", url=url)

    def execute_script(self, script, *args):
        return self.call("eval", script=script,
                         args=[{"element": [a.css, a.index]} if isinstance(a, Element) else a for a in args])

    def find_elements(self, by, value):
        css = "#" + value if by == "id" else value
        return [Element(self, css, i) for i in range(self.call("count", css=css))]

    def find_element(self, by, value):
        found = self.find_elements(by, value)
        if not found:
            raise AssertionError("no element %s=%s" % (by, value))
        return found[0]

    def save_screenshot(self, path):
        self.call("screenshot", path=path)

    def console_errors(self):
        return self.call("errors")

    def alerts(self):
        return self.call("dialogs")

    def quit(self):
        self.process.stdin.close()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


if __name__ == "__main__":
    why = install()
    if why:
        print("warning: " + why + "; the Firefox browser tests will fail until it is done")

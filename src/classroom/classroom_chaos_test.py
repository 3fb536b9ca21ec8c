#!/usr/bin/python3
"""A lesson on a bad network: real learner programs (robot_learner: the main
window, the exercise page and the TCP socket of the program, a robot typing)
against the real quillmoor-classroom, through a TCP proxy of this test that
cuts connections in the middle of a packet, stalls them, and stands in front
of a server killed with SIGKILL and started again on the same record.

Beside them run simulated learners: plain sockets speaking the learner's
side of the protocol (log in, answer report requests, run each assignment for
its time, send its result and again after the next login until the server
acknowledges it, connect again after a loss or a silence).

After every fault each learner must be back (connected, logged in, locked by
the teacher again) within its bound, and at the end every run a learner
finished must be in the server's results exactly once, and no run cut off by
a lost connection is left as cut off: each went on and ended.

    classroom_chaos_test.py [--learners N] [--simulated N] [--faults N] [--tick-ms MS] [--seed S]

The suite runs the short form: supervision ticks every 500 ms instead of 5 s,
so the 35 s of the program's reconnection schedule become 3.5 s, and a stall
of 40 s becomes one of 8 ticks. scripts/classroom-chaos.sh runs the long one
on the program's own timing. Needs QUILLMOOR_FOLDER (the built program folder),
QUILLMOOR_ROBOT_LEARNER (the robot_learner program) and QUILLMOOR_SCREEN_FILE
(the 1024x768 offscreen screen).
"""
import argparse
import json
import os
import random
import re
import select
import shutil
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from classroom_server import packet, read_packet  # noqa: E402  (the packet format, one home)

LOGIN = 0x01020001
ASSIGNMENT = 0x01010002
REPORT_REQUEST = PROGRESS = 0x01010003
RESULT = 0x01010004
RESULT_STORED = 0x01010005
RESULT_RESENT = 0x01010021
RESENT_PER_LOGIN = 4

TEXT = ("the quick brown fox jumps over the lazy dog while five wizards box "
        "and a jolly sphinx of black quartz judges my vow ") * 3


class Proxy:
    """A TCP proxy on 127.0.0.1 in front of the server's learner port."""

    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.upstream = None
        self.lock = threading.Lock()
        self.pairs = []  # [client, server] sockets
        self.cut = set()  # pairs whose next chunk is cut in two, then closed
        self.stalled_until = 0.0
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            client, _ = self.listener.accept()
            try:
                server = socket.create_connection(("127.0.0.1", self.upstream), timeout=5)
            except OSError:
                client.close()  # no server: the learner's connect fails
                continue
            pair = [client, server]
            with self.lock:
                self.pairs.append(pair)
            threading.Thread(target=self._pump, args=(pair,), daemon=True).start()

    def _close(self, pair):
        with self.lock:
            if pair in self.pairs:
                self.pairs.remove(pair)
            self.cut.discard(id(pair))
        for s in pair:
            try:
                s.close()
            except OSError:
                pass

    def _pump(self, pair):
        client, server = pair
        try:
            while True:
                # A stall holds everything (the connections stay open).
                while time.monotonic() < self.stalled_until:
                    time.sleep(0.05)
                readable, _, _ = select.select([client, server], [], [], 0.1)
                for s in readable:
                    data = s.recv(65536)
                    if not data:
                        raise OSError("closed")
                    other = server if s is client else client
                    with self.lock:
                        cut = id(pair) in self.cut
                    if cut:
                        other.sendall(data[: max(1, len(data) // 2)])
                        raise OSError("cut")
                    other.sendall(data)
        except (OSError, ValueError):
            self._close(pair)

    def drop_mid_packet(self):
        """Every connection closes after half of its next chunk."""
        with self.lock:
            pairs = list(self.pairs)
            self.cut.update(id(p) for p in pairs)
        time.sleep(2)
        for pair in pairs:
            self._close(pair)  # one that carried nothing meanwhile

    def stall(self, seconds):
        self.stalled_until = time.monotonic() + seconds
        time.sleep(seconds)


class SimulatedLearner:
    """The learner's side of the protocol on a plain socket, in a thread of
    its own. Each assignment is a run of `seconds` that goes on whatever the
    connection does; a run ends with its result, kept until the server says
    it stored it."""

    def __init__(self, port, code, name, seconds, tick_s, rng):
        self.port, self.code, self.name = port, code, name
        self.seconds, self.tick_s, self.rng = seconds, tick_s, rng
        self.lock = threading.Lock()
        self.run_started = None  # time.monotonic() of the run going on
        self.kept = []  # result rows (lists of six numbers) not acknowledged
        self.finished = []  # every run ended: (fid, correct, wrong, time_ms)
        self.sock = None
        self.stopping = False
        self.thread = threading.Thread(target=self._live, daemon=True)
        self.thread.start()

    def _figures(self, state):
        elapsed = int((time.monotonic() - self.run_started) * 1000)
        # Runs of one length would end with the same figures: the backspace
        # count numbers them, as a result sent again is known by its figures.
        return [state, 12, elapsed // 300, elapsed // 3000, len(self.finished), elapsed]

    def _send(self, command, row=None):
        rows = [] if row is None else [[struct.pack("<i", v) for v in row]]
        self.sock.sendall(packet(command, rows))

    def _end_run(self):
        """Ends the run going on (under the lock); its result goes when it can."""
        row = self._figures(3)
        self.run_started = None
        self.finished.append((row[1], row[2], row[3], row[5]))
        self.kept.append(row)
        try:
            self._send(RESULT, row)
        except OSError:
            pass  # sent again after the next login

    def _session(self):
        """One connection, until it fails or goes silent."""
        self.sock = socket.create_connection(("127.0.0.1", self.port), timeout=5)
        self.sock.sendall(packet(LOGIN, [[self.code.encode(), self.name.encode()]]))
        buffer, heard = b"", time.monotonic()
        while not self.stopping:
            with self.lock:
                if self.run_started is not None and time.monotonic() - self.run_started >= self.seconds:
                    self._end_run()
            readable, _, _ = select.select([self.sock], [], [], 0.1)
            if not readable:
                # The program gives up a connection that stays silent for 7 ticks.
                if time.monotonic() - heard > 7 * self.tick_s:
                    return
                continue
            data = self.sock.recv(65536)
            if not data:
                return
            heard = time.monotonic()
            buffer += data
            while (cut := read_packet(buffer)) is not None:
                command, flag, rows, used = cut
                buffer = buffer[used:]
                with self.lock:
                    self._answer(command, flag, rows)

    def _answer(self, command, flag, rows):
        if command == LOGIN and flag != 0:
            raise OSError("refused")
        if command == RESULT_STORED and not rows:
            for row in self.kept[:RESENT_PER_LOGIN]:  # acknowledged from now on
                self._send(RESULT_RESENT, row)
        elif command == RESULT_STORED:
            row = [struct.unpack("<i", c)[0] for c in rows[0][:6]]
            if row in self.kept:
                self.kept.remove(row)
        elif command == ASSIGNMENT:
            if self.run_started is not None:
                self._end_run()  # a new assignment ends the run, which is kept
            self.run_started = time.monotonic()
            self._send(PROGRESS, self._figures(1))
        elif command == REPORT_REQUEST:
            self._send(PROGRESS, self._figures(1) if self.run_started is not None else [0, 0, 0, 0, 0, 0])

    def _live(self):
        while not self.stopping:
            try:
                self._session()
            except (OSError, ValueError):
                pass
            if self.sock is not None:
                self.sock.close()
            # The program tries again on one of its next ticks.
            time.sleep(self.rng.uniform(0.2, 1.5 * self.tick_s))

    def end_run(self):
        """Ends the run going on, as the program does when it is closed."""
        with self.lock:
            if self.run_started is not None:
                self._end_run()

    def stop(self, timeout):
        """Waits up to `timeout` s for the server to acknowledge every result;
        false when one is still kept."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if not self.kept:
                    break
            time.sleep(0.1)
        self.stopping = True
        self.thread.join(10)
        return not self.kept

class Server:
    """quillmoor-classroom serve on free ports, its record in `data`."""

    def __init__(self, folder, data, catalogue):
        self.binary = os.path.join(folder, "quillmoor-classroom")
        self.data = data
        self.catalogue = catalogue
        self.process = None
        self.start()

    def start(self):
        self.process = subprocess.Popen(
            [self.binary, "serve", "--port", "0", "--listen", "127.0.0.1", "--http", "127.0.0.1:0",
             "--data", self.data, "--folder", self.catalogue, "--report-interval", "1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()
        match = re.search(r"port (\d+), API on http://([\d.]+):(\d+)/", line)
        if not match:
            raise RuntimeError("the server did not start: " + line)
        self.port, self.url = int(match.group(1)), "http://%s:%s" % (match.group(2), match.group(3))
        threading.Thread(target=self.process.stdout.read, daemon=True).start()

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(10)

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method)
        if data is not None:
            request.add_header("Content-Type", "application/json")
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read())

    def room(self):
        return {l["login_id"]: l for l in self.call("GET", "/api/room")["learners"]}

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class Lesson:
    def __init__(self, args, root):
        self.args = args
        self.folder = os.environ["QUILLMOOR_FOLDER"]
        self.root = root
        self.proxy = Proxy()
        self.names = ["robot%02d" % i for i in range(args.learners)]
        self.simulated_names = ["sim%02d" % i for i in range(args.simulated)]
        self.learners = {}
        self.simulated = {}
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen:configfile=" + os.environ["QUILLMOOR_SCREEN_FILE"])
        # The program ticks every 5 s by itself; a shorter period adds ticks.
        ticks = ["--tick-ms", str(args.tick_ms)] if args.tick_ms < 5000 else []
        for i, name in enumerate(self.names):
            self.learners[name] = subprocess.Popen(
                [os.environ["QUILLMOOR_ROBOT_LEARNER"], "--folder", os.path.join(root, name),
                 "--server", "127.0.0.1:%d" % self.proxy.port, "--code", str(1001 + i), "--name", name,
                 "--key-ms", "60", *ticks],
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The learners' small catalogue is the server's too (FID 12, an article).
        catalogue = os.path.join(root, self.names[0])
        deadline = time.monotonic() + 20
        while not os.path.exists(os.path.join(catalogue, "q.db")) and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(0.5)
        self.server = Server(self.folder, os.path.join(root, "server"), catalogue)
        self.proxy.upstream = self.server.port
        rng = random.Random(args.seed + 1)
        for i, name in enumerate(self.simulated_names):
            self.simulated[name] = SimulatedLearner(self.proxy.port, str(5001 + i), name, args.run_seconds,
                                                    args.tick_ms / 1000.0, random.Random(rng.random()))
        self.names += self.simulated_names
        # The reconnection schedule, a login, and the second to which the
        # server stamps the report that shows the learner back.
        self.bound = 7 * args.tick_ms / 1000.0 + 2.0
        self.worst = 0.0

    def locked_and_back(self, since):
        """True when every learner is connected, locked and has reported after `since`."""
        try:
            room = self.server.room()
        except OSError:
            return False
        for name in self.names:
            l = room.get(name)
            if l is None or not l["connected"] or l["control"] != 2 or l["at"] <= since:
                return False
        return True

    def wait_back(self, what, started):
        """Waits until every learner is back after the fault that began (or,
        for a stall, ended) at `started` (time.monotonic())."""
        since = self.stamp
        while time.monotonic() - started < self.bound + 5:
            if self.locked_and_back(since):
                took = time.monotonic() - started
                self.worst = max(self.worst, took)
                print("after %s: every learner back and locked in %.1f s" % (what, took), flush=True)
                if took > self.bound:
                    raise AssertionError("%s: back only after %.1f s (bound %.1f s)" % (what, took, self.bound))
                return
            time.sleep(0.2)
        raise AssertionError("%s: not every learner back: %s" % (what, json.dumps(self.server.room())))

    def mark(self):
        """The moment a fault begins (its reports must come after it)."""
        self.stamp = time.strftime("%Y-%m-%d %H:%M:%S")
        return time.monotonic()

    def assign(self):
        self.server.call("POST", "/api/assign", {"fid": 12, "time": self.args.run_seconds, "text": TEXT,
                                                "learners": self.names})

    def run(self):
        rng = random.Random(self.args.seed)
        # A first attempt made before the server was up waits for the next one.
        deadline = time.monotonic() + self.bound + 20
        while not all(self.server.room().get(n, {}).get("connected") for n in self.names):
            if time.monotonic() > deadline:
                raise AssertionError("the learners did not log in: %s" % json.dumps(self.server.room()))
            time.sleep(0.2)
        started = self.mark()
        self.assign()
        self.wait_back("the assignment", started)
        stall = 8 * self.args.tick_ms / 1000.0
        kinds = ["drop", "stall", "restart"]
        for n in range(self.args.faults):
            kind = kinds[n % 3] if n < 3 else rng.choice(kinds)
            time.sleep(rng.uniform(0.5, self.args.run_seconds))
            started = self.mark()
            if kind == "drop":
                self.proxy.drop_mid_packet()
            elif kind == "stall":
                self.proxy.stall(stall)
                started = time.monotonic()
            else:
                self.server.kill()
                time.sleep(rng.uniform(0.5, 2 * self.args.tick_ms / 1000.0))
                self.server.start()
                self.proxy.upstream = self.server.port
            self.wait_back(kind, started)
            if rng.random() < 0.5:
                self.assign()
        # The last runs end with the programs (SIGTERM saves them), while
        # every learner is connected.
        self.wait_back("the lesson", self.mark())
        for p in self.learners.values():
            p.terminate()
        for sim in self.simulated.values():
            sim.end_run()
        for name, p in self.learners.items():
            if p.wait(15) != 0:
                raise AssertionError("%s ended with %s" % (name, p.returncode))
        for name, sim in self.simulated.items():
            if not sim.stop(20):
                raise AssertionError("%s: results never acknowledged: %s" % (name, sim.kept))
        time.sleep(1.5)
        self.check_results()

    def check_results(self):
        served, cut_off = {}, []
        for r in self.server.call("GET", "/api/results")["results"]:
            # A run a lost connection cut off went on in the learner's program
            # and ended: its result took the place of the cut-off note.
            if r.get("interrupted"):
                cut_off.append(r)
            served.setdefault(r["login_id"], []).append((r["fid"], r["correct"], r["wrong"], r["time_ms"]))
        if cut_off:
            raise AssertionError("runs left as cut off: %s" % json.dumps(cut_off, ensure_ascii=False))
        runs = 0
        for name in self.names:
            if name in self.simulated:
                own = self.simulated[name].finished
            else:
                db = sqlite3.connect(os.path.join(self.root, name, "q.db"))
                own = db.execute("SELECT FuncId, Correct, Wrong, TotalTime FROM ScoreInfo").fetchall()
                db.close()
            runs += len(own)
            mine, theirs = sorted(own), sorted(served.get(name, []))
            if mine != theirs:
                raise AssertionError("%s: runs %s, results on the server %s" % (name, mine, theirs))
        print("%d runs of %d learners (%d simulated) finished, each in the results once; slowest return %.1f s"
              % (runs, len(self.names), len(self.simulated), self.worst))

    def stop(self):
        for p in self.learners.values():
            if p.poll() is None:
                p.kill()
        for sim in self.simulated.values():
            sim.stopping = True
        if hasattr(self, "server"):
            self.server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--learners", type=int, default=3)
    parser.add_argument("--simulated", type=int, default=3)
    parser.add_argument("--faults", type=int, default=3)
    parser.add_argument("--tick-ms", type=int, default=500)
    parser.add_argument("--run-seconds", type=int, default=6)
    parser.add_argument("--seed", type=int, default=29)
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix="quillmoor-chaos-")
    lesson = None
    try:
        lesson = Lesson(args, root)
        lesson.run()
    except AssertionError as failure:
        print("FAILED: %s" % failure, flush=True)
        return 1
    finally:
        if lesson is not None:
            lesson.stop()
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

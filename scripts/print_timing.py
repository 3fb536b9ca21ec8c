#!/usr/bin/python3
"""How long the server takes to draw its printed sheets: a class of 40
learners with a result in each of three functions, then the class results
sheet, a learner's report and certificate fetched five times each.

    scripts/print_timing.py [BUILD_DIR]

Everything runs on 127.0.0.1; BUILD_DIR holds Quillmoor/ (default build).
"""
import os
import sys
import time
import urllib.parse
import urllib.request

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "src", "classroom"))
os.environ["QUILLMOOR_FOLDER"] = os.path.join(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build"),
                                              "Quillmoor")
import dashboard_harness as h  # noqa: E402


def main():
    server = h.Server()
    learners = [h.Learner(server, "2026%03d" % (i + 1), "学员%02d" % i) for i in range(40)]
    try:
        for i, learner in enumerate(learners):
            for fid in (111, 221, 229):
                learner.report(3, fid, 200 + i, 3, 1, 60000 + fid, result=True)
        h.wait_until(lambda: len(server.json("/api/results")["results"]) == 120, what="120 results")
        name = urllib.parse.quote("学员07")
        for path in ("/api/print/results.pdf", "/api/print/learners/%s/report.pdf" % name,
                     "/api/print/learners/%s/certificate.pdf" % name):
            times, size = [], 0
            for _ in range(5):
                start = time.monotonic()
                size = len(urllib.request.urlopen(server.url + path).read())
                times.append((time.monotonic() - start) * 1000)
            print("%s: first %.0f ms, then median %.0f ms, %d bytes" %
                  (urllib.parse.unquote(path), times[0], sorted(times[1:])[2], size))
    finally:
        for learner in learners:
            learner.close()
        server.stop()


if __name__ == "__main__":
    main()

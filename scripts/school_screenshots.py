#!/usr/bin/python3
"""Screenshots of the school view: two rooms' servers on one PostgreSQL server
of this script's own (in a folder under /tmp, on a free 127.0.0.1 port), their
results in the teacher's page, then the header while the database is down.

    scripts/school_screenshots.py [BUILD_DIR] [OUT_DIR]

OUT_DIR (default BUILD_DIR/screenshots) gets school-view.png, school-learner.png
and school-database-down.png. Run as root, PostgreSQL runs as postgres.
"""
import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "src", "classroom"))
import dashboard_harness as h  # noqa: E402

BIN = "/usr/lib/postgresql/15/bin"


class Postgres:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quillmoor-pg-", dir="/tmp")
        self.as_user = []
        if os.geteuid() == 0:
            shutil.chown(self.folder, "postgres", "postgres")
            self.as_user = ["runuser", "-u", "postgres", "--"]
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        self.run("initdb", "-D", self.folder + "/data", "-U", "quillmoor", "--auth=trust", "-E", "UTF8",
                 "--locale=C", "-N")
        self.start()
        self.run("createdb", "-h", self.folder, "-p", str(self.port), "-U", "quillmoor", "school")
        self.conninfo = "host=%s port=%d user=quillmoor dbname=school" % (self.folder, self.port)

    def run(self, tool, *args):
        subprocess.run(self.as_user + [os.path.join(BIN, tool), *args], check=True, capture_output=True)

    def start(self):
        self.run("pg_ctl", "-D", self.folder + "/data", "-l", self.folder + "/server.log", "-w", "-o",
                 "-p %d -k %s -c listen_addresses=127.0.0.1" % (self.port, self.folder), "start")

    def stop(self):
        self.run("pg_ctl", "-D", self.folder + "/data", "-m", "fast", "-w", "stop")

    def remove(self):
        subprocess.run(self.as_user + [os.path.join(BIN, "pg_ctl"), "-D", self.folder + "/data", "-m", "fast",
                                       "stop"], capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)


def main():
    out = h.screenshot_folder("school_screenshots", root)
    rnd = random.Random(3)
    pg = Postgres()
    servers = []
    try:
        for room, klass in (("机房一", "高一(1)班"), ("机房二", "高一(2)班")):
            servers.append(h.Server(extra=["--database", pg.conninfo, "--room", room, "--class", klass]))
        learners = []
        for i, name in enumerate(["王伟", "李芳", "张娜", "刘秀英", "陈敏", "杨静", "赵丽", "黄强"]):
            learner = h.Learner(servers[i % 2], "2026%03d" % (i + 1), name)
            for fid in (221, 229):
                learner.report(3, fid, rnd.randint(150, 420), rnd.randint(0, 25), rnd.randint(0, 9), 60000,
                               result=True)
            learners.append(learner)
        time.sleep(1)
        driver = h.start_browser(1366, 900)
        try:
            driver.get(servers[0].url + "/")
            h.wait_until(lambda: len(h.room_rows(driver)) == 4, what="the room")
            driver.find_element("css selector", "#tabs button[data-view=school]").click()
            h.wait_until(lambda: len(driver.find_elements("css selector", "#school-results tbody tr")) == 16,
                         what="the school's results")
            driver.save_screenshot(os.path.join(out, "school-view.png"))
            driver.find_element("css selector", "#school-results td.learner").click()
            time.sleep(1)
            driver.save_screenshot(os.path.join(out, "school-learner.png"))
            pg.stop()
            for learner in learners[::2]:
                learner.report(3, 221, 300, 3, 1, 60000, result=True)
            h.wait_until(lambda: "无法连接" in driver.find_element("id", "database").text, timeout=15,
                         what="the database warning")
            driver.save_screenshot(os.path.join(out, "school-database-down.png"))
            pg.start()
            h.wait_until(lambda: not driver.find_element("id", "database").is_displayed(), timeout=15,
                         what="the queue to drain")
            print(servers[0].json("/api/school/status"), servers[1].json("/api/school/status"))
            print(len(servers[0].json("/api/school/results")["results"]), "results in the school database")
        finally:
            driver.quit()
        for learner in learners:
            learner.close()
    finally:
        for server in servers:
            server.stop()
        pg.remove()
    print("school_screenshots: wrote", out)


if __name__ == "__main__":
    main()

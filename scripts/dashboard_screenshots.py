#!/usr/bin/python3
"""Screenshots of the teacher's page by headless Chromium: the room with 30
simulated learners mid-lesson, the assignment form and the results.

    scripts/dashboard_screenshots.py [BUILD_DIR] [OUT_DIR]

BUILD_DIR holds the program folder Quillmoor/ (default build); OUT_DIR gets
dashboard-room.png, dashboard-assign.png, dashboard-saved.png (saved assignments and plans),
dashboard-results.png, dashboard-keys.png (the class's weakest keys and a learner's keyboard),
dashboard-disconnected.png (the server gone) and dashboard-sign-in.png (a
server with the teacher's password), at 1366x768 (default
BUILD_DIR/screenshots). Everything runs on 127.0.0.1.
"""
import os
import random
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "src", "classroom"))
import dashboard_harness as h  # noqa: E402

SURNAMES = "王李张刘陈杨赵黄周吴徐孙胡朱高林何郭马罗"
GIVEN = ["伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "涛", "明", "超",
         "秀兰", "霞", "平", "刚", "桂英", "浩然", "子涵", "欣怡", "梓轩", "雨桐", "宇航", "思远", "嘉怡"]


def key_stats(rnd):
    """A run's keystroke statistics: every letter, some of them often wrong or
    slow, and a few characters."""
    units = []
    for letter in "abcdefghijklmnopqrstuvwxyz;,./":
        attempts = rnd.randint(5, 40)
        weak = letter in "rbpq" or rnd.random() < 0.1
        errors = rnd.randint(attempts // 5, attempts // 2) if weak else rnd.randint(0, attempts // 12)
        units.append((0, letter, attempts, errors, rnd.randint(160, 420)))
    for character in "的一是了我不人在他有这个上们来到":
        attempts = rnd.randint(2, 12)
        units.append((1, character, attempts, rnd.randint(0, attempts // 2), rnd.randint(600, 2400)))
    return units


def main():
    out = h.screenshot_folder("dashboard_screenshots", root)
    rnd = random.Random(7)
    server = h.Server()
    names = [SURNAMES[i % len(SURNAMES)] + GIVEN[i] for i in range(30)]
    learners = [h.Learner(server, "2026%03d" % (i + 1), name) for i, name in enumerate(names)]
    server.request("POST", "/api/assign", {"fid": 221, "time": 600})  # the function's own article
    for i, learner in enumerate(learners):
        # Two finished runs each, then the current one, five minutes into ten.
        for run in range(2):
            correct = rnd.randint(150, 420)
            learner.report(3, 221, correct, rnd.randint(0, 25), rnd.randint(0, 12), 60000, result=True)
            learner.key_stats(run + 1, 221, key_stats(rnd))
        state = 2 if i == 7 else 1
        time_ms = rnd.randint(120, 300) * 1000 if i % 9 else 0
        correct = min(480, time_ms * rnd.randint(40, 110) // 60000)
        learner.report(state, 221, correct, rnd.randint(0, 20), rnd.randint(0, 15), time_ms)
    # A message to the first ten; two of them have read it.
    server.request("POST", "/api/message", {"text": "停止打字，看黑板", "learners": names[:10]})
    for learner in learners[:2]:
        learner.send(h.MESSAGE_READ, [[learner.wait_for(h.MESSAGE)[0][0]]])
    learners[12].close()  # one learner's program has gone
    # Two saved assignments and a lesson plan of them.
    server.request("POST", "/api/saved/assignments", {"name": "键位热身", "assignment": {"fid": 101, "time": 120}})
    server.request("POST", "/api/saved/assignments", {"name": "中文文章 十分钟", "assignment": {"fid": 221, "time": 600}})
    server.request("POST", "/api/saved/plans", {"name": "第三课", "steps": ["键位热身", "中文文章 十分钟"]})
    driver = h.start_browser(1366, 768)
    try:
        driver.get(server.url + "/")
        h.wait_until(lambda: len(h.room_rows(driver)) == 30, what="the room")
        h.wait_until(lambda: "在线 29" in driver.find_element("id", "count").text, what="the gone learner")
        for box in driver.find_elements("css selector", "#room tbody input")[3:6]:
            box.click()
        driver.find_element("css selector", "#room th[data-sort=speed]").click()
        time.sleep(0.5)
        driver.save_screenshot(os.path.join(out, "dashboard-room.png"))

        driver.find_element("css selector", "#tabs button[data-view=assign]").click()
        for button in driver.find_elements("css selector", "#catalogue-tree .function"):
            if button.text == "中文文章练习":
                button.click()
        h.wait_until(lambda: driver.find_element("id", "assign-text").get_property("value"), what="the material")
        time.sleep(0.3)
        driver.save_screenshot(os.path.join(out, "dashboard-assign.png"))
        driver.execute_script("document.getElementById('saved').scrollIntoView()")
        time.sleep(0.3)
        driver.save_screenshot(os.path.join(out, "dashboard-saved.png"))

        driver.find_element("css selector", "#tabs button[data-view=results]").click()
        h.wait_until(lambda: len(driver.find_elements("css selector", "#results tbody tr")) >= 60, what="results")
        from selenium.webdriver.support.ui import Select
        Select(driver.find_element("id", "history-learner")).select_by_visible_text(names[0])
        h.wait_until(lambda: driver.find_elements("css selector", "#learner-keyboard .key"), what="the keyboard")
        time.sleep(0.8)
        driver.save_screenshot(os.path.join(out, "dashboard-results.png"))
        keys = driver.find_element("id", "learner-keyboard").find_element("xpath", "..")
        driver.execute_script("arguments[0].scrollIntoView()", keys)
        keys.screenshot(os.path.join(out, "dashboard-keys.png"))

        # The server goes away: the header no longer claims who is on line.
        driver.find_element("css selector", "#tabs button[data-view=room]").click()
        server.process.kill()
        server.process.wait(10)
        h.wait_until(lambda: "在线 —" in driver.find_element("id", "count").text, what="the lost feed")
        driver.save_screenshot(os.path.join(out, "dashboard-disconnected.png"))
    finally:
        driver.quit()
        for learner in learners:
            learner.close()
        server.stop()
    # A server with the teacher's password: the sign-in page alone.
    guarded = h.Server(extra=["--require-password"], password="jiaoshi-2026")
    driver = h.start_browser(1366, 768)
    try:
        driver.get(guarded.url + "/")
        h.wait_until(lambda: driver.find_element("id", "login").is_displayed(), what="the sign-in form")
        driver.save_screenshot(os.path.join(out, "dashboard-sign-in.png"))
    finally:
        driver.quit()
        guarded.stop()
    print("dashboard_screenshots: " + ", ".join(
        os.path.join(out, "dashboard-%s.png" % n)
        for n in ("room", "assign", "saved", "results", "keys", "disconnected", "sign-in")))


if __name__ == "__main__":
    main()

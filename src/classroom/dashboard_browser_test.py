#!/usr/bin/env python3
"""The teacher's page in a headless browser (QUILLMOOR_BROWSER: chromium, the
default, or firefox) against the real server and simulated learners on
loopback. Exit 77 (skipped) where that browser is absent."""
import csv
import io
import json
import shutil
import os
import socket
import struct
import sys
import tempfile
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dashboard_harness as h  # noqa: E402

# Markup that would make an element if the page took names as HTML, within the
# eight characters a login name may have.
HOSTILE = "<img/a=>"


def click_text(driver, css, text):
    for element in driver.find_elements("css selector", css):
        if element.text.strip() == text:
            element.click()
            return element
    raise AssertionError("no %s reading %r" % (css, text))


def choose(driver, select_id, text):
    """Picks the option reading `text` in a select, as a click would."""
    driver.execute_script(
        "const s = document.getElementById(arguments[0]);"
        "s.value = [...s.options].find(o => o.textContent === arguments[1]).value;"
        "s.dispatchEvent(new Event('change', {bubbles: true}));", select_id, text)


def choose_index(driver, select_id, index):
    """Picks the index-th option of a select, as a click would; (its value, the number of options)."""
    return driver.execute_script(
        "const s = document.getElementById(arguments[0]);"
        "s.selectedIndex = arguments[1];"
        "s.dispatchEvent(new Event('change', {bubbles: true}));"
        "return [s.value, s.options.length];", select_id, index)


def set_value(driver, input_id, text):
    field = driver.find_element("id", input_id)
    field.clear()
    field.send_keys(text)


class OpenRoom(unittest.TestCase):
    """A server on 127.0.0.1 (no password) with three learners, one page."""

    @classmethod
    def setUpClass(cls):
        cls.server = h.Server()
        cls.learners = [h.Learner(cls.server, "1001", "张三"), h.Learner(cls.server, "1002", "李四"),
                        h.Learner(cls.server, "1003", HOSTILE)]
        cls.driver = h.start_browser()
        cls.driver.get(cls.server.url + "/")
        h.wait_until(lambda: len(h.room_rows(cls.driver)) == 3, what="three rows")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        for learner in cls.learners:
            learner.close()
        cls.server.stop()

    def setUp(self):
        click_text(self.driver, "#tabs button", "课堂")
        for learner in self.learners:
            with learner.lock:
                learner.packets.clear()

    def tearDown(self):
        self.assertEqual(h.console_errors(self.driver), [])

    def test_page_has_its_icon(self):
        icon = self.driver.execute_script(
            "return fetch('/favicon.ico').then(r => [r.status, r.headers.get('Content-Type')])")
        self.assertEqual(icon, [200, "image/svg+xml"])

    def row_of(self, name):
        return next((r for r in h.room_rows(self.driver) if r[0] == name), None)

    def test_room_updates_live_and_sorts(self):
        d = self.driver
        h.wait_until(lambda: "在线 3 / 共 3 人" in d.find_element("id", "count").text, what="the count")
        zhang, li, _ = self.learners
        # 300 correct in 60 s is 300 characters a minute.
        zhang.report(1, 221, 300, 3, 1, 60000)
        li.report(1, 221, 100, 0, 0, 30000)
        h.wait_until(lambda: self.row_of("张三")[7] == "300.00" and self.row_of("李四")[7] == "200.00",
                     what="the reported speeds")
        row = self.row_of("张三")
        self.assertEqual(row[1:6], ["1001", "127.0.0.1", "在线", "自由", "练习中"])
        self.assertEqual(row[6], "中文文章练习")
        self.assertEqual(row[8], "99.01%")  # as the learner's own result shows it
        self.assertEqual(row[10], "1:00")
        self.assertEqual(d.execute_script("return performance.getEntriesByType('navigation').length"), 1)

        speed = d.find_element("css selector", "#room th[data-sort=speed]")
        speed.click()
        self.assertEqual([r[0] for r in h.room_rows(d)][:2], ["张三", "李四"])
        speed.click()
        self.assertEqual([r[0] for r in h.room_rows(d)][-2:], ["李四", "张三"])
        d.find_element("css selector", "#room th[data-sort=name]").click()

    def test_the_count_is_not_guessed_while_the_live_feed_is_gone(self):
        d = self.driver
        count = lambda: d.find_element("id", "count").text  # noqa: E731
        h.wait_until(lambda: "在线 3 /" in count(), what="the count")
        d.execute_script("page.socket.close()")
        h.wait_until(lambda: count() == "在线 — / 共 3 人", what="the count without the live feed")
        h.wait_until(lambda: "在线 3 /" in count(), timeout=15, what="the count once the feed is back")

    def test_orders_reach_the_learners(self):
        d = self.driver
        click_text(d, "[data-action]", "锁定")
        for learner in self.learners:
            self.assertEqual(h.control_state(learner.wait_for(h.CONTROL)), 2)
        h.wait_until(lambda: self.row_of("张三")[4] == "锁定", what="the locked row")

        # Logging out ends something: it asks first, and a cancel sends nothing.
        d.find_elements("css selector", "#room tbody input")[0].click()
        click_text(d, "[data-action]", "注销")
        self.assertIn("选中的 1 名学员", d.find_element("id", "confirm-text").text)
        d.find_element("id", "confirm-cancel").click()
        time.sleep(0.5)
        self.assertEqual(sum(len(l.received(h.LOGOUT)) for l in self.learners), 0)
        click_text(d, "[data-action]", "注销")
        d.find_element("id", "confirm-ok").click()
        first = h.room_rows(d)[0][0]
        target = next(l for l in self.learners if l.name == first)
        target.wait_for(h.LOGOUT)
        time.sleep(0.3)
        self.assertEqual([l.name for l in self.learners if l.received(h.LOGOUT)], [])
        d.find_elements("css selector", "#room tbody input")[0].click()
        click_text(d, "[data-action]", "释放")
        for learner in self.learners:
            self.assertEqual(h.control_state(learner.wait_for(h.CONTROL)), 0)

    def test_collect_says_how_many_runs_end(self):
        d = self.driver
        click_text(d, "[data-action]", "锁定")
        for learner in self.learners:
            learner.wait_for(h.CONTROL)
        zhang = self.learners[0]
        zhang.report(1, 221, 50, 1, 0, 20000)
        h.wait_until(lambda: self.row_of("张三")[4:6] == ["锁定", "练习中"], what="a locked run")
        click_text(d, "[data-action]", "收卷")
        self.assertIn("正在进行的 1 次练习", d.find_element("id", "confirm-text").text)
        d.find_element("id", "confirm-ok").click()
        for learner in self.learners:
            learner.wait_for(h.COLLECT)
        # Releasing a run in progress says it collects first.
        zhang.report(1, 221, 60, 1, 0, 25000)
        h.wait_until(lambda: self.row_of("张三")[5] == "练习中", what="the run again")
        click_text(d, "[data-action]", "释放")
        self.assertIn("其中 1 人正在练习，将先收卷", d.find_element("id", "confirm-text").text)
        d.find_element("id", "confirm-ok").click()
        zhang.wait_for(h.COLLECT)
        for learner in self.learners:
            self.assertEqual(h.control_state(learner.wait_for(h.CONTROL)), 0)
        # The run is over for the tests that follow.
        zhang.report(0, 0, 0, 0, 0, 0)
        h.wait_until(lambda: self.row_of("张三")[5] == "未开始", what="no run going on")

    def message_cell(self, name):
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#room tbody tr')].filter("
            "r => r.cells[1].textContent === arguments[0]).map(r => r.querySelector('td.note').textContent)[0];",
            name)

    def test_a_message_reaches_the_chosen_learner_and_shows_when_read(self):
        d = self.driver
        first = h.room_rows(d)[0][0]
        target = next(l for l in self.learners if l.name == first)
        box = d.find_elements("css selector", "#room tbody input")[0]
        box.click()
        self.assertEqual(d.find_element("id", "message-scope").text, "发给选中的 1 名学员")
        d.find_element("id", "message-text").send_keys("停止打字，看黑板")
        d.find_element("id", "message-send").click()
        rows = target.wait_for(h.MESSAGE)
        number = struct.unpack("<i", rows[0][0])[0]
        self.assertEqual(rows[0][1].decode("gbk"), "停止打字，看黑板")
        h.wait_until(lambda: self.message_cell(first) == "未读", what="the unread message")
        time.sleep(0.3)
        self.assertEqual([l.name for l in self.learners if l.received(h.MESSAGE)], [])
        self.assertEqual(d.find_element("id", "message-text").get_property("value"), "")
        target.send(h.MESSAGE_READ, [[struct.pack("<i", number)]])
        h.wait_until(lambda: self.message_cell(first) == "已读", what="the message read")
        box.click()

    def test_assignment_reaches_the_learners_with_its_text(self):
        d = self.driver
        click_text(d, "#tabs button", "布置练习")
        click_text(d, "#catalogue-tree .function", "中文文章练习")
        h.wait_until(lambda: d.find_element("id", "assign-text").get_property("value"), what="the material")
        text = d.find_element("id", "assign-text")
        text.clear()
        text.send_keys("春眠不觉晓，处处闻啼鸟。")
        minutes = d.find_element("id", "assign-time")
        minutes.clear()
        minutes.send_keys("2")
        d.find_element("id", "assign-all").click()
        for learner in self.learners:
            rows = learner.wait_for(h.ASSIGNMENT)
            fid, seconds = struct.unpack("<2i", rows[0][0][:8])
            self.assertEqual((fid, seconds), (221, 120))
            self.assertEqual(rows[0][1].decode("gbk"), "春眠不觉晓，处处闻啼鸟。")
        h.wait_until(lambda: "已发送给 3 人" in d.find_element("id", "toast").get_property("textContent"),
                     what="the outcome shown to the teacher")

        # A drill that makes its own exercises goes out without material, with
        # the options chosen on the form in the learner's drill blocks.
        click_text(d, "#catalogue-tree .function", "传票录入练习")
        h.wait_until(lambda: not d.find_element("id", "assign-text").is_enabled(), what="no material to edit")
        h.wait_until(lambda: d.find_element("id", "option-page").is_displayed(), what="the voucher options")
        choose(d, "option-book", "传票簿二（提高，三至六位整数）")
        set_value(d, "option-page", "3")
        d.find_element("id", "option-random").click()
        d.find_element("id", "assign-all").click()
        for learner in self.learners:
            rows = learner.wait_for(h.ASSIGNMENT)
            self.assertEqual(struct.unpack("<i", rows[0][0][:4])[0], 141)
            self.assertEqual(rows[0][1], b"")
            voucher = rows[0][2][36:72]
            self.assertEqual(voucher[4:20].rstrip(b"\0").decode("gbk"), "传票二")
            self.assertEqual(struct.unpack("<4i", voucher[20:36]), (2, 0, 0, 20))

        # The radicals drill on the one zone left ticked.
        click_text(d, "#catalogue-tree .function", "五笔字根练习")
        h.wait_until(lambda: d.find_elements("css selector", "#option-zones input"), what="the zones")
        for box in d.find_elements("css selector", "#option-zones input")[1:]:
            box.click()
        d.find_element("id", "assign-all").click()
        for learner in self.learners:
            keys = learner.wait_for(h.ASSIGNMENT)[0][1]
            self.assertEqual(len(keys), 36000)
            self.assertEqual(set(keys[::3]), set(b"GFDSA"), "only the first zone's radicals")

    def test_an_article_is_chosen_saved_and_run_as_a_plan(self):
        d = self.driver
        click_text(d, "#tabs button", "布置练习")
        click_text(d, "#catalogue-tree .function", "中文文章练习")
        h.wait_until(lambda: d.find_element("id", "assign-article").is_displayed(), what="the article choice")
        h.wait_until(lambda: d.find_element("id", "assign-text").get_property("value"), what="the first article")
        first = d.find_element("id", "assign-text").get_property("value")
        second, options = choose_index(d, "assign-article", 1)
        self.assertGreater(options, 1)
        h.wait_until(lambda: d.find_element("id", "assign-text").get_property("value") not in ("", first),
                     what="the chosen article")
        text = d.find_element("id", "assign-text").get_property("value")
        material = self.server.json("/api/material?fid=221&article=" + urllib.parse.quote(second))["text"]
        self.assertEqual(text, material.replace("\r\n", "\n"))
        d.find_element("id", "save-name").send_keys("第二篇")
        d.find_element("id", "save-assignment").click()
        h.wait_until(lambda: "第二篇" in d.find_element("id", "saved-list").text, what="the saved assignment")
        for _ in range(2):
            click_text(d, "#saved-list button", "加入计划")
        self.assertEqual(d.find_element("id", "plan-steps").text, "1. 第二篇 → 2. 第二篇")
        d.find_element("id", "plan-name").send_keys("两遍")
        d.find_element("id", "plan-save").click()
        h.wait_until(lambda: "两遍" in d.find_element("id", "plan-list").text, what="the saved plan")
        click_text(d, "#plan-list button", "开始")
        for learner in self.learners:
            rows = learner.wait_for(h.ASSIGNMENT)
            self.assertEqual(struct.unpack("<i", rows[0][0][:4])[0], 221)
            self.assertEqual(rows[0][1].decode("gbk"), text.replace("\r\n", "\n").replace("\n", "\r\n"))
        click_text(d, "#tabs button", "课堂")
        h.wait_until(lambda: "（两遍 1/2）" in self.row_of("张三")[6], what="the plan's step in the room")
        # Releasing the room ends the plan.
        click_text(d, "[data-action]", "释放")
        for learner in self.learners:
            while h.control_state(learner.wait_for(h.CONTROL)) != 0:
                pass  # the plan's lock came first
        h.wait_until(lambda: "两遍" not in self.row_of("张三")[6], what="the plan ended")
        for name in ("第二篇",):
            click_text(d, "#tabs button", "布置练习")
            click_text(d, "#saved-list button", "删除")
            d.find_element("id", "confirm-ok").click()
            h.wait_until(lambda: name not in d.find_element("id", "saved-list").text, what="the removal")

    def test_results_table_and_csv_match_the_reports(self):
        d = self.driver
        zhang, li, hostile = self.learners
        zhang.report(3, 221, 240, 10, 2, 60000, result=True)
        li.report(3, 221, 265, 5, 0, 45000, result=True)
        hostile.report(3, 221, 30, 0, 0, 60000, result=True)
        click_text(d, "#tabs button", "成绩")

        def table():
            return d.execute_script("return [...document.querySelectorAll('#results tbody tr')].map("
                                    "r => [...r.cells].map(c => c.textContent));")
        rows = h.wait_until(lambda: len(table()) >= 3 and table(), what="three results")
        by_name = {r[0]: r for r in rows}
        self.assertEqual(by_name["张三"][1:8], ["中文文章练习", "240.00", "96.00%", "240", "10", "2", "1:00"])
        self.assertEqual(by_name["李四"][2:4], ["353.33", "98.15%"])
        self.assertIn(HOSTILE, by_name)

        # The class's figures of the function, and its scoreboard.
        stats = d.execute_script("return [...document.querySelectorAll('#results-stats tbody tr')].map("
                                 "r => [...r.cells].map(c => c.textContent));")
        self.assertEqual(stats, [["中文文章练习", "3", "207.78", "240.00", "30.00", "353.33", "98.05%"]])
        board = d.execute_script("return [...document.querySelectorAll('#scoreboard tbody tr')].map("
                                 "r => [...r.cells].map(c => c.textContent));")
        self.assertEqual([r[:3] for r in board],
                         [["1", "李四", "353.33"], ["2", "张三", "240.00"], ["3", HOSTILE, "30.00"]])

        status, headers, body = self.server.request("GET", "/api/results.csv")
        self.assertEqual(status, 200)
        self.assertTrue(body.startswith(b"\xef\xbb\xbf"), "a byte order mark for spreadsheets")
        lines = list(csv.DictReader(io.StringIO(body.decode("utf-8-sig"))))
        reported = {r["姓名"]: (r["正确"], r["错误"], r["退格"], r["用时（毫秒）"], r["速度"]) for r in lines}
        self.assertEqual(reported["张三"], ("240", "10", "2", "60000", "240.00"))
        self.assertEqual(reported["李四"], ("265", "5", "0", "45000", "353.33"))
        self.assertEqual(sorted(r["考号"] for r in lines), ["1001", "1002", "1003"])
        self.assertEqual(len(lines), len(rows))
        self.assertIn("attachment", headers["Content-Disposition"])

        # The learner's history chart draws from the history of that learner.
        choose(d, "history-learner", "张三")
        h.wait_until(lambda: d.execute_script(
            "return charts.history && charts.history.data.datasets[0].data.length === 1"), what="the history")

    def test_a_hostile_name_shows_as_text(self):
        d = self.driver
        self.assertIsNotNone(self.row_of(HOSTILE))
        self.assertEqual(d.execute_script("return document.querySelectorAll('img').length"), 0)
        click_text(d, "#tabs button", "成绩")
        time.sleep(0.5)
        self.assertEqual(d.execute_script("return document.querySelectorAll('img').length"), 0)
        self.assertEqual(h.alerts(d), [])


def key_caps(driver):
    """The learner keyboard's caps: letter -> (title, background colour as [r, g, b]
    or None where the key has no statistics)."""
    caps = driver.execute_script(
        "return [...document.querySelectorAll('#learner-keyboard .key')].map(k => [k.textContent, k.title,"
        " k.style.backgroundColor ? getComputedStyle(k).backgroundColor : '']);")
    return {text: (title, [int(v) for v in colour[4:-1].split(",")] if colour else None)
            for text, title, colour in caps}


def choose_learner(driver, name):
    """Chooses `name` in the results' list of learners as the teacher would (the
    list is made anew whenever results come, so by script, in one go)."""
    h.wait_until(lambda: driver.execute_script(
        "const s = document.getElementById('history-learner');"
        "const o = [...s.options].find(o => o.text === arguments[0]);"
        "if (!o) return false;"
        "s.value = o.value; s.dispatchEvent(new Event('change')); return true;", name),
        what=name + " in the list of learners")


class KeysView(unittest.TestCase):
    """The results' keystroke view: the class's weakest keys and characters and each
    learner's keyboard by error rate, current as the statistics arrive."""

    def test_class_keys_and_each_learners_keyboard(self):
        server = h.Server()
        zhang, other = h.Learner(server, "1001", "张三"), h.Learner(server, "1002", HOSTILE)
        driver = h.start_browser()
        try:
            zhang.report(3, 19, 200, 10, 0, 60000, result=True)
            zhang.key_stats(1, 19, [(0, "r", 20, 8, 200), (0, "a", 20, 0, 200), (1, "雨", 6, 3, 900),
                                    (0, "<", 4, 0, 200)])
            driver.get(server.url + "/")
            click_text(driver, "#tabs button", "成绩")
            keys = lambda: driver.find_element("id", "class-keys").text  # noqa: E731
            h.wait_until(lambda: keys().startswith("键：R 40%"), what="the class's weakest keys")
            self.assertIn("字：雨 50%", keys())
            self.assertIn("<", keys(), "a unit shows as text")
            self.assertEqual(driver.execute_script("return document.querySelectorAll('img').length"), 0)

            # Another learner's run: its statistics come after its result, with the page open.
            other.report(3, 19, 100, 5, 0, 60000, result=True)
            choose_learner(driver, HOSTILE)
            other.key_stats(1, 19, [(0, "t", 10, 6, 200), (0, "r", 20, 2, 200)])
            h.wait_until(lambda: keys().startswith("键：T 60%　R 25%"), what="the class's keys after the run")
            caps = h.wait_until(lambda: key_caps(driver).get("T", (None, None))[1] and key_caps(driver),
                                what="the learner's keyboard")
            self.assertEqual(caps["T"][0], "T：10 次，错 6 次，约 200 毫秒")
            red, green, _ = caps["T"][1]
            self.assertGreater(red, green, "six errors in ten: red")
            red, green, _ = caps["R"][1]
            self.assertGreater(green, red, "two in twenty: towards green")
            self.assertIsNone(caps["A"][1], "a key this learner did not type is not coloured")

            choose_learner(driver, "张三")
            caps = h.wait_until(lambda: key_caps(driver)["A"][1] and key_caps(driver), what="张三's keyboard")
            self.assertIsNone(caps["T"][1])
            self.assertEqual(caps["R"][0], "R：20 次，错 8 次，约 200 毫秒")
            self.assertEqual(caps["A"][1][0], min(caps["A"][1]), "no errors: green")
            self.assertEqual(h.console_errors(driver), [])
        finally:
            driver.quit()
            zhang.close()
            other.close()
            server.stop()


DRAG = """
const [from, to] = arguments;
const data = new DataTransfer();
from.dispatchEvent(new DragEvent('dragstart', {dataTransfer: data, bubbles: true}));
to.dispatchEvent(new DragEvent('dragover', {dataTransfer: data, bubbles: true, cancelable: true}));
to.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
"""


class SeatingMap(unittest.TestCase):
    """Two learners' PCs placed on the map by dragging, kept by the server."""

    def setUp(self):
        self.server = h.Server()
        self.learners = [h.Learner(self.server, "1001", "张三", source="127.0.0.2"),
                         h.Learner(self.server, "1002", "李四", source="127.0.0.3")]
        self.driver = h.start_browser()
        self.driver.get(self.server.url + "/")
        h.wait_until(lambda: len(h.room_rows(self.driver)) == 2, what="two rows")

    def tearDown(self):
        self.assertEqual(h.console_errors(self.driver), [])
        self.driver.quit()
        for learner in self.learners:
            learner.close()
        self.server.stop()

    def card(self, address):
        return self.driver.find_element("css selector", '.seat[data-address="%s"]' % address)

    def place(self, column, row):
        return self.driver.find_element("css selector", '.place[data-column="%d"][data-row="%d"]' % (column, row))

    def seats(self):
        return {(s["column"], s["row"]): s["address"] for s in self.server.json("/api/seats")["seats"]}

    def test_pcs_are_dragged_to_their_places_and_select_their_learners(self):
        d = self.driver
        click_text(d, "#tabs button", "座位图")
        h.wait_until(lambda: len(d.find_elements("css selector", "#seat-tray .seat")) == 2, what="two PCs unplaced")
        self.assertEqual(len(d.find_elements("css selector", "#seat-grid .place")), 40)
        d.execute_script(DRAG, self.card("127.0.0.2"), self.place(2, 1))
        h.wait_until(lambda: self.seats() == {(2, 1): "127.0.0.2"}, what="the first seat saved")
        d.execute_script(DRAG, self.card("127.0.0.3"), self.place(0, 0))
        h.wait_until(lambda: len(self.seats()) == 2, what="the second seat saved")
        # One seat onto the other: they change places.
        d.execute_script(DRAG, self.card("127.0.0.3"), self.place(2, 1))
        h.wait_until(lambda: self.seats() == {(2, 1): "127.0.0.3", (0, 0): "127.0.0.2"}, what="the swap")
        h.wait_until(lambda: "张三" in self.place(0, 0).text, what="the learner on the moved seat")

        # Kept: a fresh page shows the same map, and a seat selects its learner.
        d.get(self.server.url + "/")
        h.wait_until(lambda: len(h.room_rows(d)) == 2, what="the room again")
        click_text(d, "#tabs button", "座位图")
        h.wait_until(lambda: "李四" in self.place(2, 1).text, what="the kept map")
        self.card("127.0.0.3").click()
        h.wait_until(lambda: "picked" in self.card("127.0.0.3").get_attribute("class"), what="the picked seat")
        self.assertIn("选中的 1 名学员", d.find_element("id", "scope").get_property("textContent"))
        click_text(d, "#tabs button", "课堂")
        click_text(d, "[data-action]", "锁定")
        self.assertEqual(h.control_state(self.learners[1].wait_for(h.CONTROL)), 2)
        time.sleep(0.3)
        self.assertEqual(self.learners[0].received(h.CONTROL), [])

        # Dragged onto the tray, a seat leaves the map.
        click_text(d, "#tabs button", "座位图")
        d.execute_script(DRAG, self.card("127.0.0.2"), d.find_element("id", "seat-tray-box"))
        h.wait_until(lambda: self.seats() == {(2, 1): "127.0.0.3"}, what="the seat removed")


def websocket_handshake(server, origin, cookie=None):
    """The first frame the server sends on /live: (opcode, payload), or None."""
    sock = socket.create_connection((server.host, server.http), timeout=5)
    lines = ["GET /live HTTP/1.1", "Host: %s:%d" % (server.host, server.http), "Upgrade: websocket",
             "Connection: Upgrade", "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==", "Sec-WebSocket-Version: 13",
             "Origin: " + origin]
    if cookie:
        lines.append("Cookie: " + cookie)
    sock.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
    data = b""
    try:
        while b"\r\n\r\n" not in data or len(data) < data.index(b"\r\n\r\n") + 6:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    except socket.timeout:
        pass
    sock.close()
    head, _, frames = data.partition(b"\r\n\r\n")
    if len(frames) < 2:
        return None
    return frames[0] & 0x0F, frames[2:]


class RosterRoom(unittest.TestCase):
    """A lesson with a roster of three: one came, one name off the roster was refused."""

    def test_attendance_shows_the_absent_and_the_refused(self):
        folder = tempfile.mkdtemp(prefix="quillmoor-roster-")
        roster = os.path.join(folder, "roster.csv")
        with open(roster, "w", encoding="utf-8") as f:
            f.write("1001,张三\n1002,李四\n1003,王五\n")
        server = h.Server(extra=("--roster", roster))
        learners = [h.Learner(server, "1001", "张三"), h.Learner(server, "7", "赵六")]
        driver = h.start_browser()
        try:
            driver.get(server.url + "/")
            h.wait_until(lambda: "缺勤 2 人" in driver.find_element("id", "attendance-summary").text,
                         what="the attendance")
            self.assertIn("共 3 人", driver.find_element("id", "count").text)
            absent = [e.text for e in driver.find_elements("css selector", "#absent-list span")]
            self.assertEqual(absent, ["李四（1002）", "王五（1003）"])
            refused = driver.execute_script("return [...document.querySelectorAll('#refused tbody tr')].map("
                                            "r => [...r.cells].map(c => c.textContent));")
            self.assertEqual([r[1:] for r in refused], [["7", "赵六", "127.0.0.1", "不在本班名单上"]])
            self.assertEqual(h.console_errors(driver), [])
        finally:
            driver.quit()
            for learner in learners:
                learner.close()
            server.stop()
            shutil.rmtree(folder, ignore_errors=True)


class LanBoundRoom(unittest.TestCase):
    """A server on 127.0.0.2 that keeps the rules of a classroom network."""

    @classmethod
    def setUpClass(cls):
        cls.server = h.Server("127.0.0.2", extra=["--require-password"], password="jiaoshi-2026")
        cls.learner = h.Learner(cls.server, "2001", "王五")

    @classmethod
    def tearDownClass(cls):
        cls.learner.close()
        cls.server.stop()

    def test_without_the_password_everything_is_refused(self):
        s = self.server
        for method, path in [("GET", "/api/room"), ("GET", "/api/results"), ("GET", "/api/results.csv"),
                             ("GET", "/api/catalogue"), ("GET", "/api/learners/%E7%8E%8B%E4%BA%94/history"),
                             ("POST", "/api/lock"), ("POST", "/api/release"), ("POST", "/api/quit"),
                             ("POST", "/api/logout"), ("POST", "/api/monitor")]:
            status, _, body = s.request(method, path, {} if method == "POST" else None)
            self.assertEqual(status, 401, path)
            self.assertNotIn("王五", body.decode())
        status, _, _ = s.request("POST", "/api/assign", {"fid": 229, "text": "x"})
        self.assertEqual(status, 401)
        self.assertEqual(self.learner.received(h.CONTROL), [])
        self.assertEqual(websocket_handshake(s, s.url)[0], 0x8, "a close frame, no room")

    def sign_in(self):
        status, headers, body = self.server.sign_in("jiaoshi-2026")
        self.assertEqual(status, 200)
        cookie = headers["Set-Cookie"]
        return cookie.split(";")[0], json.loads(body)["csrf"], cookie

    def test_a_session_needs_its_token_and_a_page_of_this_origin(self):
        s = self.server
        cookie, csrf, attributes = self.sign_in()
        self.assertIn("HttpOnly", attributes)
        self.assertIn("SameSite=Strict", attributes)
        self.assertEqual(s.request("GET", "/api/room", headers={"Cookie": cookie})[0], 200)
        self.assertEqual(s.request("POST", "/api/lock", {}, {"Cookie": cookie})[0], 403)
        self.assertEqual(s.request("POST", "/api/lock", {}, {"Cookie": cookie, "X-CSRF-Token": "0" * 64})[0], 403)
        self.assertEqual(s.request("POST", "/api/monitor", {}, {"Cookie": cookie, "X-CSRF-Token": csrf,
                                                                "Origin": "http://evil.example"})[0], 403)
        self.assertEqual(s.request("POST", "/api/monitor", {}, {"Cookie": cookie, "X-CSRF-Token": csrf})[0], 200)
        self.assertEqual(h.control_state(self.learner.wait_for(h.CONTROL)), 1)
        opcode, payload = websocket_handshake(s, s.url, cookie)
        self.assertEqual(opcode, 0x1)
        self.assertIn("王五", payload.decode("utf-8", "replace"))
        self.assertEqual(websocket_handshake(s, "http://evil.example", cookie)[0], 0x8)

    def test_failed_sign_ins_are_slowed_down(self):
        # From a source address of its own, so that the other tests' sign-ins are not held up.
        def attempt(password):
            conn = socket.create_connection((self.server.host, self.server.http), source_address=("127.0.0.3", 0))
            body = json.dumps({"password": password}).encode()
            conn.sendall(b"POST /api/session HTTP/1.1\r\nHost: %s:%d\r\nContent-Type: application/json\r\n"
                         b"Content-Length: %d\r\n\r\n%s" % (self.server.host.encode(), self.server.http,
                                                           len(body), body))
            answer = conn.recv(65536).decode()
            conn.close()
            status = int(answer.split()[1])
            while status == 202:
                time.sleep(0.05)
                ticket = json.loads(answer[answer.index("\r\n\r\n") + 4:])["checking"]
                status, _, body = self.server.request("GET", "/api/session?attempt=" + ticket)
                answer = "\r\n\r\n" + body.decode()
            return status
        self.assertEqual(attempt("wrong"), 401)
        # Someone guessing from the teacher's own address: the tries within the
        # wait share a small budget, and the right password still gets in.
        statuses = [attempt("wrong again") for _ in range(6)]
        self.assertIn(429, statuses)
        self.assertNotIn(200, statuses)
        time.sleep(1.1)
        self.assertEqual(attempt("jiaoshi-2026"), 200, "the right password is checked")

    def test_the_page_signs_in_and_goes_live(self):
        d = h.start_browser()
        try:
            d.get(self.server.url + "/")
            h.wait_until(lambda: d.find_element("id", "login").is_displayed(), what="the sign-in form")
            # Nothing of the room shows before the password: no tabs, no count.
            for hidden in ("views", "tabs", "count", "live"):
                self.assertFalse(d.find_element("id", hidden).is_displayed(), hidden)
            d.find_element("id", "password").send_keys("jiaoshi-2026\n")
            h.wait_until(lambda: any(r[0] == "王五" for r in h.room_rows(d)), what="the room after signing in")
            self.assertEqual(d.execute_script("return document.cookie"), "", "the cookie is HttpOnly")
            h.wait_until(lambda: d.find_element("id", "live").text == "● 实时", what="the live feed")
            self.learner.report(1, 221, 60, 0, 0, 60000)
            h.wait_until(lambda: h.room_rows(d)[0][7] == "60.00", what="a live update")
            self.assertTrue(d.find_element("id", "tabs").is_displayed())
        finally:
            d.quit()


if __name__ == "__main__":
    missing = h.browser_missing()
    if missing:
        print("dashboard_browser_test (%s): skipped: %s" % (h.BROWSER, missing))
        sys.exit(77)
    unittest.main(verbosity=2)

#!/usr/bin/python3
"""The phone page in a real browser: headless Chromium through Selenium against
`dsp4620-cli serve` on the emulated processor. Pairs with the one-time code, moves the mic
volume and sees the emulated processor take it, changes a setting through the API and sees
the page follow, in both languages, at 360 x 740.

usage: remote_page_test.py PATH/TO/dsp4620-cli [SCREENSHOT_DIR]
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

CLI = None
SHOTS = None
WIDTH, HEIGHT = 360, 740


def wait_for(what, predicate, seconds=10.0):
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


class Serve:
    """dsp4620-cli serve on an emulated processor kept in a state file."""

    def __init__(self, folder):
        self.folder = folder
        self.state = os.path.join(folder, "state.bin")
        self.token_file = os.path.join(folder, "token")
        self.trace = os.path.join(folder, "trace.txt")
        self.proc = subprocess.Popen(
            [CLI, "serve", "--emulate=" + self.state, "--listen", "127.0.0.1:0",
             "--token-file", self.token_file, "--print-pairing", "--trace", self.trace],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.address = None
        self.pairing = None
        while self.pairing is None:
            line = self.proc.stdout.readline()
            if not line:
                raise AssertionError("serve ended: " + self.proc.stderr.read())
            m = re.search(r"room remote is at (\S+)", line)
            if m:
                self.address = m.group(1)
            m = re.search(r"pairing address \(valid 2 minutes, once\): (\S+)", line)
            if m:
                self.pairing = m.group(1)
        with open(self.token_file) as f:
            self.token = f.read().strip()

    def api(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.address + "api/v1/" + path, data=data,
                                         method=method)
        request.add_header("Authorization", "Bearer " + self.token)
        if body is not None:
            request.add_header("Content-Type", "application/json")
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read() or b"null")

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        status = self.proc.wait(timeout=20)
        self.proc.stdout.close()
        self.proc.stderr.close()
        return status


def browser(folder, language):
    options = Options()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run", "--disable-dev-shm-usage",
                "--window-size=%d,%d" % (WIDTH, HEIGHT), "--lang=" + language,
                "--user-data-dir=" + tempfile.mkdtemp(dir=folder, prefix="profile-")):
        options.add_argument(arg)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    binary = shutil.which("chromium")
    if binary:
        options.binary_location = binary
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.set_window_size(WIDTH, HEIGHT)
    return driver


class PhonePageTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="dsp4620-browser-")
        self.serve = Serve(self.folder)
        self.drivers = []

    def tearDown(self):
        for d in self.drivers:
            d.quit()
        if self.serve.proc.poll() is None:
            self.serve.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def open(self, language, url):
        driver = browser(self.folder, language)
        self.drivers.append(driver)
        driver.get(url)
        return driver

    def text(self, driver, element_id):
        return driver.find_element(By.ID, element_id).text

    def shot(self, driver, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            driver.save_screenshot(os.path.join(SHOTS, name + ".png"))

    def assert_fits(self, driver):
        width = driver.execute_script("return document.documentElement.scrollWidth")
        inner = driver.execute_script("return window.innerWidth")
        self.assertLessEqual(width, inner, "the page is wider than the phone's screen")

    def test_pair_drive_and_follow_in_english(self):
        driver = self.open("en-US", self.serve.pairing)
        wait_for("the paired page", lambda: self.text(driver, "state") == "Connected")
        self.assertNotIn("pair=", driver.current_url, "the code stays in the address bar")
        self.assertTrue(driver.execute_script(
            "return localStorage.getItem('dsp4620.token') !== null"))
        wait_for("the mic volume", lambda: self.text(driver, "v-mic.volume") != "")
        before = int(self.text(driver, "v-mic.volume"))
        expected = min(before + 5, 99)
        driver.find_element(By.CSS_SELECTOR, "#c-mic\\.volume button.step:nth-of-type(2)").click()
        wait_for("the page to show the new mic volume",
                 lambda: self.text(driver, "v-mic.volume") == str(expected))
        self.assertEqual(self.serve.api("GET", "settings/mic.volume"), {"mic.volume": expected})

        # A change from elsewhere reaches the page through the live stream.
        self.serve.api("PUT", "settings", {"music.volume": 33, "echo-a.level": 12})
        wait_for("the page to follow the API",
                 lambda: self.text(driver, "v-music.volume") == "33"
                 and self.text(driver, "v-echo-a.level") == "12", seconds=3)
        slider = driver.find_element(By.ID, "r-music.volume")
        self.assertEqual(slider.get_attribute("value"), "33")

        # Mute from the page.
        driver.find_element(By.ID, "m-music.mute").click()
        wait_for("the mute", lambda: self.serve.api("GET", "settings/music.mute")
                 == {"music.mute": True})
        wait_for("the mute button", lambda: self.text(driver, "m-music.mute") == "Muted")
        self.assert_fits(driver)
        self.shot(driver, "phone-en")

        # The language switch.
        driver.find_element(By.ID, "lang").click()
        wait_for("Chinese texts", lambda: self.text(driver, "state") == "已连接")
        self.assertEqual(self.text(driver, "l-mic.volume"), "话筒音量")
        self.assert_fits(driver)
        self.shot(driver, "phone-zh-switched")

        # The emulated processor took the page's edit: it is read back after a clean stop.
        self.assertEqual(self.serve.stop(), 0)
        got = subprocess.run([CLI, "get", "--emulate=" + self.serve.state, "mic.volume",
                              "music.mute"], capture_output=True, text=True, check=True)
        self.assertEqual(got.stdout, "mic.volume=%d\nmusic.mute=on\n" % expected)

    def test_chinese_phone_pairs_with_the_token_and_a_used_code_is_refused(self):
        first = self.open("en-US", self.serve.pairing)
        wait_for("the first pairing", lambda: self.text(first, "state") == "Connected")
        # The same code again: refused, the pairing form shows, in the phone's language.
        driver = self.open("zh-CN", self.serve.pairing)
        wait_for("the pairing form", lambda: driver.find_element(By.ID, "pair").is_displayed())
        wait_for("the refusal", lambda: "配对码" in self.text(driver, "notice"))
        self.assertEqual(self.text(driver, "pairButton"), "配对")
        self.shot(driver, "phone-zh-pairing")
        driver.find_element(By.ID, "token").send_keys(self.serve.token)
        driver.find_element(By.ID, "pairButton").click()
        wait_for("the paired page", lambda: self.text(driver, "state") == "已连接")
        wait_for("the mode names", lambda: "[" not in self.text(driver, "mode1")
                 and self.text(driver, "mode1").startswith("模式一"))
        # Recall mode 2 from the page; the status follows.
        driver.find_element(By.ID, "mode2").click()
        wait_for("mode 2", lambda: self.serve.api("GET", "status")["mode"] == 2)
        wait_for("mode 2 shown", lambda: "current" in
                 driver.find_element(By.ID, "mode2").get_attribute("class"))
        self.assert_fits(driver)
        self.shot(driver, "phone-zh")


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv[1])
    SHOTS = sys.argv[2] if len(sys.argv) > 2 else None
    unittest.main(argv=[sys.argv[0], "-v"])

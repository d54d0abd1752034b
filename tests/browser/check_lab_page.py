#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""check_lab_page.py TOOL FIXTURES SCREENSHOT: cpu-report's page of a shelf,
looked at in a real browser (Debian's chromium, driven headless by
selenium): the fixture shelf with a folder of planted text and one holding
only a cpuinfo.  Checks what a person sees against the CSV of the same
shelf: each cell's word and colour, the summary's figures, a sort and a
filter by clicking, the planted text shown and no script of it run, nothing
loaded and no console error, a phone's width, and the table with scripts
off.  Saves a screenshot at SCREENSHOT.  Writes only in a folder of its own.
"""
import csv
import os
import shutil
import socket
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

tool, fixtures, screenshot = sys.argv[1:4]
SHIP = "arm64-v8a,armeabi-v7a"
COLOURS = {"yes": "rgb(215, 245, 221)", "no": "rgb(251, 224, 224)", "?": "rgb(253, 240, 200)"}
PLANTED_MODEL = "<script>window.__pwned = 1</script>"
PLANTED_MAKER = '"><svg onload="window.__pwned = 2">'
PLANTED_FOLDER = "<img src=x onerror=window.__pwned=3>"
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def browser(work, scripts):
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + tempfile.mkdtemp(dir=work)):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    if not scripts:
        options.add_argument("--blink-settings=scriptEnabled=false")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    chromium = shutil.which(os.environ.get("CHROMIUM", "chromium"))
    if chromium:
        options.binary_location = chromium
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


# chromedriver reaches the browser, and selenium chromedriver, at "localhost".
try:
    socket.getaddrinfo("localhost", None)
except OSError:
    sys.exit("check_lab_page: \"localhost\" does not resolve here, and chromedriver needs it: "
             "add a line \"127.0.0.1 localhost\" to /etc/hosts")

work = tempfile.mkdtemp(prefix="lab_page.")
try:
    shelf = os.path.join(work, "shelf")
    shutil.copytree(os.path.join(fixtures, "shelf"), shelf, symlinks=False)
    planted = os.path.join(shelf, PLANTED_FOLDER.replace("/", "_"))
    os.mkdir(planted)
    shutil.copy(os.path.join(fixtures, "arm64.cpuinfo"), os.path.join(planted, "cpuinfo"))
    with open(os.path.join(planted, "device"), "w") as f:
        f.write(f"manufacturer={PLANTED_MAKER}\nmodel={PLANTED_MODEL}\nsdk=30\n")
    with open(os.path.join(planted, "abilist"), "w") as f:
        f.write("arm64-v8a,armeabi-v7a,armeabi\n")
    os.mkdir(os.path.join(shelf, "empty-capture"))
    open(os.path.join(shelf, "empty-capture", "cpuinfo"), "w").close()

    page = os.path.join(work, "lab.html")
    with open(page, "w") as out:
        subprocess.run([tool, "--html", "--ship", SHIP, "--shelf", shelf], stdout=out)
    truth = subprocess.run([tool, "--csv", "--ship", SHIP, "--shelf", shelf],
                           capture_output=True, text=True).stdout
    rows = [r for r in csv.DictReader(truth.splitlines()) if not r["not_read"]]
    not_read = [r for r in csv.DictReader(truth.splitlines()) if r["not_read"]]
    builds = [b for b in csv.DictReader(truth.splitlines()).fieldnames
              if b not in ("phone", "folder", "not_read", "installs", "translated")]
    with open(page, encoding="utf-8") as f:
        text = f.read()
    if not text.startswith("<!DOCTYPE html>"):
        fail("the page does not start with <!DOCTYPE html>")

    driver = browser(work, True)
    try:
        driver.set_window_size(1400, 1000)
        driver.get("file://" + page)
        driver.save_screenshot(screenshot)
        if driver.execute_script("return typeof window.__pwned") != "undefined":
            fail("a planted script ran")
        loaded = driver.execute_script("return performance.getEntriesByType('resource').length")
        if loaded != 0:
            fail(f"the page loaded {loaded} resources")
        errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
        if errors:
            fail(f"console errors: {errors}")
        shown = driver.find_element(By.TAG_NAME, "body").text
        for planted_text in (PLANTED_MODEL, PLANTED_MAKER, PLANTED_FOLDER):
            if planted_text not in shown:
                fail(f"the planted text {planted_text!r} is not shown as it is")
        heads = [h.text for h in driver.find_elements(By.CSS_SELECTOR, "#phones thead th")]
        if heads != ["phone", "installs"] + builds + ["folder"]:
            fail(f"the header: {heads}")

        def table_rows():
            return [r for r in driver.find_elements(By.CSS_SELECTOR, "#phones tbody tr")
                    if r.get_attribute("class") != "not-read"]

        by_folder = {r["folder"]: r for r in rows}
        seen = table_rows()
        if len(seen) != len(rows):
            fail(f"{len(seen)} phones' rows, the CSV has {len(rows)}")
        for row in seen:
            cells = row.find_elements(By.TAG_NAME, "td")
            truth_row = by_folder.get(cells[-1].text)
            if truth_row is None:
                fail(f"a row of no folder the CSV names: {cells[-1].text!r}")
                continue
            for i, build in enumerate(builds):
                cell = cells[2 + i]
                word = cell.text.split()[0]
                if cell.text != truth_row[build]:
                    fail(f"{cells[-1].text}, {build}: {cell.text!r}, the CSV {truth_row[build]!r}")
                colour = driver.execute_script(
                    "return getComputedStyle(arguments[0]).backgroundColor", cell)
                if colour != COLOURS[word]:
                    fail(f"{cells[-1].text}, {build}: {word} in {colour}, not {COLOURS[word]}")
                if not cell.get_attribute("title"):
                    fail(f"{cells[-1].text}, {build}: no reason at hand")
            installs = cells[1].text.split()[0]
            want = {"": "left", "?": "?"}.get(truth_row["installs"], truth_row["installs"])
            if installs != want:
                fail(f"{cells[-1].text}: installs {cells[1].text!r}, the CSV {truth_row['installs']!r}")
        for build in builds:
            runs = sum(1 for r in rows if r[build].split()[0] == "yes")
            figure = driver.find_element(By.CSS_SELECTOR, f'p.runs[data-abi="{build}"]').text
            if not figure.startswith(f"runs on {runs} of {len(rows)} phones"):
                fail(f"{build}'s figure: {figure!r}, the CSV says {runs} of {len(rows)}")
        read = driver.find_element(By.ID, "read").text
        if read != f"{len(rows)} phones read, {len(not_read)} folder{'' if len(not_read) == 1 else 's'} not read":
            fail(f"the count of folders: {read!r}")
        left = driver.find_element(By.ID, "left-out").text
        if not left.startswith(f"Left out: {sum(1 for r in rows if r['installs'] == '')} phone"):
            fail(f"the left-out headline: {left!r}")
        headline = driver.find_element(By.ID, "headline").location["y"]
        table = driver.find_element(By.ID, "phones").location["y"]
        if headline > table:
            fail("the headline is not above the table")

        # A sort by the phone's name, and back.
        driver.find_element(By.CSS_SELECTOR, "#phones thead th button").click()
        names = [r.find_elements(By.TAG_NAME, "td")[0].text for r in table_rows()]
        if names != sorted(names):
            fail(f"sorted by name: {names}")
        driver.find_element(By.CSS_SELECTOR, "#phones thead th button").click()
        names = [r.find_elements(By.TAG_NAME, "td")[0].text for r in table_rows()]
        if names != sorted(names, reverse=True):
            fail(f"sorted back: {names}")
        # The phones where armeabi-v7a runs without NEON, by the filter.
        Select(driver.find_element(By.ID, "filter")).select_by_visible_text(
            "where armeabi-v7a runs without NEON")
        visible = sorted(r.find_elements(By.TAG_NAME, "td")[-1].text
                         for r in table_rows() if r.is_displayed())
        want = sorted(r["folder"] for r in rows
                      if r["armeabi-v7a"].split()[0] != "no" and "NEON" not in r["armeabi-v7a"].split())
        if visible != want:
            fail(f"the filter shows {visible}, the CSV {want}")
        # A phone's width: the page scrolls the table, not itself.
        driver.set_window_size(390, 844)
        width = driver.execute_script("return document.documentElement.scrollWidth")
        inner = driver.execute_script("return window.innerWidth")
        if width > inner:
            fail(f"at a phone's width the page is {width} px wide, the window {inner}")
    finally:
        driver.quit()

    driver = browser(work, False)
    try:
        driver.get("file://" + page)
        seen = driver.find_elements(By.CSS_SELECTOR, "#phones tbody tr")
        if len(seen) != len(rows) + len(not_read):
            fail(f"with scripts off, {len(seen)} rows, not {len(rows) + len(not_read)}")
        if driver.find_element(By.ID, "controls").is_displayed():
            fail("with scripts off, the controls are shown")
    finally:
        driver.quit()
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    sys.exit(1)
print(f"the lab page in chromium: {len(rows)} phones' cells and colours as the CSV says, the summary, "
      "a sort and a filter, planted text inert, nothing loaded, no console error, a phone's width, "
      f"scripts off; screenshot {screenshot}")

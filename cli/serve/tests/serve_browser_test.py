"""corvane ledger serve in a real browser: Debian's Chromium, headless, driven
through chromium-driver by Selenium. Every page of the fixture ledger is
loaded, on a desktop's width and a phone's, and saved as a screenshot; the
overview's numbers are compared with `corvane ledger usage`, a search finds
identifiers at the lines where the generated files hold them, and each
download has the bytes of `corvane ledger export`.
Usage: serve_browser_test.py --corvane PROGRAM --work DIR [--server-env FILE] sqlite|postgres"""
import argparse
import json
import os
import sys
import tempfile
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

from serve_fixture import Fixture, Server

PAGES = [  # (name, path, the heading)
    ("overview", "/", "Overview"),
    ("batches", "/batches", "Batches"),
    ("batches-filtered", "/batches?station=line-1&status=issued&order=bodies&dir=asc", "Batches"),
    ("batch", "/batch/2", "Batch 2"),
    ("batch-voided", "/batch/5", "Batch 5"),
    ("find", "/find", "Find"),
    ("activity", "/activity", "Activity"),
    ("downloads", "/downloads", "Downloads"),
]
DESKTOP = (1280, 900)
VOIDED_ID = "351458050020002"  # the first identifier of the voided batch 5
PHONE = (390, 844)


def browser(profile, language):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-dev-shm-usage",
                 f"--user-data-dir={profile}", f"--lang={language}", "--hide-scrollbars"]:
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class Check:
    def __init__(self):
        self.failures = []

    def expect(self, what, actual, expected):
        if actual != expected:
            self.failures.append(f"{what}: {actual!r}, expected {expected!r}")


def usage_of_cli(fixture):
    """(kind, prefix) -> the object of `corvane ledger usage --format json`."""
    text = fixture.run("ledger", "usage", "--format", "json", "--ledger", fixture.ledger).stdout.decode()
    return {(row["kind"], row["prefix"]): row for row in map(json.loads, text.splitlines())}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--server-env")
    parser.add_argument("backend", choices=["sqlite", "postgres"])
    options = parser.parse_args()
    fixture = Fixture(options.corvane, options.work, options.backend, options.server_env)
    fixture.make_ledger()
    shots = os.path.join(fixture.work, "screenshots")
    os.makedirs(shots)
    check = Check()
    server = Server(fixture, fixture.view_ledger)
    check.expect("no password in the first line", "secret" in server.first_line, False)
    profile = tempfile.mkdtemp(prefix="chromium-", dir=fixture.work)
    driver = browser(profile, "en-US")
    try:
        for name, path, heading in PAGES:
            for width, height in [DESKTOP, PHONE]:
                driver.set_window_size(width, height)
                driver.get(server.url + path)
                check.expect(f"{path}: heading", driver.find_element(By.TAG_NAME, "h1").text, heading)
                # Nothing wider than a phone's screen but the tables' own scrolling boxes.
                overflow = driver.execute_script(
                    "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
                check.expect(f"{path} at {width} px: sideways overflow", overflow <= 0, True)
                driver.save_screenshot(os.path.join(shots, f"{options.backend}-{name}-{width}.png"))

        # The overview's numbers are those of `corvane ledger usage --format json`.
        driver.set_window_size(*DESKTOP)
        driver.get(server.url + "/")
        rows = driver.find_elements(By.CSS_SELECTOR, "#usage tbody tr")
        shown = {}
        for row in rows:
            key = (row.get_attribute("data-kind"), row.get_attribute("data-prefix"))
            cells = {cell.get_attribute("data-field"): cell for cell in row.find_elements(By.CSS_SELECTOR, "td[data-field]")}
            shown[key] = {name: cell.text for name, cell in cells.items()}
            shown[key]["used_per_mille"] = cells["used_per_mille"].get_attribute("data-value")
            shown[key]["warning"] = bool(row.find_elements(By.CLASS_NAME, "warn"))
        usage = usage_of_cli(fixture)
        check.expect("overview: prefixes", sorted(shown), sorted(usage))
        for key, row in usage.items():
            for field in ["issued", "reserved", "voided", "free", "largest_free_run", "used_per_mille"]:
                check.expect(f"overview {key}: {field}", shown.get(key, {}).get(field), str(row[field]))
            check.expect(f"overview {key}: next free", shown.get(key, {}).get("next_free"), row["next_free"] or "full")
            check.expect(f"overview {key}: warning", shown.get(key, {}).get("warning"), row["warning"])
        data = json.load(urllib.request.urlopen(server.url + "/api/overview"))
        check.expect("/api/overview", data["prefixes"], list(usage.values()))
        check.expect("overview: warned", [key[1] for key, row in shown.items() if row["warning"]], ["35145806"])

        # Find: the identifiers at the lines where the generated files hold them.
        wanted = {}
        for batch, output in [(1, "a.txt"), (2, "b.txt"), (4, "d.txt")]:
            lines = fixture.output_lines(output)
            for index in [0, len(lines) // 2 + 1, len(lines) - 1]:
                wanted.setdefault(lines[index], (batch, lines.index(lines[index]) + 1))  # its first line
        driver.get(server.url + "/find")
        box = driver.find_element(By.NAME, "ids")
        box.send_keys("\n".join(wanted) + "\n351458050099998\n351458050000013\n" + VOIDED_ID)
        driver.find_element(By.CSS_SELECTOR, "form button").click()
        found = {}
        for row in driver.find_elements(By.CSS_SELECTOR, "#found tbody tr"):
            cells = row.find_elements(By.TAG_NAME, "td")
            ident = cells[0].text
            if row.get_attribute("data-result") == "issued":
                found.setdefault(ident, (int(row.find_element(By.CSS_SELECTOR, "[data-field=batch]").text),
                                         int(row.find_element(By.CSS_SELECTOR, "[data-field=line]").text)))
            else:
                found.setdefault(ident, row.get_attribute("data-result"))
        for ident, place in wanted.items():
            check.expect(f"find {ident}", found.get(ident), place)
        check.expect("find: a free identifier", found.get("351458050099998"), "not-in-the-ledger")
        check.expect("find: a wrong check digit", found.get("351458050000013"), "wrong-check-character")
        check.expect("find: a voided batch's identifier", found.get(VOIDED_ID), "not-issued")
        driver.save_screenshot(os.path.join(shots, f"{options.backend}-find-results-1280.png"))

        # A name that needs escaping shows as it is.
        driver.get(server.url + "/batch/2")
        fields = driver.find_elements(By.CSS_SELECTOR, "#fields dd")
        check.expect("batch 2: station", 'line-<2> & "co"' in [f.text for f in fields], True)

        # Batch 5's history: reserved, issued, then voided with its reason.
        driver.get(server.url + "/batch/5")
        events = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                  for row in driver.find_elements(By.CSS_SELECTOR, "#history tbody tr")]
        check.expect("batch 5: events", [event[1] for event in events], ["reserved", "issued", "voided"])
        check.expect("batch 5: the reason", events[-1][5] if events else None, "misprint <b>")

        # Downloads: the bytes of corvane ledger export.
        driver.get(server.url + "/downloads")
        links = [a.get_attribute("href") for a in driver.find_elements(By.CSS_SELECTOR, "ul.files a")]
        check.expect("downloads: links", len(links), 6)
        for link, args in zip(links, [[], ["--format", "json"], ["--batches"], ["--batches", "--format", "json"],
                                      ["--format", "dirbs"], ["--format", "tsv-devices"]]):
            try:
                served = urllib.request.urlopen(link).read()
            except urllib.error.HTTPError as error:
                served = error.code
            done = fixture.run("ledger", "export", *args, "--ledger", fixture.ledger, check=False)
            if done.returncode == 1:
                # The registration files take IMEIs only: the MEID batch is refused by both.
                check.expect(f"download {link}: refused as export {args} refuses", served, 409)
            else:
                check.expect(f"download {link}: same bytes as export {args}", served == done.stdout, True)
    finally:
        driver.quit()

    # The same pages in Chinese, where the browser asks for it.
    driver = browser(tempfile.mkdtemp(prefix="chromium-zh-", dir=fixture.work), "zh-CN")
    try:
        driver.set_window_size(*DESKTOP)
        driver.get(server.url + "/")
        check.expect("Chinese overview", driver.find_element(By.TAG_NAME, "h1").text, "概览")
        driver.save_screenshot(os.path.join(shots, f"{options.backend}-overview-zh-1280.png"))
        driver.get(server.url + "/batches")
        check.expect("Chinese batches: identifiers unchanged",
                     "351458050000004" in driver.find_element(By.ID, "batches").text, True)
    finally:
        driver.quit()

    code = server.stop()
    check.expect("stop", code, 0)
    check.expect("no password in the log", any("secret" in line for line in server.lines), False)
    for failure in check.failures:
        print("FAIL:", failure)
    print(f"screenshots in {shots}; {len(check.failures)} failures")
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())

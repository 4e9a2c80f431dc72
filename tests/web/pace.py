#!/usr/bin/python3
"""How fast and how busily a built page runs on its idle set-up screen.

Serves a built site folder (build/web/site of ./scripts/web) on a local port,
opens its index.html in Debian's headless Chromium and, once the program's
first picture is on the canvas and the page has drawn a few frames, measures
in a few rounds of some seconds each:
  - the program's passes per second (its presented pictures: the page's
    Module.brelkPresents, or, for a page without that counter, its calls of
    putImageData, one per pass there),
  - the page's animation frames per second (the display's rate),
  - the processor time per second (user and system) of the browser's
    renderer processes and of all its processes,
  - the program's own measured rate (g_frameRate),
with the load average of the machine at the end of each round. The set-up
screen stands still, so the figures are those of a page nobody touches.

A measurement, not a test: its figures depend on the machine and its load.
The page test (page_test.py) takes its renderer time from here.

Usage: pace.py --site DIR [--seconds S] [--rounds N] [--window WxH]
"""

import argparse
import functools
import http.server
import os
import pathlib
import statistics
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

WAIT_SECONDS = 60
# Animation frames the page draws after its first picture before a round:
# the program has left its start-up and stands on the set-up screen.
SETTLE_FRAMES = 60

# Installed before the page's own scripts: counts the pictures put on a
# canvas.
PUT_COUNTER = """
window.brelkPace = { puts: 0 };
const brelkPacePut = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...rest) {
  window.brelkPace.puts++;
  return brelkPacePut.apply(this, rest);
};
(function count() {
  window.brelkPace.frames = (window.brelkPace.frames || 0) + 1;
  requestAnimationFrame(count);
})();
"""

# The program's passes so far, the page's animation frames so far and the
# program's own rate.
READ_COUNTERS = """
const presents = window.Module && Module.brelkPresents;
const rate = window.Module && Module._BrelkFrameRate ? Module._BrelkFrameRate() : 0;
return [presents === undefined ? window.brelkPace.puts : presents, window.brelkPace.frames, rate];
"""

AFTER_ANIMATION_FRAMES = """
const done = arguments[arguments.length - 1];
let left = arguments[0];
function tick() {
  if (--left <= 0) done(); else requestAnimationFrame(tick);
}
requestAnimationFrame(tick);
"""


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def start_server(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def process_tree(root_pid):
    """The processes below root_pid (itself not included)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = pathlib.Path("/proc", entry, "stat").read_text()
        except OSError:
            continue
        parent = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], list(children.get(root_pid, []))
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo += children.get(pid, [])
    return found


def is_renderer(pid):
    try:
        return b"--type=renderer" in pathlib.Path("/proc", str(pid), "cmdline").read_bytes()
    except OSError:
        return False


def processor_seconds(pids):
    """Processor time (user and system) the processes have used so far."""
    ticks = 0
    for pid in pids:
        try:
            stat = pathlib.Path("/proc", str(pid), "stat").read_text()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        ticks += int(fields[11]) + int(fields[12])
    return ticks / float(os.sysconf("SC_CLK_TCK"))


def browser_processes(driver):
    """The browser's processes, found below chromedriver."""
    return process_tree(driver.service.process.pid)


def renderer_seconds(driver):
    """Processor time the browser's renderer processes have used so far."""
    return processor_seconds([pid for pid in browser_processes(driver) if is_renderer(pid)])


def start_browser(window):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=%d,%d" % window]:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PUT_COUNTER})
    return driver


def measure_round(driver, seconds):
    """One round: passes, animation frames, renderer and browser processor
    time per second, the program's own rate, the load average."""
    pids = browser_processes(driver)
    renderers = [pid for pid in pids if is_renderer(pid)]
    passes, frames, _ = driver.execute_script(READ_COUNTERS)
    renderer_cpu, all_cpu = processor_seconds(renderers), processor_seconds(pids)
    start = time.monotonic()
    time.sleep(seconds)
    passes_after, frames_after, rate = driver.execute_script(READ_COUNTERS)
    elapsed = time.monotonic() - start
    return {
        "passes": (passes_after - passes) / elapsed,
        "frames": (frames_after - frames) / elapsed,
        "renderer": (processor_seconds(renderers) - renderer_cpu) / elapsed,
        "browser": (processor_seconds(pids) - all_cpu) / elapsed,
        "rate": rate,
        "load": os.getloadavg(),
    }


def measure(site, seconds, rounds, window):
    server = start_server(site)
    driver = start_browser(window)
    try:
        driver.get("http://127.0.0.1:%d/index.html" % server.server_address[1])
        WebDriverWait(driver, WAIT_SECONDS, poll_frequency=0.05).until(
            lambda d: d.execute_script("return window.brelkPace.puts > 0"))
        driver.set_script_timeout(WAIT_SECONDS)
        driver.execute_async_script(AFTER_ANIMATION_FRAMES, SETTLE_FRAMES)
        results = []
        for number in range(1, rounds + 1):
            result = measure_round(driver, seconds)
            results.append(result)
            print("round %d: %.1f passes/s, %.1f animation frames/s, renderer %.3f s/s, all browser "
                  "processes %.3f s/s, g_frameRate %.1f; load average %.1f %.1f %.1f"
                  % ((number, result["passes"], result["frames"], result["renderer"], result["browser"],
                      result["rate"]) + result["load"]), flush=True)
        return results
    finally:
        driver.quit()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True, help="a built site folder (build/web/site)")
    parser.add_argument("--seconds", type=float, default=5.0, help="length of a round")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--window", default="1280x1000", help="the browser window's size, WIDTHxHEIGHT")
    arguments = parser.parse_args()
    window = tuple(int(n) for n in arguments.window.split("x"))
    if not os.path.exists(os.path.join(arguments.site, "index.html")):
        print("no index.html in %s (build the page with ./scripts/web --build-only)" % arguments.site)
        return 1
    results = measure(arguments.site, arguments.seconds, arguments.rounds, window)
    print("median: %.1f passes/s, renderer %.3f s/s, all browser processes %.3f s/s (%d rounds of %.0f s, %d x %d)"
          % ((statistics.median(r["passes"] for r in results), statistics.median(r["renderer"] for r in results),
              statistics.median(r["browser"] for r in results), len(results), arguments.seconds) + window))
    return 0


if __name__ == "__main__":
    sys.exit(main())

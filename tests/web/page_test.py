#!/usr/bin/python3
"""The browser build in headless Chromium, driven through chromedriver.

Serves the built site from a local server and opens the program's page. The
first frame the page shows must match the Linux build's first frame of the
same program on the scripted headless window layer, and so must the info
screen (a JPEG picture) after a click on Info. Then, on the canvas:
Start makes ball A move (two screenshots), a click on a language's label
switches the texts (at a smaller, scaled-down window), a lost focus stops the
rendering until the focus is back, End ends the program
and the page says so, and the page's Log.txt link downloads the log with the
start-up and shutdown lines. While the run goes on, the program's own pass
rate (g_frameRate) is read inside the page and printed.

Usage: page_test.py --site DIR --linux-program EXE --graphics DIR --work DIR
"""

import argparse
import base64
import functools
import http.server
import io
import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

from PIL import Image, ImageChops
from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

PICTURE_WIDTH = 1024
PICTURE_HEIGHT = 768
# Places in the program's 1024 x 768 picture.
START_BUTTON = (765, 618)
ENGLISH_LABEL = (757, 45)
END_BUTTON = (1000, 745)
INFO_BUTTON = (975, 32)
BALL_A_BAND = (60, 175)  # the rows ball A travels along
SUBTITLE_BOX = (190, 14, 680, 52)  # the title line's text, which the language changes
MODE_LABELS_BOX = (345, 660, 600, 765)
# Tolerance of the first-frame comparison: the browser build decodes the
# JPEG pictures with another decoder and runs the rasteriser on WebAssembly.
PIXEL_TOLERANCE = 8  # largest channel difference counted as equal
MAX_DIFFERENT_FRACTION = 0.001
# Large enough for the canvas at its full 1024 x 768 with the link line below.
FULL_WINDOW = (1280, 1000)
SMALL_WINDOW = (800, 700)
LOG_START_LINES = [
    "...und los gehts...",
    "* RegisterClass erfolgreich ausgef\u00fchrt",
    "* CreateWindow erfolgreich ausgef\u00fchrt",
    "InitStates fertig!",
]
LOG_END_LINES = [
    "Undulation beendet...",
    "Restlichen Speicher freigegeben...",
    "DirectX beendet...FERTIG!",
    "+ Window Destroyed",
    "+ Unregistered Class",
]
ENDED_TEXT = "The program has ended."
FOCUS_LOST_LINE = "Focus verloren"
# Rendering frames of the page that an inactive program must let pass without
# presenting anything.
IDLE_PAGE_FRAMES = 10
WAIT_SECONDS = 60
RATE_SAMPLES = 20

# Installed before the page's own scripts: keeps a copy of the first picture
# put on a canvas and counts the pictures.
FRAME_HOOK = """
window.brelkTest = { frames: 0, first: null };
const brelkPut = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
  if (window.brelkTest.frames === 0) {
    window.brelkTest.first = new ImageData(new Uint8ClampedArray(image.data), image.width, image.height);
  }
  window.brelkTest.frames++;
  return brelkPut.call(this, image, ...rest);
};
"""


# Calls back after the given number of the page's animation frames.
AFTER_ANIMATION_FRAMES = """
const done = arguments[arguments.length - 1];
let left = arguments[0];
function tick() {
  if (--left <= 0) done(); else requestAnimationFrame(tick);
}
requestAnimationFrame(tick);
"""


class PageTestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise PageTestFailure(message)


def say(text):
    print(text, flush=True)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def start_server(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def linux_frames(program, graphics, work):
    """The Linux build's first frame on the scripted headless layer, and its
    info screen (a JPEG picture) after a click on Info."""
    folder = os.path.join(work, "linux")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copytree(graphics, os.path.join(folder, "Graphics"))
    script = os.path.join(folder, "first_frame.txt")
    with open(script, "w") as out:
        out.write("screenshot first.png\nmove %d %d\nclick\nwait 5\nscreenshot info.png\nclose\n" % INFO_BUTTON)
    env = dict(os.environ, BRELK_SCRIPT=script)
    run = subprocess.run([program], cwd=folder, env=env, capture_output=True, text=True, timeout=WAIT_SECONDS)
    shots = [os.path.join(folder, name) for name in ("first.png", "info.png")]
    check(run.returncode == 0 and all(os.path.exists(shot) for shot in shots),
          "the Linux program did not save its frames (exit code %d): %s" % (run.returncode, run.stderr[-2000:]))
    return [Image.open(shot).convert("RGB") for shot in shots]


def start_browser(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=%d,%d" % FULL_WINDOW]:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_HOOK})
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver


def wait_for(driver, condition, what):
    try:
        return WebDriverWait(driver, WAIT_SECONDS, poll_frequency=0.05).until(lambda d: condition())
    except TimeoutException:
        raise PageTestFailure("timed out waiting for " + what)


def frames(driver):
    return driver.execute_script("return window.brelkTest.frames")


def wait_for_frames(driver, count, what):
    target = frames(driver) + count
    wait_for(driver, lambda: frames(driver) >= target, what)


def image_from_data_url(url):
    return Image.open(io.BytesIO(base64.b64decode(url.split(",", 1)[1]))).convert("RGB")


def first_page_frame(driver):
    url = driver.execute_script("""
        const first = window.brelkTest.first;
        const canvas = document.createElement('canvas');
        canvas.width = first.width;
        canvas.height = first.height;
        canvas.getContext('2d').putImageData(first, 0, 0);
        return canvas.toDataURL('image/png');""")
    return image_from_data_url(url)


def canvas_pixels(driver):
    """What the canvas holds, pixel for pixel."""
    return image_from_data_url(driver.execute_script(
        "return document.getElementById('canvas').toDataURL('image/png')"))


def compare_frames(what, page, linux):
    check(page.size == linux.size, "%s is %s, the Linux one %s" % (what, page.size, linux.size))
    difference = ImageChops.difference(page, linux).convert("L")
    histogram = difference.histogram()
    different = sum(histogram[PIXEL_TOLERANCE + 1:])
    fraction = different / float(page.size[0] * page.size[1])
    largest = max(i for i, n in enumerate(histogram) if n)
    say("%s: %d pixels (%.4f %%) differ by more than %d from the Linux frame; largest difference %d"
        % (what, different, 100.0 * fraction, PIXEL_TOLERANCE, largest))
    return fraction


def canvas_screenshot(driver):
    canvas = driver.find_element(By.ID, "canvas")
    shot = Image.open(io.BytesIO(canvas.screenshot_as_png)).convert("RGB")
    # Back to picture pixels whatever size the canvas is displayed at.
    return shot.resize((PICTURE_WIDTH, PICTURE_HEIGHT), Image.BILINEAR)


def click_picture(driver, point):
    """Moves to a point of the picture on the displayed canvas and clicks."""
    canvas = driver.find_element(By.ID, "canvas")
    box = driver.execute_script(
        "const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", canvas)
    x = point[0] * box[0] / PICTURE_WIDTH - box[0] / 2.0
    y = point[1] * box[1] / PICTURE_HEIGHT - box[1] / 2.0
    actions = ActionChains(driver)
    actions.move_to_element_with_offset(canvas, int(round(x)), int(round(y)))
    actions.pause(0.05)
    actions.click()
    actions.perform()


def ball_a_column(picture):
    """Mean column of ball A's orange pixels in the rows it travels along."""
    columns = []
    pixels = picture.load()
    for y in range(BALL_A_BAND[0], BALL_A_BAND[1], 2):
        for x in range(0, PICTURE_WIDTH, 2):
            r, g, b = pixels[x, y]
            if r > 170 and 40 < g < 150 and b < 90:
                columns.append(x)
    check(len(columns) > 50, "ball A not found in the rows %d to %d" % BALL_A_BAND)
    return sum(columns) / float(len(columns))


def region_changed(before, after, box):
    difference = ImageChops.difference(before.crop(box), after.crop(box)).convert("L")
    return sum(difference.histogram()[PIXEL_TOLERANCE + 1:])


def frame_rate(driver):
    return driver.execute_script("return Module._BrelkFrameRate()")


def page_log(driver):
    return driver.execute_script("return new TextDecoder('windows-1252').decode(Module.FS.readFile('/Log.txt'))")


def check_focus(driver):
    """Without focus the program waits for messages and presents nothing; the
    focus back makes it render again."""
    driver.execute_script("window.dispatchEvent(new FocusEvent('blur'))")
    wait_for(driver, lambda: FOCUS_LOST_LINE in page_log(driver).splitlines(), "the log line of the lost focus")
    count = frames(driver)
    driver.execute_async_script(AFTER_ANIMATION_FRAMES, IDLE_PAGE_FRAMES)
    check(frames(driver) == count, "the program kept presenting without focus")
    driver.execute_script("window.dispatchEvent(new FocusEvent('focus'))")
    wait_for_frames(driver, 5, "passes after the focus came back")
    say("focus: lost and regained; no pictures while it was away")


def resize_window(driver, size):
    driver.set_window_size(*size)
    wait_for(driver, lambda: driver.execute_script("return window.innerWidth") <= size[0], "the window to shrink")


def downloaded_log(downloads):
    path = os.path.join(downloads, "Log.txt")
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
            with open(path, "rb") as log:
                data = log.read()
            if data:
                return data.decode("cp1252")
        time.sleep(0.05)
    raise PageTestFailure("Log.txt was not downloaded")


def run(arguments):
    work = os.path.abspath(arguments.work)
    downloads = os.path.join(work, "downloads")
    shutil.rmtree(downloads, ignore_errors=True)
    os.makedirs(downloads)
    linux_first, linux_info = linux_frames(arguments.linux_program, arguments.graphics, work)
    server = start_server(arguments.site)
    driver = start_browser(downloads)
    try:
        url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
        say("page: " + url)
        driver.get(url)
        check(driver.title == "Brelk", "page title is %r" % driver.title)
        wait_for(driver, lambda: frames(driver) >= 1, "the first frame")
        first = first_page_frame(driver)
        first.save(os.path.join(work, "page_first.png"))
        fraction = compare_frames("first frame", first, linux_first)
        check(fraction <= MAX_DIFFERENT_FRACTION, "the first frame differs from the Linux build's")
        icon = driver.execute_script("return document.querySelector('link[rel=\"icon\"]').href")
        check(icon.startswith("blob:"), "the page has not got the program's icon: " + icon)

        click_picture(driver, INFO_BUTTON)
        wait_for_frames(driver, 5, "passes after Info")
        info = canvas_pixels(driver)
        info.save(os.path.join(work, "page_info.png"))
        fraction = compare_frames("info screen", info, linux_info)
        check(fraction <= MAX_DIFFERENT_FRACTION, "the info screen differs from the Linux build's")
        click_picture(driver, INFO_BUTTON)
        wait_for_frames(driver, 5, "passes after leaving the info screen")

        before = canvas_screenshot(driver)
        click_picture(driver, START_BUTTON)
        wait_for_frames(driver, 5, "passes after Start")
        rates = []
        shot1 = canvas_screenshot(driver)
        while len(rates) < RATE_SAMPLES:
            wait_for_frames(driver, 2, "passes of the running scene")
            rates.append(frame_rate(driver))
        shot2 = canvas_screenshot(driver)
        shot1.save(os.path.join(work, "page_running_1.png"))
        shot2.save(os.path.join(work, "page_running_2.png"))
        start_x, x1, x2 = ball_a_column(before), ball_a_column(shot1), ball_a_column(shot2)
        say("ball A at column %.1f before Start, %.1f and %.1f in the two screenshots" % (start_x, x1, x2))
        check(x2 > x1 + 2.0, "ball A did not move to the right between the screenshots")
        say("g_frameRate in the page while running: median %.1f passes per second (%d samples, %.1f to %.1f)"
            % (statistics.median(rates), len(rates), min(rates), max(rates)))

        resize_window(driver, SMALL_WINDOW)
        width = driver.execute_script("return document.getElementById('canvas').getBoundingClientRect().width")
        check(width < PICTURE_WIDTH - 100, "the canvas was not scaled down (%.0f pixels wide)" % width)
        german = canvas_screenshot(driver)
        click_picture(driver, ENGLISH_LABEL)
        wait_for_frames(driver, 5, "passes after the language click")
        english = canvas_screenshot(driver)
        english.save(os.path.join(work, "page_english.png"))
        check(region_changed(german, english, SUBTITLE_BOX) > 200, "the title line did not change language")
        check(region_changed(german, english, MODE_LABELS_BOX) > 200, "the mode labels did not change language")
        resize_window(driver, FULL_WINDOW)
        check_focus(driver)

        click_picture(driver, END_BUTTON)
        wait_for(driver, lambda: driver.execute_script(
            "return document.getElementById('canvas').hidden && document.getElementById('status').textContent"),
            "the end of the program")
        ended = driver.find_element(By.ID, "status").text
        check(ended == ENDED_TEXT, "the page says %r at the end" % ended)
        check(driver.execute_script("return window.brelkExitCode") == 0, "exit code is not 0")

        driver.find_element(By.ID, "log").click()
        lines = downloaded_log(downloads).splitlines()
        check(lines[:1] == LOG_START_LINES[:1], "Log.txt begins with %r" % lines[:1])
        for line in LOG_START_LINES + LOG_END_LINES:
            check(line in lines, "Log.txt lacks the line %r" % line)
        check(lines[-len(LOG_END_LINES):] == LOG_END_LINES,
              "Log.txt ends with %r" % lines[-len(LOG_END_LINES):])
        say("Log.txt: %d lines, start-up and shutdown lines present" % len(lines))
    finally:
        for entry in driver.get_log("browser"):
            if entry["level"] in ("SEVERE", "WARNING"):
                say("browser: " + entry["message"][:400])
        driver.quit()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--linux-program", required=True)
    parser.add_argument("--graphics", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    try:
        run(arguments)
    except PageTestFailure as failure:
        say("FAILED: %s" % failure)
        return 1
    say("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

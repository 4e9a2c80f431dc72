#!/usr/bin/python3
"""The browser build in headless Chromium, driven through chromedriver.

Serves the built site from a local server and opens the program's page (its
service worker bypassed: every load reaches the server). While the picture
set is held back, the loading panel shows its bar and line in the browser's
language (German, English or Turkish, German for others) and no Log.txt link;
a picture set that cannot be had makes the panel say so, with the reason. The first
frame the page shows must match the Linux build's first frame of the same
program on the scripted headless window layer, and so must the info screen (a
JPEG picture) after a click on Info. On the idle set-up screen the page
presents at the display's rate; its passes and the renderer process's
processor time per second are printed. Fingers (the DevTools protocol's touch
events) drag the speed slider's knob and the spring's knob, a second finger is
ignored, the page neither scrolls nor zooms, and a tap on a language's label
switches the texts (at a smaller, scaled-down window). Then Start makes ball A
move (two pictures), a lost focus stops the rendering until the focus is back,
and so does a page hidden behind another tab until it is shown again, End ends
the program and the page says so in the language shown, the page's Log.txt
link downloads the log with the start-up and shutdown lines, and the page's
button starts the program again in that language. An address with ?lang=tr
starts in Turkish, and the one-file page opened from a file:// address shows
the same first frame as the served page. While the run goes on, the program's
own pass rate (g_frameRate) is read inside the page and printed.
Last, with a clock that makes every animation frame last a tenth of a second,
a spring run at the launcher's full tension is played on the page and by the
Linux build with --record: the page's link downloads the same table, and the
line under the picture shows the set-up's values, the run's time and how it
ended. The button beside the link opens the plot panel, whose charts hold the
downloaded table's rows, and a tap or Escape closes it again.

Usage: page_test.py --site DIR --single-file FILE --linux-program EXE
                    --graphics DIR --work DIR
"""

import argparse
import base64
import functools
import http.server
import io
import os
import pathlib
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
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from pace import renderer_seconds

PICTURE_WIDTH = 1024
PICTURE_HEIGHT = 768
# Places in the program's 1024 x 768 picture.
START_BUTTON = (765, 618)
GERMAN_LABEL = (779, 13)
ENGLISH_LABEL = (757, 45)
TURKISH_LABEL = (880, 13)
END_BUTTON = (1000, 745)
INFO_BUTTON = (975, 32)
BALL_A_BAND = (60, 175)  # the rows ball A travels along
SUBTITLE_BOX = (190, 14, 680, 52)  # the title line's text, which the language changes
MODE_LABELS_BOX = (345, 660, 600, 765)
# The speed slider's knob slides along its track in this band; the spring's
# knob moves down its column in this one (left, top, right, bottom).
SPEED_KNOB_BAND = (0, 620, 300, 656)
SPRING_KNOB_BAND = (385, 470, 416, 568)
SPEED_DRAG = -50  # pixels to the left: a slower run, which stays in the field while it is watched
SPRING_DRAG = 40  # pixels down
# Tolerance of the first-frame comparison: the browser build decodes the
# JPEG pictures with another decoder and runs the rasteriser on WebAssembly.
PIXEL_TOLERANCE = 8  # largest channel difference counted as equal
MAX_DIFFERENT_FRACTION = 0.001
# Larger than the picture: the canvas fills the window with its aspect kept.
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
    "Focus verloren",  # End destroys the window, which had the focus
    "+ Window Destroyed",
    "+ Unregistered Class",
]
SITE_FILES = ["brelk.data", "brelk.js", "brelk.wasm", "icon-192.png", "icon-512.png", "index.html",
              "manifest.webmanifest", "page.css", "page.js", "plots.css", "plots.js", "sw.js", "uplot-LICENSE.txt",
              "uplot.min.css", "uplot.min.js"]
# The page's texts by language, as the page writes them.
LOADING_TEXT = {"de": "Brelk wird geladen\u00a0\u2026", "en": "Loading Brelk\u00a0\u2026",
                "tr": "Brelk y\u00fckleniyor\u00a0\u2026"}
FAILED_TEXT = {"de": "Brelk konnte nicht geladen werden: ", "en": "Brelk could not be loaded: ",
               "tr": "Brelk y\u00fcklenemedi: "}
ENDED_TEXT = {"de": "Das Programm wurde beendet.", "en": "The program has ended.", "tr": "Program sona erdi."}
RESTART_TEXT = {"de": "Neu starten", "en": "Start again", "tr": "Yeniden ba\u015flat"}
# The browser's language: the page's own texts are German, and the end line
# must follow the program's language, not the page's.
BROWSER_LANGUAGE = "de-DE"
# The browser's languages (Accept-Language) and the page's language for them:
# the first the program has, German when it has none. The browser's own
# comes first, and the test goes on in it.
LOADING_LANGUAGES = [(BROWSER_LANGUAGE, "de"), ("en-GB,en", "en"), ("tr-TR,tr", "tr"), ("fr-FR,nl,en-US", "en"),
                     ("fr-FR,nl", "de")]
FOCUS_LOST_LINE = "Focus verloren"
# Rendering frames of the page that an inactive program must let pass without
# presenting anything.
IDLE_PAGE_FRAMES = 10
WAIT_SECONDS = 60
# Pictures kept after Start, the first and last compared: at the display's
# pace ball A crosses the field in about a second, some sixty passes. The
# pointer's look on Start may change the first ones before the run.
RUN_PICTURES = 8
# Samples of the program's own rate during the run, one a pass.
RATE_SAMPLES = 10
# The idle set-up screen's pace: measured over this long, the page presents
# at most slightly more often than the page gets animation frames, and not
# far fewer.
PACE_SECONDS = 3.0
PACE_MOST = 1.1
PACE_LEAST = 0.3

# The run the page and the Linux build both record: the spring pulled from its
# knob all the way down (tension 90), then Start, in passes of 0.1 s.
SPRING_KNOB = (400, 490)
FULL_TENSION_DRAG = 150
RECORD_RATE = 10
RECORD_TABLE = "Brelk-run.csv"
RUN_TABLE_LINK = "Tabelle des letzten Laufs"
SET_UP_LINE = ("Startgeschwindigkeit 130 px/s \u00b7 Masse 2,50 \u00b7 Federspannung 90 px \u00b7 "
               "Abschusswinkel 0,0\u00b0")
# After the run, how it ended.
RUN_END = "Treffer: die Kugeln haben sich ber\u00fchrt"
PLOTS_BUTTON = "Diagramme des letzten Laufs"

# Installed before the page's own scripts for the recorded run: the page's
# clock stands still between animation frames and moves on by exactly
# 1 / RECORD_RATE s at each, so that every pass of the program (from before
# its scene to its Present, which waits for the next frame) lasts that long.
FRAME_CLOCK = """
(function () {
  const step = 1000 / %d;
  const nextFrame = window.requestAnimationFrame.bind(window);
  let frames = 0;
  let lastStamp = null;
  performance.now = function () { return frames * step; };
  window.requestAnimationFrame = function (callback) {
    return nextFrame(function (stamp) {
      if (stamp !== lastStamp) { lastStamp = stamp; frames++; }
      callback(frames * step);
    });
  };
})();
""" % RECORD_RATE

# Installed before the page's own scripts: keeps a copy of the first picture
# put on a canvas, the canvas the pictures go to, copies of the next `keep`
# pictures put (taken at the program's own passes, so that no screenshot's
# delay comes between them), and the program's presented pictures at each
# change of the page's visibility (noted before the program hears of it).
FRAME_HOOK = """
const brelkPut = CanvasRenderingContext2D.prototype.putImageData;
window.brelkTest = { first: null, picture: null, keep: 0, kept: [], visibility: [], put: brelkPut };
CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
  if (window.brelkTest.first === null) {
    window.brelkTest.first = new ImageData(new Uint8ClampedArray(image.data), image.width, image.height);
  }
  if (window.brelkTest.keep > 0) {
    window.brelkTest.keep--;
    window.brelkTest.kept.push(new ImageData(new Uint8ClampedArray(image.data), image.width, image.height));
  }
  window.brelkTest.picture = this.canvas;
  return brelkPut.call(this, image, ...rest);
};
document.addEventListener('visibilitychange', function () {
  window.brelkTest.visibility.push([document.visibilityState, (window.Module && Module.brelkPresents) || 0]);
});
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

# Counts the page's animation frames and the program's presented pictures
# for the given number of seconds.
COUNT_PACE = """
const done = arguments[arguments.length - 1];
const seconds = arguments[0];
const presents = Module.brelkPresents || 0;
const start = performance.now();
let frames = 0;
function tick(now) {
  frames++;
  if (now - start < seconds * 1000) { requestAnimationFrame(tick); return; }
  const elapsed = (now - start) / 1000;
  done([frames / elapsed, ((Module.brelkPresents || 0) - presents) / elapsed]);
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


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the site. The picture set can be held back until released, or
    refused."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}
    data_gate = threading.Event()
    refuse_data = False

    def do_GET(self):
        if self.path.split("?")[0].endswith(".data"):
            if SiteHandler.refuse_data:
                self.send_error(404, "Not Found")
                return
            SiteHandler.data_gate.wait(WAIT_SECONDS)
        super().do_GET()

    def log_message(self, *args):
        pass


def start_server(site):
    handler = functools.partial(SiteHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def linux_frames(program, graphics, work):
    """The Linux build's frames on the scripted headless layer: the first, the
    info screen (a JPEG picture) after a click on Info, and the set-up screen
    in English and in Turkish after clicks on their labels."""
    folder = os.path.join(work, "linux")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copytree(graphics, os.path.join(folder, "Graphics"))
    script = os.path.join(folder, "first_frame.txt")
    with open(script, "w") as out:
        out.write("screenshot first.png\n"
                  "move %d %d\nclick\nwait 5\nscreenshot info.png\nclick\nwait 5\n" % INFO_BUTTON +
                  "move %d %d\nclick\nwait 5\nscreenshot english.png\n" % ENGLISH_LABEL +
                  "move %d %d\nclick\nwait 5\nscreenshot turkish.png\n" % TURKISH_LABEL +
                  "close\n")
    env = dict(os.environ, BRELK_SCRIPT=script)
    run = subprocess.run([program], cwd=folder, env=env, capture_output=True, text=True, timeout=WAIT_SECONDS)
    names = ("first", "info", "english", "turkish")
    shots = [os.path.join(folder, name + ".png") for name in names]
    check(run.returncode == 0 and all(os.path.exists(shot) for shot in shots),
          "the Linux program did not save its frames (exit code %d): %s" % (run.returncode, run.stderr[-2000:]))
    return {name: Image.open(shot).convert("RGB") for name, shot in zip(names, shots)}


def linux_record(program, graphics, work):
    """The Linux build's record file of the spring run at full tension, on
    the scripted headless layer at RECORD_RATE passes per second."""
    folder = os.path.join(work, "linux_record")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copytree(graphics, os.path.join(folder, "Graphics"))
    script = os.path.join(folder, "record.txt")
    knob_x, knob_y = SPRING_KNOB
    with open(script, "w") as out:
        out.write("rate %d\nwait 2\nmove %d %d\npress\nmove %d %d\nrelease\nwait 1\n"
                  % (RECORD_RATE, knob_x, knob_y, knob_x, knob_y + FULL_TENSION_DRAG) +
                  "move %d %d\nclick\nwait 100\nquit\n" % START_BUTTON)
    env = dict(os.environ, BRELK_SCRIPT=script)
    run = subprocess.run([program, "--record", "runs.csv"], cwd=folder, env=env, capture_output=True,
                         timeout=WAIT_SECONDS)
    path = os.path.join(folder, "runs.csv")
    check(run.returncode == 0 and os.path.exists(path),
          "the Linux program did not record its run (exit code %d): %s" % (run.returncode, run.stderr[-2000:]))
    with open(path, "rb") as table:
        return table.read()


def start_browser(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=%d,%d" % FULL_WINDOW, "--lang=" + BROWSER_LANGUAGE]:
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": BROWSER_LANGUAGE})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_HOOK})
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    # Every load asks the server: the picture set is held back or refused
    # there. The service worker's kept copy is bypassed (it is the offline
    # test's, classroom_test.py).
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 2})
    return driver


def wait_for(driver, condition, what):
    try:
        return WebDriverWait(driver, WAIT_SECONDS, poll_frequency=0.05).until(lambda d: condition())
    except TimeoutException:
        raise PageTestFailure("timed out waiting for " + what)


def presents(driver):
    """The pictures the program has presented on this page."""
    return driver.execute_script("return (window.Module && Module.brelkPresents) || 0")


def wait_for_presents(driver, count, what):
    target = presents(driver) + count
    wait_for(driver, lambda: presents(driver) >= target, what)


def open_page(driver, url):
    driver.get(url)
    check(driver.title == "Brelk", "page title is %r" % driver.title)
    wait_for(driver, lambda: driver.execute_script("return window.brelkTest.first !== null"), "the first frame")


def image_from_data_url(url):
    return Image.open(io.BytesIO(base64.b64decode(url.split(",", 1)[1]))).convert("RGB")


def image_data_picture(driver, expression):
    """An ImageData the page keeps (a JavaScript expression) as a picture."""
    url = driver.execute_script("""
        const image = %s;
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        window.brelkTest.put.call(canvas.getContext('2d'), image, 0, 0);
        return canvas.toDataURL('image/png');""" % expression)
    return image_from_data_url(url)


def first_page_frame(driver):
    return image_data_picture(driver, "window.brelkTest.first")


def picture(driver):
    """The program's last presented picture, pixel for pixel."""
    return image_from_data_url(driver.execute_script("return window.brelkTest.picture.toDataURL('image/png')"))


def compare_frames(what, page, linux):
    check(page.size == linux.size, "%s is %s, the Linux one %s" % (what, page.size, linux.size))
    difference = ImageChops.difference(page, linux).convert("L")
    histogram = difference.histogram()
    different = sum(histogram[PIXEL_TOLERANCE + 1:])
    fraction = different / float(page.size[0] * page.size[1])
    largest = max(i for i, n in enumerate(histogram) if n)
    say("%s: %d pixels (%.4f %%) differ by more than %d; largest difference %d"
        % (what, different, 100.0 * fraction, PIXEL_TOLERANCE, largest))
    return fraction


def expect_same_frame(what, page, reference, work):
    page.save(os.path.join(work, "page_%s.png" % what.replace(" ", "_")))
    check(compare_frames(what, page, reference) <= MAX_DIFFERENT_FRACTION, "the %s differs" % what)


def canvas_screenshot(driver):
    canvas = driver.find_element(By.ID, "canvas")
    shot = Image.open(io.BytesIO(canvas.screenshot_as_png)).convert("RGB")
    # Back to picture pixels whatever size the canvas is displayed at.
    return shot.resize((PICTURE_WIDTH, PICTURE_HEIGHT), Image.BILINEAR)


def page_point(driver, point):
    """A point of the picture in the page's CSS pixels."""
    box = driver.execute_script(
        "const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
    return (box[0] + (point[0] + 0.5) * box[2] / PICTURE_WIDTH, box[1] + (point[1] + 0.5) * box[3] / PICTURE_HEIGHT)


def click_picture(driver, point):
    """Moves the mouse to a point of the picture on the displayed canvas and clicks."""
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


def mouse_drag(driver, start, offset, steps=8):
    """Drags with the mouse from a point of the picture by offset (picture
    pixels), as the Linux build's script does."""
    canvas = driver.find_element(By.ID, "canvas")
    box = driver.execute_script("const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", canvas)

    def to_canvas(point):
        return (int(round(point[0] * box[0] / PICTURE_WIDTH - box[0] / 2.0)),
                int(round(point[1] * box[1] / PICTURE_HEIGHT - box[1] / 2.0)))

    actions = ActionChains(driver)
    actions.move_to_element_with_offset(canvas, *to_canvas(start))
    actions.click_and_hold()
    for step in range(1, steps + 1):
        actions.pause(0.05)
        actions.move_to_element_with_offset(canvas, *to_canvas(
            (start[0] + offset[0] * step / steps, start[1] + offset[1] * step / steps)))
    actions.pause(0.05)
    actions.release()
    actions.perform()


def touch(driver, kind, fingers):
    """One touch event; fingers maps a finger's id to its point in the picture.
    touchStart and touchMove name the fingers down; touchEnd names the fingers
    that lift (none: all)."""
    points = [{"x": x, "y": y, "id": finger}
              for finger, (x, y) in ((f, page_point(driver, p)) for f, p in fingers.items())]
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def finger_drag(driver, start, offset, steps=8, second_finger=None):
    """Drags one finger from start by offset (picture pixels); a second finger
    can touch a point and lift again half-way. Returns the picture before the
    finger lifts."""
    touch(driver, "touchStart", {0: start})
    wait_for_presents(driver, 2, "passes after the finger came down")
    for step in range(1, steps + 1):
        point = (start[0] + offset[0] * step / steps, start[1] + offset[1] * step / steps)
        touch(driver, "touchMove", {0: point})
        if second_finger and step == steps // 2:
            touch(driver, "touchStart", {0: point, 1: second_finger})
            wait_for_presents(driver, 2, "passes after the second finger came down")
            touch(driver, "touchEnd", {1: second_finger})
        wait_for_presents(driver, 1, "a pass of the drag")
    wait_for_presents(driver, 2, "passes at the end of the drag")
    held = picture(driver)
    touch(driver, "touchEnd", {})
    wait_for_presents(driver, 3, "passes after the finger lifted")
    return held


def tap(driver, point):
    touch(driver, "touchStart", {0: point})
    touch(driver, "touchEnd", {})


def is_knob(pixel):
    """A pixel of a knob: blue at rest, gold while dragged."""
    r, g, b = pixel
    return (b > 110 and b > r + 50 and b > g + 30) or (r > 200 and g > 150 and b < 110)


def knob_centre(picture_, band):
    """Centre of the knob pixels inside a band of the picture."""
    left, top, right, bottom = band
    pixels = picture_.load()
    points = []
    for y in range(top, bottom):
        for x in range(left, right):
            if is_knob(pixels[x, y]):
                points.append((x, y))
    check(len(points) > 100, "no knob in the band %s" % (band,))
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


def ball_a_column(picture_):
    """Mean column of ball A's orange pixels in the rows it travels along."""
    columns = []
    pixels = picture_.load()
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


def browser_language(driver):
    """The page's language for the browser's: de, en or tr; German otherwise."""
    for language in driver.execute_script("return navigator.languages"):
        code = language.lower().split("-")[0]
        if code in LOADING_TEXT:
            return code
    return "de"


def text_of(driver, element_id):
    return driver.execute_script("return document.getElementById(arguments[0]).textContent", element_id)


def element_on_screen(driver, element_id):
    return driver.execute_script("""
        const element = document.getElementById(arguments[0]);
        const r = element.getBoundingClientRect();
        return !element.closest('[hidden]') && r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0 &&
               r.right <= window.innerWidth && r.bottom <= window.innerHeight;""", element_id)


def set_browser_language(driver, languages):
    """The browser's languages (an Accept-Language list) for the next load."""
    agent = driver.execute_script("return navigator.userAgent")
    driver.execute_cdp_cmd("Emulation.setUserAgentOverride", {"userAgent": agent, "acceptLanguage": languages})


def check_loading(driver, base):
    """The loading panel while the picture set is held back, and the line of
    a failed load with its reason when the server refuses it, in the page's
    language for each of the browser's languages; the panel at two window
    sizes."""
    for languages, language in LOADING_LANGUAGES:
        set_browser_language(driver, languages)
        SiteHandler.data_gate.clear()
        driver.get(base + "index.html")
        check(not element_on_screen(driver, "log"), "the log's link is there before the program has a log")
        check(browser_language(driver) == language,
              "the browser's languages %s are not %s" % (driver.execute_script("return navigator.languages"), languages))
        sizes = (SMALL_WINDOW, FULL_WINDOW) if languages == BROWSER_LANGUAGE else (FULL_WINDOW,)
        for size in sizes:
            resize_window(driver, size)
            wait_for(driver, lambda: text_of(driver, "loading-line") == LOADING_TEXT[language],
                     "the loading line in the browser's language (%s, from %s)" % (language, languages))
            check(element_on_screen(driver, "loading-bar") and element_on_screen(driver, "loading-line"),
                  "the loading bar or line is not on the screen in a %d x %d window" % size)
        check(driver.execute_script("return document.documentElement.lang") == language,
              "the page's language is not %s" % language)
        check(presents(driver) == 0, "the program ran before its pictures came")
        SiteHandler.data_gate.set()
        wait_for(driver, lambda: not element_on_screen(driver, "loading"), "the loading panel to give way")
        say("loading: bar and line in %s (browser: %s) shown while the picture set was held back"
            % (language, languages))

        SiteHandler.refuse_data = True
        try:
            driver.get(base + "index.html")
            wait_for(driver, lambda: text_of(driver, "loading-line").startswith(FAILED_TEXT[language]),
                     "the line of the failed load in %s" % language)
        finally:
            SiteHandler.refuse_data = False
        line = text_of(driver, "loading-line")
        check("Not Found" in line, "the failed load gives no reason: %r" % line)
        check(element_on_screen(driver, "loading-line"), "the line of the failed load is not on the screen")
        say("loading: a refused picture set says %r" % line)
    set_browser_language(driver, BROWSER_LANGUAGE)


def check_pace(driver):
    """On the idle set-up screen the program presents at the page's pace."""
    cpu = renderer_seconds(driver)
    start = time.monotonic()
    refresh, rate = driver.execute_async_script(COUNT_PACE, PACE_SECONDS)
    cpu_per_second = (renderer_seconds(driver) - cpu) / (time.monotonic() - start)
    say("idle set-up screen: %.1f passes per second at %.1f animation frames per second; "
        "renderer processor time %.3f s per second (load average %.1f)"
        % (rate, refresh, cpu_per_second, os.getloadavg()[0]))
    check(rate <= refresh * PACE_MOST, "the page presents faster than it gets animation frames")
    check(rate >= refresh * PACE_LEAST, "the page presents far slower than it gets animation frames")


def check_touch(driver):
    """Finger drags move the speed knob and the spring knob, a second finger
    on Start meanwhile starts nothing, and a tap on a label switches the
    language (in a smaller window)."""
    before = picture(driver)
    speed, spring = knob_centre(before, SPEED_KNOB_BAND), knob_centre(before, SPRING_KNOB_BAND)
    held_speed = finger_drag(driver, (round(speed[0]), round(speed[1])), (SPEED_DRAG, 0),
                             second_finger=START_BUTTON)
    held_spring = finger_drag(driver, (round(spring[0]), round(spring[1])), (0, SPRING_DRAG))
    after = picture(driver)
    after.save(os.path.join(driver.brelk_work, "page_dragged.png"))
    # The knobs follow the finger while it is down, and stay where it lifted.
    knobs = (("speed", SPEED_KNOB_BAND, 0, speed, SPEED_DRAG, held_speed),
             ("spring", SPRING_KNOB_BAND, 1, spring, SPRING_DRAG, held_spring))
    for what, band, axis, start, drag, held in knobs:
        for when, shot in (("under the finger", held), ("after the lift", after)):
            moved = knob_centre(shot, band)
            say("touch: %s knob %s from %.1f to %.1f (across %.1f to %.1f)"
                % (what, when, start[axis], moved[axis], start[1 - axis], moved[1 - axis]))
            check(abs(moved[axis] - start[axis] - drag) <= 3, "the finger did not drag the %s knob" % what)
            check(abs(moved[1 - axis] - start[1 - axis]) <= 3, "the %s knob left its track" % what)
    check(abs(ball_a_column(after) - ball_a_column(before)) < 1.0, "the second finger started the run")
    # The page neither scrolled nor zoomed under the fingers.
    touch_action, scroll_x, scroll_y, zoom = driver.execute_script("""
        return [getComputedStyle(document.getElementById('canvas')).touchAction, window.scrollX, window.scrollY,
                window.visualViewport.scale];""")
    check(touch_action == "none", "the canvas lets a finger scroll or zoom the page (touch-action %s)" % touch_action)
    check(scroll_x == 0 and scroll_y == 0 and zoom == 1, "the page moved under the fingers (scrolled to %s, %s, zoom %s)"
          % (scroll_x, scroll_y, zoom))

    resize_window(driver, SMALL_WINDOW)
    width = driver.execute_script("return document.getElementById('canvas').getBoundingClientRect().width")
    check(width < PICTURE_WIDTH - 100, "the canvas was not scaled down (%.0f pixels wide)" % width)
    german = canvas_screenshot(driver)
    tap(driver, ENGLISH_LABEL)
    wait_for_presents(driver, 5, "passes after the language tap")
    english = canvas_screenshot(driver)
    english.save(os.path.join(driver.brelk_work, "page_english.png"))
    check(region_changed(german, english, SUBTITLE_BOX) > 200, "the title line did not change language")
    check(region_changed(german, english, MODE_LABELS_BOX) > 200, "the mode labels did not change language")
    resize_window(driver, FULL_WINDOW)
    say("touch: a tap on English switched the texts")


def canvas_layout(driver):
    """The canvas's size, the window's less the small line's room (below or
    beside the picture), the canvas's pixels and the pixel density."""
    return driver.execute_script("""
        const r = document.getElementById('canvas').getBoundingClientRect();
        const c = document.getElementById('canvas');
        const line = document.getElementById('links').getBoundingClientRect();
        const below = line.top >= r.bottom - 1;
        return [r.width, r.height, window.innerWidth - (below ? 0 : line.width),
                window.innerHeight - (below ? line.height : 0), c.width, c.height, window.devicePixelRatio];""")


def check_layout(driver):
    """The canvas fills the window less the small line with the picture's
    aspect and holds as many pixels as it covers on the screen, at pixel
    densities 1 and 2."""
    for density in (1, 2):
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 0, "height": 0, "deviceScaleFactor": density, "mobile": False})
        wait_for(driver, lambda: driver.execute_script("return window.devicePixelRatio") == density,
                 "pixel density %d" % density)
        # The canvas takes its new size with the next picture.
        wait_for_presents(driver, 2, "passes at pixel density %d" % density)
        width, height, inner_width, inner_height, device_width, device_height, ratio = canvas_layout(driver)
        check(abs(width * 3 - height * 4) <= 4, "the canvas is %.1f x %.1f, not 4 : 3" % (width, height))
        check(abs(width - inner_width) <= 1 or abs(height - inner_height) <= 1,
              "the canvas (%.0f x %.0f) does not fill the %d x %d room beside the line"
              % (width, height, inner_width, inner_height))
        check(abs(device_width - width * ratio) <= 1 and abs(device_height - height * ratio) <= 1,
              "the canvas holds %d x %d pixels for %.1f x %.1f at density %.1f"
              % (device_width, device_height, width, height, ratio))
        say("layout: canvas %.0f x %.0f in a %d x %d window, %d x %d pixels at density %d"
            % (width, height, inner_width, inner_height, device_width, device_height, density))
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    wait_for(driver, lambda: driver.execute_script("return window.devicePixelRatio") == 1, "pixel density 1")


def check_focus(driver):
    """Without focus the program waits for messages and presents nothing; the
    focus back makes it render again."""
    driver.execute_script("window.dispatchEvent(new FocusEvent('blur'))")
    wait_for(driver, lambda: FOCUS_LOST_LINE in page_log(driver).splitlines(), "the log line of the lost focus")
    count = presents(driver)
    driver.execute_async_script(AFTER_ANIMATION_FRAMES, IDLE_PAGE_FRAMES)
    check(presents(driver) == count, "the program kept presenting without focus")
    driver.execute_script("window.dispatchEvent(new FocusEvent('focus'))")
    wait_for_presents(driver, 5, "passes after the focus came back")
    say("focus: lost and regained; no pictures while it was away")


def check_hidden(driver):
    """While another tab is in front the page is hidden: the program presents
    nothing (one picture already on its way aside); shown again, it renders."""
    page = driver.current_window_handle
    driver.execute_script("window.brelkTest.visibility = []")
    driver.switch_to.new_window("tab")
    driver.execute_async_script(AFTER_ANIMATION_FRAMES, IDLE_PAGE_FRAMES)
    driver.close()
    driver.switch_to.window(page)
    wait_for_presents(driver, 5, "passes after the page was shown again")
    changes = driver.execute_script("return window.brelkTest.visibility")
    check([state for state, _ in changes][:2] == ["hidden", "visible"], "the page's visibility went %s" % changes)
    hidden_presents = changes[1][1] - changes[0][1]
    say("hidden: %d pictures presented while another tab was in front" % hidden_presents)
    check(hidden_presents <= 1, "the program presented %d pictures while the page was hidden" % hidden_presents)


def resize_window(driver, size):
    driver.set_window_size(*size)
    wait_for(driver, lambda: driver.execute_script("return window.innerWidth") <= size[0], "the window to resize")


def end_program(driver, language):
    """End; the page says so in the language shown and offers a restart."""
    click_picture(driver, END_BUTTON)
    wait_for(driver, lambda: element_on_screen(driver, "ended-line"), "the end of the program")
    check(not element_on_screen(driver, "canvas"), "the canvas stays after the end")
    ended = text_of(driver, "ended-line")
    check(ended == ENDED_TEXT[language], "the page says %r at the end, not %r" % (ended, ENDED_TEXT[language]))
    restart = text_of(driver, "restart")
    check(restart == RESTART_TEXT[language], "the restart button says %r" % restart)
    check(driver.execute_script("return window.brelkExitCode") == 0, "exit code is not 0")
    say("end: %r and the button %r" % (ended, restart))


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


def check_log(driver, downloads):
    driver.find_element(By.ID, "log").click()
    lines = downloaded_log(downloads).splitlines()
    check(lines[:1] == LOG_START_LINES[:1], "Log.txt begins with %r" % lines[:1])
    for line in LOG_START_LINES + LOG_END_LINES:
        check(line in lines, "Log.txt lacks the line %r" % line)
    check(lines[-len(LOG_END_LINES):] == LOG_END_LINES, "Log.txt ends with %r" % lines[-len(LOG_END_LINES):])
    say("Log.txt: %d lines, start-up and shutdown lines present" % len(lines))


def check_run(driver):
    """Start makes ball A move: the pictures of the program's first passes
    after the click show it further right pass by pass. The program's own
    rate is printed."""
    before = picture(driver)
    before.save(os.path.join(driver.brelk_work, "page_before_start.png"))
    start_x = ball_a_column(before)
    driver.execute_script("window.brelkTest.kept = []; window.brelkTest.keep = arguments[0];", RUN_PICTURES)
    click_picture(driver, START_BUTTON)
    wait_for(driver, lambda: driver.execute_script("return window.brelkTest.kept.length") == RUN_PICTURES,
             "the pictures of the run")
    shots = [image_data_picture(driver, "window.brelkTest.kept[%d]" % i) for i in (0, RUN_PICTURES - 1)]
    shots[0].save(os.path.join(driver.brelk_work, "page_running_1.png"))
    shots[1].save(os.path.join(driver.brelk_work, "page_running_2.png"))
    x1, x2 = ball_a_column(shots[0]), ball_a_column(shots[1])
    say("ball A at column %.1f before Start, %.1f and %.1f in the first and last of %d pictures after it"
        % (start_x, x1, x2, RUN_PICTURES))
    check(x1 >= start_x - 1.0, "ball A went left after Start")
    check(x2 > x1 + 2.0, "ball A did not move to the right after Start")
    rates = []
    while len(rates) < RATE_SAMPLES:
        wait_for_presents(driver, 1, "passes of the running scene")
        rates.append(frame_rate(driver))
    say("g_frameRate in the page while running: median %.1f passes per second (%d samples, %.1f to %.1f)"
        % (statistics.median(rates), len(rates), min(rates), max(rates)))


def downloaded(downloads, name):
    path = os.path.join(downloads, name)
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
            with open(path, "rb") as data:
                content = data.read()
            if content:
                return content
        time.sleep(0.05)
    raise PageTestFailure(name + " was not downloaded")


def page_run_table(driver):
    """The table the page's link downloads, with the byte order mark the
    link puts before it."""
    return b"\xef\xbb\xbf" + driver.execute_script("return Module.UTF8ToString(Module._BrelkRunTable())").encode("utf-8")


def check_recorded_run(driver, base, downloads, linux_table):
    """The spring run at full tension on the page's frame clock: the line
    under the picture shows the set-up, the link in the program's language
    downloads the table the Linux build recorded for the same run."""
    clock = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_CLOCK})
    try:
        open_page(driver, base + "index.html")
        wait_for_presents(driver, 2, "the first passes")
        check(not element_on_screen(driver, "run-table"), "the table's link is there before the first run")
        mouse_drag(driver, SPRING_KNOB, (0, FULL_TENSION_DRAG))
        wait_for(driver, lambda: text_of(driver, "set-up-line") == SET_UP_LINE,
                 "the set-up's line %r (it says %r)" % (SET_UP_LINE, text_of(driver, "set-up-line")))
        check(element_on_screen(driver, "set-up-line"), "the set-up's line is not on the screen")
        width, height, inner_width, inner_height = canvas_layout(driver)[:4]
        check(abs(width - inner_width) <= 1 or abs(height - inner_height) <= 1,
              "the canvas (%.0f x %.0f) does not fill the %d x %d window beside the set-up's line"
              % (width, height, inner_width, inner_height))
        click_picture(driver, START_BUTTON)
        # The run ends by itself; its table is then the whole run.
        try:
            wait_for(driver, lambda: page_run_table(driver) == linux_table, "the page's table")
        except PageTestFailure:
            page_table = page_run_table(driver)
            with open(os.path.join(driver.brelk_work, "page_" + RECORD_TABLE), "wb") as out:
                out.write(page_table)
            raise PageTestFailure("the page's table is not the Linux build's: %d bytes against %d (kept as page_%s)"
                                  % (len(page_table), len(linux_table), RECORD_TABLE))
        end_line = linux_table.decode("utf-8").strip().splitlines()[-1].split(";")
        check(end_line[:2] == ["Ende", RUN_END], "the table's last line is %r" % end_line)
        last_time = float(end_line[2].replace(",", "."))
        expected = SET_UP_LINE + " \u00b7 Zeit %s s \u00b7 %s" % (("%.2f" % last_time).replace(".", ","), RUN_END)
        # The page writes the line at its next animation frame.
        wait_for(driver, lambda: text_of(driver, "set-up-line") == expected,
                 "the set-up's line %r after the run (it says %r)" % (expected, text_of(driver, "set-up-line")))
        line = text_of(driver, "set-up-line")
        check(text_of(driver, "run-table") == RUN_TABLE_LINK, "the table's link says %r" % text_of(driver, "run-table"))
        driver.find_element(By.ID, "run-table").click()
        table = downloaded(downloads, RECORD_TABLE)
        check(table == linux_table, "the downloaded table differs from the Linux build's")
        rows = table.decode("utf-8").splitlines()
        say("recorded run: %d lines, the same on the page and in the Linux build; last row %s; line %r"
            % (len(rows), rows[-1], line))
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": clock["identifier"]})


def table_rows(table):
    """The rows of a German table as numbers: the lines of nine fields that
    all read as numbers."""
    rows = []
    for line in table.decode("utf-8-sig").split("\r\n"):
        fields = line.split(";")
        try:
            row = [float(field.replace(",", ".")) for field in fields]
        except ValueError:
            continue
        if len(row) == 9:
            rows.append(row)
    return rows


def canvas_centre_is_canvas(driver):
    return driver.execute_script("""
        const r = document.getElementById('canvas').getBoundingClientRect();
        return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2).id === 'canvas';""")


def plots_panel_open(driver):
    return driver.execute_script("return !document.getElementById('plots-panel').hidden")


def check_plots(driver, downloads):
    """After the recorded run: the button beside the table's link opens the
    plot panel, whose charts hold the downloaded table's rows (the paths of
    both balls on one scale for both axes, the launch, ball B's velocity
    against time); a tap on the button, on the close button or beside the
    charts, or Escape, closes it, and closed it covers nothing."""
    rows = table_rows(downloaded(downloads, RECORD_TABLE))
    check(len(rows) > 20, "the downloaded table has %d rows" % len(rows))
    check(element_on_screen(driver, "plots-open"), "the plots' button is not on the screen")
    check(text_of(driver, "plots-open") == PLOTS_BUTTON, "the plots' button says %r" % text_of(driver, "plots-open"))
    check(not plots_panel_open(driver) and canvas_centre_is_canvas(driver), "the closed panel covers the picture")
    driver.find_element(By.ID, "plots-open").click()
    wait_for(driver, lambda: driver.execute_script("return brelkPlots.paths !== null && brelkPlots.speeds !== null"),
             "the plots")
    check(not canvas_centre_is_canvas(driver), "the open panel is not over the picture")
    paths = driver.execute_script("return brelkPlots.paths.data")
    speeds = driver.execute_script("return brelkPlots.speeds.data")
    column = lambda index: [row[index] for row in rows]
    check(paths[1] == [column(1), column(2)], "ball A's plotted path is not the table's")
    check(paths[2] == [column(5), column(6)], "ball B's plotted path is not the table's")
    check(speeds == [column(0), column(7), column(8)], "ball B's plotted velocity is not the table's")
    launch = next(i for i in range(1, len(rows)) if rows[i][8] != rows[i - 1][8])
    check(paths[3] == [[rows[launch][5]], [rows[launch][6]]], "the launch is marked at %r" % (paths[3],))
    scale = driver.execute_script("""
        const u = brelkPlots.paths;
        return [(u.scales.x.max - u.scales.x.min) / u.bbox.width, (u.scales.y.max - u.scales.y.min) / u.bbox.height];""")
    check(abs(scale[0] - scale[1]) <= 0.01 * scale[0], "the paths' axes have different scales: %r" % scale)
    # Kept for a look at the panel.
    driver.save_screenshot(os.path.join(driver.brelk_work, "plots.png"))
    say("plots: %d points a path, launch at row %d, %.3f px per pixel on both axes" % (len(rows), launch, scale[0]))

    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for(driver, lambda: not plots_panel_open(driver), "Escape to close the plots")
    check(canvas_centre_is_canvas(driver), "the closed panel covers the picture")
    for closer in ("the close button", "beside the charts"):
        driver.find_element(By.ID, "plots-open").click()
        wait_for(driver, lambda: plots_panel_open(driver), "the plots to open again")
        if closer == "beside the charts":
            ActionChains(driver).move_to_element_with_offset(driver.find_element(By.ID, "plots-panel"), 0, 0) \
                .move_by_offset(-driver.execute_script("return window.innerWidth") // 2 + 5, 0).click().perform()
        else:
            driver.find_element(By.ID, "plots-close").click()
        wait_for(driver, lambda: not plots_panel_open(driver), "a tap %s to close the plots" % closer)


def check_single_file_plots(driver):
    """The one-file page carries the charting library and the plot panel."""
    check(driver.execute_script("return typeof uPlot === 'function' && !!document.getElementById('plots-panel')"),
          "the one-file page has no plot panel")


def check_site(site):
    """The site folder holds the page and the program, nothing else."""
    files = sorted(os.listdir(site))
    check(files == SITE_FILES, "the site folder holds %s" % files)


def run(arguments):
    check_site(arguments.site)
    work = os.path.abspath(arguments.work)
    downloads = os.path.join(work, "downloads")
    shutil.rmtree(downloads, ignore_errors=True)
    os.makedirs(downloads)
    linux = linux_frames(arguments.linux_program, arguments.graphics, work)
    linux_table = linux_record(arguments.linux_program, arguments.graphics, work)
    server = start_server(arguments.site)
    driver = start_browser(downloads)
    driver.brelk_work = work
    try:
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        say("page: " + base)
        check_loading(driver, base)

        open_page(driver, base + "index.html")
        served_first = first_page_frame(driver)
        expect_same_frame("first frame", served_first, linux["first"], work)
        check(element_on_screen(driver, "log"), "the log's link is not there once the program runs")
        icon = driver.execute_script("return document.querySelector('link[rel=\"icon\"]').href")
        check(icon.startswith("blob:"), "the page has not got the program's icon: " + icon)
        check_layout(driver)

        click_picture(driver, INFO_BUTTON)
        wait_for_presents(driver, 5, "passes after Info")
        expect_same_frame("info screen", picture(driver), linux["info"], work)
        click_picture(driver, INFO_BUTTON)
        wait_for_presents(driver, 5, "passes after leaving the info screen")

        check_pace(driver)
        check_touch(driver)
        check_run(driver)
        check_focus(driver)
        check_hidden(driver)
        end_program(driver, "en")
        check_log(driver, downloads)

        driver.find_element(By.ID, "restart").click()
        wait_for(driver, lambda: "lang=en" in driver.current_url, "the page to start again")
        wait_for(driver, lambda: driver.execute_script("return window.brelkTest.first !== null"),
                 "the first frame after the restart")
        expect_same_frame("restart in English", first_page_frame(driver), linux["english"], work)

        open_page(driver, base + "index.html?lang=tr")
        expect_same_frame("start in Turkish", first_page_frame(driver), linux["turkish"], work)
        wait_for_presents(driver, 2, "passes in Turkish")
        end_program(driver, "tr")

        open_page(driver, pathlib.Path(os.path.abspath(arguments.single_file)).as_uri())
        expect_same_frame("one-file page's first frame", first_page_frame(driver), served_first, work)
        check_single_file_plots(driver)

        check_recorded_run(driver, base, downloads, linux_table)
        check_plots(driver, downloads)
    finally:
        for entry in driver.get_log("browser"):
            if entry["level"] in ("SEVERE", "WARNING"):
                say("browser: " + entry["message"][:400])
        driver.quit()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--single-file", required=True)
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

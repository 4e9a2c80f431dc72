#!/usr/bin/python3
"""The page in the classroom, in headless Chromium through chromedriver.

- Sizes: at a tablet (1024 x 768 and 768 x 1024, scale 2) and a phone
  (844 x 390 and 390 x 844, scale 3) with touch, nothing lies over the
  picture: at the middle of every control of the set-up screen (and its
  label) the page's topmost element is the canvas, before and after a step
  (whose line is longer); the small line is whole inside the window; a tap on
  each mode's radio button chooses that mode.
- Language: without ?lang= the program starts in the first of the browser's
  languages it has (German otherwise); ?lang= wins.
- Serving: a taken port gives one line naming BRELK_WEB_PORT; the plain
  server answers on 127.0.0.1 with the program's types; --share offers no
  loopback address.
- Offline: once visited, the page starts with the network cut (the DevTools
  protocol's offline mode, and a server that answers nothing); a rebuilt site
  is taken on the next visit with the network and then starts offline too.
- Keyboard and screen reader: Tab reaches every control in reading order
  with a focus ring at its widget's place; the accessibility tree names every
  control in German, English and Turkish; axe-core (from the npm registry)
  finds no violation on the set-up screen, the info screen and during a run;
  keys outside the controls change nothing; a run set up and started with the
  keyboard alone gives the same table as the same run by mouse, and the live
  region says that it started and how it ended.

Usage: classroom_test.py --site DIR --page-dir DIR --work DIR
"""

import argparse
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import threading
import time
import urllib.request

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import page_test as page
from page_test import PageTestFailure, check, say, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "platform", "web", "serve.py")
MAKE_SITE = os.path.join(HERE, "..", "..", "platform", "web", "make_site.py")
AXE_VERSION = "4"

# Tablets and phones: CSS width, height and device pixels per CSS pixel.
SIZES = [(1024, 768, 2), (844, 390, 3), (768, 1024, 2), (390, 844, 3)]
MODES = ["restMode", "movementMode", "ventilatorMode", "springMode"]
# The screen's controls in reading order, as Tab reaches them.
READING_ORDER = ["german", "turkish", "english", "info", "spring", "speed", "mass", "left", "right", "springMode",
                 "restMode", "movementMode", "ventilatorMode", "start", "stop", "step", "reset", "grid", "arrows",
                 "end"]
# The accessibility tree's role and name of every control by language.
ROLES = {"german": "radio", "turkish": "radio", "english": "radio", "info": "button", "spring": "slider",
         "speed": "slider", "mass": "slider", "left": "button", "right": "button", "springMode": "radio",
         "restMode": "radio", "movementMode": "radio", "ventilatorMode": "radio", "start": "button",
         "stop": "button", "step": "button", "reset": "button", "grid": "checkbox", "arrows": "checkbox",
         "end": "button"}
LANGUAGE_NAMES = {"german": "Deutsch", "turkish": "T\u00fcrk\u00e7e", "english": "English"}
NAMES = {
    "de": {"info": "Info", "spring": "Federspannung", "speed": "Startgeschwindigkeit", "mass": "Masse",
           "left": "Links", "right": "Rechts", "springMode": "Modus Feder", "restMode": "Modus Zielbrelk aus Ruhe",
           "movementMode": "Modus Zielbrelk aus Bewegung", "ventilatorMode": "Modus Ventilator", "start": "Start",
           "stop": "Stop", "step": "Schritt", "reset": "Reset", "grid": "KOSY anzeigen",
           "arrows": "Vektorpfeile anzeigen", "end": "Beenden"},
    "en": {"info": "Info", "spring": "Spring tension", "speed": "Start speed", "mass": "Mass", "left": "Left",
           "right": "Right", "springMode": "spring mode", "restMode": "goal stroke from tranquillity",
           "movementMode": "goal stroke from movement", "ventilatorMode": "ventilator mode", "start": "Start",
           "stop": "Stop", "step": "Step", "reset": "Reset", "grid": "show grid", "arrows": "show vector-arrows",
           "end": "End"},
    "tr": {"info": "Bilgi", "spring": "Yay gerginli\u011fi", "speed": "Ba\u015flang\u0131\u00e7 h\u0131z\u0131",
           "mass": "K\u00fctle", "left": "Sol", "right": "Sa\u011f", "springMode": "Yay Se\u00e7ene\u011fi",
           "restMode": "Her \u0130ki Top Hareketsiz Se\u00e7ene\u011fi",
           "movementMode": "\u00dcstteki Top Hareketsiz Se\u00e7ene\u011fi",
           "ventilatorMode": "Vantilat\u00f6r Se\u00e7ene\u011fi", "start": "Ba\u015flat", "stop": "Durdur",
           "step": "Ad\u0131m", "reset": "S\u0131f\u0131rla", "grid": "Kare Y\u00fczey G\u00f6sterimi",
           "arrows": "Vekt\u00f6rel G\u00f6sterim", "end": "Bitir"},
}
LANGUAGE_KEYS = {"de": "german", "en": "english", "tr": "turkish"}
SPEED_VALUE_TEXT = "130 px/s"
# The loading panel's last line, once the program is loaded.
STARTING_TEXT = {"de": "Brelk wird gestartet\u00a0\u2026", "en": "Starting Brelk\u00a0\u2026",
                 "tr": "Brelk ba\u015flat\u0131l\u0131yor\u00a0\u2026"}
# Browser languages, address, and the program's language (0 German, 1
# English, 2 Turkish).
START_LANGUAGES = [("en-GB,en", "", 1), ("fr-FR,tr", "", 2), ("fr-FR,nl", "", 0), ("en-GB,en", "?lang=de", 0),
                   ("de-DE", "?lang=tr", 2)]
# The keyboard's run: the speed three steps up (10 picture pixels each, 7 px/s),
# the spring pulled all the way, Start.
SPEED_STEPS = 3
SLIDER_STEP = 10
KEYBOARD_RUN_LINE = ("Startgeschwindigkeit 151 px/s \u00b7 Masse 2,50 \u00b7 Federspannung 90 px \u00b7 "
                     "Abschusswinkel 0,0\u00b0")
RUN_STARTED = "Der Lauf hat begonnen."
# The keyboard's run ends with the balls meeting.
RUN_END = "Lauf beendet: Die Kugeln haben sich getroffen."
# The program's cursor space and the page's client units (web_backend.cpp).
CURSOR_SIZE = (1025, 769)
UNITS_PER_CSS_PIXEL = 4
# A focus ring's element lies this close around its widget (CSS pixels).
RING_SLACK = 4
PASSES_BETWEEN_CHECKS = 3
# Tab stops of the page besides the controls (its links, the browser's own).
TAB_STOPS_OUTSIDE = 8

# The live region's texts, as they are written.
ANNOUNCEMENTS = """
window.brelkAnnounced = [];
new MutationObserver(function () {
  window.brelkAnnounced.push(document.getElementById('announcer').textContent);
}).observe(document.getElementById('announcer'), { childList: true, characterData: true, subtree: true });
"""

RUN_AXE = """
const done = arguments[arguments.length - 1];
axe.run(document, { resultTypes: ['violations'] }).then(function (results) {
  done(results.violations.map(function (v) {
    return [v.id, v.impact, v.help, v.nodes.map(function (n) { return n.target.join(' '); }).slice(0, 3)];
  }));
}, function (error) { done([['axe failed', String(error), '', []]]); });
"""


def controls(driver):
    return json.loads(driver.execute_script("return Module.UTF8ToString(Module._BrelkControls())"))


def control(state, key):
    for entry in state["controls"]:
        if entry["key"] == key:
            return entry
    raise PageTestFailure("the program gives no control %r" % key)


def middle(box):
    return ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)


def element_at_picture_point(driver, point):
    x, y = page.page_point(driver, point)
    return driver.execute_script("const e = document.elementFromPoint(arguments[0], arguments[1]);"
                                 "return e ? (e.id || e.tagName) : null;", x, y)


def check_nothing_over(driver, what):
    """The canvas is topmost at every control's middle and its label's, and
    the small line lies whole inside the window beside the picture."""
    state = controls(driver)
    points = 0
    for entry in state["controls"]:
        if not entry["visible"]:
            continue
        for box in [entry["box"]] + ([entry["label"]] if "label" in entry else []):
            found = element_at_picture_point(driver, middle(box))
            check(found == "canvas", "%s: at %s's middle %s the page shows %r, not the canvas"
                  % (what, entry["key"], middle(box), found))
            points += 1
    line = driver.execute_script("""
        const l = document.getElementById('links'), c = document.getElementById('canvas');
        const r = l.getBoundingClientRect(), p = c.getBoundingClientRect();
        const overlap = Math.min(r.right, p.right) > Math.max(r.left, p.left) + 0.5 &&
                        Math.min(r.bottom, p.bottom) > Math.max(r.top, p.top) + 0.5;
        return [r.left, r.top, r.right, r.bottom, window.innerWidth, window.innerHeight, overlap,
                l.scrollWidth - l.clientWidth, l.scrollHeight - l.clientHeight, l.textContent,
                p.width, p.height];""")
    left, top, right, bottom, width, height, overlap, wider, higher, text, canvas_w, canvas_h = line
    check(not overlap, "%s: the small line overlaps the picture" % what)
    check(left >= 0 and top >= 0 and right <= width + 0.5 and bottom <= height + 0.5,
          "%s: the small line (%s) is not inside the %d x %d window" % (what, line[:4], width, height))
    check(wider <= 0 and higher <= 0, "%s: the small line is cut off (%d, %d pixels more)" % (what, wider, higher))
    return points, (canvas_w, canvas_h), (right - left, bottom - top), text


def tap_control(driver, key):
    page.tap(driver, middle(control(controls(driver), key)["box"]))


def check_sizes(driver, base):
    for width, height, scale in SIZES:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True})
        page.open_page(driver, base + "index.html")
        page.wait_for_presents(driver, PASSES_BETWEEN_CHECKS, "passes at %d x %d" % (width, height))
        what = "%d x %d (scale %d)" % (width, height, scale)
        points, canvas, line, _ = check_nothing_over(driver, what)
        for mode in MODES:
            tap_control(driver, mode)
            wait_for(driver, lambda: control(controls(driver), mode)["checked"], "%s chosen by a tap at %s" % (mode, what))
            others = [key for key in MODES if key != mode and control(controls(driver), key)["checked"]]
            check(not others, "%s: a tap on %s left %s checked" % (what, mode, others))
        tap_control(driver, "step")
        wait_for(driver, lambda: controls(driver)["run"] == "halted", "the step at %s" % what)
        wait_for(driver, lambda: any(part.strip().endswith(" s")
                                     for part in page.text_of(driver, "set-up-line").split("\u00b7")),
                 "the run's time (the line says %r)" % page.text_of(driver, "set-up-line"))
        after, _, line_after, text = check_nothing_over(driver, what + " after a step")
        say("size %s: canvas %.0f x %.0f, line %.0f x %.0f (%.0f x %.0f after a step: %r); the canvas is topmost at "
            "%d points; a tap chose each of the 4 modes" % (what, canvas[0], canvas[1], line[0], line[1],
                                                          line_after[0], line_after[1], text, points + after))
        driver.save_screenshot(os.path.join(driver.brelk_work, "size_%dx%d.png" % (width, height)))
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def check_start_languages(driver, base):
    for languages, query, language in START_LANGUAGES:
        page.set_browser_language(driver, languages)
        page.open_page(driver, base + "index.html" + query)
        wait_for(driver, lambda: controls(driver).get("language") == language,
                 "the program in language %d (browser %s, address %r)" % (language, languages, query))
        code = ["de", "en", "tr"][language]
        loading = page.text_of(driver, "loading-line")
        check(loading in (page.LOADING_TEXT[code], STARTING_TEXT[code]), "the loading line %r is not in %s" % (loading, code))
        check(driver.execute_script("return document.documentElement.lang") == code, "the page's language is not " + code)
        say("language: browser %s, address %r: the page and the program in %s" % (languages, query, code))
    page.set_browser_language(driver, page.BROWSER_LANGUAGE)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def check_serving(site):
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        run = subprocess.run([sys.executable, SERVE, "--directory", site, "--port", str(port)], capture_output=True,
                             text=True, timeout=page.WAIT_SECONDS)
    lines = (run.stdout + run.stderr).strip().splitlines()
    check(run.returncode != 0, "the server started on a port in use")
    check(len(lines) == 1 and "BRELK_WEB_PORT" in lines[0] and "Traceback" not in run.stderr,
          "a port in use gave %r" % lines)
    say("serving: a port in use says %r" % lines[0])

    port = free_port()
    server = subprocess.Popen([sys.executable, SERVE, "--directory", site, "--port", str(port)],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        first = server.stdout.readline().strip()
        check(first == "Brelk in the browser: http://127.0.0.1:%d/" % port, "the server says %r" % first)
        types = {}
        for name in ("index.html", "brelk.wasm", "manifest.webmanifest", "sw.js"):
            with urllib.request.urlopen("http://127.0.0.1:%d/%s" % (port, name), timeout=page.WAIT_SECONDS) as answer:
                types[name] = answer.headers.get("Content-Type")
        check(types["brelk.wasm"] == "application/wasm" and types["manifest.webmanifest"] == "application/manifest+json"
              and types["sw.js"].startswith("text/javascript"), "the server's types: %s" % types)
        say("serving: %r, types %s" % (first, types))
    finally:
        server.terminate()
        errors = server.communicate(timeout=page.WAIT_SECONDS)[1]
    # The program's file was left half read: the server says nothing of it.
    check(not errors, "the server wrote %r" % errors[-2000:])

    shared = subprocess.run([sys.executable, SERVE, "--directory", site, "--share", "--print-addresses", "--port",
                             "8000"], capture_output=True, text=True, timeout=page.WAIT_SECONDS).stdout.split()
    check(all(a.startswith("http://") and a.endswith(":8000/") and "//127." not in a for a in shared),
          "--share offers %s" % shared)
    say("serving: --share would offer %s" % (shared or "no address (no network here)"))


class OfflineSiteHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the test's copy of the site; with the network cut it closes
    every connection without an answer."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}
    cut = False
    asked_while_cut = 0

    def do_GET(self):
        if OfflineSiteHandler.cut:
            OfflineSiteHandler.asked_while_cut += 1
            self.close_connection = True
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def set_network(driver, online):
    OfflineSiteHandler.cut = not online
    driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                           {"offline": not online, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def kept_builds(driver):
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        caches.keys().then(done, function () { done(null); });""")


def wait_for_kept_build(driver, build):
    wait_for(driver, lambda: driver.execute_script("return !!navigator.serviceWorker.controller"),
             "the service worker to take the page")
    wait_for(driver, lambda: kept_builds(driver) == ["brelk-" + build], "only build %s kept" % build)


def offline_start(driver, base, build):
    set_network(driver, False)
    try:
        start = time.monotonic()
        page.open_page(driver, base + "index.html")
        seconds = time.monotonic() - start
        shown = driver.execute_script("return window.BRELK_BUILD")
        check(shown == build, "offline, the page started build %s, not %s" % (shown, build))
        check(not page.element_on_screen(driver, "loading"), "offline, the loading panel stays")
    finally:
        set_network(driver, True)
    return seconds


def check_offline(site, page_dir, work, downloads):
    """The site's copy is served, visited, cut off and started again; then
    rebuilt (a changed style sheet) and visited with the network."""
    copy = os.path.join(work, "offline_site")
    sources = os.path.join(work, "offline_page")
    for source, target in ((site, copy), (page_dir, sources)):
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(source, target)
    handler = functools.partial(OfflineSiteHandler, directory=copy)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    driver = page.start_browser(downloads)
    driver.brelk_work = work
    try:
        driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": False})
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        page.open_page(driver, base + "index.html")
        first = driver.execute_script("return window.BRELK_BUILD")
        wait_for_kept_build(driver, first)
        seconds = offline_start(driver, base, first)
        say("offline: build %s kept at the first visit; with the network cut (%d requests went unanswered) the page "
            "started and showed its first picture in %.1f s" % (first, OfflineSiteHandler.asked_while_cut, seconds))

        with open(os.path.join(sources, "page.css"), "a", encoding="utf-8") as style:
            style.write("\n/* rebuilt */\n")
        made = subprocess.run([sys.executable, MAKE_SITE, "--page-dir", sources, "--site", copy, "--program", "brelk"],
                              capture_output=True, text=True, timeout=page.WAIT_SECONDS)
        check(made.returncode == 0, "the site was not rebuilt: " + made.stderr)
        rebuilt = made.stdout.split()[-1]
        check(rebuilt != first, "the rebuilt site has the same build name %s" % first)
        page.open_page(driver, base + "index.html")
        shown = driver.execute_script("return window.BRELK_BUILD")
        check(shown == rebuilt, "the visit after the rebuild shows build %s, not %s" % (shown, rebuilt))
        wait_for_kept_build(driver, rebuilt)
        seconds = offline_start(driver, base, rebuilt)
        say("offline: the rebuilt site (build %s) was taken at the next visit, the old build dropped, and it "
            "started offline in %.1f s" % (rebuilt, seconds))
    finally:
        driver.quit()
        server.shutdown()


def axe_source(work):
    """axe-core from the npm registry, installed into the work folder once."""
    folder = os.path.join(work, "npm")
    script = os.path.join(folder, "node_modules", "axe-core", "axe.min.js")
    if not os.path.exists(script):
        npm = shutil.which("npm")
        check(npm is not None, "npm is missing (./scripts/test installs it)")
        os.makedirs(folder, exist_ok=True)
        run = subprocess.run([npm, "install", "--no-save", "--no-audit", "--no-fund", "--prefix", folder,
                              "axe-core@" + AXE_VERSION], capture_output=True, text=True, timeout=300)
        check(run.returncode == 0 and os.path.exists(script), "npm did not install axe-core: " + run.stderr[-2000:])
    with open(os.path.join(folder, "node_modules", "axe-core", "package.json"), encoding="utf-8") as package:
        version = json.load(package)["version"]
    with open(script, encoding="utf-8") as source:
        return source.read(), version


def check_axe(driver, axe, what):
    if not driver.execute_script("return typeof axe !== 'undefined'"):
        driver.execute_script(axe)
    violations = driver.execute_async_script(RUN_AXE)
    check(not violations, "axe-core finds on the %s: %s" % (what, violations))
    say("axe-core: no violation on the %s" % what)


def focused_key(driver):
    return driver.execute_script("const e = document.activeElement; return e && e.dataset ? e.dataset.key || null : null;")


def press(driver, *keys):
    actions = ActionChains(driver)
    for key in keys:
        actions.send_keys(key)
    actions.perform()


def focus_first(driver):
    """Tab on (past the page's end, back to its start) to the first control."""
    for _ in range(2 * len(READING_ORDER) + TAB_STOPS_OUTSIDE):
        press(driver, Keys.TAB)
        if focused_key(driver) == READING_ORDER[0]:
            return
    raise PageTestFailure("Tab did not come to the first control")


def tab_to(driver, key):
    """Tabs on from the focused control to the given one."""
    for _ in range(len(READING_ORDER)):
        if focused_key(driver) == key:
            return
        press(driver, Keys.TAB)
    check(focused_key(driver) == key, "Tab did not reach %s" % key)


def check_tab_order(driver):
    """Tab goes through the controls in reading order; each shows a ring
    around its widget."""
    state = controls(driver)
    focus_first(driver)
    seen = []
    for index in range(len(READING_ORDER)):
        if index:
            press(driver, Keys.TAB)
        key = focused_key(driver)
        seen.append(key)
        ring = driver.execute_script("""
            const e = document.activeElement, s = getComputedStyle(e), r = e.getBoundingClientRect();
            const c = document.getElementById('canvas').getBoundingClientRect();
            return [s.outlineStyle, parseFloat(s.outlineWidth), r.left - c.left, r.top - c.top, r.right - c.left,
                    r.bottom - c.top, c.width / 1024];""")
        style, width, left, top, right, bottom, scale = ring
        entry = control(state, key)
        box = entry["track"] if entry["kind"] == "slider" else entry["box"]
        check(style == "solid" and width >= 2, "%s shows no focus ring (%s %s)" % (key, style, width))
        check(left <= box[0] * scale + RING_SLACK and top <= box[1] * scale + RING_SLACK and
              right >= box[2] * scale - RING_SLACK and bottom >= box[3] * scale - RING_SLACK,
              "%s's ring (%.0f, %.0f, %.0f, %.0f) is not around its widget %s" % (key, left, top, right, bottom, box))
        if key == "speed":
            driver.save_screenshot(os.path.join(driver.brelk_work, "focus_ring_speed.png"))
    check(seen == READING_ORDER, "Tab went through %s" % seen)
    # The focus moves inside the page: the program's window keeps it.
    check(page.FOCUS_LOST_LINE not in page.page_log(driver).splitlines(), "Tab made the program lose its focus")
    say("keyboard: Tab reached the %d controls in reading order, each with a ring at its widget" % len(seen))


def ax_controls(driver):
    """The accessibility tree's (role, name) pairs, with values and checked
    states by name."""
    nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    found = {}
    for node in nodes:
        if node.get("ignored"):
            continue
        role = node.get("role", {}).get("value")
        name = node.get("name", {}).get("value")
        properties = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
        value = node.get("value", {}).get("value")
        found[(role, name)] = (value, properties)
    return found


def expected_names(code):
    names = dict(NAMES[code])
    names.update(LANGUAGE_NAMES)
    return names


def check_ax_tree(driver, code):
    wait_for(driver, lambda: driver.execute_script("return document.documentElement.lang") == code,
             "the page in " + code)
    names = expected_names(code)
    missing = []
    for _ in range(page.WAIT_SECONDS * 10):
        tree = ax_controls(driver)
        missing = [(ROLES[key], names[key]) for key in READING_ORDER if (ROLES[key], names[key]) not in tree]
        if not missing:
            break
        time.sleep(0.1)
    check(not missing, "the accessibility tree in %s lacks %s" % (code, missing))
    language_radio = tree[("radio", LANGUAGE_NAMES[LANGUAGE_KEYS[code]])][1]
    check(language_radio.get("checked") == "true", "the %s radio button is not checked in the tree" % code)
    if code == "de":
        # The tree gives the slider's number; the protocol leaves its value
        # text empty, so that is read from the element.
        value = tree[("slider", names["speed"])][0]
        text = driver.execute_script(
            "return document.querySelector('[data-key=speed]').getAttribute('aria-valuetext')")
        check(value == 130 and text == SPEED_VALUE_TEXT,
              "the speed slider's value is %r (%r), not %r" % (value, text, SPEED_VALUE_TEXT))
    say("accessibility tree (%s): all %d controls with their names, e.g. %r, %r, %r"
        % (code, len(READING_ORDER), names["speed"], names["ventilatorMode"], names["arrows"]))


def choose_language_by_keyboard(driver, code):
    focus_first(driver)
    tab_to(driver, LANGUAGE_KEYS[code])
    press(driver, Keys.SPACE)
    wait_for(driver, lambda: controls(driver)["language"] == ["de", "en", "tr"].index(code),
             "the program in %s after Space" % code)


def check_keys_outside_controls(driver):
    """Keys with the focus outside the controls reach the program as before
    and change nothing there."""
    driver.execute_script("document.activeElement && document.activeElement.blur();")
    before = controls(driver)
    press(driver, Keys.ENTER, Keys.SPACE, Keys.ARROW_RIGHT, Keys.ARROW_DOWN, Keys.END, Keys.HOME)
    page.wait_for_presents(driver, PASSES_BETWEEN_CHECKS, "passes after the keys")
    check(controls(driver) == before, "keys outside the controls changed the program's controls")
    say("keyboard: keys outside the controls change nothing in the program")


def check_screen_reader(driver, base, axe):
    page.open_page(driver, base + "index.html")
    page.wait_for_presents(driver, PASSES_BETWEEN_CHECKS, "the first passes")
    check_tab_order(driver)
    check_keys_outside_controls(driver)
    check_ax_tree(driver, "de")
    check_axe(driver, axe, "set-up screen")
    focus_first(driver)
    tab_to(driver, "info")
    press(driver, Keys.ENTER)
    wait_for(driver, lambda: controls(driver)["info"], "the info screen after Enter on Info")
    check_axe(driver, axe, "info screen")
    press(driver, Keys.ENTER)
    wait_for(driver, lambda: not controls(driver)["info"], "the set-up screen after Enter on Info again")
    focus_first(driver)
    tab_to(driver, "start")
    press(driver, Keys.ENTER)
    wait_for(driver, lambda: controls(driver)["run"] == "running", "the run after Enter on Start")
    check_axe(driver, axe, "running screen")
    for code in ("en", "tr"):
        choose_language_by_keyboard(driver, code)
        check_ax_tree(driver, code)


def picture_position(driver, point):
    """A picture pixel as the canvas position (CSS pixels, in the page) that
    the program's cursor mapping takes to exactly that pixel."""
    box = driver.execute_script(
        "const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
    position = []
    for axis in (0, 1):
        units = round(box[2 + axis] * UNITS_PER_CSS_PIXEL)
        scale = CURSOR_SIZE[axis] / units
        unit = int(point[axis] / scale)
        while int(scale * unit) < point[axis]:
            unit += 1
        position.append(box[axis] + (unit + 0.5) / UNITS_PER_CSS_PIXEL)
    return position


def mouse(driver, kind, point):
    """One mouse event, then two of the program's passes: the program reads
    the cursor where it is when it handles a press (GetCursorPos), as a hand
    on a mouse gives it time to."""
    x, y = picture_position(driver, point)
    event = {"type": kind, "x": x, "y": y, "button": "left" if kind != "mouseMoved" else "none",
             "buttons": 1 if kind == "mousePressed" else 0, "clickCount": 1 if kind != "mouseMoved" else 0}
    driver.execute_cdp_cmd("Input.dispatchMouseEvent", event)
    page.wait_for_presents(driver, 2, "passes after a mouse event")


def mouse_drag_exact(driver, start, end):
    mouse(driver, "mouseMoved", start)
    mouse(driver, "mousePressed", start)
    mouse(driver, "mouseMoved", end)
    mouse(driver, "mouseReleased", end)


# The set-up line after a run: the set-up's four values, the time and how the run ended.
PARTS_AFTER_A_RUN = 6


def finished_run(driver):
    wait_for(driver, lambda: controls(driver)["run"] == "halted" and page.page_run_table(driver).count(b"\n") > 3,
             "the end of the run")
    wait_for(driver, lambda: len(page.text_of(driver, "set-up-line").split("\u00b7")) == PARTS_AFTER_A_RUN,
             "the run's end in the set-up line (it says %r)" % page.text_of(driver, "set-up-line"))
    return page.page_run_table(driver), page.text_of(driver, "set-up-line")


def keyboard_run(driver, base):
    page.open_page(driver, base + "index.html")
    page.wait_for_presents(driver, PASSES_BETWEEN_CHECKS, "the first passes")
    driver.execute_script(ANNOUNCEMENTS)
    focus_first(driver)
    tab_to(driver, "spring")
    press(driver, Keys.END)
    tab_to(driver, "speed")
    press(driver, *([Keys.ARROW_RIGHT] * SPEED_STEPS))
    wait_for(driver, lambda: page.text_of(driver, "set-up-line") == KEYBOARD_RUN_LINE,
             "the keyboard's set-up %r (the line says %r)" % (KEYBOARD_RUN_LINE, page.text_of(driver, "set-up-line")))
    tab_to(driver, "start")
    press(driver, Keys.ENTER)
    table, line = finished_run(driver)
    announced = driver.execute_script("return window.brelkAnnounced")
    return table, line, announced


def pointer_run(driver, base):
    page.open_page(driver, base + "index.html")
    page.wait_for_presents(driver, PASSES_BETWEEN_CHECKS, "the first passes")
    state = controls(driver)
    spring = control(state, "spring")
    knob = middle(spring["box"])
    mouse_drag_exact(driver, knob, (knob[0], knob[1] + 2 * spring["range"]))
    speed = control(state, "speed")
    knob = middle(speed["box"])
    mouse_drag_exact(driver, knob, (round(speed["x"] + speed["offset"]) + SPEED_STEPS * SLIDER_STEP, knob[1]))
    wait_for(driver, lambda: page.text_of(driver, "set-up-line") == KEYBOARD_RUN_LINE,
             "the mouse's set-up %r (the line says %r)" % (KEYBOARD_RUN_LINE, page.text_of(driver, "set-up-line")))
    start = middle(control(state, "start")["box"])
    mouse(driver, "mouseMoved", start)
    mouse(driver, "mousePressed", start)
    mouse(driver, "mouseReleased", start)
    return finished_run(driver)


def check_keyboard_run(driver, base):
    """The same run set up and started by keys and by the mouse, on the
    test's frame clock: the same table."""
    clock = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": page.FRAME_CLOCK})
    try:
        keys_table, keys_line, announced = keyboard_run(driver, base)
        mouse_table, mouse_line = pointer_run(driver, base)
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": clock["identifier"]})
    check(keys_table == mouse_table, "the keyboard's run (%d bytes) is not the mouse's (%d bytes)"
          % (len(keys_table), len(mouse_table)))
    check(keys_line == mouse_line, "the lines differ: %r and %r" % (keys_line, mouse_line))
    check(announced and announced[0] == RUN_STARTED and announced[-1] == RUN_END,
          "the live region said %s" % announced)
    rows = keys_table.decode("utf-8").splitlines()
    say("keyboard run: %d lines, the same table as by mouse; line %r; the live region said %s"
        % (len(rows), keys_line, announced))


def run(arguments):
    work = os.path.abspath(arguments.work)
    downloads = os.path.join(work, "downloads")
    shutil.rmtree(downloads, ignore_errors=True)
    os.makedirs(downloads)
    axe, axe_version = axe_source(work)
    say("axe-core %s from the npm registry" % axe_version)
    check_serving(arguments.site)
    server = page.start_server(arguments.site)
    page.SiteHandler.data_gate.set()
    driver = page.start_browser(downloads)
    driver.brelk_work = work
    try:
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        check_sizes(driver, base)
        check_start_languages(driver, base)
        check_screen_reader(driver, base, axe)
        check_keyboard_run(driver, base)
    finally:
        for entry in driver.get_log("browser"):
            if entry["level"] in ("SEVERE",):
                say("browser: " + entry["message"][:400])
        driver.quit()
        server.shutdown()
    check_offline(arguments.site, arguments.page_dir, work, downloads)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--page-dir", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    start = time.monotonic()
    try:
        run(arguments)
    except PageTestFailure as failure:
        say("FAILED: %s" % failure)
        return 1
    say("passed in %.0f s" % (time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())

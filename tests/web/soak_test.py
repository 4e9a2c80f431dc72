#!/usr/bin/python3
"""The web page left open for a long time, in headless Chromium.

Opens the built site's page and plays the same round again and again for the
given time: each of the four modes is chosen in turn, a run is started,
stopped, started again and reset; the language goes German, English, Turkish
and back; the info screen is opened and closed. Every step waits for the
page's own answer (pictures presented, the language of the program's texts),
never for a fixed time. After the warm-up (the first minute) and at the end
the JavaScript heap (after a garbage collection) and the WebAssembly memory
are read: they may differ by at most MAX_GROWTH. At the end the page must
still answer a language switch and a run. The figures are printed.

The rounds read the page and click it through the browser's DevTools
protocol (Runtime.evaluate by value, Input.dispatchMouseEvent), not through
WebDriver's scripts: ChromeDriver keeps every result of its own script calls
bound in the page's heap for the whole session (about 68 bytes each, held as
remote objects it never releases), and a round's waits make hundreds of such
calls, which would read as the page's growth.

The shipped page must not carry the renderer benchmark's export (it would
move the world): that is checked first.

Usage: soak_test.py --site DIR --work DIR [--minutes 30] [--warm-up 1]
"""

import argparse
import os
import sys
import time

import page_test
from page_test import (ENGLISH_LABEL, GERMAN_LABEL, INFO_BUTTON, PICTURE_HEIGHT, PICTURE_WIDTH, START_BUTTON,
                       TURKISH_LABEL, PageTestFailure, check, open_page, say, start_browser, start_server, wait_for)

# The picture's points the rounds click: the mode radio buttons, Stop, Reset.
MODE_RADIOS = [(332, 672), (332, 699), (332, 726), (332, 753)]
STOP_BUTTON = (916, 619)
RESET_BUTTON = (916, 669)
# The run table link's words in each language: the program's language as the
# page reads it from the program at once.
LANGUAGES = [(GERMAN_LABEL, "Tabelle des letzten Laufs"), (ENGLISH_LABEL, None), (TURKISH_LABEL, None)]
# Pictures a step waits for, so that the program has seen the click and drawn
# its answer.
STEP_PICTURES = 3
RUN_PICTURES = 20
# Largest change of either memory between the warm-up and the end, as a share.
MAX_GROWTH = 0.03

WASM_MEMORY = "Module.HEAP8.buffer.byteLength"
RUN_TABLE_LINK = "Module.UTF8ToString(Module._BrelkRunTableLink())"
PRESENTS = "(window.Module && Module.brelkPresents) || 0"
CANVAS_BOX = "(() => { const r = document.getElementById('canvas').getBoundingClientRect();" \
             " return [r.left, r.top, r.width, r.height]; })()"
# The mouse rests on a point before it presses there, as a hand would.
MOUSE_REST_SECONDS = 0.05


def evaluate(driver, expression):
    """A JavaScript expression's value, read by value: nothing of it stays
    bound in the page."""
    reply = driver.execute_cdp_cmd("Runtime.evaluate", {"expression": expression, "returnByValue": True})
    if "exceptionDetails" in reply:
        raise PageTestFailure("%s failed: %s" % (expression, reply["exceptionDetails"].get("text")))
    return reply["result"].get("value")


def presents(driver):
    return evaluate(driver, PRESENTS)


def wait_for_presents(driver, count, what):
    target = presents(driver) + count
    wait_for(driver, lambda: presents(driver) >= target, what)


def click_picture(driver, point):
    """Moves the mouse to a point of the picture on the displayed canvas and
    clicks there with the left button."""
    left, top, width, height = evaluate(driver, CANVAS_BOX)
    x = left + (point[0] + 0.5) * width / PICTURE_WIDTH
    y = top + (point[1] + 0.5) * height / PICTURE_HEIGHT
    mouse = {"x": x, "y": y, "button": "left", "clickCount": 1}
    driver.execute_cdp_cmd("Input.dispatchMouseEvent", dict(mouse, type="mouseMoved", button="none"))
    time.sleep(MOUSE_REST_SECONDS)
    driver.execute_cdp_cmd("Input.dispatchMouseEvent", dict(mouse, type="mousePressed", buttons=1))
    driver.execute_cdp_cmd("Input.dispatchMouseEvent", dict(mouse, type="mouseReleased", buttons=0))


def js_heap(driver):
    """The JavaScript heap's used bytes after a full garbage collection."""
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    return driver.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"]


def memory(driver):
    return js_heap(driver), evaluate(driver, WASM_MEMORY)


def link_words(driver):
    return evaluate(driver, RUN_TABLE_LINK)


def step(driver, point, what, pictures=STEP_PICTURES):
    click_picture(driver, point)
    wait_for_presents(driver, pictures, what)


def language_words(driver):
    """The run table link's words for German, English and Turkish, learnt by
    switching through them once."""
    words = []
    for label, _ in LANGUAGES:
        step(driver, label, "the language switch")
        words.append(link_words(driver))
    check(len(set(words)) == 3, "the three languages give the link words %r" % words)
    return words


def switch_language(driver, label, words):
    click_picture(driver, label)
    wait_for(driver, lambda: link_words(driver) == words, "the program's texts in %r" % words)


def play_round(driver, number, words):
    """One round: the modes with a run each, a language, the info screen."""
    for mode, radio in enumerate(MODE_RADIOS):
        step(driver, radio, "mode %d chosen" % mode)
        step(driver, START_BUTTON, "a run in mode %d" % mode, RUN_PICTURES)
        step(driver, STOP_BUTTON, "the stop in mode %d" % mode)
        step(driver, START_BUTTON, "the run going on in mode %d" % mode, RUN_PICTURES)
        step(driver, RESET_BUTTON, "the reset in mode %d" % mode)
    language = number % len(LANGUAGES)
    switch_language(driver, LANGUAGES[language][0], words[language])
    step(driver, INFO_BUTTON, "the info screen")
    step(driver, INFO_BUTTON, "the set-up screen after the info screen")


def soak(driver, base, seconds, warm_up_seconds):
    open_page(driver, base + "index.html")
    check(evaluate(driver, "typeof Module._BrelkTimeDrawPasses") == "undefined",
          "the shipped page carries the benchmark's export BrelkTimeDrawPasses")
    words = language_words(driver)
    start = time.monotonic()
    rounds = 0
    warm = None
    while True:
        play_round(driver, rounds, words)
        rounds += 1
        elapsed = time.monotonic() - start
        if warm is None and elapsed >= warm_up_seconds:
            warm = memory(driver)
            say("after %.0f s (%d rounds): JS heap %d bytes, WebAssembly memory %d bytes"
                % (elapsed, rounds, warm[0], warm[1]))
        if elapsed >= seconds and warm is not None:
            break
    end = memory(driver)
    say("after %.0f s (%d rounds): JS heap %d bytes, WebAssembly memory %d bytes"
        % (time.monotonic() - start, rounds, end[0], end[1]))
    for name, before, after in (("JS heap", warm[0], end[0]), ("WebAssembly memory", warm[1], end[1])):
        change = (after - before) / before
        say("%s: %+.2f %%" % (name, 100.0 * change))
        check(abs(change) <= MAX_GROWTH, "the %s went from %d to %d bytes (%+.1f %%, at most %.0f %%)"
              % (name, before, after, 100.0 * change, 100.0 * MAX_GROWTH))
    # Still answering: a language switch, a run that presents.
    switch_language(driver, ENGLISH_LABEL, words[1])
    before = presents(driver)
    step(driver, START_BUTTON, "a run at the end", RUN_PICTURES)
    check(presents(driver) >= before + RUN_PICTURES, "the page stopped presenting")
    step(driver, RESET_BUTTON, "the reset at the end")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--minutes", type=float, default=30.0)
    parser.add_argument("--warm-up", type=float, default=1.0, help="minutes before the first reading")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.site, "index.html")):
        sys.exit("no page in %s: build it with ./scripts/web --build-only" % args.site)
    downloads = os.path.join(args.work, "downloads")
    os.makedirs(downloads, exist_ok=True)
    page_test.SiteHandler.data_gate.set()  # the picture set is not held back here
    server = start_server(args.site)
    driver = start_browser(downloads)
    try:
        soak(driver, "http://127.0.0.1:%d/" % server.server_address[1], args.minutes * 60.0, args.warm_up * 60.0)
    except PageTestFailure as failure:
        say("FAILED: %s" % failure)
        return 1
    finally:
        driver.quit()
        server.shutdown()
    say("the page answered to the end")
    return 0


if __name__ == "__main__":
    sys.exit(main())

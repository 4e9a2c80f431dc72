#!/usr/bin/python3
"""The web page's loading line while the picture set's download reports its
progress, in headless Chromium.

The server sends the first half of the picture set and holds the rest back.
For each of the browser's languages the page must then show the bar part-way
(the download's progress, neither empty nor full) and the loading line in the
browser's language (German for languages the page does not have); once the
rest is sent the panel gives way to the program.

Usage: loading_test.py --site DIR --work DIR
"""

import argparse
import functools
import http.server
import os
import sys
import threading

from page_test import (LOADING_LANGUAGES, LOADING_TEXT, WAIT_SECONDS, PageTestFailure, browser_language, check,
                       element_on_screen, say, set_browser_language, start_browser, text_of, wait_for)

# The share of the picture set sent before the server holds back.
SENT_FIRST = 0.5


class TricklingHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the site; of the picture set it sends the first part at once
    and the rest when the gate opens."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}
    rest_gate = threading.Event()

    def do_GET(self):
        if not self.path.split("?")[0].endswith(".data"):
            super().do_GET()
            return
        with open(self.translate_path(self.path.split("?")[0]), "rb") as data_file:
            data = data_file.read()
        first = int(len(data) * SENT_FIRST)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data[:first])
        self.wfile.flush()
        TricklingHandler.rest_gate.wait(WAIT_SECONDS)
        self.wfile.write(data[first:])

    def log_message(self, *args):
        pass


def bar_fraction(driver):
    """The loading bar's value, or None while it shows no amount."""
    return driver.execute_script(
        "const bar = document.getElementById('loading-bar'); return bar.hasAttribute('value') ? bar.value : null;")


def check_progress_line(driver, base):
    for languages, language in LOADING_LANGUAGES:
        set_browser_language(driver, languages)
        TricklingHandler.rest_gate.clear()
        driver.get(base + "index.html")
        check(browser_language(driver) == language, "the browser's languages are not %s" % languages)
        wait_for(driver, lambda: (bar_fraction(driver) or 0.0) > 0.0, "the download's progress on the bar")
        fraction = bar_fraction(driver)
        line = text_of(driver, "loading-line")
        check(0.0 < fraction < 1.0, "the bar shows %r with half the picture set sent" % fraction)
        check(line == LOADING_TEXT[language],
              "with the download at %.0f %% the loading line says %r, not %r (browser: %s)"
              % (100.0 * fraction, line, LOADING_TEXT[language], languages))
        check(element_on_screen(driver, "loading-line"), "the loading line is not on the screen")
        TricklingHandler.rest_gate.set()
        wait_for(driver, lambda: not element_on_screen(driver, "loading"), "the loading panel to give way")
        say("loading: at %.0f %% of the download the line is in %s (browser: %s)" % (100.0 * fraction, language,
                                                                                     languages))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.site, "index.html")):
        sys.exit("no page in %s: build it with ./scripts/web --build-only" % args.site)
    downloads = os.path.join(args.work, "downloads")
    os.makedirs(downloads, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(TricklingHandler, directory=args.site))
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    driver = start_browser(downloads)
    try:
        check_progress_line(driver, "http://127.0.0.1:%d/" % server.server_address[1])
    except PageTestFailure as failure:
        say("FAILED: %s" % failure)
        return 1
    finally:
        TricklingHandler.rest_gate.set()
        driver.quit()
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())

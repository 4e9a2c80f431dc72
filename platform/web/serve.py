#!/usr/bin/python3
"""Serves the built site (build/web/site) for ./scripts/web.

By default only this computer reaches it (127.0.0.1). With --share it listens
on every network interface, so that the pupils' tablets and laptops in the
same network open it, and prints the addresses to type, with the first as a
QR code where Debian's qrencode is installed. A port that is taken ends it
with one line that says how to choose another (BRELK_WEB_PORT).

Usage: serve.py --directory DIR [--port N] [--share] [--print-addresses]
(--print-addresses prints the addresses --share would offer and ends.)
"""

import argparse
import errno
import functools
import http.server
import os
import shutil
import socket
import subprocess
import sys

DEFAULT_PORT = 8000
LOOPBACK = "127.0.0.1"
EVERY_INTERFACE = "0.0.0.0"
PORT_VARIABLE = "BRELK_WEB_PORT"
# The page and its service worker are asked again at every visit, so that a
# new build is seen at once; the other files carry the build's name.
ALWAYS_ASKED = ("/", "/index.html", "/sw.js")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
    }

    def end_headers(self):
        if self.path.split("?")[0] in ALWAYS_ASKED:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    # A device that goes away in the middle of a file (a reload, a tablet
    # put to sleep) is no error of the server's: no traceback for it.
    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        if isinstance(error, (ConnectionError, TimeoutError)):
            return
        print("A request from %s failed: %s" % (client_address[0], error), file=sys.stderr)


def network_addresses():
    """This computer's IPv4 addresses in its networks (not the loopback)."""
    found = []
    for command in (["ip", "-4", "-o", "addr", "show", "scope", "global"], ["hostname", "-I"]):
        if not shutil.which(command[0]):
            continue
        try:
            output = subprocess.run(command, capture_output=True, text=True, timeout=5).stdout
        except (OSError, subprocess.SubprocessError):
            continue
        for word in output.split():
            address = word.split("/")[0]
            if command[0] == "ip" and "/" not in word:
                continue
            if address.count(".") == 3 and not address.startswith("127.") and address not in found:
                found.append(address)
        if found:
            break
    return found


def addresses_to_type(port, share):
    if not share:
        return ["http://%s:%d/" % (LOOPBACK, port)]
    return ["http://%s:%d/" % (address, port) for address in network_addresses()]


def print_qr_code(address):
    if not shutil.which("qrencode"):
        return
    subprocess.run(["qrencode", "-t", "ANSIUTF8", address], check=False)


def port_from(value):
    try:
        port = int(value)
    except ValueError:
        port = -1
    if not 0 < port < 65536:
        raise ValueError("%s must be a port number from 1 to 65535, not %r" % (PORT_VARIABLE, value))
    return port


def serve(directory, port, share):
    handler = functools.partial(SiteHandler, directory=directory)
    try:
        server = SiteServer((EVERY_INTERFACE if share else LOOPBACK, port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            print("Port %d is in use: choose another, e.g. %s=%d ./scripts/web" % (port, PORT_VARIABLE, port + 1),
                  file=sys.stderr)
        else:
            print("Cannot listen on port %d (%s): choose another with %s" % (port, error.strerror, PORT_VARIABLE),
                  file=sys.stderr)
        return 1
    addresses = addresses_to_type(port, share)
    if share:
        if addresses:
            print("Brelk for the class: open one of these addresses on the pupils' devices:")
            for address in addresses:
                print("  " + address)
            print_qr_code(addresses[0])
        else:
            print("Brelk for the class on port %d: this computer has no network address yet" % port)
    else:
        print("Brelk in the browser: " + addresses[0])
    print("(Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--directory", required=True)
    parser.add_argument("--port", default=os.environ.get(PORT_VARIABLE, str(DEFAULT_PORT)))
    parser.add_argument("--share", action="store_true")
    parser.add_argument("--print-addresses", action="store_true")
    arguments = parser.parse_args()
    try:
        port = port_from(arguments.port)
    except ValueError as error:
        print(error, file=sys.stderr)
        return 2
    if arguments.print_addresses:
        for address in addresses_to_type(port, arguments.share):
            print(address)
        return 0
    return serve(arguments.directory, port, arguments.share)


if __name__ == "__main__":
    sys.exit(main())

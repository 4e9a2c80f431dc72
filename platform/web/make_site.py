#!/usr/bin/python3
"""Writes the served site around the built program: index.html, the page's
style sheet and script, the web app manifest with its icons, and the service
worker that keeps them all for offline starts.

The build's name is a hash of everything the site holds: the page's files and
the program's (NAME.js, NAME.wasm and NAME.data). The page asks for every
file with that name in its address, and the service worker keeps the files
under it, so a kept older build is never mixed with a newer one.

Usage: make_site.py --page-dir DIR --site DIR --program NAME [--style FILE]... [--script FILE]...

--style and --script name further files already in the site (the plot panel
and its charting library), which the page loads after its own style sheet and
script, and which the build's name and the service worker cover too.
"""

import argparse
import hashlib
import json
import os
import shutil
import sys

BUILD_NAME_LENGTH = 16
ICONS = [("icon-192.png", "192x192"), ("icon-512.png", "512x512")]
MANIFEST = "manifest.webmanifest"
WORKER = "sw.js"
PAGE = "index.html"
# The page's colour behind the picture.
BACKGROUND = "#202124"


def read_bytes(path):
    with open(path, "rb") as source:
        return source.read()


def write_text(path, text):
    temporary = path + ".part"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(temporary, path)


def manifest_text():
    manifest = {
        "name": "Brelk",
        "short_name": "Brelk",
        "start_url": "./" + PAGE,
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": BACKGROUND,
        "theme_color": BACKGROUND,
        "icons": [{"src": name, "sizes": sizes, "type": "image/png", "purpose": "any"} for name, sizes in ICONS],
    }
    return json.dumps(manifest, indent=2) + "\n"


def build_name(sources):
    """A hash of the files' names and contents, in a fixed order."""
    digest = hashlib.sha256()
    for name in sorted(sources):
        digest.update(name.encode("utf-8") + b"\0")
        digest.update(hashlib.sha256(sources[name]).digest())
    return digest.hexdigest()[:BUILD_NAME_LENGTH]


def page_text(template, program, build, styles, scripts_after):
    def named(file):
        return "%s?v=%s" % (file, build)

    head = "\n".join([
        '<link rel="manifest" href="%s">' % named(MANIFEST),
        '<link rel="apple-touch-icon" href="%s">' % named(ICONS[0][0]),
    ])
    style = "\n".join('<link rel="stylesheet" href="%s">' % named(name) for name in ["page.css"] + styles)
    scripts = "\n".join([
        "<script>var BRELK_BUILD = %s;</script>" % json.dumps(build),
        '<script src="%s"></script>' % named("page.js"),
    ] + ['<script src="%s"></script>' % named(name) for name in scripts_after] + [
        '<script async src="%s" onerror="brelkLoadFailed(this.src)"></script>' % named(program + ".js"),
    ])
    return (template.replace("@BRELK_WEB_HEAD@", head).replace("@BRELK_WEB_STYLE@", style)
            .replace("@BRELK_WEB_SCRIPTS@", scripts))


def write_site(page_dir, site, program, styles, scripts_after):
    copied = ["page.js", "page.css"] + [name for name, _ in ICONS]
    site_files = [program + ".js", program + ".wasm", program + ".data"] + styles + scripts_after
    template = read_bytes(os.path.join(page_dir, "page.html.in")).decode("utf-8")
    worker = read_bytes(os.path.join(page_dir, WORKER)).decode("utf-8")
    manifest = manifest_text()
    sources = {name: read_bytes(os.path.join(page_dir, name)) for name in copied}
    sources.update({name: read_bytes(os.path.join(site, name)) for name in site_files})
    sources.update({"page.html.in": template.encode("utf-8"), WORKER: worker.encode("utf-8"),
                    MANIFEST: manifest.encode("utf-8")})
    build = build_name(sources)

    for name in copied:
        shutil.copyfile(os.path.join(page_dir, name), os.path.join(site, name))
    write_text(os.path.join(site, MANIFEST), manifest)
    write_text(os.path.join(site, PAGE), page_text(template, program, build, styles, scripts_after))
    # The manifest names its icons without the build's name.
    kept = [PAGE] + [name for name, _ in ICONS]
    kept += ["%s?v=%s" % (name, build) for name in copied + site_files + [MANIFEST]]
    write_text(os.path.join(site, WORKER),
               worker.replace("@BRELK_BUILD@", build).replace("@BRELK_FILES@", json.dumps(kept, indent=2)))
    return build


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page-dir", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--style", action="append", default=[])
    parser.add_argument("--script", action="append", default=[])
    arguments = parser.parse_args()
    try:
        build = write_site(arguments.page_dir, arguments.site, arguments.program, arguments.style,
                           arguments.script)
    except (OSError, UnicodeDecodeError) as error:
        print("make_site: %s" % error, file=sys.stderr)
        return 1
    print("Site %s: build %s" % (arguments.site, build))
    return 0


if __name__ == "__main__":
    sys.exit(main())

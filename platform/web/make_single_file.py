#!/usr/bin/python3
"""Writes the program's page as one HTML file: the page's style sheet and
scripts, the program's script, its WebAssembly and its picture set (the
preloaded data package) all inside, so that it runs from a file:// address.

Usage: make_single_file.py --page-dir DIR --program SITE/NAME --plots-dir SITE --output FILE
(NAME.js, NAME.wasm and NAME.data are the built program's files; the plots
folder holds the charting library as the site has it: uplot.min.js,
uplot.min.css and uplot-LICENSE.txt.)
"""

import argparse
import base64
import os
import sys

SCRIPT_END = "</script"


def read_text(path):
    with open(path, encoding="utf-8") as source:
        return source.read()


def base64_of(path):
    with open(path, "rb") as source:
        return base64.b64encode(source.read()).decode("ascii")


def inline_script(text, what):
    if SCRIPT_END in text.lower():
        raise ValueError("%s contains %r and cannot be inlined" % (what, SCRIPT_END))
    return "<script>\n" + text + "\n</script>"


def plot_parts(page_dir, plots_dir):
    """The plot panel's style and scripts, and the charting library's licence
    as a comment."""
    style = "<style>\n%s\n%s\n</style>" % (read_text(os.path.join(plots_dir, "uplot.min.css")),
                                          read_text(os.path.join(page_dir, "plots.css")))
    licence = read_text(os.path.join(plots_dir, "uplot-LICENSE.txt")).replace("--", "- -")
    scripts = [
        "<!-- uPlot, the charting library of the plot panel:\n" + licence + "\n-->",
        inline_script(read_text(os.path.join(plots_dir, "uplot.min.js")), "uplot.min.js"),
        inline_script(read_text(os.path.join(page_dir, "plots.js")), "plots.js"),
    ]
    return style, scripts


def single_page(page_dir, program, plots_dir):
    template = read_text(os.path.join(page_dir, "page.html.in"))
    style = "<style>\n" + read_text(os.path.join(page_dir, "page.css")) + "\n</style>"
    plot_style, plot_scripts = plot_parts(page_dir, plots_dir)
    style += "\n" + plot_style
    embedded = 'var BRELK_EMBEDDED = {\n  wasm: "%s",\n  data: "%s",\n};\n' % (
        base64_of(program + ".wasm"), base64_of(program + ".data"))
    scripts = "\n".join([
        inline_script(read_text(os.path.join(page_dir, "page.js")), "page.js"),
    ] + plot_scripts + [
        inline_script(embedded + read_text(os.path.join(page_dir, "embedded.js")), "embedded.js"),
        inline_script(read_text(program + ".js"), program + ".js"),
    ])
    # No manifest and no service worker: a file address can have neither.
    return (template.replace("@BRELK_WEB_HEAD@", "").replace("@BRELK_WEB_STYLE@", style)
            .replace("@BRELK_WEB_SCRIPTS@", scripts))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page-dir", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--plots-dir", required=True)
    parser.add_argument("--output", required=True)
    arguments = parser.parse_args()
    try:
        page = single_page(arguments.page_dir, arguments.program, arguments.plots_dir)
    except (OSError, ValueError) as error:
        print("make_single_file: %s" % error, file=sys.stderr)
        return 1
    temporary = arguments.output + ".part"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(page)
    os.replace(temporary, arguments.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())

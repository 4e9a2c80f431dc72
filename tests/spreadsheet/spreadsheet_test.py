#!/usr/bin/python3
"""The runs' tables opened as a pupil's spreadsheet opens them: the program
records a spring run in German, English and Turkish on the scripted headless
window layer; LibreOffice Calc (headless) converts each table with the CSV
settings of its language's locale (German and Turkish: ';' between fields and
',' decimals; English: ',' and '.'), and every value cell of the result must
be a number.

Usage: spreadsheet_test.py --program BRELK --graphics DIR --work DIR
"""

import argparse
import os
import shutil
import subprocess
import sys

import openpyxl

# Client positions of the widgets (the middle of each picture).
ENGLISH = (757, 45)
TURKISH = (875, 13)
START = (765, 618)
STOP = (915, 618)

# LibreOffice's CSV filter options: field separator, text delimiter ('"'),
# character set (76: UTF-8), first line, column formats (none: detected), and
# the locale whose number formats the cells are read with.
LANGUAGES = [
    # (name, radio button to click or None, filter options, end line's first word)
    ("de", None, "59,34,76,1,,1031", "Ende"),
    ("en", ENGLISH, "44,34,76,1,,1033", "End"),
    ("tr", TURKISH, "59,34,76,1,,1055", "Son"),
]
COLUMNS = 9
CONVERT_LIMIT_SECONDS = 120


def click(point):
    return "move %d %d\nclick\n" % point


def script(radio):
    lines = "rate 60\nwait 2\n"
    if radio:
        lines += click(radio) + "wait 2\n"
    # The spring pulled down fully, Start, three seconds (ball B launched at
    # about 2.3 s), Stop.
    lines += "move 400 490\npress\nmove 400 540\nmove 400 600\nmove 400 640\nrelease\nwait 1\n"
    lines += click(START) + "wait 180\n" + click(STOP) + "wait 2\nquit\n"
    return lines


def record(program, graphics, folder, name, radio):
    os.makedirs(folder, exist_ok=True)
    link = os.path.join(folder, "Graphics")
    if not os.path.exists(link):
        os.symlink(graphics, link)
    script_path = os.path.join(folder, "script-%s.txt" % name)
    with open(script_path, "w") as out:
        out.write(script(radio))
    table = os.path.join(folder, "Brelk-%s.csv" % name)
    if os.path.exists(table):
        os.remove(table)
    environment = dict(os.environ, BRELK_SCRIPT=script_path)
    subprocess.run([program, "--record", table], cwd=folder, env=environment, check=True, timeout=120)
    return table


def convert(table, options, folder):
    # LibreOffice writes its profile into HOME at its first start.
    profile = os.path.abspath(os.path.join(folder, "home"))
    os.makedirs(profile, exist_ok=True)
    environment = dict(os.environ, HOME=profile)
    subprocess.run(["soffice", "--headless", "--infilter=CSV:" + options, "--convert-to", "xlsx", "--outdir",
                    folder, table], cwd=folder, env=environment, check=True, timeout=CONVERT_LIMIT_SECONDS,
                   stdout=subprocess.DEVNULL)
    return os.path.splitext(table)[0] + ".xlsx"


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def check(sheet_path, end_word):
    """The value cells that are not numbers, as (row, column, value); and how
    many value cells there were."""
    sheet = openpyxl.load_workbook(sheet_path).active
    rows = [list(row) for row in sheet.iter_rows(values_only=True)]
    bad = []
    count = 0
    header = next((i for i, row in enumerate(rows) if sum(1 for v in row if v is not None) == COLUMNS), None)
    if header is None:
        return [("no row of %d columns" % COLUMNS, None, None)], 0, 0
    # The set-up block: a name and a number a line, after the mode's line.
    for i in range(1, header):
        count += 1
        if not is_number(rows[i][1]):
            bad.append((i + 1, 2, rows[i][1]))
    end = None
    for i in range(header + 1, len(rows)):
        if rows[i][0] == end_word:
            end = i
            break
        for j in range(COLUMNS):
            count += 1
            if not is_number(rows[i][j]):
                bad.append((i + 1, j + 1, rows[i][j]))
    if end is None:
        bad.append(("no end line", end_word, None))
    else:
        count += 1
        if not is_number(rows[end][2]):
            bad.append((end + 1, 3, rows[end][2]))
    return bad, count, (end or len(rows)) - header - 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--graphics", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    if shutil.which("soffice") is None:
        print("soffice not found (Debian package libreoffice-calc-nogui)", file=sys.stderr)
        return 1
    failed = False
    for name, radio, options, end_word in LANGUAGES:
        table = record(arguments.program, arguments.graphics, arguments.work, name, radio)
        sheet = convert(table, options, arguments.work)
        bad, count, rows = check(sheet, end_word)
        print("%s: %d rows, %d value cells, %d not numbers" % (name, rows, count, len(bad)))
        if bad or rows < 60:
            failed = True
            for cell in bad[:10]:
                print("  not a number: row %s, column %s: %r" % cell)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

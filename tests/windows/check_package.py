#!/usr/bin/env python3
"""check_package.py ZIP GRAPHICS: checks the Windows package.

Its entries are Brelk.exe, the read-me and the picture set (byte for byte
the files of GRAPHICS), and nothing else; Brelk.exe carries the version
information that Explorer's properties show.
"""
import pathlib
import struct
import sys
import zipfile

PROGRAM = "Brelk.exe"
README = "LIESMICH-README.txt"
FIXED_INFO_SIGNATURE = 0xFEEF04BD
EXPECTED_STRINGS = {
    "ProductName": "Brelk",
    "FileDescription": "Brelk - zwei Bewegungen, eine Bahn",
    "FileVersion": "1.0.0",
    "ProductVersion": "1.0.0",
    "OriginalFilename": PROGRAM,
}
EXPECTED_FIXED_VERSION = (1, 0, 0, 0)


def utf16(text):
    return (text + "\0").encode("utf-16-le")


def version_string(exe, key):
    """The value after KEY in a version block: the key, NUL-terminated in
    UTF-16, then padding to a 32-bit boundary, then the value."""
    at = exe.find(utf16(key))
    if at < 0:
        return None
    at += len(utf16(key))
    at += -at % 4
    end = at
    while end + 1 < len(exe) and exe[end:end + 2] != b"\0\0":
        end += 2
    return exe[at:end].decode("utf-16-le")


def fixed_version(exe):
    """FILEVERSION from VS_FIXEDFILEINFO, which follows the VS_VERSION_INFO key."""
    at = exe.find(utf16("VS_VERSION_INFO"))
    if at < 0:
        return None
    at += len(utf16("VS_VERSION_INFO"))
    at += -at % 4
    signature, _, most, least = struct.unpack_from("<IIII", exe, at)
    if signature != FIXED_INFO_SIGNATURE:
        return None
    return (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


def main():
    zip_path = pathlib.Path(sys.argv[1])
    graphics = pathlib.Path(sys.argv[2])
    problems = []
    with zipfile.ZipFile(zip_path) as package:
        files = {info.filename: info for info in package.infolist() if not info.is_dir()}
        expected = {PROGRAM, README} | {"Graphics/" + p.name for p in graphics.iterdir() if p.is_file()}
        for name in sorted(set(files) - expected):
            problems.append(f"unexpected entry {name}")
        for name in sorted(expected - set(files)):
            problems.append(f"missing entry {name}")
        for name in sorted(files):
            if name.lower().endswith(".exe") and name != PROGRAM:
                problems.append(f"a program other than {PROGRAM}: {name}")
            if name.startswith("Graphics/") and name in expected:
                if package.read(name) != (graphics / name[len("Graphics/"):]).read_bytes():
                    problems.append(f"{name} differs from the picture set")
        if PROGRAM in files:
            exe = package.read(PROGRAM)
            for key, value in EXPECTED_STRINGS.items():
                found = version_string(exe, key)
                if found != value:
                    problems.append(f"{PROGRAM} version information {key}: {found!r}, expected {value!r}")
            found = fixed_version(exe)
            if found != EXPECTED_FIXED_VERSION:
                problems.append(f"{PROGRAM} FILEVERSION {found}, expected {EXPECTED_FIXED_VERSION}")
        if README in files:
            text = package.read(README).decode("utf-8-sig")
            for needed in ("DEUTSCH", "ENGLISH", "Brelk.exe", "Graphics", "Log.txt", "--record"):
                if needed not in text:
                    problems.append(f"{README} does not mention {needed}")
        print(f"{zip_path.name}: {len(files)} files")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Regenerates the sample outputs of the README and docs/ from real nuvhost runs,
or (with --check) fails when they have drifted from what nuvhost prints.

A sample is a fenced block right after a line `<!-- sample -->`. Each of its
lines that starts with `$ ` is a command, run in the repository root with bash;
the lines after it, up to the next command or the end of the block, are its
output (standard output and error). `nuvhost` or `build/<preset>/nuvhost` as a
command's first word runs the nuvhost given with --nuvhost.

Only what legitimately varies is let through: the driver's build stamp, the
driver's path and the folder the init file is read from.

  scripts/sample_outputs.py --nuvhost build/default/nuvhost          # rewrite the samples
  scripts/sample_outputs.py --nuvhost build/default/nuvhost --check  # fail on drift
"""
import argparse
import difflib
import os
import re
import subprocess
import sys

MARKER = "<!-- sample -->"
FILES = ["README.md"] + sorted("docs/" + f for f in os.listdir(os.path.join(os.path.dirname(__file__), "..", "docs"))
                               if f.endswith(".md"))
VARYING = [
    (re.compile(r"version compiled on ... .. .... and time ..:..:.."), "version compiled on MMM DD YYYY and time HH:MM:SS"),
    (re.compile(r"nuvhost: driver \S+, (card library .*?, )?instance (\d+), init file folder .*"),
     r"nuvhost: driver DRIVER, \1instance \2, init file folder FOLDER"),
    (re.compile(r"nuvhost: driver \S+, card library (.*)"), r"nuvhost: driver DRIVER, card library \1"),
    (re.compile(r"^driver \S+: ", re.M), "driver DRIVER: "),
]
NUVHOST_WORD = re.compile(r"^(?:build/[\w-]+/)?nuvhost(?=\s|$)")


def normalise(text):
    for pattern, replacement in VARYING:
        text = pattern.sub(replacement, text)
    return text


def run(command, nuvhost, root):
    actual = NUVHOST_WORD.sub(lambda _: nuvhost, command)
    done = subprocess.run(["bash", "-c", actual], cwd=root, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, errors="replace", timeout=120)
    out = done.stdout.replace(root + "/", "")
    return out if out.endswith("\n") or not out else out + "\n"


def regenerate(text, nuvhost, root):
    lines = text.splitlines(keepends=True)
    out, i = [], 0
    while i < len(lines):
        out.append(lines[i])
        if lines[i].strip() != MARKER:
            i += 1
            continue
        i += 1
        if i >= len(lines) or not lines[i].startswith("```"):
            raise SystemExit("a sample marker must stand right above a fenced block")
        out.append(lines[i])
        i += 1
        while i < len(lines) and not lines[i].startswith("```"):
            if lines[i].startswith("$ "):
                out.append(lines[i])
                out.append(run(lines[i][2:].rstrip("\n"), nuvhost, root))
            i += 1
        if i < len(lines):
            out.append(lines[i])
            i += 1
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--nuvhost", required=True, help="the nuvhost to run")
    parser.add_argument("--check", action="store_true", help="fail when a sample differs from a real run")
    args = parser.parse_args()
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    nuvhost = os.path.realpath(args.nuvhost)
    drifted = 0
    for name in FILES:
        path = os.path.join(root, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if MARKER not in text:
            continue
        fresh = regenerate(text, nuvhost, root)
        if args.check:
            if normalise(fresh) != normalise(text):
                drifted += 1
                sys.stdout.writelines(difflib.unified_diff(normalise(text).splitlines(True), normalise(fresh).splitlines(True),
                                                           name + " (as written)", name + " (as nuvhost prints it)"))
        elif fresh != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(fresh)
            print("updated " + name)
    if args.check:
        if drifted:
            print("FAIL: %d file(s) show output nuvhost no longer prints; run scripts/sample_outputs.py --nuvhost %s"
                  % (drifted, args.nuvhost))
            return 1
        print("OK: every sample is what nuvhost prints")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env bash
# The files nuvhost writes for CI and for the eye: the JUnit report of a run
# (parsed as XML), and the SVG maps of two checks, parsed and rendered to PNG
# with rsvg-convert, whose pixels are then read: red only for the bytes two
# output gates write (the warnings' conflict), bytes gates merely share in
# their own colour, every label within its bar, and what cannot be drawn
# (D gates, gates beyond the area) listed below the picture.
#   reports_check.sh WORKDIR RSVG_CONVERT FAILING.scn GATELIST.csv SHARED.csv -- NUVHOST-COMMAND...
set -euo pipefail
work=$1 rsvg=$2 failing=$3 gatelist=$4 shared=$5; shift 6
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$rsvg" ] || fail "no rsvg-convert ('$rsvg'): scripts/setup.sh installs it (Debian's librsvg2-bin)"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
status=0; "$@" run "$failing" --junit report.xml >run.log 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat run.log; fail "run exit status $status, expected 1"; }
python3 - report.xml <<'PY' || fail "JUnit report"
import sys, xml.etree.ElementTree as ET
suite = ET.parse(sys.argv[1]).getroot().find("testsuite")
cases = suite.findall("testcase")
failed = [c for c in cases if c.find("failure") is not None]
assert suite.get("tests") == str(len(cases)) == "4", (suite.get("tests"), len(cases))
assert suite.get("failures") == str(len(failed)) == "2", suite.get("failures")
assert "failing.scn:3: expect log 32" in failed[0].get("name"), failed[0].get("name")
assert "no such message was logged" in failed[0].find("failure").get("message")
PY
status=0; "$@" check "$gatelist" --map map.svg >check.log 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat check.log; fail "check exit status $status, expected 1"; }
status=0; "$@" check "$shared" --map shared.svg >shared.log 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat shared.log; fail "check of the shared list: exit status $status, expected 0"; }
"$rsvg" map.svg -o map.png || fail "rsvg-convert cannot render map.svg"
"$rsvg" shared.svg -o shared.png || fail "rsvg-convert cannot render shared.svg"

python3 - <<'PY' || fail "SVG map"
import struct, zlib, xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"
CONFLICT, SHARED = (0xF0, 0x80, 0x80), (0xCB, 0xBF, 0xE6)

def png(path):
    """The pixels of an 8-bit RGB or RGBA PNG as seen on white paper, as rows of (r, g, b)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += chunk
        at += 12 + length
    step = 4 if colour == 6 else 3
    raw, stride, rows, previous = zlib.decompress(idat), width * step, [], bytearray(width * step)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = previous[i], previous[i - step] if i >= step else 0
            p = a + b - c
            nearest = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
            line[i] = (line[i] + (0, a, b, (a + b) // 2, nearest)[kind]) & 0xFF
        alpha = [line[x * step + 3] if step == 4 else 255 for x in range(width)]
        rows.append([tuple((line[x * step + i] * alpha[x] + 255 * (255 - alpha[x])) // 255 for i in range(3))
                     for x in range(width)])
        previous = line
    return rows

def count(pixels, colour):
    return sum(1 for row in pixels for p in row if all(abs(p[i] - colour[i]) <= 2 for i in range(3)))

def labels_fit(svg, pixels, name):
    """No dark (text) pixel in the two columns right of any gate bar: no label runs out of its bar."""
    for bar in svg.iter(NS + "rect"):
        if bar.get("class") != "gate":
            continue
        x, y = float(bar.get("x")), float(bar.get("y"))
        right, height = int(x + float(bar.get("width"))), int(float(bar.get("height")))
        for column in (right, right + 1):
            for row in range(int(y), int(y) + height):
                if column < len(pixels[0]) and max(pixels[row][column]) < 120:
                    raise AssertionError(f"{name}: a label runs out of its bar at x {column}, y {row}")

def texts(svg, cls):
    return ["".join(t.itertext()) for t in svg.iter(NS + "text") if t.get("class") == cls]

# plant.csv: output gates that write the same bytes (warned) are red; the input
# bytes several gates read are shared, not red; the gate beyond the area is listed.
svg, pixels = ET.parse("map.svg").getroot(), png("map.png")
assert svg.tag == NS + "svg", svg.tag
titles = [t.text for t in svg.iter(NS + "title")]
assert any(t.startswith("valve_cmd S6000, line 7") for t in titles), titles
assert any(t.startswith("pump_name RSX10L400, line 12, bytes 20-59") for t in titles), titles
assert count(pixels, CONFLICT) > 0 and count(pixels, SHARED) > 0, "plant.csv: no conflict or no shared byte drawn"
assert [r.get("class") for r in svg.iter(NS + "rect") if (r.find(NS + "title") is not None and
        r.find(NS + "title").text.startswith("byte 0:"))] == ["shared", "conflict"], "plant.csv: byte 0"
assert any(t.startswith("beyond R8X4096, line 13: input bytes 4096-4099, beyond the 4096-byte area")
           for t in texts(svg, "listed")), texts(svg, "listed")
labels_fit(svg, pixels, "plant.csv")

# A list whose gates only share bytes (reads, bit blocks over bit blocks,
# different bits of one output word) has no red at all; a D gate and a gate
# partly beyond the area are listed; long names are cut, whole in the tooltip;
# a Latin-1 name from a spreadsheet is drawn, not a broken file.
svg, pixels = ET.parse("shared.svg").getroot(), png("shared.png")
assert count(pixels, CONFLICT) == 0, "shared.csv: red where no finding says so"
assert count(pixels, SHARED) > 0, "shared.csv: no shared byte drawn"
listed = texts(svg, "listed")
assert "slave3_status D00300, line 13: diagnostic byte 0 of DP slave 3 (a D gate: not in the process image)" in listed, listed
assert any(t.startswith("far R6X4094, line 14: input bytes 4094-4101, of which 4096-4101 beyond") for t in listed), listed
labels = texts(svg, "label")
assert any(t.endswith("\u2026") for t in labels) and "very_long_gate_name_for_a_byte" not in labels, labels
assert any(t.text.startswith("very_long_gate_name_for_a_byte R5040, line 7") for t in svg.iter(NS + "title"))
assert any(t.text.startswith("F\u00fcllstand R3050") for t in svg.iter(NS + "title")), "the Latin-1 name"
labels_fit(svg, pixels, "shared.csv")
PY
echo "OK: the JUnit report and the SVG maps, rendered"

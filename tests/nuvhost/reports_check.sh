#!/usr/bin/env bash
# The files nuvhost writes for CI and for the eye: the JUnit report of a run
# and the SVG map of a check, both parsed as XML.
#   reports_check.sh WORKDIR FAILING.scn GATELIST.csv -- NUVHOST-COMMAND...
set -euo pipefail
work=$1 failing=$2 gatelist=$3; shift 4
fail() { echo "FAIL: $*"; exit 1; }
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
python3 - map.svg <<'PY' || fail "SVG map"
import sys, xml.etree.ElementTree as ET
svg = ET.parse(sys.argv[1]).getroot()
assert svg.tag == "{http://www.w3.org/2000/svg}svg", svg.tag
titles = [t.text for t in svg.iter("{http://www.w3.org/2000/svg}title")]
assert any(t.startswith("valve_cmd S6000, line 7") for t in titles), titles
assert any(t.startswith("pump_name RSX10L400, line 12, bytes 20-59") for t in titles), titles
assert any(r.get("class") == "shared" for r in svg.iter("{http://www.w3.org/2000/svg}rect"))
PY
echo "OK: the JUnit report and the SVG map"

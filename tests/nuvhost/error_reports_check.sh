#!/usr/bin/env bash
# The reports CI asks for (--format json, --junit FILE) when a command ends in
# a syntax, file or usage error: each is still a valid document, on standard
# output alone for JSON, that carries the error, and the exit status is 2.
#   error_reports_check.sh WORKDIR TESTS_DIR -- NUVHOST-COMMAND...
set -euo pipefail
work=$1 tests=$2; shift 3
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"
scenarios=$tests/scenarios gatelists=$tests/gatelists

# nuvhost ARGS... with its standard output in NAME.out, its errors in NAME.err; checks the status.
run() {
  local name=$1 expected=$2; shift 2
  local status=0
  "$@" >"$name.out" 2>"$name.err" || status=$?
  tr -d '\r' <"$name.out" >"$name.json"
  [ "$status" -eq "$expected" ] || { cat "$name.out" "$name.err"; fail "$name: exit status $status, expected $expected"; }
}
nuvhost=("$@")
run syntax 2 "${nuvhost[@]}" run "$scenarios/syntax.scn" --format json --junit syntax.xml
run absent 2 "${nuvhost[@]}" run "$scenarios/absent.scn" --format json --junit absent.xml
run empty 2 "${nuvhost[@]}" run "$scenarios/no_requests.scn" --junit empty.xml
run usage 2 "${nuvhost[@]}" run --colour x.scn --format=json --junit usage.xml
run refused 2 "${nuvhost[@]}" diag 5 --format json
run header 2 "${nuvhost[@]}" check "$gatelists/wrong_header.csv" --format json
run nolist 2 "${nuvhost[@]}" check "$gatelists/absent.csv" --format json
run badtype 2 "${nuvhost[@]}" explain R3000 --type signed17 --format json
run rows 1 "${nuvhost[@]}" check "$gatelists/spreadsheet/semicolon.csv" --format json
[ ! -s empty.out ] || fail "empty: standard output holds something without --format json"

python3 - <<'PY' || fail "the documents"
import json, xml.etree.ElementTree as ET

def doc(name):
    with open(name + ".json") as f:
        return json.load(f)  # the whole of standard output: one JSON document

def junit_errors(name):
    root = ET.parse(name + ".xml").getroot()
    suite = root.find("testsuite")
    cases = suite.findall("testcase")
    assert root.get("errors") == suite.get("errors") == str(len(cases)) and len(cases) > 0, name
    assert suite.get("failures") == "0", name
    return [(c.get("name"), c.find("error").get("message"), c.find("error").get("type")) for c in cases]

d = doc("syntax")
assert (d["command"], d["exitStatus"], d["error"]) == ("run", 2, "syntax"), d
assert d["errors"][0]["line"] == 4 and d["errors"][0]["file"].endswith("syntax.scn"), d
assert d["errors"][0]["text"].startswith("unknown request 'reed'"), d
[(name, message, kind)] = junit_errors("syntax")
assert name.endswith("syntax.scn:4: syntax error") and message.startswith("unknown request 'reed'"), name
assert kind == "syntax error", kind

d = doc("absent")
assert d["error"] == "setup" and d["errors"] == [{"text": d["errors"][0]["text"]}], d
assert d["errors"][0]["text"].endswith("absent.scn: No such file or directory"), d
assert "No such file or directory" in junit_errors("absent")[0][1]

[(name, message, _)] = junit_errors("empty")
assert name.endswith("no_requests.scn: syntax error") and "no request to the driver" in message, name

d = doc("usage")
assert (d["command"], d["error"], d["errors"]) == ("run", "usage", [{"text": "unknown option --colour"}]), d
assert junit_errors("usage")[0][1] == "unknown option --colour"

d = doc("refused")
assert (d["command"], d["error"]) == ("diag", "usage") and "diag takes no --format" in d["errors"][0]["text"], d

d = doc("header")
assert (d["command"], d["error"], d["errors"][0]["line"]) == ("check", "syntax", 1), d
assert "not address ('adress': did you mean address?)" in d["errors"][0]["text"], d

d = doc("nolist")
assert d["error"] == "setup" and d["errors"][0]["text"].endswith("absent.csv: No such file or directory"), d

d = doc("badtype")
assert (d["command"], d["error"]) == ("explain", "usage") and "'signed17' is not a host gate type" in d["errors"][0]["text"], d

d = doc("rows")
assert [e["line"] for e in d["errors"]] == [5] and "did you mean unsigned16?" in d["errors"][0]["text"], d
assert [r["line"] for r in d["rows"]] == [2, 3, 6, 7], d
assert d["summary"]["linesInError"] == 1 and d["summary"]["definitions"] == 4, d
PY
echo "OK: every report asked for carries its error"

#!/usr/bin/env bash
# CHANGELOG.md's top entry names the project's version; given the DLL, its
# version resource carries the same version (check_version_resource.sh).
#   check_changelog.sh CHANGELOG.md PROJECT_VERSION [rizuz.dll objdump check_version_resource.sh]
set -euo pipefail
changelog=$1 project=$2
fail() { echo "FAIL: $*"; exit 1; }

heading=$(grep -m1 '^## ' "$changelog" || true)
[ -n "$heading" ] || fail "$changelog has no entry (a '## VERSION' heading)"
top=$(grep -oE '[0-9]+\.[0-9]+\.[0-9]+' <<<"$heading" | head -1 || true)
[ -n "$top" ] || fail "$changelog's top entry names no version: $heading"
[ "$top" = "$project" ] || fail "$changelog's top entry is $top, CMakeLists.txt says $project"
if [ $# -ge 5 ]; then
  bash "$5" "$3" "$4" "$top" || fail "rizuz.dll's version resource does not carry $top"
fi
if [ $# -ge 5 ]; then where="the project's version and rizuz.dll's"; else where="the project's version"; fi
echo "OK: CHANGELOG.md's top entry is $top, $where"

#!/usr/bin/env bash
# The code's form: every C++ file as .clang-format describes it (clang-format
# --dry-run -Werror), and every text file as .editorconfig describes it (LF
# line ends but CR LF init files, a final newline, no trailing white space, no
# tabs). The byte samples (fuzz corpora, byte-order-mark samples, gate lists as
# spreadsheets save them) are not text.
set -euo pipefail
cd "$(dirname "$0")/../.."

mapfile -t sources < <(git ls-files '*.cpp' '*.hpp' '*.h')
if ! clang-format --dry-run -Werror "${sources[@]}" 2>/tmp/rizuz-format.$$; then
  head -40 /tmp/rizuz-format.$$
  rm -f /tmp/rizuz-format.$$
  echo "format: FAILED: run clang-format -i on the files above (clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -1))"
  exit 1
fi
rm -f /tmp/rizuz-format.$$

bad=0
complain() { echo "format: $1: $2"; bad=1; }
while IFS= read -r file; do
  case "$file" in fuzz/corpus/*|tests/nuvhost/scenarios/bom/*|tests/nuvhost/gatelists/spreadsheet/*) continue ;; esac
  grep -Iq . "$file" 2>/dev/null || continue  # binary or empty
  case "$file" in
    *.INT|*.int) grep -qv $'\r$' "$file" && complain "$file" "a line without CR LF" ;;
    *) grep -q $'\r$' "$file" && complain "$file" "CR LF line ends" ;;
  esac
  [ "$(tail -c1 "$file" | od -An -c | tr -d ' ')" = '\n' ] || complain "$file" "no final newline"
  grep -nq '[[:blank:]]$' "$file" && complain "$file" "trailing white space on line $(grep -n '[[:blank:]]$' "$file" | head -1 | cut -d: -f1)"
  case "$file" in
    *.cpp|*.hpp|*.h|*.cmake|CMakeLists.txt|*.sh|*.py|*.md|*.json) grep -q $'\t' "$file" && complain "$file" "a tab" ;;
  esac
done < <(git ls-files)
[ $bad -eq 0 ] || { echo "format: FAILED: see .editorconfig"; exit 1; }
echo "format: ${#sources[@]} C++ files as .clang-format describes them; every text file as .editorconfig describes it"

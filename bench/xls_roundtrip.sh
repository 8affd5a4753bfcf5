#!/usr/bin/env bash
# Round trip of our .xls writer through LibreOffice (outside the test
# suite): writes workbooks with the writer (CJK, quotes, empty cells, 256
# columns, 65,535 rows, texts split over shared-string records), converts each with
# `soffice --headless --convert-to csv` and compares the CSV with the texts
# written. Installs Debian's LibreOffice Calc when soffice is missing.
#
# Usage: bash bench/xls_roundtrip.sh   (from the worktree, after a build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TW_BUILD_DIR:-$root/build}
if ! command -v soffice >/dev/null; then
  echo "soffice is missing: installing libreoffice-calc" >&2
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libreoffice-calc >/dev/null
fi
tool="$build/bench/xls_roundtrip_write"
[ -x "$tool" ] || cmake --build "$build" --target xls_roundtrip_write
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" "$work"
status=0
for xls in "$work"/*.xls; do
  name=$(basename "$xls" .xls)
  # UTF-8 (76), comma separated, double quotes, every text quoted.
  if ! soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true' --outdir "$work/out" "$xls" >/dev/null 2>&1; then
    echo "FAILED  $name (soffice could not convert it)"
    status=1
    continue
  fi
  if cmp -s "$work/out/$name.csv" "$work/$name.expected.csv"; then
    echo "ok      $name"
  else
    echo "DIFFERS $name"
    diff <(head -c 2000 "$work/out/$name.csv") <(head -c 2000 "$work/$name.expected.csv") | head -20 || true
    status=1
  fi
done
exit $status

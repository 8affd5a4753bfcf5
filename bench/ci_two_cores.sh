#!/bin/bash
# Times CI as a fresh machine with two cores runs it: a fresh clone of HEAD,
# `.ci/run` (packages, build, every test) pinned to two cores, no compiler
# cache. Target: the whole run within 12 minutes.
# Usage: bash bench/ci_two_cores.sh [cores]   (cores as taskset takes them, default 0,1)
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
cores="${1:-0,1}"
work="$(mktemp -d /tmp/tw-ci-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
git clone -q "$here" "$work/src" || exit 1
log="$work/ci.log"
echo "commit $(git -C "$work/src" log --oneline -1)"
echo "cores $cores, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s.%N)
(cd "$work/src" && env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER \
    taskset -c "$cores" .ci/run) >"$log" 2>&1
rc=$?
end=$(date +%s.%N)
tests=$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec/\1/p' "$log" | tail -1)
summary=$(grep -E 'tests passed|tests failed' "$log" | tail -1)
awk -v s="$start" -v e="$end" -v t="${tests:-0}" -v rc="$rc" -v sum="$summary" 'BEGIN {
    w = e - s; b = w - t
    printf "exit code          %d  (%s)\n", rc, sum
    printf "whole .ci/run      %7.0f s  %5.1f min\n", w, w / 60
    printf "  tests (ctest)    %7.0f s  %5.1f min\n", t, t / 60
    printf "  the rest         %7.0f s  %5.1f min  (packages, configure, build)\n", b, b / 60
    printf "target 12 min: %.2f of it\n", w / 720
}'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$rc" = 0 ] || { tail -40 "$log"; exit 1; }

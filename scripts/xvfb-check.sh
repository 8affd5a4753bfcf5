#!/usr/bin/env bash
# Starts Tallworks the way the README says (scripts/run.sh) under a virtual X
# display, logs in as the supplied account set's administrator by pressing
# Enter on the login window, and checks a screenshot of the display: the
# main window is up and the template search box of its task panel is
# visible. Leaves the screenshot in build/xvfb-check.png. Run as root from
# the repository folder (it installs Xvfb and its helpers when missing).
#
#   bash scripts/xvfb-check.sh            # the README's run command
#   TW_CHECK_PROGRAM=build/program/Tallworks bash scripts/xvfb-check.sh
#                                         # an already built program
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v xwd >/dev/null || need+=(x11-apps)
command -v xwdtopnm >/dev/null || need+=(netpbm)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

display=":$((90 + RANDOM % 100))"
work=$(mktemp -d)
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
app_pid=
# Logging in changes the supplied account set (the empty password becomes a
# password record) and Login.ini: both are put back afterwards, so the
# build's copy stays as built.
program_dir=build/program
if [ -n "${TW_CHECK_PROGRAM:-}" ]; then program_dir=$(dirname "$TW_CHECK_PROGRAM"); fi
saved=()
save_program_files() {
  for f in "$program_dir/演示账套.KVB" "$program_dir/Login.ini"; do
    if [ -f "$f" ]; then cp -p "$f" "$work/$(basename "$f").saved"; saved+=("$f"); fi
  done
}
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  sleep 0.5
  for f in ${saved[@]+"${saved[@]}"}; do cp -p "$work/$(basename "$f").saved" "$f"; rm -f "$f-journal"; done
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; xwd -root -silent >/dev/null 2>&1 && break; sleep 0.2; done

if [ -n "${TW_CHECK_PROGRAM:-}" ]; then
  "$TW_CHECK_PROGRAM" >"$work/app.log" 2>&1 &
else
  bash scripts/run.sh >"$work/app.log" 2>&1 &
fi
app_pid=$!

# Waits up to $2 seconds for a window whose name matches $1; prints its id.
wait_window() {
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || { echo "Tallworks ended early:" >&2; cat "$work/app.log" >&2; return 1; }
    sleep 0.5
  done
  echo "no window \"$1\" after $2 s" >&2
  cat "$work/app.log" >&2
  return 1
}

# The login window (the build may come first when run through run.sh).
login=$(wait_window '^CorvaneTallisk$' 1800)
save_program_files
sleep 1.5 # the fade-in
xdotool windowfocus --sync "$login" 2>/dev/null || true
xdotool key Return
frame=$(wait_window '^CorvaneTallisk2013 - ' 60)
# Xvfb has no window manager to maximise the frame: give it the screen.
xdotool windowmove "$frame" 0 0 windowsize "$frame" 100% 100% 2>/dev/null || true
sleep 2

mkdir -p build
xwd -root -silent | xwdtopnm 2>/dev/null >"$work/shot.ppm"
pnmtopng "$work/shot.ppm" >build/xvfb-check.png 2>/dev/null || true

# The search box's holder is drawn in RGB(224, 237, 254): look for a row with
# a run of at least 120 pixels of that colour.
python3 - "$work/shot.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
assert parts[0] == b'P6', 'not a P6 picture'
w, h, maxval, pixels = int(parts[1]), int(parts[2]), int(parts[3]), parts[4]
target = bytes((224, 237, 254))
best = 0
for y in range(h):
    row = pixels[y * w * 3:(y + 1) * w * 3]
    run = 0
    for x in range(w):
        if row[x * 3:x * 3 + 3] == target:
            run += 1
            best = max(best, run)
        else:
            run = 0
if best < 120:
    sys.exit('the search box is not visible (longest run of its colour: %d pixels)' % best)
print('main window up, search box visible (run of %d pixels)' % best)
PY

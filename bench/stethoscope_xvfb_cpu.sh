#!/usr/bin/env bash
# The whole program's share of a core while the stethoscope plays four channels from the
# simulated unit: Release lumendeck on a fresh work folder under Xvfb (1 280 x 1 024), SDL's
# dummy sound driver, a user's input given by xdotool (Enter on the first start's box, a click on
# MENU where the launcher's soft keys stand in the window as it opens on this screen, the arrows
# to the Stethoscope in the menu's RUN column, F2 to start), then the process's CPU time from
# /proc/PID/stat over the span. Prints the share and the load around it; STETH_SHOT=FILE.png
# also keeps a picture of the screen at the end, to see that it played.
#
#   bench/stethoscope_xvfb_cpu.sh [PROGRAM] [SECONDS] [DISPLAY]
#   (defaults build/rel/app/lumendeck, 30, :71; the program beside its Bmp folder)
set -euo pipefail
prog=${1:-build/rel/app/lumendeck}
secs=${2:-30}
disp=${3:-:71}
work=$(mktemp -d /tmp/k2_steth_xvfb.XXXXXX)
xpid=""
ppid=""
cleanup() {
    [ -n "$ppid" ] && kill "$ppid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
sleep 2
export DISPLAY=$disp SDL_AUDIODRIVER=dummy
"$prog" "-workdir:$work" --windowed >"$work/out.log" 2>&1 &
ppid=$!
sleep 8
win=$(xdotool search --onlyvisible --name "." | head -1)
xdotool windowfocus "$win" 2>/dev/null || true
# The first start's box (its OK), then the launcher.
xdotool key Return
sleep 3
# MENU, the launcher's fourth soft key; the menu's third column holds the Stethoscope first.
xdotool mousemove 868 880 click 1
sleep 2
xdotool key Right
sleep 0.5
xdotool key Right
sleep 0.5
xdotool key Return
sleep 4
xdotool key F2
# The output's pre-buffering and the needles' first swing are left out.
sleep 5
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$ppid/stat"; }
load0=$(cut -d' ' -f1 /proc/loadavg)
t0=$(ticks)
w0=$(date +%s.%N)
sleep "$secs"
t1=$(ticks)
w1=$(date +%s.%N)
load1=$(cut -d' ' -f1 /proc/loadavg)
awk -v t0="$t0" -v t1="$t1" -v w0="$w0" -v w1="$w1" -v hz="$hz" -v l0="$load0" -v l1="$load1" \
    'BEGIN { printf "core_share %.3f over %.1f s, load %s-%s\n", (t1 - t0) / hz / (w1 - w0), w1 - w0, l0, l1 }'
if [ -n "${STETH_SHOT:-}" ]; then import -window root "$STETH_SHOT"; fi

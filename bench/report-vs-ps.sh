#!/usr/bin/env bash
# What a whole `framewell --report` costs next to one bare `ps -axo pid=,pcpu=,etime=,comm=`, side by side
# in one run: framewell_bench_interleaved runs the commands in turn, round after round, so both meet the
# same load, and reads each run's CPU time (user + system, every thread) from wait4. Four machines, made
# here one after the other:
#   quiet         this machine as it is, without a display;
#   busy          the same with 2,800 more idle processes (about 3,000 in all);
#   desktop       an X server (Xvfb) with 20 client windows, 300 desktop entries, a PATH of 13 folders, and a
#                 PipeWire daemon of its own when PipeWire is installed;
#   desktop+busy  both.
# Prints the median CPU time of each command and the report's ratio to ps; exits 1 when a ratio is above
# LIMIT (default 0.5). Usage: bench/report-vs-ps.sh [ROUNDS]   (env: LIMIT, BUILD=build; BASELINE=OTHER-BUILD
# adds that build's framewell to every run, for a before and after in the same rounds)
# On Linux a report counts every process twice half a second apart to measure recent CPU: that half second
# is waiting, not work, so the wall time is shown but not judged. ps's cost grows with the number of
# processes while a program's start stays fixed: compare ratios taken in one run, on one machine.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-60}
limit=${LIMIT:-0.5}
build=${BUILD:-build}

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target framewell framewell_bench_interleaved framewell_bench_idle_processes >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

waitForPath() { # path, tenths of a second
    for _ in $(seq "$2"); do [ -e "$1" ] && return 0; sleep 0.1; done
    return 1
}

mkdir -m 700 "$work/run" "$work/config"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY

failed=0
measure() { # name
    local commands=(-- "$build/app/framewell" --report)
    [ -n "${BASELINE:-}" ] && commands=(-- "$BASELINE/app/framewell" --report "${commands[@]}")
    echo
    echo "$1: $(ls -d /proc/[0-9]* 2>/dev/null | wc -l) processes"
    "$build/bench/framewell_bench_interleaved" "$rounds" "${commands[@]}" \
        -- /bin/ps -axo pid=,pcpu=,etime=,comm= | tee "$work/out"
    local ratio
    ratio=$(awk -v program="$build/app/framewell" '$1 == program { print $NF }' "$work/out")
    if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
        echo "$1: CPU ratio $ratio, limit $limit: TOO COSTLY"
        failed=1
    else
        echo "$1: CPU ratio $ratio, limit $limit: ok"
    fi
}

idle() { # count: starts that many idle processes until the script ends
    "$build/bench/framewell_bench_idle_processes" "$1" >"$work/idle" & pids+=($!)
    for _ in $(seq 300); do grep -q ready "$work/idle" 2>/dev/null && return 0; sleep 0.1; done
    echo "the idle processes did not start" >&2
    exit 2
}

measure quiet
idle 2800
measure busy
kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true; unset 'pids[-1]'

# The desktop: 300 entries, a few of them naming the windows' class; ten empty folders before the usual
# ones on PATH, as a desktop session's may hold.
mkdir -p "$work/share/applications"
for i in $(seq 300); do
    printf '[Desktop Entry]\nType=Application\nName=Application %d\nExec=application-%d --tray %%U\n' "$i" "$i" \
        >"$work/share/applications/org.example.Application$i.desktop"
done
printf '[Desktop Entry]\nType=Application\nName=Message\nExec=xmessage\nStartupWMClass=Xmessage\n' \
    >"$work/share/applications/xmessage.desktop"
export XDG_DATA_DIRS=$work/share XDG_DATA_HOME=$work/data
for i in $(seq 10); do mkdir -p "$work/bin$i"; PATH=$work/bin$i:$PATH; done
export PATH

display=:$(( 500 + $$ % 300 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
waitForPath "/tmp/.X11-unix/X${display#:}" 50 || { echo "Xvfb did not start" >&2; exit 2; }
export DISPLAY=$display
if command -v xmessage >/dev/null; then
    for i in $(seq 20); do
        xmessage -geometry "+$(( i * 40 ))+$(( i * 30 ))" "window $i" >/dev/null 2>&1 & pids+=($!)
    done
    sleep 1
else
    echo "(xmessage is missing, so the desktop has no client windows: apt-get install x11-utils)"
fi
if command -v pipewire >/dev/null; then
    pipewire >/dev/null 2>&1 & pids+=($!)
    waitForPath "$XDG_RUNTIME_DIR/pipewire-0" 50 || echo "(PipeWire did not start: measured without it)"
else
    echo "(PipeWire is not installed: measured without it)"
fi
measure desktop
idle 2800
measure desktop+busy
exit "$failed"

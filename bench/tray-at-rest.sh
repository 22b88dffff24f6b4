#!/usr/bin/env bash
# The tray app at rest as the machine's process table grows: its CPU over SECONDS (default 60) as a share
# of one core and per 5-second poll, next to one bare `ps -axo pid=,pcpu=,etime=,comm=` (the yardstick,
# run a dozen times after the window, so that nothing starts within it), at the machine's own processes
# and with idle ones added
# (EXTRA="0 1000 4000"). BASELINE=DIR runs another build's tray at the same time, docked in the same tray
# host under Xvfb, so that both see the same machine. The idle processes of each size are given 35 s to
# grow old before the window opens (a young process is looked at every poll). PRIVATE=1 runs it all in a
# pid namespace of its own, topped up to 200 processes, so that the table holds each size exactly and
# nothing of what else runs here (needs root or unprivileged user namespaces).
# Usage: bench/tray-at-rest.sh [SECONDS]   (env: BASELINE, EXTRA, BUILD=build, PRIVATE)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
extras=${EXTRA:-0 1000 4000}
build=${BUILD:-build}
base=0
if [ "${PRIVATE:-}" = 1 ]; then
    if [ -z "${FRAMEWELL_BENCH_NAMESPACE:-}" ]; then
        user=(); [ "$(id -u)" -eq 0 ] || user=(--user --map-root-user)
        exec unshare "${user[@]}" --pid --fork --mount-proc env FRAMEWELL_BENCH_NAMESPACE=1 "$0" "$@"
    fi
    base=200
fi

scripts/install-deps test
cmake -S . -B "$build" -G Ninja -DFRAMEWELL_BENCH=ON >/dev/null
cmake --build "$build" --target framewell framewell_idle_processes >/dev/null

work=$(mktemp -d)
pids=()
idle=
cleanup() {
    [ -n "$idle" ] && kill "$idle" 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

display=:$(( 500 + RANDOM % 300 ))
Xvfb "$display" -screen 0 1024x768x24 -br -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
DISPLAY=$display trayer --edge top --align right --widthtype request --height 32 >/dev/null 2>&1 & pids+=($!)
sleep 1

# start NAME BINARY: a tray with settings and a runtime folder of its own (each is the one instance there)
names=()
start() {
    mkdir -m 700 "$work/$1-run"; mkdir "$work/$1-config"
    DISPLAY=$display XDG_RUNTIME_DIR=$work/$1-run XDG_CONFIG_HOME=$work/$1-config QT_QPA_PLATFORM=xcb \
        "$2" >"$work/$1.log" 2>&1 &
    pids+=($!)
    names+=("$1")
    eval "pid_$1=$!"
}
start framewell "$build/app/framewell"
[ -n "${BASELINE:-}" ] && start baseline "$BASELINE/app/framewell"
sleep 5

# The CPU time of a process's threads, in nanoseconds (schedstat: finer than stat's clock ticks, which
# are a sixth of a tray's poll)
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d\n", s }'; }
# The CPU seconds of this shell's waited-for children so far (the second line of `times`, which tells
# only the shell it runs in: not in a pipe or a substitution); into REPLY
children_cpu() {
    times >"$work/times"
    REPLY=$(awk 'NR == 2 {
        split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.4f\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$work/times")
}

own=$(ls /proc | grep -c '^[1-9]')
[ "$own" -gt "$base" ] && base=$own
printf "%-10s %9s %12s %14s %12s %10s\n" size processes tray "cpu %" "ms / poll" "poll / ps"
for extra in $extras; do
    if [ -n "$idle" ]; then kill "$idle"; wait "$idle" 2>/dev/null || true; idle=; fi
    coproc IDLE { exec "$build/bench/framewell_idle_processes" $(( base + extra )); }
    idle=$IDLE_PID
    read -r _ <&"${IDLE[0]}"
    sleep 35
    for name in "${names[@]}"; do eval "start_$name=\$(cpu_ns \$pid_$name)"; done
    # Nothing starts here in the window, as on a machine at rest (a poll lists /proc only after a start).
    sleep "$seconds"
    for name in "${names[@]}"; do eval "end_$name=\$(cpu_ns \$pid_$name)"; done
    children_cpu
    ps_before=$REPLY
    runs=12
    for _ in $(seq $runs); do /bin/ps -axo pid=,pcpu=,etime=,comm= >/dev/null; done
    children_cpu
    ps_after=$REPLY
    processes=$(ls /proc | grep -c '^[1-9]')
    for name in "${names[@]}"; do
        eval "used=\$(( end_$name - start_$name ))"
        awk -v extra="+$extra" -v p="$processes" -v name="$name" -v used="$used" -v hz=1e9 -v s="$seconds" \
            -v ps="$(awk -v a="$ps_before" -v b="$ps_after" -v n="$runs" 'BEGIN { print (b - a) / n }')" 'BEGIN {
            perPoll = used / hz / (s / 5)
            printf "%-10s %9d %12s %13.3f%% %11.2fms %10.3f\n", extra, p, name, 100 * used / hz / s,
                1000 * perPoll, perPoll / ps }'
    done
    echo "           ps: $(awk -v a="$ps_before" -v b="$ps_after" -v n="$runs" 'BEGIN { printf "%.2f ms a run", 1000 * (b - a) / n }')"
done

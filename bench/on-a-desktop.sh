#!/usr/bin/env bash
# Runs a benchmark on a desktop made for it, the kind that costs a report most: an X server (Xvfb) with 20
# client windows, 300 desktop entries (one of them naming the windows), a PATH of 13 folders, and a
# PipeWire daemon of its own when PipeWire is installed. Everything it starts ends with it.
# Usage: bench/on-a-desktop.sh COMMAND ARGS...   (e.g. bench/on-a-desktop.sh bench/report-vs-ps.sh 100)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 COMMAND ARGS..." >&2; exit 2; }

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

mkdir -m 700 "$work/run"
mkdir -p "$work/config" "$work/share/applications"
for i in $(seq 299); do
    printf '[Desktop Entry]\nType=Application\nName=Application %d\nExec=application-%d --tray %%U\n' "$i" "$i" \
        >"$work/share/applications/org.example.Application$i.desktop"
done
printf '[Desktop Entry]\nType=Application\nName=Message\nExec=xmessage\nStartupWMClass=Xmessage\n' \
    >"$work/share/applications/xmessage.desktop"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_DIRS=$work/share XDG_DATA_HOME=$work/data
for i in $(seq 10); do
    mkdir -p "$work/bin$i"
    PATH=$work/bin$i:$PATH
done
export PATH
unset WAYLAND_DISPLAY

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
    waitForPath "$XDG_RUNTIME_DIR/pipewire-0" 50 || echo "(PipeWire did not start: the desktop has none)"
else
    echo "(PipeWire is not installed: the desktop has none)"
fi
echo "a desktop on $DISPLAY: 20 windows, 300 desktop entries, 13 folders on PATH, PipeWire at $XDG_RUNTIME_DIR"
"$@"

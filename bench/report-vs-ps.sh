#!/usr/bin/env bash
# What a whole `framewell --report` costs next to a bare `/bin/ps -axo pid=,pcpu=,etime=,comm=`, run side
# by side (one of each per round, the order turning, so that the machine's other work falls on both
# alike): the CPU time of each (user + system, medians and means), their ratio, and the wall times. At two
# table sizes: the machine as it is, topped up to 200 processes if it has fewer, and 3000 (idle processes
# added for the run). BASELINE=DIR adds another build's framewell in the same rounds, for a before and
# after. Exits 1 when the report's median CPU time is more than LIMIT (default 0.5) times ps's at either
# size. PRIVATE=1 runs it in a pid namespace of its own, so that the table holds each size exactly and
# nothing of what else runs here (needs root or unprivileged user namespaces; the kernel's threads are
# not in it, which makes ps cheaper).
# Usage: bench/report-vs-ps.sh [RUNS] (env: LIMIT, BUILD=build, BASELINE, SIZES="200 3000", PRIVATE)
# On Linux the report reads /proc itself and, having no earlier reading, counts each process a catalog
# entry matches twice half a second apart to measure its recent CPU: that half second is waiting, not
# work, so the wall time is reported but not judged. ps's own cost grows with the number of processes
# while the program's start-up stays fixed, so compare ratios taken on the same machine; a container
# with a dozen processes makes any program look expensive next to ps.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${PRIVATE:-}" = 1 ] && [ -z "${FRAMEWELL_BENCH_NAMESPACE:-}" ]; then
    user=(); [ "$(id -u)" -eq 0 ] || user=(--user --map-root-user)
    exec unshare "${user[@]}" --pid --fork --mount-proc env FRAMEWELL_BENCH_NAMESPACE=1 "$0" "$@"
fi

runs=${1:-200}
limit=${LIMIT:-0.5}
build=${BUILD:-build}
sizes=${SIZES:-200 3000}

cmake -S . -B "$build" -G Ninja -DFRAMEWELL_BENCH=ON >/dev/null
cmake --build "$build" --target framewell framewell_side_by_side >/dev/null

commands=(-- "$build/app/framewell" --report)
if [ -n "${BASELINE:-}" ]; then
    commands+=(-- "$BASELINE/app/framewell" --report)
fi
commands+=(-- /bin/ps -axo pid=,pcpu=,etime=,comm=)

status=0
for size in $sizes; do
    echo
    "$build/bench/framewell_side_by_side" --runs "$runs" --processes "$size" --limit "$limit" "${commands[@]}" ||
        status=1
done
exit $status

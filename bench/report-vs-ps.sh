#!/usr/bin/env bash
# What a whole `framewell --report` costs next to a bare `/bin/ps` run, measured side by side in one
# hyperfine run: the CPU time of each (user + system), their ratio, and the wall times. Exits 1 when the
# report's CPU time is more than LIMIT (default 0.5) times ps's. Usage: bench/report-vs-ps.sh [RUNS]
# (env: LIMIT, BUILD=build)
# On Linux the report reads /proc itself and, having no earlier reading, counts every process twice half a
# second apart to measure recent CPU: that half second is waiting, not work, so the wall time is reported
# but not judged. ps's own cost grows with the number of processes while the program's start-up stays
# fixed, so compare ratios taken on the same machine; a container with a dozen processes makes any
# program look expensive next to ps.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-300}
limit=${LIMIT:-0.5}
build=${BUILD:-build}
command -v hyperfine >/dev/null || { echo "hyperfine is missing: scripts/install-deps test" >&2; exit 2; }

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target framewell >/dev/null

csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
hyperfine -N --warmup 20 --runs "$runs" --export-csv "$csv" \
    "'$build/app/framewell' --report" \
    "/bin/ps -axo pid=,pcpu=,etime=,comm="

# Rows: command,mean,stddev,median,user,system,min,max (seconds), the report first. The commands hold
# commas, so the numbers are counted from the end.
awk -F, -v limit="$limit" -v processes="$(ls -d /proc/[0-9]* 2>/dev/null | wc -l)" '
    NR == 2 { report = $(NF - 6); reportCpu = $(NF - 3) + $(NF - 2) }
    NR == 3 { ps = $(NF - 6); psCpu = $(NF - 3) + $(NF - 2) }
    END {
        ratio = reportCpu / psCpu
        printf "\n%d processes. CPU time (user + system): framewell --report %.1f ms, bare ps %.1f ms\n",
            processes, reportCpu * 1000, psCpu * 1000
        printf "wall time: framewell --report %.1f ms, bare ps %.1f ms\n", report * 1000, ps * 1000
        printf "CPU ratio %.2f, limit %.2f: %s\n", ratio, limit, ratio <= limit ? "ok" : "TOO COSTLY"
        exit ratio <= limit ? 0 : 1
    }' "$csv"

#!/usr/bin/env bash
# What a whole `framewell --report` costs next to the bare `/bin/ps` run it is built on, measured side by
# side in one hyperfine run. Prints both means and their ratio; exits 1 when the report costs more than
# LIMIT (default 1.5) times ps. Usage: bench/report-vs-ps.sh [RUNS]   (env: LIMIT, BUILD=build)
# ps's own time grows with the number of processes while our part stays fixed, so compare ratios taken on
# the same machine; a container with a dozen processes makes any wrapper look expensive.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-300}
limit=${LIMIT:-1.5}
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
awk -F, -v limit="$limit" -v processes="$(ps -axo pid= | wc -l)" '
    NR == 2 { report = $(NF - 6); reportMedian = $(NF - 4) }
    NR == 3 { ps = $(NF - 6); psMedian = $(NF - 4) }
    END {
        ratio = report / ps
        printf "\n%d processes. framewell --report %.1f ms, bare ps %.1f ms (medians %.1f and %.1f ms)\n",
            processes, report * 1000, ps * 1000, reportMedian * 1000, psMedian * 1000
        printf "ratio %.2f (medians %.2f), limit %.2f: %s\n", ratio, reportMedian / psMedian, limit,
            ratio <= limit ? "ok" : "TOO SLOW"
        exit ratio <= limit ? 0 : 1
    }' "$csv"

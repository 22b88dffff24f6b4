#!/usr/bin/env bash
# The long fuzz run, not part of CI: the process-table and machine-file targets for SECONDS each (default
# 600), side by side, with inputs of up to MAX_LEN bytes (default 1 MiB) from the first execution on. The
# smoke run in scripts/fuzz keeps inputs to 4 KiB, where a table of thousands of rows, a JSON document
# nested 100,000 levels deep or a value near a size limit cannot occur. Prints each target's executions,
# coverage (edges and features) and corpus size; exits non-zero when one crashes, a sanitizer fires or a
# property fails, keeping the input under BUILD/fuzz-artifacts.
# Usage: bench/fuzz-long.sh [SECONDS]   (env: MAX_LEN, JOBS=8, FRAMEWELL_FUZZ_BUILD=build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
max_len=${MAX_LEN:-1048576}
build=${FRAMEWELL_FUZZ_BUILD:-build-fuzz}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: bench/fuzz-long.sh [SECONDS]" >&2
    exit 2
fi
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRAMEWELL_TESTS=OFF \
    -DFRAMEWELL_BENCH=OFF -DFRAMEWELL_FUZZ=ON -DFRAMEWELL_UI=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-8}" --target fuzz_ps_output fuzz_machine_files >/dev/null

# Mutation alone seldom builds what the limits are about, so the run starts from a few inputs that hold it:
# a table of 20,000 rows, JSON nested 200,000 levels deep inside an application, and 20,000 applications.
seeds="$build/fuzz-seeds-long"
mkdir -p "$seeds/ps_output" "$seeds/machine_files"
python3 - "$seeds" <<'PY'
import sys
seeds = sys.argv[1]
with open(f"{seeds}/ps_output/rows-20000.txt", "w") as out:
    for pid in range(1, 20001):
        out.write(f"{pid:6d}  0.{pid % 10}    01:{pid % 60:02d} /Applications/App{pid}.app/Contents/MacOS/App{pid}\n")
    out.write("  4711  7.5    12:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us\n")
with open(f"{seeds}/machine_files/nested-200000.json", "w") as out:
    out.write('[{"pid": 1, "localizedName": "Zoom", "extra": ' + "[" * 200000 + "]" * 200000 + "}]")
with open(f"{seeds}/machine_files/apps-20000.json", "w") as out:
    out.write("[" + ",".join(f'{{"pid": {pid}, "localizedName": "App {pid}", "activationPolicy": "regular"}}'
                             for pid in range(1, 20001)) + "]")
PY

mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
targets=(ps_output machine_files)
pids=()
for name in "${targets[@]}"; do
    # A corpus of its own: the long inputs would only slow the smoke run's corpus down.
    corpus="$build/fuzz-corpus-long/$name"
    mkdir -p "$corpus"
    args=(-max_total_time="$seconds" -max_len="$max_len" -len_control=0 -timeout=60 -rss_limit_mb=4096
        -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/long-$name-")
    [ -f "fuzz/dict/$name.dict" ] && args+=(-dict="fuzz/dict/$name.dict")
    "$build/fuzz/fuzz_$name" "${args[@]}" "$corpus" "fuzz/corpus/$name" "$seeds/$name" \
        >"$build/fuzz-logs/long-$name.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    name=${targets[$i]}
    log="$build/fuzz-logs/long-$name.log"
    status=0
    wait "${pids[$i]}" || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
    edges=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corpus=$(find "$build/fuzz-corpus-long/$name" -type f | wc -l)
    if [ "$status" -eq 0 ]; then
        printf '%-14s %10s executions in %ss, %s edges, %s features, %s inputs, no crash\n' \
            "$name" "${runs:-?}" "$seconds" "${edges:-?}" "${features:-?}" "$corpus"
    else
        failed=1
        printf '%-14s FAILED (exit %s) after %s executions; the log ends:\n' "$name" "$status" "${runs:-?}"
        tail -n 40 "$log" | sed 's/^/    /'
    fi
done
exit "$failed"

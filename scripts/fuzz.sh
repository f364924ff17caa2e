#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) in build-fuzz/ and runs
# each for the given time on its corpus: bash scripts/fuzz.sh [SECONDS] [TARGET...]
# Defaults: 60 s, every target. FUZZ_JOBS targets run at once (default: half the cores).
# New corpus entries stay in build-fuzz/corpus/; a crash, leak, hang or broken invariant is
# kept in build-fuzz/findings/TARGET/ and makes the script exit non-zero.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" || exit 1

seconds="${1:-60}"
shift || true
all_targets=(fen commands config epd pgn book bitbase)
targets=("${@:-${all_targets[@]}}")
jobs="${FUZZ_JOBS:-$(($(nproc) / 2))}"
[ "$jobs" -ge 1 ] || jobs=1
dir="$root/build-fuzz"

echo "=== fuzz: build ==="
mkdir -p "$dir"
if ! cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTAVORIN_FUZZ=ON \
    -DTAVORIN_TESTS=OFF -DTAVORIN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" >"$dir/build.log" 2>&1 ||
    ! ninja -C "$dir" "${targets[@]/#/fuzz_}" >>"$dir/build.log" 2>&1; then
    tail -n 40 "$dir/build.log"
    echo "=== fuzz: BUILD FAILED (full log: $dir/build.log) ==="
    exit 1
fi

# run_target NAME: one libFuzzer run; its log is build-fuzz/logs/NAME.log.
run_target() {
    local name="$1"
    local work="$dir/corpus/$name" found="$dir/findings/$name"
    local extra=()
    mkdir -p "$work" "$found" "$dir/logs"
    for kind in corpus regressions; do
        [ -d "$root/fuzz/$kind/$name" ] && extra+=("$root/fuzz/$kind/$name")
    done
    # Inputs up to a little more than the largest seed: a whole 3-man table for the bitbases.
    local max_len=4096
    [ "$name" = bitbase ] && max_len=40000
    local dict=()
    [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
    # Fixed seed: a short CI run that finds something finds it again on the same commit.
    (cd "$found" && "$dir/fuzz/fuzz_$name" "$work" "${extra[@]}" "${dict[@]}" -seed=1 \
        -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2560 \
        -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$found/" \
        </dev/null >"$dir/logs/$name.log" 2>&1)
}

echo "=== fuzz: ${targets[*]} for $seconds s each, $jobs at a time ==="
started=$SECONDS
running=0
for name in "${targets[@]}"; do
    run_target "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
clean=0
for name in "${targets[@]}"; do
    log="$dir/logs/$name.log"
    execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')"
    units="$(ls "$dir/corpus/$name" | wc -l)"
    findings="$(find "$dir/findings/$name" -type f | wc -l)"
    printf '%-10s %10s executions  %5s corpus files  %s findings\n' "$name" "${execs:-?}" \
        "$units" "$findings"
    if [ "$findings" -gt 0 ] || ! grep -q 'Done [0-9]* runs' "$log"; then
        status=1
        grep -E -A 30 'ERROR|fuzz invariant|deadly signal|SUMMARY' "$log" | head -n 60
        echo "fuzz: $name FAILED (log: $log, inputs: $dir/findings/$name/)"
    else
        clean=$((clean + 1))
    fi
done
echo "$clean $((${#targets[@]} - clean)) $((SECONDS - started))" >"$dir/summary.txt"
echo "fuzz: $((SECONDS - started)) s"
exit "$status"

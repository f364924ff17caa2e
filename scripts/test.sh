#!/usr/bin/env bash
# Builds and runs every test in the four builds: optimised x86-64, AddressSanitizer with
# UndefinedBehaviorSanitizer, i386 (-m32), and ThreadSanitizer (the searching tests only, each
# with 2, 4 and 8 threads), then runs each fuzz target briefly on its corpus
# (TAVORIN_FUZZ_SECONDS each, default 10; 0 skips) and a short soak of fast games
# (TAVORIN_SOAK_GAMES, default 10; 0 skips). Exits non-zero if anything fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${SOAK_PACKAGES[@]}" googletest \
    g++-multilib lib32z1-dev stockfish xboard xvfb xauth fairymax hoichess phalanx gnome-chess \
    "${INSTALL_TEST_PACKAGES[@]}" || exit 1

jobs="$(nproc)"
passed=0
failed=0
broken=()

# run_build NAME CMAKE-ARGS...: configure, build and test one build directory.
run_build() {
    local name="$1"
    shift
    local dir="$root/build-$name"
    local log="$dir/ctest-summary.txt"
    rm -f "$log"
    local started=$SECONDS
    echo "=== $name: configure and build ==="
    mkdir -p "$dir"
    if ! cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir/build.log" 2>&1 ||
        ! ninja -C "$dir" >>"$dir/build.log" 2>&1; then
        tail -n 60 "$dir/build.log"
        echo "=== $name: BUILD FAILED (full log: $dir/build.log) ==="
        broken+=("$name (build)")
        return
    fi
    echo "=== $name: tests (built in $((SECONDS - started)) s) ==="
    (cd "$dir" && ctest -j "$jobs" --timeout 600 --no-tests=error --output-on-failure) |
        tee "$dir/ctest-output.txt" | grep -v -E "^ *([0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|Start +[0-9]+: )"
    local status="${PIPESTATUS[0]}"
    local summary
    summary="$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$dir/ctest-output.txt" |
        tail -1)"
    if [[ "$summary" =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
        failed=$((failed + BASH_REMATCH[1]))
        passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
    fi
    echo "$summary ($((SECONDS - started)) s)" >"$log"
    [ "$status" -eq 0 ] || broken+=("$name (tests)")
}

run_build release -DCMAKE_BUILD_TYPE=Release
run_build asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DTAVORIN_SANITIZE=ON -DTAVORIN_BENCH=OFF
# The i386 build is there for its tests and is never packaged: it skips link-time optimisation,
# which costs about 15 % of its build on two cores.
run_build i386 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i386.cmake" \
    -DTAVORIN_GTEST_SOURCE=/usr/src/googletest -DTAVORIN_BENCH=OFF -DTAVORIN_LTO=OFF
run_build tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DTAVORIN_TSAN=ON -DTAVORIN_BENCH=OFF

# run_fuzz: every fuzz target for a short time; each clean target counts as one test passed.
run_fuzz() {
    local seconds="${TAVORIN_FUZZ_SECONDS:-10}"
    rm -f "$root/build-fuzz/summary.txt"
    [ "$seconds" -gt 0 ] || return
    FUZZ_JOBS="$jobs" bash "$root/scripts/fuzz.sh" "$seconds" || broken+=("fuzz")
    local clean=0 dirty=1 took=0
    [ -f "$root/build-fuzz/summary.txt" ] && read -r clean dirty took <"$root/build-fuzz/summary.txt"
    passed=$((passed + clean))
    failed=$((failed + dirty))
}
run_fuzz

# run_soak: a few fast games in every pairing of scripts/soak.sh; a clean soak is one test.
soak_result=""
run_soak() {
    local games="${TAVORIN_SOAK_GAMES:-10}"
    [ "$games" -gt 0 ] || return
    # One pairing at a time, at 2 s + 0.02 s: the short soak looks for crashes, illegal moves,
    # hangs and memory growth. Two pondering pairings with 4-thread engines on a 2-core machine
    # keep ten threads runnable, and at 1 s + 0.01 s a thread that waits a scheduler slice for
    # its core loses on time; the long soak (scripts/soak.sh) is for bullet on enough cores.
    if SOAK_JOBS=1 bash "$root/scripts/soak.sh" "$games" 2 0.02 >"$root/build-soak.log" 2>&1; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        broken+=("soak")
        cat "$root/build-soak.log"
    fi
    soak_result="$(grep -E '^games [0-9]+,' "$root/build-soak.log")"
}
run_soak

echo "=== summary ==="
for name in release asan i386 tsan; do
    [ -f "$root/build-$name/ctest-summary.txt" ] && echo "$name: $(cat "$root/build-$name/ctest-summary.txt")"
done
[ -f "$root/build-fuzz/summary.txt" ] &&
    echo "fuzz: $(awk '{print $1 " targets clean, " $2 " with findings (" $3 " s)"}' \
        "$root/build-fuzz/summary.txt")"
[ -n "$soak_result" ] && echo "soak: $soak_result"
echo "time for all builds: $SECONDS s"
echo "total: $passed passed, $failed failed"
if [ ${#broken[@]} -gt 0 ]; then
    echo "FAILED: ${broken[*]}"
    exit 1
fi

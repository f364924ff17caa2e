#!/usr/bin/env bash
# Builds the optimised engine and starts it in run/ (tavorin.ini and log/ ready), so that you can
# type xboard commands at it. Arguments are passed to the engine as commands. The build also
# makes what installing needs (cmake --install, cpack in build-release/). TAVORIN_EGBB_TABLES
# names the bitbase tables to make (as egbbgen takes them, "KPK KQK"); all 3- and 4-men ones by
# default.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}"

# Build messages go to stderr, so that a front end reading the engine's output sees only it.
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
ninja -C "$root/build-release" tavorin egbbgen endtbl tavorin_install_files >&2

run="$root/run"
# Book entries per mover, and the depth: the first BOOK_HALF_PLIES - 1 moves of each game count.
BOOK_SIZE=400000
BOOK_HALF_PLIES=21
mkdir -p "$run/log" "$run/egbb"
cp "$root/build-release/tavorin" "$run/tavorin"
# The 3- and 4-man bitbases: made once (a few minutes), kept afterwards; the library beside them.
# shellcheck disable=SC2086 # a list of table names
"$root/build-release/endgame/egbbgen" "$run/egbb" ${TAVORIN_EGBB_TABLES:-} >&2
cp "$root/build-release/egbb/endtbl64.so" "$run/egbb/endtbl64.so"
if [ ! -f "$run/tavorin.ini" ]; then
    cp "$root/tavorin.ini" "$run/tavorin.ini"
else
    echo "Keeping your $run/tavorin.ini (the repository's default is $root/tavorin.ini)" >&2
fi

# The opening book: made by the engine's own "build" from the games shipped in book/, whenever
# run/ has none or the games are newer. Your own run/book.dat, if newer, is kept.
games="$root/book/games.pgn.gz"
if [ -f "$games" ] && { [ ! -f "$run/book.dat" ] || [ "$games" -nt "$run/book.dat" ]; }; then
    echo "Building the opening book $run/book.dat from $games" >&2
    work="$(mktemp -d)"
    gzip -dc "$games" >"$work/games.pgn"
    : >"$work/tavorin.ini"
    (cd "$work" && "$run/tavorin" build games.pgn book.dat "$BOOK_SIZE" "$BOOK_HALF_PLIES" both \
        quit) >"$work/build.txt" 2>&1 || true
    if grep -q '^Finished' "$work/build.txt" && [ -f "$work/book.dat" ]; then
        mv "$work/book.dat" "$run/book.dat"
        grep -E '^[wb]_positions' "$work/build.txt" | tr '\n' ' ' >&2
        echo >&2
    else
        echo "The book could not be built; the engine plays without one:" >&2
        tr '\r' '\n' <"$work/build.txt" | tail -n 5 >&2
    fi
    rm -rf "$work"
fi
cd "$run"
exec ./tavorin "$@"

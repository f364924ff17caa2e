#!/usr/bin/env bash
# Plays the book's source games and writes them, in SAN, to book/games.pgn.gz.
#   bash book/make_games.sh [WORKERS] [GAMES_PER_WORKER]
# Needs Debian's stockfish, toga2, glaurung, gnuchess and pgn-extract. About 5 s of one core per
# game; the workers run niced. Games already in the work files (at first the shipped ones) are
# kept, and each worker goes on after the last game it wrote.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
workers="${1:-5}"
games="${2:-1000}"
work="$here/work"
mkdir -p "$work"
# A fresh work directory starts from the shipped games, so a run adds to them.
if ! ls "$work"/games*.pgn >/dev/null 2>&1 && [ -f "$here/games.pgn.gz" ]; then
    python3 "$here/split_games.py" "$here/games.pgn.gz" "$work"
fi
pids=()
for ((w = 0; w < workers; w++)); do
    nice -n 10 python3 "$here/make_games.py" "$w" "$workers" "$games" "$work/games$w.pgn" \
        2>>"$work/errors$w.txt" &
    pids+=($!)
done
wait "${pids[@]}"
bash "$here/convert_games.sh"

#!/usr/bin/env bash
# Plays the book's source games and writes them, in SAN, to book/games.pgn.gz.
#   bash book/make_games.sh [WORKERS] [GAMES_PER_WORKER]
# Needs Debian's stockfish, toga2, glaurung, gnuchess and pgn-extract. About 5 s of one core per
# game; the workers run niced. Games already in the work files are kept and added to.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
workers="${1:-5}"
games="${2:-1000}"
work="$here/work"
mkdir -p "$work"
pids=()
for ((w = 0; w < workers; w++)); do
    nice -n 10 python3 "$here/make_games.py" "$w" "$workers" "$games" "$work/games$w.pgn" \
        2>>"$work/errors$w.txt" &
    pids+=($!)
done
wait "${pids[@]}"
bash "$here/convert_games.sh"

#!/usr/bin/env bash
# Data for the weights tuner from the engine's own games: self-play at a fixed node count per
# move through the referee (scripts/parallel_match.sh: ECO openings, each played twice with
# colours reversed, the book off), then the positions of every game after its opening and not
# in check, each with the game's result, as tavorin_tune reads them. Not part of CI.
#
#   bash scripts/selfplay_data.sh [options]
#     -engine PATH   the tavorin binary (default build-release/tavorin)
#     -n GAMES       games (default 1000)
#     -nodes N       nodes per move (default 5000)
#     -cores LIST    cores, one game at a time on each (default 0-8)
#     -every K       one position in K half-moves (default 1: all)
#     -random N      random legal moves after each opening (default 4), left out of the data
#     -ia LINE       a further command for both engines, repeatable (e.g. "weights my.weights")
#     -seed N        which openings (default 1)
#     -out DIR       where the games and positions.txt go (default build-data/<time>)
#
# Example: bash scripts/selfplay_data.sh -n 20000 -nodes 5000 -every 2
#          build-release/tune/tavorin_tune build-data/*/positions.txt fitted.weights
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

engine="$root/build-release/tavorin" games=1000 nodes=5000 cores=0-8 every=1 seed=1 out=""
random_plies=4
init=()
while [ $# -gt 0 ]; do
    case "$1" in
    -engine) engine="$2"; shift ;;
    -n) games="$2"; shift ;;
    -nodes) nodes="$2"; shift ;;
    -cores) cores="$2"; shift ;;
    -every) every="$2"; shift ;;
    -random) random_plies="$2"; shift ;;
    -ia) init+=("$2"); shift ;;
    -seed) seed="$2"; shift ;;
    -out) out="$2"; shift ;;
    *) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
    shift
done
[ -n "$out" ] || out="$root/build-data/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$out"
tune="$root/build-release/tune/tavorin_tune"
[ -x "$tune" ] || ninja -C "$root/build-release" tavorin_tune >&2 || exit 1

# The clock is long enough never to decide: every move is the node limit's. The random moves
# after the opening keep the games apart: at a fixed node count one opening gives one game.
args=(-a "$engine" -b "$engine" -n "$games" -base 3600 -inc 10 -cores "$cores" -seed "$seed"
    -out "$out/match" -random "$random_plies" -ia "nodes $nodes" -ib "nodes $nodes")
for l in "${init[@]}"; do args+=(-ia "$l" -ib "$l"); done
bash "$root/scripts/parallel_match.sh" "${args[@]}"
ls "$out"/match/games_*.pgn >/dev/null 2>&1 || { echo "no games played" >&2; exit 1; }

# The opening lines have at most 16 half-moves; the random ones follow. Games are named by
# their opening, so that the held-out games share none with the fitted ones.
"$tune" --positions "$out/positions.txt" --skip $((16 + random_plies)) --every "$every" \
    --opening 8 "$out"/match/games_*.pgn || exit 1
{
    echo "engine $engine, $games games at $nodes nodes a move, $random_plies random moves after"
    echo "the openings, cores $cores, seed $seed"
    echo "commands: ${init[*]:-none}"
    wc -l <"$out/positions.txt"
} >"$out/data_setup.txt"
echo "positions in $out/positions.txt"

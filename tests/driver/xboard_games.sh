#!/usr/bin/env bash
# Real games in xboard under Xvfb at 10 s + 0.1 s against Debian engines: one against hoichess,
# two against phalanx with both engines pondering (fairymax is left out: under xboard it now and
# then quits in mid-game, which would make the test fail for nothing of ours). Every game must
# end with a proper result, without a time loss, an illegal move, a crash or a false claim by
# tavorin (scripts/match.sh -check reads the saved PGN for that).
#   bash tests/driver/xboard_games.sh PATH-TO-TAVORIN
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
engine="$1"
out="$(mktemp -d /tmp/tavorin_xboard_games_XXXXXX)"
trap 'rm -rf "$out"' EXIT
status=0
bash "$root/scripts/match.sh" -engine "$engine" -n 1 -tc 0:10 -inc 0.1 -opp "hoichess -x" \
    -pgn "$out/plain.pgn" -check ||
    status=1
bash "$root/scripts/match.sh" -engine "$engine" -n 2 -tc 0:10 -inc 0.1 -ponder -opp "phalanx -l-" \
    -pgn "$out/ponder.pgn" -check || status=1
for f in "$out"/*.pgn; do
    echo "== $f"
    cat "$f"
done
if [ "$status" -ne 0 ]; then
    for f in "$out"/*.debug; do
        echo "== $f (end)"
        tail -n 40 "$f"
    done
fi
exit "$status"

#!/usr/bin/env bash
# Turns the coordinate-notation games of book/work/ into SAN, adds the ECO classification and
# writes book/games.pgn.gz. pgn-extract checks every move while it converts.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here/work"
cat games*.pgn > all_coord.pgn
/usr/games/pgn-extract -s -e/usr/share/pgn-extract/eco.pgn -o all_san.pgn all_coord.pgn
echo "games: $(grep -c '^\[Result ' all_san.pgn) of $(grep -c '^\[Result ' all_coord.pgn)"
gzip -9 -n -c all_san.pgn > "$here/games.pgn.gz"

#!/usr/bin/env bash
# Plays a match between tavorin and another engine through xboard (under Xvfb, so no display is
# needed), writes the games to a PGN file and prints the score, an Elo estimate and what went
# wrong: time losses, illegal moves, crashes and false claims by tavorin.
#
#   bash scripts/match.sh [options]
#     -n N           games, colours alternating (default 10)
#     -tc MIN[:SEC]  base time per side, xboard's notation (default 0:10)
#     -inc SEC       increment per move in seconds, fractions allowed (default 0.1)
#     -mps N         moves per time control period instead of the increment (default 0)
#     -opp CMD       opponent command line (default fairymax); for example "phalanx -l-",
#                    "hoichess -x", "gnuchess -x"
#     -uci           the opponent speaks UCI (xboard runs it through polyglot), e.g. stockfish
#     -ponder        both engines ponder
#     -engine PATH   tavorin binary (default build-release/tavorin, built if missing)
#     -ini FILE      tavorin.ini for the engine (default the repository's)
#     -pgn FILE      where the games go (default match.pgn in the current directory)
#     -check         exit status 1 when tavorin lost on time, moved illegally, crashed, made a
#                    false claim, or a game has no proper result
#
# Example: bash scripts/match.sh -n 20 -opp "phalanx -l-" -tc 0:10 -inc 0.1
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/packages.sh"

games=10 tc=0:10 inc=0.1 mps=0 opp=fairymax uci=0 ponder=false engine="" ini="$root/tavorin.ini"
pgn="$PWD/match.pgn" check=0
while [ $# -gt 0 ]; do
    case "$1" in
    -n) games="$2"; shift ;;
    -tc) tc="$2"; shift ;;
    -inc) inc="$2"; shift ;;
    -mps) mps="$2"; shift ;;
    -opp) opp="$2"; shift ;;
    -uci) uci=1 ;;
    -ponder) ponder=true ;;
    -engine) engine="$2"; shift ;;
    -ini) ini="$2"; shift ;;
    -pgn) pgn="$2"; shift ;;
    -check) check=1 ;;
    *) echo "match.sh: unknown option $1 (see the comment at the top of the script)" >&2; exit 2 ;;
    esac
    shift
done

ensure_packages xboard xvfb xauth || exit 1
# Debian's engines are packaged under their own names (fairymax, phalanx, hoichess, ...).
opp_program="${opp%% *}"
PATH="$PATH:/usr/games" command -v "$opp_program" >/dev/null || ensure_packages "$opp_program" || exit 1
if [ -z "$engine" ]; then
    engine="$root/build-release/tavorin"
    if [ ! -x "$engine" ]; then
        ensure_packages "${BUILD_PACKAGES[@]}" || exit 1
        cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
            ninja -C "$root/build-release" tavorin >/dev/null || exit 1
    fi
fi
engine="$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")"
case "$pgn" in /*) ;; *) pgn="$PWD/$pgn" ;; esac
export PATH="$PATH:/usr/games"

work="$(mktemp -d /tmp/tavorin_match_XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tavorin/log" "$work/opponent" "$work/home"
cp "$engine" "$work/tavorin/tavorin"
cp "$ini" "$work/tavorin/tavorin.ini"
[ -f "$root/book.dat" ] && cp "$root/book.dat" "$work/tavorin/"
rm -f "$pgn"

time_args=(-tc "$tc" -inc "$inc")
[ "$mps" != 0 ] && time_args=(-tc "$tc" -mps "$mps")
opp_args=(-scp "$opp" -sd "$work/opponent")
[ "$uci" = 1 ] && opp_args+=(-sUCI)

# xboard keeps its settings in the home directory: a scratch one (with its XDG directories)
# keeps the user's out of it.
# The limit stops a match that hangs: every game gets four times its nominal length.
per_game=$(awk -v tc="$tc" -v inc="$inc" -v mps="$mps" 'BEGIN {
    n = split(tc, p, ":"); s = p[1] * 60 + (n > 1 ? p[2] : 0)
    print int(4 * 2 * (s + 80 * inc) + 60) }')
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_STATE_HOME="$work/home/.local/state" \
    timeout $((games * per_game + 60)) xvfb-run -a xboard \
    -fcp ./tavorin -fd "$work/tavorin" "${opp_args[@]}" \
    -matchGames "$games" "${time_args[@]}" -ponderNextMove "$ponder" \
    -autoCallFlag true -testClaims true -saveGameFile "$pgn" -pgnExtendedInfo true \
    -popupExitMessage false -saveSettingsOnExit false -noGUI \
    -debug -nameOfDebugFile "$work/xboard.debug" >"$work/xboard.out" 2>&1
status=$?
# xboard's record of the conversation, for a look at what went wrong.
cp "$work/xboard.debug" "${pgn%.pgn}.debug" 2>/dev/null
[ "$status" -eq 124 ] && echo "match.sh: xboard did not finish in time; the games so far count"

# One line per game: tavorin's colour, the result and xboard's closing comment.
awk '
function flush() {
    if (result == "") return
    colour = index(white, "Tavorin") ? "white" : (index(black, "Tavorin") ? "black" : "none")
    comment = ""
    n = split(moves, parts, "{")
    if (n > 1) { comment = parts[n]; sub(/}.*/, "", comment) }
    printf "%s\t%s\t%s\n", colour, result, comment
    result = ""; moves = ""
}
/^\[Event / { flush() }
/^\[White / { white = $0 }
/^\[Black / { black = $0 }
/^\[Result / { result = $2; gsub(/[]"]/, "", result) }
!/^\[/ { moves = moves " " $0 }
END { flush() }' "$pgn" 2>/dev/null >"$work/games.txt"

awk -F'\t' -v want="$games" -v opp="$opp" '
{
    colour = $1; result = $2; comment = tolower($3); played++
    mine = (colour == "white" && result == "1-0") || (colour == "black" && result == "0-1")
    lost = (colour == "white" && result == "0-1") || (colour == "black" && result == "1-0")
    if (mine) wins++; else if (result == "1/2-1/2") draws++; else if (lost) losses++
    else { unfinished++; print "game " played ": no result (" $3 ")" }
    if (lost && comment ~ /on time/) { time_losses++; print "game " played ": lost on time" }
    if (lost && comment ~ /illegal|invalid move/) { illegal++; print "game " played ": illegal move: " $3 }
    if (comment ~ /exited unexpectedly|xboard exit/) { crashes++; print "game " played ": " $3 }
    if (lost && comment ~ /false (win|draw) claim/) { claims++; print "game " played ": " $3 }
}
END {
    score = wins + draws / 2
    printf "tavorin against %s: +%d =%d -%d, %.1f of %d", opp, wins, draws, losses, score, played
    if (played > 0) {
        p = score / played
        # Standard error of the mean game score, turned into Elo around the estimate.
        var = (wins * (1 - p) ^ 2 + draws * (0.5 - p) ^ 2 + losses * p ^ 2) / played
        se = sqrt(var / played)
        lo = p - 1.96 * se; hi = p + 1.96 * se
        if (p > 0 && p < 1) {
            elo = -400 * log(1 / p - 1) / log(10)
            if (lo <= 0) lo = 0.001; if (hi >= 1) hi = 0.999
            margin = (-400 * log(1 / hi - 1) / log(10) + 400 * log(1 / lo - 1) / log(10)) / 2
            printf ", Elo %+.0f +- %.0f", elo, margin
        }
    }
    printf "\n"
    printf "time losses %d, illegal moves %d, crashes %d, false claims %d, unfinished %d\n",
        time_losses, illegal, crashes, claims, unfinished + (want - played)
    bad = time_losses + illegal + crashes + claims + unfinished + (want - played)
    exit bad > 0
}' "$work/games.txt"
faults=$?
# tavorin's clock as xboard sent it before each of its moves ("time", centiseconds; tavorin is
# the first engine): how close it came to its flag, and what it kept at the end of games.
awk '/>first : new/ { if (n) { games++; kept += last } n = 0 }
/>first : time / { n++; moves++; last = $5; if (low == "" || $5 < low) low = $5 }
END {
    if (n) { games++; kept += last }
    if (moves) printf "tavorin clock: lowest %.2f s before a move, %.2f s left at the end of a game on average (%d moves)\n", low / 100, kept / games / 100, moves
}' "$work/xboard.debug" 2>/dev/null
echo "games: $pgn (xboard's conversation with the engines: ${pgn%.pgn}.debug)"
if [ "$faults" -ne 0 ] && [ "$check" = 1 ]; then
    exit 1
fi
exit 0

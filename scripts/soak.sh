#!/usr/bin/env bash
# Soak test: many fast games, and what must never happen in them.
#   bash scripts/soak.sh [GAMES] [BASE_SECONDS] [INC_SECONDS]     (defaults: 1000 1 0.01)
# The games are shared out over seven pairings, each one long-lived pair of processes:
# tavorin against itself with 1 thread each, without and with pondering, with 4 threads against
# 1 and pondering on, against fairymax with pondering on, with 4 threads against fairymax, at
# playing level 0 against fairymax, and at level 5 against level 10 with pondering on.
# SOAK_JOBS pairings run at once (default 2). Reports crashes, illegal moves, time forfeits,
# hangs, false result claims and rejected moves of every tavorin process, its resident memory
# after start-up, after its first game and at the end, and replays every game with pgn-extract
# as an independent check of legality. Exits non-zero on any fault or on memory growth.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${SOAK_PACKAGES[@]}" || exit 1

games="${1:-1000}"
base="${2:-1}"
inc="${3:-0.01}"
jobs="${SOAK_JOBS:-2}"
build="$root/build-release"
dir="$root/build-soak"

echo "=== soak: build ==="
mkdir -p "$build"
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$dir.build.log" 2>&1 ||
    ! ninja -C "$build" tavorin tavorin_referee >>"$dir.build.log" 2>&1; then
    tail -n 40 "$dir.build.log"
    echo "=== soak: BUILD FAILED ==="
    exit 1
fi
rm -rf "$dir"
mkdir -p "$dir"
mv "$dir.build.log" "$dir/build.log"

# Each engine process gets a working directory of its own: the repository's settings with the
# log off (a thousand games of thinking lines), and the book when there is one.
engine_dir() {
    local d="$dir/$1"
    mkdir -p "$d"
    sed 's/^log on/log off/' "$root/tavorin.ini" >"$d/tavorin.ini"
    [ -f "$root/book.dat" ] && cp "$root/book.dat" "$d/"
    echo "$d"
}

# Openings: the ECO lines that pgn-extract ships, as coordinate moves; each pairing starts at
# another line, and each line is played twice with colours swapped.
openings="$dir/openings.txt"
/usr/games/pgn-extract -Wuci --notags -w1000 -s /usr/share/pgn-extract/eco.pgn >"$openings" 2>/dev/null

tavorin="$build/tavorin"
# name share opponent-command tavorin-init opponent-init ponder
pairings=(
    "self_1t|25|$tavorin|mt 1|mt 1|"
    "self_4t_ponder|15|$tavorin|mt 4|mt 1|-ponder"
    "fairymax_ponder|15|/usr/games/fairymax||-|-ponder"
    "fairymax_4t|15|/usr/games/fairymax|mt 4|-|"
    "self_1t_ponder|10|$tavorin|mt 1|mt 1|-ponder"
    "skill_0_fairymax|10|/usr/games/fairymax|skill 0|-|"
    "skill_5_10_ponder|10|$tavorin|skill 5|skill 10|-ponder"
)

# run_pairing SPEC SEED GAMES: one referee run; its report is build-soak/NAME.txt.
run_pairing() {
    local name opponent init_a init_b ponder
    # The share is the caller's: it has already been turned into GAMES.
    IFS='|' read -r name _ opponent init_a init_b ponder <<<"$1"
    local n="$3"
    [ "$n" -ge 1 ] || n=1
    local args=(-a "$tavorin" -da "$(engine_dir "$name-a")" -n "$n" -base "$base" -inc "$inc"
        -pgn "$dir/$name.pgn" -openings "$openings" -seed "$2")
    [ -n "$init_a" ] && args+=(-ia "$init_a")
    if [ "$opponent" = "$tavorin" ]; then
        args+=(-b "$tavorin" -db "$(engine_dir "$name-b")")
        [ -n "$init_b" ] && args+=(-ib "$init_b")
    else
        args+=(-b "$opponent" -db "$(engine_dir "$name-b")")
    fi
    [ -n "$ponder" ] && args+=("$ponder")
    "$build/soak/tavorin_referee" "${args[@]}" >"$dir/$name.txt" 2>"$dir/$name.err"
    echo "referee exit $?" >>"$dir/$name.txt"
}

echo "=== soak: $games games at $base s + $inc s, $jobs pairings at a time ==="
started=$SECONDS
running=0
seed=0
# Games by running share, so that the rounded counts add up to the games asked for.
shares_done=0
for spec in "${pairings[@]}"; do
    seed=$((seed + 1000))
    IFS='|' read -r _ share _ <<<"$spec"
    n=$((games * (shares_done + share) / 100 - games * shares_done / 100))
    shares_done=$((shares_done + share))
    run_pairing "$spec" "$seed" "$n" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
declare -A total=([games]=0 [crashes]=0 [illegal]=0 [forfeits]=0 [hangs]=0 [false_claims]=0
    [rejected]=0)
for spec in "${pairings[@]}"; do
    name="${spec%%|*}"
    report="$dir/$name.txt"
    echo "--- $name"
    grep '^engine' "$report" | sed 's/  (.*)$//'
    if ! grep -q '^referee exit 0' "$report"; then
        echo "soak: the referee of $name failed:"
        tail -n 30 "$dir/$name.err"
        status=1
    fi
    # Faults of tavorin: engine A always, engine B in the self-play pairings.
    while read -r line; do
        for key in crashes illegal forfeits hangs false_claims rejected; do
            v="$(grep -o "$key [0-9]*" <<<"$line" | grep -o '[0-9]*$')"
            total[$key]=$((total[$key] + ${v:-0}))
        done
        read -r first last <<<"$(grep -o 'first_game [0-9]* end [0-9]*' <<<"$line" |
            awk '{print $2, $4}')"
        # Growth beyond 4 MB and 5 % after the first game (the tables are touched by then).
        if [ -n "$first" ] && [ "$last" -gt $((first + first / 20 + 4096)) ]; then
            echo "soak: resident memory grew from $first kB to $last kB in $name"
            status=1
        fi
    done < <(grep -E "^engine A|^engine B.*\($tavorin\)" "$report")
    played="$(grep '^engine A' "$report" | grep -o '+[0-9]* =[0-9]* -[0-9]*' |
        tr -d '+=-' | awk '{print $1 + $2 + $3}')"
    total[games]=$((total[games] + ${played:-0}))
    [ -s "$dir/$name.err" ] && sed 's/^/    /' "$dir/$name.err" | head -n 40
done

# An independent replay of every game: pgn-extract refuses any move that is not legal.
replay_errors=0
for pgn in "$dir"/*.pgn; do
    [ -f "$pgn" ] || continue
    n="$(/usr/games/pgn-extract -s "$pgn" -o /dev/null 2>&1 | grep -c 'Failed to make move')"
    replay_errors=$((replay_errors + n))
done

echo "=== soak summary ($((SECONDS - started)) s) ==="
echo "games ${total[games]}, crashes ${total[crashes]}, illegal moves ${total[illegal]}," \
    "time forfeits ${total[forfeits]}, hangs ${total[hangs]}, false claims ${total[false_claims]}," \
    "rejected moves ${total[rejected]}, pgn-extract replay errors $replay_errors"
for key in crashes illegal forfeits hangs false_claims rejected; do
    [ "${total[$key]}" -eq 0 ] || status=1
done
[ "$replay_errors" -eq 0 ] || status=1
[ "$status" -eq 0 ] && echo "soak: clean" || echo "soak: FAULTS (details in $dir)"
exit "$status"

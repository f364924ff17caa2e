#!/usr/bin/env bash
# Engine match on several cores at once: K referee processes (tavorin_referee), each pinned to
# one core of a list, each playing its share of the games between engine A (a tavorin binary)
# and engine B (another tavorin binary, an xboard engine, or a UCI engine through polyglot).
# Openings are ECO lines from pgn-extract, each played twice with colours reversed. Prints
# wins/draws/losses of A, the score, the Elo difference with its 95 % error bar, the faults
# (time forfeits, crashes, illegal moves, hangs, false claims), and optionally a sequential
# probability ratio test that stops the match once it crosses a bound. Ctrl-C (or SIGTERM to the
# script) ends the match with the games played so far and prints their result. Not part of CI.
#
#   bash scripts/parallel_match.sh [options]
#     -a PATH          tavorin binary A (default build-release/tavorin)
#     -b PATH          tavorin binary B
#     -uci CMD         engine B is this UCI engine, run through polyglot (e.g. /usr/games/toga2)
#     -uci-opt N=V     a UCI option for it, repeatable (e.g. "Threads=1")
#     -xboard CMD      engine B is this xboard engine (e.g. /usr/games/fairymax)
#     -ini-a FILE      tavorin.ini for A (default the repository's; the log and book are
#     -ini-b FILE      turned off in the copy), and for B when it is tavorin
#     -book FILE       both tavorin engines play from this book (book.dat) after the opening;
#                      without it the book is off
#     -ia LINE, -ib LINE   extra commands sent to A / B after the handshake, repeatable
#     -n GAMES         games in all (default 200; rounded up to pairs)
#     -base S, -inc S  clock (default 10 s + 0.1 s)
#     -cores LIST      cores, one game at a time on each (default 6-10; "6-10" or "6,7,9");
#                      groups of cores joined by "/" run one game at a time on each group,
#                      for engines with several threads (e.g. "0-4/5-9": two games at once,
#                      five cores each; "0-3/": one game at a time on cores 0 to 3)
#     -sprt E0 E1      stop when the SPRT of elo0 E0 against elo1 E1 (alpha = beta = 0.05)
#                      crosses a bound
#     -seed N          which openings (default 1)
#     -random N        N random legal moves after each opening (default 0), others in every
#                      game: variety for engines that would repeat their games (self-play)
#     -out DIR         reports, games and engine directories (default build-match/<time>)
#     -referee PATH    tavorin_referee (default build-release/soak/tavorin_referee, built if
#                      missing)
#
# Example: bash scripts/parallel_match.sh -b /tmp/old/tavorin -n 1000 -sprt -10 5
#          bash scripts/parallel_match.sh -uci /usr/games/toga2 -uci-opt "Hash=64" -n 200
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

a="$root/build-release/tavorin" b="" uci="" xboard="" ini_a="$root/tavorin.ini" ini_b=""
games=200 base=10 inc=0.1 cores=6-10 sprt="" seed=1 out="" referee="" book="" random_plies=0
init_a=() init_b=() uci_opts=()
while [ $# -gt 0 ]; do
    case "$1" in
    -a) a="$2"; shift ;;
    -b) b="$2"; shift ;;
    -uci) uci="$2"; shift ;;
    -uci-opt) uci_opts+=("$2"); shift ;;
    -xboard) xboard="$2"; shift ;;
    -ini-a) ini_a="$2"; shift ;;
    -ini-b) ini_b="$2"; shift ;;
    -book) book="$2"; shift ;;
    -ia) init_a+=("$2"); shift ;;
    -ib) init_b+=("$2"); shift ;;
    -n) games="$2"; shift ;;
    -base) base="$2"; shift ;;
    -inc) inc="$2"; shift ;;
    -cores) cores="$2"; shift ;;
    -sprt) sprt="$2 $3"; shift 2 ;;
    -seed) seed="$2"; shift ;;
    -random) random_plies="$2"; shift ;;
    -out) out="$2"; shift ;;
    -referee) referee="$2"; shift ;;
    *) echo "parallel_match.sh: unknown option $1 (see the top of the script)" >&2; exit 2 ;;
    esac
    shift
done
[ -n "$ini_b" ] || ini_b="$ini_a"
if [ -z "$b$uci$xboard" ]; then
    echo "parallel_match.sh: no engine B (-b, -uci or -xboard)" >&2
    exit 2
fi
abspath() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }

if [ -z "$referee" ]; then
    referee="$root/build-release/soak/tavorin_referee"
    if [ ! -x "$referee" ]; then
        cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
            taskset -c 0-5 ninja -C "$root/build-release" tavorin_referee >/dev/null || exit 1
    fi
fi
a="$(abspath "$a")"
[ -x "$a" ] || { echo "parallel_match.sh: no engine $a" >&2; exit 2; }
[ -n "$b" ] && b="$(abspath "$b")"
if [ -n "$book" ]; then
    [ -f "$book" ] || { echo "parallel_match.sh: no book $book" >&2; exit 2; }
    book="$(abspath "$book")"
fi
[ -n "$out" ] || out="$root/build-match/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# The core list as single numbers, or as the groups that "/" separates.
core_list=()
if [[ "$cores" == */* ]]; then
    IFS='/' read -ra core_list <<<"$cores"
    parts=()
else
    IFS=',' read -ra parts <<<"$cores"
fi
for p in "${parts[@]}"; do
    if [[ "$p" == *-* ]]; then
        for ((c = ${p%-*}; c <= ${p#*-}; ++c)); do core_list+=("$c"); done
    else
        core_list+=("$p")
    fi
done
k=${#core_list[@]}

# Openings: ECO lines of 8 to 16 plies (theory, not yet decided), shuffled by the seed; each
# referee gets a file of its own, so that no opening is played by two of them. The lines that
# end in mate (two traps) are left out: the SAN text of the same lines shows them.
pairs=$(((games + 1) / 2))
all="$out/openings_all.txt"
eco=/usr/share/pgn-extract/eco.pgn
paste -d '|' <(/usr/games/pgn-extract --notags -w1000 -s "$eco" 2>/dev/null | grep -v '^$') \
    <(/usr/games/pgn-extract -Wuci --notags -w1000 -s "$eco" 2>/dev/null | grep -v '^$') |
    grep -v '#.*|' | cut -d '|' -f2 |
    sed 's/ *\*$//' | awk 'NF >= 8 && NF <= 16' | sort -u |
    awk -v s="$seed" 'BEGIN { srand(s) } { print rand() "\t" $0 }' | sort -n | cut -f2- >"$all"
total_openings=$(wc -l <"$all")

# engine_dir NAME BINARY INI: a working directory with the settings (log off, and the book off
# unless -book gives one) and the bitbase library that stands beside the binary.
engine_dir() {
    local d="$out/engines/$1"
    mkdir -p "$d/log"
    if [ -n "$book" ]; then
        sed -e 's/^log on/log off/' -e 's/^book off/book on/' "$3" >"$d/tavorin.ini"
        cp "$book" "$d/book.dat"
    else
        sed -e 's/^log on/log off/' -e 's/^book on/book off/' "$3" >"$d/tavorin.ini"
    fi
    [ -d "$(dirname "$2")/egbb" ] && ln -sfn "$(dirname "$2")/egbb" "$d/egbb"
    echo "$d"
}

b_command="$b"
if [ -n "$uci" ]; then
    b_command="/usr/games/polyglot -noini -ec $uci -uci OwnBook=false -uci Ponder=false"
    for o in "${uci_opts[@]}"; do b_command+=" -uci '$o'"; done
elif [ -n "$xboard" ]; then
    b_command="$xboard"
fi

echo "=== $a"
echo "    against $b_command"
echo "    $games games at $base s + $inc s on cores ${core_list[*]}, output in $out"
{
    echo "A $a"
    echo "B $b_command"
    echo "clock $base + $inc, games $games, cores ${core_list[*]}, seed $seed, sprt ${sprt:-none}"
    echo "book ${book:-off}"
    date -u
} >"$out/setup.txt"

pids=()
start=0
for ((j = 0; j < k; ++j)); do
    n_pairs=$((pairs / k + (j < pairs % k ? 1 : 0)))
    [ "$n_pairs" -ge 1 ] || continue
    # Wraps round when the games outnumber the openings.
    awk -v s="$start" -v n="$n_pairs" -v t="$total_openings" \
        'FNR == 1 { } { line[FNR - 1] = $0 } END { for (i = 0; i < n; ++i) print line[(s + i) % t] }' \
        "$all" >"$out/openings_$j.txt"
    start=$((start + n_pairs))
    args=(-a "$a" -da "$(engine_dir "a$j" "$a" "$ini_a")" -n $((2 * n_pairs)) -base "$base"
        -inc "$inc" -pgn "$out/games_$j.pgn" -openings "$out/openings_$j.txt" -seed 0
        -random "$random_plies")
    for l in "${init_a[@]}"; do args+=(-ia "$l"); done
    if [ -n "$b" ]; then
        args+=(-b "$b_command" -db "$(engine_dir "b$j" "$b" "$ini_b")")
    else
        mkdir -p "$out/engines/b$j"
        args+=(-b "$b_command" -db "$out/engines/b$j")
    fi
    for l in "${init_b[@]}"; do args+=(-ib "$l"); done
    taskset -c "${core_list[$j]}" "$referee" "${args[@]}" >"$out/referee_$j.txt" 2>"$out/referee_$j.err" &
    pids+=($!)
done
echo "${pids[*]}" >"$out/referee_pids"

# Results of A from all games so far: "W D L forfeitsA forfeitsB crashesA crashesB other".
# Engine A has White in the games with an odd round number.
tally() {
    cat "$out"/games_*.pgn 2>/dev/null | awk '
        /^\[Round / { gsub(/[^0-9]/, ""); r = $0 }
        /^\[Result / { res = $2; gsub(/[^-0-9\/]/, "", res) }
        /^\[Termination / { t = $0; sub(/^\[Termination "/, "", t); sub(/"\]$/, "", t)
            a_white = (r % 2 == 1)
            if (res == "1/2-1/2") { d++; next }
            a_won = (res == "1-0") == a_white
            if (a_won) w++; else l++
            if (t == "time forfeit") { if (a_won) fb++; else fa++ }
            else if (t == "crash" || t == "hang") { if (a_won) cb++; else ca++ }
            else if (t ~ /illegal|claim|rejected/) { if (a_won) ob++; else oa++ } }
        END { printf "%d %d %d %d %d %d %d %d %d\n", w, d, l, fa, fb, ca, cb, oa, ob }'
}

# "score elo error" of W D L; the error is the half-width of the 95 % interval.
elo_of() {
    awk -v w="$1" -v d="$2" -v l="$3" 'function elo(s) {
            if (s <= 0) return -999; if (s >= 1) return 999; return -400 * log(1 / s - 1) / log(10) }
        BEGIN { n = w + d + l; if (n == 0) { print "0 0 0"; exit }
            s = (w + d / 2) / n
            v = (w * (1 - s) ^ 2 + d * (0.5 - s) ^ 2 + l * s ^ 2) / n
            se = sqrt(v / n)
            lo = elo(s - 1.96 * se); hi = elo(s + 1.96 * se)
            printf "%.1f %.1f %.1f\n", 100 * s, elo(s), (hi - lo) / 2 }'
}

# The log-likelihood ratio (normal approximation of the trinomial) for elo0 against elo1.
llr_of() {
    awk -v w="$1" -v d="$2" -v l="$3" -v e0="$4" -v e1="$5" 'BEGIN {
        n = w + d + l; if (n == 0 || w + l == 0) { print 0; exit }
        s = (w + d / 2) / n
        v = (w * (1 - s) ^ 2 + d * (0.5 - s) ^ 2 + l * s ^ 2) / n
        if (v <= 0) { print 0; exit }
        s0 = 1 / (1 + 10 ^ (-e0 / 400)); s1 = 1 / (1 + 10 ^ (-e1 / 400))
        printf "%.3f\n", (s1 - s0) * (2 * s - s0 - s1) * n / (2 * v) }'
}

stop_referees() {
    for p in "${pids[@]}"; do
        # Each engine runs in a process group of its own, led by the referee's child.
        for c in $(pgrep -P "$p"); do kill -- "-$c" 2>/dev/null; done
        kill "$p" 2>/dev/null
    done
}
# Interrupted, the match ends with the games played so far.
stopped=""
trap 'stop_referees; stopped=1' INT TERM

verdict=""
bound=$(awk 'BEGIN { printf "%.3f", log(0.95 / 0.05) }')
while :; do
    running=0
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && running=$((running + 1)); done
    read -r w d l _ <<<"$(tally)"
    if [ -n "$sprt" ]; then
        # shellcheck disable=SC2086
        llr=$(llr_of "$w" "$d" "$l" $sprt)
        echo "$(date -u +%H:%M:%S) +$w =$d -$l  llr $llr (bounds -$bound $bound)" >>"$out/progress.txt"
        if awk -v x="$llr" -v b="$bound" 'BEGIN { exit !(x >= b || x <= -b) }'; then
            verdict=$(awk -v x="$llr" 'BEGIN { print (x > 0 ? "H1 accepted" : "H0 accepted") }')
            stop_referees
            break
        fi
    else
        echo "$(date -u +%H:%M:%S) +$w =$d -$l" >>"$out/progress.txt"
    fi
    [ "$running" -gt 0 ] && [ -z "$stopped" ] || break
    sleep 10
done
wait 2>/dev/null

read -r w d l fa fb ca cb oa ob <<<"$(tally)"
read -r score elo err <<<"$(elo_of "$w" "$d" "$l")"
{
    echo "=== result: A $a"
    echo "    against B $b_command ($base s + $inc s, cores ${core_list[*]})"
    echo "games $((w + d + l)): A +$w =$d -$l, score $score %, Elo $elo +/- $err (95 %)"
    echo "time forfeits A $fa B $fb; crashes/hangs A $ca B $cb; illegal/false claims A $oa B $ob"
    if [ -n "$sprt" ]; then
        echo "SPRT elo0 ${sprt% *} elo1 ${sprt#* }: llr $(llr_of "$w" "$d" "$l" $sprt)" \
            "(bounds -$bound $bound): ${verdict:-no verdict}"
    fi
    grep -h '^referee:' "$out"/referee_*.err 2>/dev/null | sed 's/;.*//' | sort | uniq -c | head -n 20
} | tee "$out/result.txt"

#!/usr/bin/env bash
# The ladder of the playing levels: every level L against level L-1 of the same binary, in
# batches of games (scripts/parallel_match.sh on one core each, other openings in every batch),
# each step until its score's 95 % interval lies wholly above 50 % with at least -min games, or
# until it has -max games. The steps with the fewest games get the next free core, so that all
# of them move on together. A second run with other cores and the same -out joins the first.
# Ctrl-C (or SIGTERM) stops the workers; the batches played stay and a new run goes on from them.
#
#   bash scripts/skill_ladder.sh [options]
#     -a PATH       tavorin binary (default build-release/tavorin)
#     -cores LIST   cores, one batch at a time on each (default 8-12; "8-12" or "8,9,11")
#     -from L, -to L   the steps, by their upper level (default 1 to 20)
#     -min N, -max N   games a step needs at least before it may stop, and at most (40, 200)
#     -batch N      games a batch (default 10)
#     -base S, -inc S  clock (default 10 s + 0.1 s)
#     -out DIR      batches and the summary, ladder.txt (default build-match/ladder)
#     -summary      print the summary of -out and stop
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bin="$root/build-release/tavorin" cores=8-12 from=1 to=20 min_games=40 max_games=200 batch=10
base=10 inc=0.1 out="$root/build-match/ladder" summary_only=0
while [ $# -gt 0 ]; do
    case "$1" in
    -a) bin="$2"; shift ;;
    -cores) cores="$2"; shift ;;
    -from) from="$2"; shift ;;
    -to) to="$2"; shift ;;
    -min) min_games="$2"; shift ;;
    -max) max_games="$2"; shift ;;
    -batch) batch="$2"; shift ;;
    -base) base="$2"; shift ;;
    -inc) inc="$2"; shift ;;
    -out) out="$2"; shift ;;
    -summary) summary_only=1 ;;
    *) echo "skill_ladder.sh: unknown option $1 (see the top of the script)" >&2; exit 2 ;;
    esac
    shift
done
mkdir -p "$out"

# W D L of a step's finished batches.
step_result() {
    local w=0 d=0 l=0 a b c f
    for f in "$out/step$1"/batch*/progress.txt; do
        [ -f "$f" ] && [ ! -e "$(dirname "$f")/running" ] || continue
        read -r a b c < <(tail -1 "$f" | awk '{gsub(/[+=-]/,"",$2); gsub(/[+=-]/,"",$3);
            gsub(/[+=-]/,"",$4); print $2+0, $3+0, $4+0}')
        w=$((w + a)) d=$((d + b)) l=$((l + c))
    done
    echo "$w $d $l"
}

# "games score low high elo error" of W D L: the 95 % interval of the score by its variance.
score_line() {
    awk -v w="$1" -v d="$2" -v l="$3" 'function elo(x) {
        if (x <= 0) return -999; if (x >= 1) return 999; return -400 * log(1 / x - 1) / log(10) }
    BEGIN { n = w + d + l; if (n == 0) { print 0, 0, 0, 0, 0, 0; exit }
        s = (w + d / 2) / n; v = (w * (1 - s) ^ 2 + d * (0.5 - s) ^ 2 + l * s ^ 2) / n
        se = sqrt(v / n); lo = s - 1.96 * se; hi = s + 1.96 * se
        printf "%d %.4f %.4f %.4f %.1f %.1f\n", n, s, lo, hi, elo(s), (elo(hi) - elo(lo)) / 2 }'
}

step_finished() {
    local n s lo rest
    read -r n s lo rest < <(score_line $(step_result "$1"))
    [ "$n" -ge "$max_games" ] && return 0
    [ "$n" -ge "$min_games" ] && awk -v lo="$lo" 'BEGIN { exit !(lo > 0.5) }'
}

summary() {
    local step n s lo hi e err w d l
    printf "%5s %6s %15s %7s %17s %16s\n" step games W-D-L score "95 % interval" Elo
    for step in $(seq "$from" "$to"); do
        read -r w d l < <(step_result "$step")
        read -r n s lo hi e err < <(score_line "$w" "$d" "$l")
        printf "%2d-%-2d %6d %15s %6.1f%% %7.1f%% - %5.1f%% %7.1f +- %5.1f\n" "$step" \
            $((step - 1)) "$n" "+$w =$d -$l" "$(awk -v x="$s" 'BEGIN{print 100*x}')" \
            "$(awk -v x="$lo" 'BEGIN{print 100*x}')" "$(awk -v x="$hi" 'BEGIN{print 100*x}')" \
            "$e" "$err"
    done
}

if [ "$summary_only" = 1 ]; then summary; exit 0; fi

# Under the lock: the unfinished step with the fewest games played and under way, and a new
# batch folder for it marked as running; nothing when every step is finished.
claim_batch() {
    (
        flock 9
        local best="" best_games=0 step played running k
        for step in $(seq "$from" "$to"); do
            mkdir -p "$out/step$step"
            step_finished "$step" && continue
            read -r played _ < <(score_line $(step_result "$step"))
            running=$(find "$out/step$step" -name running | wc -l)
            played=$((played + running * batch))
            [ "$played" -ge "$max_games" ] && continue
            if [ -z "$best" ] || [ "$played" -lt "$best_games" ]; then
                best=$step best_games=$played
            fi
        done
        [ -n "$best" ] || exit 0
        k=1
        while [ -e "$out/step$best/batch$k" ]; do k=$((k + 1)); done
        mkdir -p "$out/step$best/batch$k" && touch "$out/step$best/batch$k/running"
        echo "$best $k"
    ) 9>"$out/lock"
}

# One core's loop: a batch of the step that needs games most, until every step is finished.
worker() {
    local core="$1" step k dir child="" stopping=0
    trap 'stopping=1; [ -z "$child" ] || kill -TERM "$child" 2>/dev/null' INT TERM
    while [ "$stopping" = 0 ] && read -r step k < <(claim_batch) && [ -n "${step:-}" ]; do
        dir="$out/step$step/batch$k"
        bash "$root/scripts/parallel_match.sh" -a "$bin" -b "$bin" -ia "skill $step" \
            -ib "skill $((step - 1))" -n "$batch" -base "$base" -inc "$inc" -cores "$core" \
            -seed $((1000 * step + k)) -referee "$(dirname "$bin")/tavorin_referee" \
            -out "$dir" >"$dir/log.txt" 2>&1 &
        child=$!
        wait "$child"
        wait "$child" 2>/dev/null
        child=""
        # A batch cut short is left out: its pairs of colours are not whole.
        if [ "$stopping" = 1 ]; then rm -rf "$dir"; break; fi
        rm -f "$dir/running"
        echo "$(date +%H:%M:%S) step $step batch $k on core $core: $(tail -1 "$dir/progress.txt")"
    done
}

expand_cores() {
    local part
    for part in ${1//,/ }; do
        if [[ "$part" == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
    done
}

[ -x "$(dirname "$bin")/tavorin_referee" ] || {
    echo "skill_ladder.sh: no tavorin_referee beside $bin (copy build-release/soak's)" >&2
    exit 2
}
pids=()
trap 'kill -TERM "${pids[@]}" 2>/dev/null' INT TERM
for core in $(expand_cores "$cores"); do
    worker "$core" &
    pids+=($!)
done
wait "${pids[@]}"
wait "${pids[@]}" 2>/dev/null
summary | tee "$out/ladder.txt"

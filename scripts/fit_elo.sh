#!/usr/bin/env bash
# Elo ratings of players from match results, by maximum likelihood (the logistic model: a
# player rated d above another scores 1 / (1 + 10^(-d / 400)) a game, a draw counting half),
# with one virtual draw added to every match so that a match won or lost whole stays finite.
# Players of known rating are held at it; the others are fitted.
#
#   bash scripts/fit_elo.sh RESULTS
# RESULTS holds one line a match, "A B W D L" (W, D, L: the wins, draws and losses of A against
# B), and one line a fixed player, "= NAME ELO"; '#' starts a comment. Prints each player, the
# games played, and its rating with a rough 95 % error bar (from the curvature of the likelihood
# in that player alone, the others held), the fixed ones marked.
set -uo pipefail
[ $# -eq 1 ] && [ -r "$1" ] || {
    echo "usage: bash scripts/fit_elo.sh RESULTS (see the top of the script)" >&2
    exit 2
}
sed 's/#.*//' "$1" | awk '
NF == 3 && $1 == "=" { fixed[$2] = 1; r[$2] = $3; seen($2); next }
NF == 5 {
    a = $1; b = $2; seen(a); seen(b)
    m++; pa[m] = a; pb[m] = b; n[m] = $3 + $4 + $5 + 1; s[m] = $3 + $4 / 2 + 0.5
    games[a] += $3 + $4 + $5; games[b] += $3 + $4 + $5; next
}
NF != 0 { print "fit_elo.sh: cannot read line " NR ": " $0 > "/dev/stderr"; bad = 1 }
function seen(p) { if (!(p in order)) { order[p] = ++players; name[players] = p } }
function expected(d) { return 1 / (1 + exp(-d * log(10) / 400)) }
END {
    if (bad) exit 1
    for (i = 1; i <= players; i++) if (!(name[i] in fixed)) r[name[i]] = 0
    # Newton steps on one player at a time until nothing moves.
    for (pass = 0; pass < 5000; pass++) {
        moved = 0
        for (i = 1; i <= players; i++) {
            p = name[i]
            if (p in fixed) continue
            g = 0; h = 0
            for (k = 1; k <= m; k++) {
                if (pa[k] == p) { e = expected(r[p] - r[pb[k]]); g += s[k] - n[k] * e }
                else if (pb[k] == p) { e = expected(r[p] - r[pa[k]]); g += (n[k] - s[k]) - n[k] * e }
                else continue
                h += n[k] * e * (1 - e)
            }
            step = h > 0 ? g / h * 400 / log(10) : 0
            if (step > 200) step = 200; if (step < -200) step = -200
            r[p] += step
            if (step > 0.001 || step < -0.001) moved = 1
        }
        if (!moved) break
    }
    # Without a fixed player the scale floats: its mean is then 0.
    if (length(fixed) == 0) {
        mean = 0; for (i = 1; i <= players; i++) mean += r[name[i]] / players
        for (i = 1; i <= players; i++) r[name[i]] -= mean
    }
    for (i = 1; i <= players; i++) {
        p = name[i]; h = 0
        for (k = 1; k <= m; k++) {
            if (pa[k] == p) e = expected(r[p] - r[pb[k]])
            else if (pb[k] == p) e = expected(r[p] - r[pa[k]])
            else continue
            h += n[k] * e * (1 - e)
        }
        err = h > 0 ? 1.96 * 400 / log(10) / sqrt(h) : 0
        if (p in fixed) printf "%-12s %6d games %7.0f (fixed)\n", p, games[p], r[p]
        else printf "%-12s %6d games %7.0f +- %.0f\n", p, games[p], r[p], err
    }
}'

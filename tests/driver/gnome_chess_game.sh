#!/usr/bin/env bash
# A real game in gnome-chess at Easy under Xvfb: gnome-chess, given the README's engines.conf
# stanza for tavorin (read from the README itself), starts the engine for a new game at Easy
# against a human playing White, whose moves are clicks on the board (the knight from g1 to f3
# and back). The engine's log must show Easy's lines as the stanza gives them and the engine's
# answers to each move. Exits 77 (skipped) when gnome-chess, Xvfb or xdotool is missing.
#   bash tests/driver/gnome_chess_game.sh PATH-TO-TAVORIN
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
engine="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
readonly HUMAN_MOVES=(g1f3 f3g1 g1f3)

[ -x /usr/games/gnome-chess ] || { echo "skipped: gnome-chess is not installed"; exit 77; }
for p in Xvfb xdotool xwd od; do
    command -v "$p" >/dev/null || { echo "skipped: $p is not installed"; exit 77; }
done

out="$(mktemp -d /tmp/tavorin_gnome_chess_XXXXXX)"
xvfb_pid="" chess_pid=""
cleanup() {
    [ -n "$chess_pid" ] && kill "$chess_pid" 2>/dev/null
    sleep 0.5
    [ -n "$chess_pid" ] && kill -9 "$chess_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$out"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    for f in "$out"/run/log/*.txt "$out/gnome-chess.out"; do
        [ -f "$f" ] && { echo "== $f (end)"; tail -n 40 "$f"; }
    done
    exit 1
}

# A scratch home: the user's own settings and engine list never reach the test.
mkdir -p "$out/bin" "$out/run/log" "$out/home/.config/gnome-chess" \
    "$out/home/.config/glib-2.0/settings" "$out/runtime"
chmod 700 "$out/runtime"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_RUNTIME_DIR="$out/runtime" \
    XDG_DATA_HOME="$out/home/.local/share" XDG_CACHE_HOME="$out/home/.cache" \
    GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 PATH="$out/bin:/usr/games:$PATH"

# The stanza's "binary=tavorin", found on the PATH: the engine in its own directory, logging.
grep -v -E '^(log|book) ' "$root/tavorin.ini" >"$out/run/tavorin.ini"
printf 'log on\nbook off\n' >>"$out/run/tavorin.ini"
printf '#!/bin/sh\ncd "%s" && exec "%s" "$@"\n' "$out/run" "$engine" >"$out/bin/tavorin"
chmod +x "$out/bin/tavorin"

stanza="$(sed -n '/^\[Tavorin\]$/,/^$/p' "$root/README.md")"
easy="$(sed -n 's/^option-easy-[0-9]*=//p' <<<"$stanza")"
[ -n "$easy" ] || fail "the README holds no [Tavorin] stanza with option-easy lines"
printf '%s\n' "$stanza" >"$out/home/.config/gnome-chess/engines.conf"
cat >"$out/home/.config/glib-2.0/settings/keyfile" <<'EOF'
[org/gnome/Chess]
opponent='Tavorin'
difficulty='easy'
play-as='white'
board-side='white'
width=700
height=550
EOF

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$out/display" ] && break
    sleep 0.1
done
[ -s "$out/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$out/display")"

# gnome-chess wants a session bus; without one it still runs, with warnings.
bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
"${bus[@]}" /usr/games/gnome-chess >"$out/gnome-chess.out" 2>&1 &
chess_pid=$!

log() { cat "$out"/run/log/*.txt 2>/dev/null; }

# Waits up to $1 seconds for the engine's log to hold $2 lines matching $3.
wait_for_log() {
    local tenths=$(($1 * 10))
    for _ in $(seq "$tenths"); do
        [ "$(log | grep -c -E "$3")" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# The commands the engine was sent, without the log's time stamps.
received() { log | sed -n 's/^<[0-9]*>//p'; }

# Waits up to $1 seconds until every one of Easy's lines has reached the engine.
easy_received() {
    local tenths=$(($1 * 10)) line missing
    for _ in $(seq "$tenths"); do
        missing=""
        while read -r line; do
            received | grep -q -x -F "$line" || missing="$line"
        done <<<"$easy"
        [ -z "$missing" ] && return 0
        sleep 0.1
    done
    fail "the engine's log lacks Easy's line \"$missing\""
}
easy_received 30

# The board's squares: the box of the dark squares' colour (#BABDB6) on the screen, read from
# xwd's picture (a header of 32-bit fields, a colour map, then rows of bytes_per_line bytes,
# pixels of bits_per_pixel bits in the byte order given, blue first when it is 0).
board_box() {
    xwd -root -silent >"$out/screen.xwd" || return 1
    local header width order bpp bpl ncolors
    read -r header width order bpp bpl ncolors < <(od -An -v -tu1 -N 80 "$out/screen.xwd" |
        tr -s ' \n' ' ' | awk '{ for (i = 0; i < 20; i++)
            f[i] = $(4*i+1) * 16777216 + $(4*i+2) * 65536 + $(4*i+3) * 256 + $(4*i+4)
            print f[0], f[4], f[7], f[11], f[12], f[19] }')
    [ "$order" = 0 ] && [ "$bpp" -ge 24 ] || return 1
    od -An -v -tu1 -w"$bpl" -j $((header + 12 * ncolors)) "$out/screen.xwd" |
        awk -v width="$width" -v step=$((bpp / 8)) '{
            for (x = 0; x < width; x++) {
                i = x * step + 1
                if ($i != 182 || $(i + 1) != 189 || $(i + 2) != 186) continue
                y = NR - 1
                if (n++ == 0) { x0 = x1 = x; y0 = y1 = y }
                if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y
            } }
            END { if (n) print x0, y0, x1 - x0 + 1, y1 - y0 + 1 }'
}

# Clicks a square (as "g1") from White's side of the board.
click_square() {
    local f=$(($(printf '%d' "'${1:0:1}") - 97)) r=$((${1:1:1} - 1))
    xdotool mousemove $((bx + (2 * f + 1) * bw / 16)) $((by + (2 * (7 - r) + 1) * bh / 16)) click 1
}

box=""
for _ in $(seq 100); do
    box="$(board_box)"
    [ -n "$box" ] && break
    sleep 0.2
done
read -r bx by bw bh <<<"$box"
[ -n "${bh:-}" ] && [ "$bw" -ge 80 ] || fail "no board on the screen"

for i in "${!HUMAN_MOVES[@]}"; do
    m="${HUMAN_MOVES[$i]}"
    click_square "${m:0:2}"
    sleep 0.3
    click_square "${m:2:2}"
    wait_for_log 30 $((i + 1)) '^(<[0-9]+>)?move ' || fail "no answer from the engine to the move $m"
done
sent="$(received | sed 's/^usermove //' | grep -x -E '[a-h][1-8][a-h][1-8][qrbn]?' | paste -s -d ' ')"
[ "$sent" = "${HUMAN_MOVES[*]}" ] || fail "the engine was sent the moves \"$sent\", not \"${HUMAN_MOVES[*]}\""
echo "gnome-chess at Easy: the engine was sent \"$(paste -s -d, <<<"$easy")\" and played:"
received | grep '^move '
exit 0

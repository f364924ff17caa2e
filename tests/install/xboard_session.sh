#!/usr/bin/env bash
# Runs xboard on a private virtual display (Xvfb) for the installation tests.
#
#   xboard_session.sh OUT list [XBOARD-ARGS...]   opens Engine > Load New 1st Engine, takes a
#                                                 screenshot of the list, quits through the menu
#                                                 key so that xboard saves its settings
#   xboard_session.sh OUT game [XBOARD-ARGS...]   runs xboard (a match: -mg) until it exits,
#                                                 with a screenshot during the game
#
# OUT receives xboardrc (xboard's settings, read and saved there instead of ~/.xboardrc),
# xboard.debug, the screenshots and xboard's own output. xboard runs with a scratch home and
# XDG directories under OUT, so that no setting of the user's (a ~/.xboardrc that xboard's
# system configuration loads first, with its window layout) reaches it; XDG_DATA_HOME is
# OUT/data, so the engine's launcher prepares its directory there. /usr/games is put on PATH,
# as for an ordinary user. Every step waits for what it needs (a window by its name, xboard's
# exit), never for a fixed time, so that a busy machine cannot fail it.
set -u
out="$1"
mode="$2"
shift 2
mkdir -p "$out/data" "$out/home/.config" "$out/home/.cache" "$out/home/.local/state" "$out/runtime"
chmod 700 "$out/runtime"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_CACHE_HOME="$out/home/.cache" \
    XDG_STATE_HOME="$out/home/.local/state" XDG_RUNTIME_DIR="$out/runtime" \
    XDG_DATA_HOME="$out/data" XDG_CONFIG_DIRS=/etc/xdg PATH="/usr/games:$PATH"

xvfb_pid=""
xboard_pid=""
cleanup() {
    # xboard may hang on the way out after a plain kill.
    [ -n "$xboard_pid" ] && kill -9 "$xboard_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the descriptor given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$out/display" ] && break
    sleep 0.1
done
[ -s "$out/display" ] || {
    echo "Xvfb did not start" >&2
    exit 1
}
export DISPLAY=":$(head -1 "$out/display")"

shot_type=xwd
convert -version 2>/dev/null | grep -q ImageMagick && shot_type=png
screenshot() {
    if [ "$shot_type" = png ]; then
        xwd -root -silent | convert xwd:- "$out/$1.png"
    else
        xwd -root -silent -out "$out/$1.xwd"
    fi
}

# Waits up to $1 seconds for xboard to end; true when it did.
wait_for_exit() {
    local tenths=$(($1 * 10))
    for _ in $(seq "$tenths"); do
        kill -0 "$xboard_pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# Waits up to $1 seconds until no window of xboard's is named as $2 (a regular expression).
wait_for_no_window() {
    local tenths=$(($1 * 10))
    for _ in $(seq "$tenths"); do
        xdotool search --all --pid "$xboard_pid" --name "$2" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

/usr/games/xboard -settingsFile "$out/xboardrc" -saveSettingsFile "$out/xboardrc" \
    -debug -nameOfDebugFile "$out/xboard.debug" "$@" >"$out/xboard.out" 2>&1 &
xboard_pid=$!
# The board is shown once a window of xboard's is visible; xboard reads keys from then on. Its
# title is "xboard" only until a game starts (then it names the players), and a short game may
# be over, and xboard gone, before the search looks.
if ! timeout 30 xdotool search --sync --all --onlyvisible --pid "$xboard_pid" --name '.' >/dev/null &&
    kill -0 "$xboard_pid" 2>/dev/null; then
    echo "xboard opened no window" >&2
    exit 1
fi

case "$mode" in
list)
    # The window under the pointer gets the keys (there is no window manager): the board's
    # corner for the menus (clear of xboard's first-start hint in mid-board), the dialog's list
    # for the dialog. The dialog is asked for until it shows: keys sent before xboard listens
    # are lost.
    board="mousemove 30 450"
    dialog='^Load (first|second) engine$'
    opened=false
    for _ in 1 2 3; do
        xdotool mousemove 300 600 $board
        xdotool key alt+n Down Down Return # the Engine menu, Load New 1st Engine...
        timeout 10 xdotool search --sync --all --onlyvisible --pid "$xboard_pid" --name "$dialog" \
            >/dev/null && opened=true && break
        xdotool key Escape Escape
    done
    $opened || {
        screenshot no-dialog
        echo "xboard showed no engine list" >&2
        exit 1
    }
    screenshot engine-list
    # Close the dialog, then Quit: xboard saves its settings on the way out.
    quit=false
    for _ in 1 2 3; do
        xdotool mousemove 50 200 key Escape
        wait_for_no_window 10 "$dialog" || continue
        xdotool mousemove 300 600 $board key ctrl+q
        wait_for_exit 20 && quit=true && break
    done
    $quit || {
        screenshot not-quitting
        echo "xboard did not quit" >&2
        exit 1
    }
    [ -s "$out/xboardrc" ] || {
        echo "xboard saved no settings" >&2
        exit 1
    }
    ;;
game)
    # A screenshot a second while the game runs: the last one shows where it ended.
    for _ in $(seq 300); do
        kill -0 "$xboard_pid" 2>/dev/null || break
        screenshot game-now && mv "$out/game-now".* "$out/game.${shot_type}" 2>/dev/null
        sleep 1
    done
    wait_for_exit 1 || {
        echo "the game did not end in time" >&2
        exit 1
    }
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
xboard_pid=""
exit 0

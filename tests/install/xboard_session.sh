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
# xboard.debug, the screenshots and xboard's own output. XDG_DATA_HOME is OUT/data, so the
# engine's launcher prepares its directory there. /usr/games is put on PATH, as for an ordinary
# user.
set -u
out="$1"
mode="$2"
shift 2
mkdir -p "$out/data"
export XDG_DATA_HOME="$out/data" PATH="/usr/games:$PATH"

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

/usr/games/xboard -settingsFile "$out/xboardrc" -saveSettingsFile "$out/xboardrc" \
    -debug -nameOfDebugFile "$out/xboard.debug" "$@" >"$out/xboard.out" 2>&1 &
xboard_pid=$!
timeout 20 xdotool search --sync --pid "$xboard_pid" >/dev/null || {
    echo "xboard opened no window" >&2
    exit 1
}

case "$mode" in
list)
    sleep 1
    # The pointer on the board gives xboard the keyboard (there is no window manager).
    xdotool mousemove 100 300
    xdotool key alt+n # the Engine menu
    sleep 0.5
    xdotool key Down Down Return # Load New 1st Engine...
    sleep 1.5
    screenshot engine-list
    # Close the dialog, then Quit: xboard saves its settings on the way out. On a busy machine
    # the dialog may open late and swallow the keys, so this is tried a few times.
    quit=false
    for _ in 1 2 3; do
        xdotool key Escape
        sleep 0.5
        xdotool mousemove 100 300 key ctrl+q
        wait_for_exit 5 && quit=true && break
    done
    $quit || {
        screenshot not-quitting
        echo "xboard did not quit" >&2
        exit 1
    }
    ;;
game)
    # A screenshot a second while the game runs: the last one shows where it ended.
    for _ in $(seq 90); do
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

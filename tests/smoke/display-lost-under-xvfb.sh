#!/bin/bash
# A lost display (the X server killed under the program, as a logout or a dropped remote display
# does) ends the game within a second, in the editor mode and in the game, and leaves the
# saves as they were.
#   display-lost-under-xvfb.sh GAME_DIR
set -u
. "$(dirname "$0")/program-folder.sh"
game_dir=$(cd "$1" && pwd)

need_tools Xvfb xdotool md5sum

program_folder "$game_dir" zorvandel
own_saves "$game_dir"
printf 'a save of the player' > "$work/Saves/Save1.svx"
saves_before=$(cd "$work/Saves" && md5sum *)

fail=0
run() { # name window-title config-lines...
    local name=$1 title=$2
    shift 2
    printf '%s\r\n' "$@" > "$work/config.ini"
    # A server of its own, on the first free display number it finds.
    exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!"; wait)
    local xpid display
    read -r _ xpid <&3
    read -r display <&3
    [ -n "$display" ] || { echo "$name: no X server"; fail=1; return; }
    (cd "$work" && DISPLAY=:$display ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \
        exec ./zorvandel /STARTSCENE=2 > "$work/out-$name.log" 2>&1) &
    local pid=$!
    if ! DISPLAY=:$display timeout 30 xdotool search --sync --name "$title" >/dev/null; then
        echo "$name: no window titled $title"; cat "$work/out-$name.log"
        kill $pid $xpid 2>/dev/null; wait $pid 2>/dev/null; fail=1; return
    fi
    sleep 2
    kill -9 "$xpid"
    local start=$(date +%s%N) ended=0
    for i in $(seq 1 40); do
        kill -0 $pid 2>/dev/null || { ended=1; break; }
        sleep 0.05
    done
    local ms=$(( ($(date +%s%N) - start) / 1000000 ))
    if [ $ended = 1 ]; then
        echo "$name: ended ${ms} ms after its display was lost"
        [ $ms -le 1000 ] || { echo "$name: that is more than a second"; fail=1; }
    else
        echo "$name: still running ${ms} ms after its display was lost"; fail=1
        kill -9 $pid 2>/dev/null
    fi
    wait $pid 2>/dev/null
    exec 3<&-
}
run editor Objektinspektor "[DEBUG]" "EDITOR=TRUE" "[DISPLAY]" "DIRECTX=FALSE" "FULLSCREEN=FALSE"
run game "Zorvandel - Die Spur im Nebeltal" "[DISPLAY]" "DIRECTX=FALSE" "FULLSCREEN=FALSE"
run game-hardware "Zorvandel - Die Spur im Nebeltal" "[DISPLAY]" "DIRECTX=TRUE" "FULLSCREEN=FALSE"
[ "$(cd "$work/Saves" && md5sum *)" = "$saves_before" ] || { echo "the saves changed"; fail=1; }
[ $fail = 0 ] || { cat "$work"/out-*.log; exit 1; }
echo "1 passed, 0 failed"

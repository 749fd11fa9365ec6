#!/bin/bash
# Plays the game in a real window on a virtual X server with the verb-coin scheme: points at
# a hot spot of a real scene, takes a screenshot, holds the left button there and takes a
# second one. The coin's talk icon must appear above the press point while the button is
# held, and be gone once it is released. The screenshots stay in the build folder.
#   coin-under-xvfb.sh GAME_DIR OUT_PREFIX SCENE X Y
set -u
. "$(dirname "$0")/program-folder.sh"
game_dir=$(cd "$1" && pwd) out=$2 scene=$3 x=$4 y=$5
title="Zorvandel - Die Spur im Nebeltal"

need_tools xvfb-run xdotool xwd convert compare

program_folder "$game_dir" zorvandel
printf '%s\r\n' "[DISPLAY]" "FULLSCREEN=FALSE" "DIRECTX=FALSE" "[CONTROL]" "SCHEME=COIN" \
    "ORIENTATION=RIGHT" > "$work/config.ini"

cat > "$work/run.sh" <<SCRIPT
#!/bin/bash
cd "$work"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ./zorvandel /STARTSCENE=$scene > "$work/out.log" 2>&1 &
pid=\$!
wid=\$(timeout 20 xdotool search --sync --name "$title" | head -1)
[ -n "\$wid" ] || { echo "no window titled $title"; cat "$work/out.log"; kill \$pid; exit 1; }
# The client area's top-left corner on the screen.
eval \$(xdotool getwindowgeometry --shell \$wid)
shot() { xwd -root -silent | convert xwd:- -crop 800x600+\$X+\$Y +repage "\$1"; }
# The scene is up once the window is no longer black.
for i in \$(seq 1 60); do
    shot "$work/up.png"
    mean=\$(convert "$work/up.png" -colorspace Gray -format "%[fx:mean]" info:)
    awk -v m="\$mean" 'BEGIN { exit !(m > 0.1) }' && break
    sleep 0.5
done
sleep 1
xdotool mousemove --sync \$((X + $x)) \$((Y + $y))
sleep 0.5
shot "${out}-before.png"
xdotool mousedown 1
sleep 0.5
shot "${out}-held.png"
xdotool mouseup 1
sleep 0.5
shot "${out}-released.png"
kill \$pid 2>/dev/null; wait \$pid 2>/dev/null
exit 0
SCRIPT
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh" || exit 1

# The talk icon's box (56 x 58, top-left 27 left of and 58 above the press point).
box="56x58+$((x - 27))+$((y - 58))"
differs() {
    local d
    convert "$1" -crop "$box" +repage "$work/a.png"
    convert "$2" -crop "$box" +repage "$work/b.png"
    d=$(compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p')
    echo "$1 vs $2 in $box: $d" >&2
    awk -v d="$d" 'BEGIN { exit !(d > 0.05) }'
}
differs "${out}-before.png" "${out}-held.png" || { echo "no coin while the button is held"; exit 1; }
differs "${out}-held.png" "${out}-released.png" || { echo "the coin stays after the release"; exit 1; }
echo "1 passed, 0 failed"

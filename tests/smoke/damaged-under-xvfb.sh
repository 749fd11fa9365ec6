#!/bin/bash
# The game on a damaged installation: scene 1's walk raster emptied, then zeroed (its size kept,
# its bytes changed). Each time the game starts in scene 1 with a message box over the scene
# naming the damage; its OK closes it and the game runs on; the saves are untouched.
# Screenshots of each step stay in OUT_DIR for a person.
#   damaged-under-xvfb.sh GAME_DIR OUT_DIR
set -u
. "$(dirname "$0")/program-folder.sh"
game_dir=$(cd "$1" && pwd) out=$(mkdir -p "$2" && cd "$2" && pwd)
title="Zorvandel - Die Spur im Nebeltal"

need_tools xvfb-run xwd convert compare xdotool
rm -f "$out"/damaged-*.png

manifest="$game_dir/Res/manifest.txt"
[ -f "$manifest" ] || { echo "no manifest in $game_dir/Res"; exit 1; }
entry=$(awk -F'\t' '$4 ~ /^SCENES\\SCENE1\\[^\\]*\.WSC$/ { print $1, $2; exit }' "$manifest")
read -r stored size <<<"$entry"
[ -n "${stored:-}" ] || { echo "scene 1's walk raster is not in $manifest"; exit 1; }

# A Res/ of links to the built files, but for the raster; a save folder of its own.
program_folder "$game_dir" zorvandel
rm "$work/Res" "$work/Saves"
mkdir "$work/Res" "$work/Saves"
cp -as "$game_dir/Res/." "$work/Res/"
cp "$game_dir/Saves/Save10.svx" "$work/Saves/"
printf 'a save of the player' > "$work/Saves/Save1.svx"
saves_before=$(cd "$work/Saves" && md5sum *)
printf '%s\r\n' "[DISPLAY]" "FULLSCREEN=FALSE" "DIRECTX=FALSE" > "$work/config.ini"

cat > "$work/run.sh" <<SCRIPT
#!/bin/bash
cd "$work"
for damage in empty zeroed; do
    rm -f "Res/$stored"
    if [ \$damage = empty ]; then : > "Res/$stored"; else head -c $size /dev/zero > "Res/$stored"; fi
    ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ./zorvandel /STARTSCENE=1 > "$work/out-\$damage.log" 2>&1 &
    pid=\$!
    win=\$(timeout 20 xdotool search --sync --name "$title" | head -1)
    [ -n "\$win" ] || { echo "no window titled $title"; cat "$work/out-\$damage.log"; kill \$pid; exit 1; }
    sleep 3
    eval \$(xdotool getwindowgeometry --shell \$win)
    shot() { sleep 0.6; xwd -root -silent | convert xwd:- -crop 800x600+\$X+\$Y +repage "$out/damaged-\$damage-\$1.png"; }
    xdotool mousemove --window \$win 700 520; shot 1-message
    xdotool mousemove --window \$win 630 320; sleep 0.3; xdotool click 1
    xdotool mousemove --window \$win 700 520; shot 2-after-ok
    kill -0 \$pid 2>/dev/null || { echo "the game ended (\$damage)"; cat "$work/out-\$damage.log"; exit 1; }
    kill \$pid; wait \$pid 2>/dev/null
done
exit 0
SCRIPT
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh" || exit 1

fail=0
check() { echo "$1"; fail=1; }
for damage in empty zeroed; do
    convert "$out/damaged-$damage-1-message.png" -crop 512x128+220+220 +repage "$work/a.png"
    convert "$out/damaged-$damage-2-after-ok.png" -crop 512x128+220+220 +repage "$work/b.png"
    box=$(compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    echo "$damage: the box's region before and after OK differs by $box"
    awk -v d="$box" 'BEGIN { exit !(d > 0.08) }' || check "$damage: no message box over the scene"
    grep -q "$stored" "$work/out-$damage.log" ||
        check "$damage: the log does not name the walk raster"
done
[ "$(cd "$work/Saves" && md5sum *)" = "$saves_before" ] || check "the saves changed"
[ $fail = 0 ] || { cat "$work"/out-*.log; exit 1; }
echo "1 passed, 0 failed"

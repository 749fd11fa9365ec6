#!/bin/bash
# The in-game screens in a real window: in a real scene Esc opens the menu, the save screen
# writes slot 1, F5 opens the load screen, which loads it again; after a failed automatic
# save F5 shows a message and F10 asks instead of quitting. Screenshots of each step stay in
# OUT_DIR for a person; they are compared loosely with each other.
#   screens-under-xvfb.sh GAME_DIR OUT_DIR
set -u
. "$(dirname "$0")/program-folder.sh"
game_dir=$(cd "$1" && pwd) out=$(mkdir -p "$2" && cd "$2" && pwd)
title="Zorvandel - Die Spur im Nebeltal"

need_tools xvfb-run xwd convert compare xdotool
rm -f "$out"/screens-*.png

# A save folder of its own: the test writes saves.
program_folder "$game_dir" zorvandel
own_saves "$game_dir"
printf '%s\r\n' "[DISPLAY]" "FULLSCREEN=FALSE" "DIRECTX=FALSE" > "$work/config.ini"

cat > "$work/run.sh" <<SCRIPT
#!/bin/bash
cd "$work"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ./zorvandel /STARTSCENE=1 > "$work/out.log" 2>&1 &
pid=\$!
win=\$(timeout 20 xdotool search --sync --name "$title" | head -1)
[ -n "\$win" ] || { echo "no window titled $title"; cat "$work/out.log"; kill \$pid; exit 1; }
sleep 2
# The client area's top-left corner on the screen.
eval \$(xdotool getwindowgeometry --shell \$win)
shot() { sleep 0.6; xwd -root -silent | convert xwd:- -crop 800x600+\$X+\$Y +repage "$out/screens-\$1.png"; }
point() { xdotool mousemove --window \$win \$1 \$2; sleep 0.3; }
click() { point \$1 \$2; xdotool click 1; }

point 700 520; shot 1-scene
xdotool key Escape; point 400 300; shot 2-menu
click 400 300; point 300 155; shot 3-save-screen
click 400 470; point 700 520; shot 4-saved
xdotool key F5; point 300 171; shot 5-load-screen
click 300 171; click 400 480; point 700 520; sleep 1.5; shot 6-loaded
# The automatic save cannot be written: F5 says so and stays in the scene, F10 asks.
mkdir "$work/Saves/Save0.svx.tmp\$pid"
xdotool key F5; point 630 320; shot 7-save-failed
click 630 320
xdotool key F10; point 470 320; shot 8-quit-question
kill -0 \$pid 2>/dev/null || { echo "F10 quit after a failed save"; exit 1; }
click 470 320
# A loaded machine may take a while to close the window and the sound: wait up to 15 s.
for i in \$(seq 1 75); do kill -0 \$pid 2>/dev/null || break; sleep 0.2; done
kill -0 \$pid 2>/dev/null && { echo "Ja did not quit"; kill \$pid; exit 1; }
wait \$pid 2>/dev/null
exit 0
SCRIPT
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh" || exit 1

fail=0
check() { echo "$1"; fail=1; }
[ -f "$work/Saves/Save1.svx" ] || check "the save screen wrote no Save1.svx"
[ -f "$work/Saves/Save0.svx" ] || check "F5 wrote no automatic save"
# Root mean square difference of two screenshots (0 same, 1 opposite), optionally in a region.
diff() {
    local crop=${3:-800x600+0+0}
    convert "$out/screens-$1.png" -crop $crop +repage "$work/a.png"
    convert "$out/screens-$2.png" -crop $crop +repage "$work/b.png"
    compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
more() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
menu=$(diff 1-scene 2-menu 256x256+315+200)
more "$menu" 0.08 || check "the menu does not show ($menu)"
save=$(diff 2-menu 3-save-screen 512x400+80+86)
more "$save" 0.08 || check "the save screen does not show ($save)"
load=$(diff 4-saved 5-load-screen 512x420+80+70)
more "$load" 0.08 || check "the load screen does not show ($load)"
back=$(diff 1-scene 6-loaded)
more 0.08 "$back" || check "the loaded game does not look like the saved one ($back)"
message=$(diff 6-loaded 7-save-failed 512x128+220+220)
more "$message" 0.08 || check "the failed save is not shown ($message)"
box=$(diff 6-loaded 8-quit-question 512x128+220+220)
more "$box" 0.08 || check "the quit question does not show ($box)"
echo "differences: menu $menu, save $save, load $load, back $back, message $message, box $box"
[ $fail = 0 ] || { cat "$work/out.log"; exit 1; }
echo "1 passed, 0 failed"

#!/bin/bash
# Starts the game in the editor mode on a virtual X server, chooses a scene in the object
# inspector, opens the raster editor's click raster and takes a screenshot of the scene window.
# Checks that the window came up and that its view shows the scene with the click raster over
# it (the floor's blue cells). The screenshot stays in the build folder for a person.
#   editor-under-xvfb.sh GAME_DIR OUT.png
set -u
. "$(dirname "$0")/program-folder.sh"
game_dir=$(cd "$1" && pwd) out=$2

need_tools xvfb-run xwd convert xdotool xwininfo

program_folder "$game_dir" zorvandel
printf '%s\r\n' "[DEBUG]" "EDITOR=TRUE" "[DISPLAY]" "DIRECTX=FALSE" "FULLSCREEN=FALSE" > "$work/config.ini"

cat > "$work/run.sh" <<SCRIPT
#!/bin/bash
cd "$work"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ./zorvandel /STARTSCENE=2 > "$work/out.log" 2>&1 &
pid=\$!
wait_for() {
    for i in \$(seq 1 100); do
        xwininfo -root -tree 2>/dev/null | grep -q "\"\$1\"" && return 0
        sleep 0.2
    done
    return 1
}
wait_for Objektinspektor || { echo "no object inspector"; cat "$work/out.log"; kill \$pid; exit 1; }
sleep 1
# The inspector lies at (10, 150): open its list, choose the loaded scene (the list opens with
# it at the top). The pointer rests before each click, as a hand would, so the window sees it
# over the control first.
xdotool mousemove 100 162; sleep 0.2; xdotool click 1
sleep 0.5
xdotool mousemove 66 186; sleep 0.2; xdotool click 1
wait_for QScene || { echo "no scene window"; cat "$work/out.log"; kill \$pid; exit 1; }
sleep 1
# The scene window lies at (220, 180): its tab "ClickRaster" (again while a slow start missed
# the click), then the pointer over the view.
for attempt in 1 2 3 4 5; do
    xdotool mousemove 460 198; sleep 0.3; xdotool click 1
    sleep 0.5
    xdotool mousemove 700 700
    sleep 1
    xwd -root -silent | convert xwd:- -crop 873x742+220+180 +repage "$out"
    blue=\$(convert "$out" -fx "(b > 0.5 && r < 0.35 && g < 0.35) ? 1 : 0" -format "%[fx:mean*w*h]" info:)
    awk -v b="\$blue" 'BEGIN { exit !(b > 5000) }' && break
done
kill \$pid 2>/dev/null; wait \$pid 2>/dev/null
exit 0
SCRIPT
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1920x1080x24" "$work/run.sh" || exit 1

mean=$(convert "$out" -colorspace Gray -format "%[fx:mean]" info:)
# Cells of click value 1 are blue: pixels far bluer than red and green.
blue=$(convert "$out" -fx "(b > 0.5 && r < 0.35 && g < 0.35) ? 1 : 0" -format "%[fx:mean*w*h]" info:)
echo "screenshot $out: mean brightness $mean, blue pixels $blue"
awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }' || { echo "the scene window is black"; exit 1; }
awk -v b="$blue" 'BEGIN { exit !(b > 5000) }' || { echo "no click raster over the scene"; exit 1; }
echo "1 passed, 0 failed"

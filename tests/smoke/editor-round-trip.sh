#!/bin/bash
# An author's round trip, as the author does it, on copies (the repository's content and the
# built game folder stay as they are):
#   1. the editor mode started from a game folder whose build record names a content folder;
#   2. in the raster editor, walk cells of scene 4 erased with the erasing button, then "Save";
#   3. the build's asset steps run again (the asset generator, then the packer);
#   4. the game outside the editor mode: the hero does not walk onto the erased cells.
#   editor-round-trip.sh GAME_DIR CONTENT_DIR ASSETGEN PACKER NAME_TABLE WALKTHROUGH OUT.png
set -u
. "$(dirname "$0")/program-folder.sh"
game_src=$(cd "$1" && pwd) content_src=$(cd "$2" && pwd) assetgen=$3 packer=$4 table=$5 walkthrough=$6 out=$7

need_tools xvfb-run xwd convert xdotool xwininfo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
content=$work/content game=$work/game
# The content the build reads, and a game folder of links to the built one: every write replaces
# a link with a file of its own, so nothing of the built folder changes.
mkdir -p "$content" "$game/Saves"
cp -a "$content_src/recipes" "$content_src/zorvandel.qpr" "$content/"
[ -d "$content_src/scenes" ] && cp -a "$content_src/scenes" "$content/"
cp "$game_src/zorvandel" "$game/"
cp -as "$game_src/projects" "$game/projects"
cp -as "$game_src/Res" "$game/Res"
cp "$game_src/Saves/Save10.svx" "$game/Saves/"
echo "$content" > "$game/content-source.txt"
printf '%s\r\n' "[DEBUG]" "EDITOR=TRUE" "[DISPLAY]" "DIRECTX=FALSE" "FULLSCREEN=FALSE" > "$game/config.ini"

# Scene 4's floor: 30 columns and 30 half-rows from view pixel (150, 450): x 150-299, y 450-524.
scene=4 ex=150 ey=450
cat > "$work/edit.sh" <<SCRIPT
#!/bin/bash
cd "$game"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ./zorvandel /STARTSCENE=$scene > "$work/editor.log" 2>&1 &
pid=\$!
wait_for() {
    for i in \$(seq 1 150); do
        xwininfo -root -tree 2>/dev/null | grep -q "\"\$1\"" && return 0
        sleep 0.2
    done
    return 1
}
click() { xdotool mousemove \$1 \$2; sleep 0.3; xdotool click \${3:-1}; sleep \${4:-0.7}; }
wait_for Objektinspektor || { echo "no object inspector"; cat "$work/editor.log"; kill \$pid; exit 1; }
sleep 1
# The inspector's list opens with the loaded scene at its top: choose it.
click 100 162
click 66 186 1 2
wait_for QScene || { echo "no scene window"; cat "$work/editor.log"; kill \$pid; exit 1; }
sleep 1
# The raster editor at (220, 180): the tab "WalkRaster", "PenWidth 30" from its pen list, one
# press of the erasing button (the right one) on the view, "Save"; again while a slow machine
# missed a click (each step does the same again).
for attempt in 1 2 3; do
    click 300 198
    click 560 220
    click 560 362
    click \$((228 + $ex + 2)) \$((246 + $ey + 2)) 3
    xwd -root -silent | convert xwd:- -crop 873x742+220+180 +repage "$out"
    click 245 220 1 2
    [ -f "$content/scenes/scene$scene/scene.wsc" ] && break
done
kill \$pid 2>/dev/null; wait \$pid 2>/dev/null
exit 0
SCRIPT
chmod +x "$work/edit.sh"
xvfb-run -a -s "-screen 0 1920x1080x24" "$work/edit.sh" || exit 1

# The saved walk raster lies in the content folder, the block erased and the floor around it kept.
saved=$content/scenes/scene$scene/scene.wsc
[ -f "$saved" ] || { echo "no walk raster saved into the content folder"; cat "$work/editor.log"; exit 1; }
python3 - "$saved" "$game_src/projects/zorvandel/scenes/scene$scene/scene.wsc" $ex $ey <<'PY' || exit 1
import sys
saved, built = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
ex, ey = int(sys.argv[3]) // 5, int(int(sys.argv[4]) / 2.5)
erased = {(x, y) for x in range(ex, ex + 30) for y in range(ey, ey + 30)}
assert len(saved) == 160 * 240, "the saved raster has %d bytes" % len(saved)
wrong = [(x, y) for y in range(240) for x in range(160)
         if saved[y * 160 + x] != (0 if (x, y) in erased else built[y * 160 + x])]
if wrong:
    sys.exit("the saved walk raster differs from the erased block at %d cells, first %s" % (len(wrong), wrong[:3]))
PY

# The build again: the asset generator with the content folder, then the packer. The files keep
# their stored names, so the built program reads the new Res/ as it stands.
"$assetgen" --recipes "$content/recipes" --qpr "$content/zorvandel.qpr" --fonts "$game/projects/zorvandel/gfxmisc" \
    --out "$game/projects/zorvandel" --programs "$game" --authored "$content" || exit 1
"$packer" "$game/projects/zorvandel" "$game/Res" "$work/names.cpp" || exit 1
cmp -s "$work/names.cpp" "$table" || { echo "the packer changed the stored names"; exit 1; }
cmp -s "$saved" "$game/projects/zorvandel/scenes/scene$scene/scene.wsc" ||
    { echo "the asset generator did not take the saved walk raster"; exit 1; }

# The game outside the editor mode on the rebuilt folder, sent into the erased block.
ZORVANDEL_GAME_DIR=$game ZORVANDEL_ERASED_BLOCK=$scene,$ex,$ey,$((ex + 150)),$((ey + 75)) ASAN_OPTIONS=detect_leaks=0 \
    SDL_AUDIODRIVER=dummy "$walkthrough" --gtest_filter=EditedFloor.* || exit 1
echo "1 passed, 0 failed"

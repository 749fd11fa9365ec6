#!/bin/bash
# "Neues Spiel", then Esc held down in each part of the prologue, the keyboard repeating it as
# any keyboard does: every hold is one press and skips one part, and the prologue ends in the
# street in front of the hotel with the input open. A floor click there walks the hero away
# from the door, which the two screenshots around it show. They stay in OUT_DIR for a person.
#   prologue-esc-under-xvfb.sh GAME_DIR OUT_DIR
set -u
. "$(dirname "$0")/program-folder.sh"
game_dir=$(cd "$1" && pwd) out=$(mkdir -p "$2" && cd "$2" && pwd)
title="Zorvandel - Die Spur im Nebeltal"

need_tools xvfb-run xwd convert compare xdotool
rm -f "$out"/prologue-*.png

# A save folder of its own: the game writes the automatic save.
program_folder "$game_dir" zorvandel
own_saves "$game_dir"
printf '%s\r\n' "[DISPLAY]" "FULLSCREEN=FALSE" "DIRECTX=FALSE" > "$work/config.ini"

cat > "$work/run.sh" <<SCRIPT
#!/bin/bash
cd "$work"
# The X server repeats a held key (its autorepeat is on by default), as a keyboard does.
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ./zorvandel > "$work/out.log" 2>&1 &
pid=\$!
win=\$(timeout 20 xdotool search --sync --name "$title" | head -1)
[ -n "\$win" ] || { echo "no window titled $title"; cat "$work/out.log"; kill \$pid; exit 1; }
sleep 4
eval \$(xdotool getwindowgeometry --shell \$win)
shot() { xwd -root -silent | convert xwd:- -crop 800x600+\$X+\$Y +repage "$out/prologue-\$1.png"; }
click() { xdotool mousemove --window \$win \$1 \$2; sleep 0.3; xdotool click 1; }

click 400 325 # "Neues Spiel"
sleep 6
# Held down for a second and a half in each of the four picture parts.
for part in 1 2 3 4; do
    xdotool keydown Escape; sleep 1.5; xdotool keyup Escape
    sleep 6
done
# The arrival: the hero walks to the door and makes his remarks.
sleep 30
shot 1-street
# The menu, should a press have reached the street after the remarks, closes on its
# "Weiterspielen"; in the street the click lands on the facade.
click 430 230
sleep 4
shot 2-before
click 150 480 # the pavement at the left
sleep 5
shot 3-walked
kill -0 \$pid 2>/dev/null || { echo "the game ended"; cat "$work/out.log"; exit 1; }
kill \$pid
wait \$pid 2>/dev/null
exit 0
SCRIPT
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh" || exit 1

fail=0
check() { echo "$1"; fail=1; }
# Root mean square difference of two screenshots in a region (0 same, 1 opposite).
diff() {
    convert "$out/prologue-$1.png" -crop $3 +repage "$work/a.png"
    convert "$out/prologue-$2.png" -crop $3 +repage "$work/b.png"
    compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
more() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# The hero at the door (around 409,520) before the click, gone from there after it.
walked=$(diff 2-before 3-walked 300x250+300+300)
more "$walked" 0.02 || check "the floor click did not walk the hero ($walked)"
echo "difference at the door: $walked"
[ $fail = 0 ] || { cat "$work/out.log"; exit 1; }
echo "1 passed, 0 failed"

#!/bin/bash
# The processor time the game takes in a window while it shows the title, a scene with the hero
# standing, and the credits with their pictures: on a virtual X server with Mesa's OpenGL, as on
# any machine without a graphics card. Each case runs with the settings a player starts with (no
# DIRECTX key: the game picks the back end), with the hardware back end forced (DIRECTX=TRUE)
# and with the software back end (DIRECTX=FALSE). Mesa's own knobs (LP_NUM_THREADS, ...) are
# left alone, as a player leaves them.
#   bench/window-cpu.sh [GAME_DIR] [SECONDS]     (default build/game, 10)
# CASES and SETTINGS in the environment choose fewer of them (e.g. CASES=scene SETTINGS=hardware);
# KEEP_SHOTS=PREFIX keeps a screenshot of each case as PREFIX-SETTING-CASE.png.
# Needs xvfb-run, xdotool, xwd and convert. The time is counted from /proc over SECONDS once the
# case is on the screen (the start-up is not counted): CPU seconds of the whole process, every
# thread included, divided by the wall seconds.
set -u
game_dir=$(realpath "${1:-build/game}") seconds=${2:-10}
title="Zorvandel - Die Spur im Nebeltal"
for tool in xvfb-run xdotool xwd convert; do
    command -v $tool >/dev/null || { echo "$tool missing"; exit 1; }
done
[ -x "$game_dir/zorvandel" ] || { echo "$game_dir/zorvandel missing"; exit 1; }

# One case: SETTING (default, hardware, software) and CASE (title, scene, credits).
run_case() {
    local setting=$1 case=$2 work
    work=$(mktemp -d)
    cp "$game_dir/zorvandel" "$work/"
    for entry in Res projects Saves; do ln -s "$game_dir/$entry" "$work/$entry"; done
    {
        printf '[DISPLAY]\r\nFULLSCREEN=FALSE\r\n'
        case $setting in
        hardware) printf 'DIRECTX=TRUE\r\n' ;;
        software) printf 'DIRECTX=FALSE\r\n' ;;
        esac
        # The credits show their pictures once the story has been finished.
        [ "$case" = credits ] && printf '[SYSTEM]\r\nFINAL=TRUE\r\n'
    } > "$work/config.ini"
    cat > "$work/run.sh" <<SCRIPT
#!/bin/bash
cd "$work"
SDL_AUDIODRIVER=dummy ./zorvandel > out.log 2>&1 &
pid=\$!
wid=\$(timeout 30 xdotool search --sync --name "$title" | head -1)
[ -n "\$wid" ] || { echo "no window"; kill \$pid; exit 1; }
eval \$(xdotool getwindowgeometry --shell \$wid)
# Up once the window is no longer black.
for i in \$(seq 1 120); do
    mean=\$(xwd -root -silent | convert xwd:- -crop 800x600+\$X+\$Y -colorspace Gray -format "%[fx:mean]" info:)
    awk -v m="\$mean" 'BEGIN { exit !(m > 0.05) }' && break
    sleep 0.5
done
# The pointer rests outside the window.
xdotool mousemove 1 1
sleep 3
if [ "$case" = credits ]; then
    xdotool mousemove --sync \$((X + 400)) \$((Y + 460)) click 1 mousemove 1 1
    # The first picture has faded in after some 5 s and stays 13 s.
    sleep 6
elif [ "$case" = scene ]; then
    # A new game, its cut scenes skipped while their hint "Esc: ..." shows at the top left: the
    # hero walks up to the hotel, says his first words and stands.
    xdotool mousemove --sync \$((X + 400)) \$((Y + 325)) click 1 mousemove 1 1
    sleep 3
    for i in \$(seq 1 30); do
        hint=\$(xwd -root -silent | convert xwd:- -crop 120x14+\$((X + 10))+\$((Y + 31)) -colorspace Gray \
               -format "%[fx:maxima]" info:)
        awk -v m="\$hint" 'BEGIN { exit !(m > 0.5) }' || break
        xdotool key Escape
        sleep 2
    done
    sleep 30
fi
ticks() { awk '{ print \$14 + \$15 }' /proc/\$pid/stat; }
t0=\$(ticks); s0=\$(date +%s.%N)
sleep $seconds
t1=\$(ticks); s1=\$(date +%s.%N)
xwd -root -silent | convert xwd:- -crop 800x600+\$X+\$Y +repage shot.png
kill \$pid 2>/dev/null; wait \$pid 2>/dev/null
hz=\$(getconf CLK_TCK)
backend=\$(grep -q "software back end draws the game instead" out.log && echo "software, chosen" || \
          { [ "$setting" = software ] && echo software || echo hardware; })
awk -v a="\$t0" -v b="\$t1" -v s="\$s0" -v e="\$s1" -v hz="\$hz" -v n="$setting" -v c="$case" -v k="\$backend" \
    'BEGIN { cpu = (b - a) / hz; wall = e - s;
             printf "%-8s %-8s cpu %5.2f s  wall %5.2f s  cores %.2f  (%s)\n", n, c, cpu, wall, cpu / wall, k }'
SCRIPT
    chmod +x "$work/run.sh"
    xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh"
    [ -n "${KEEP_SHOTS:-}" ] && cp "$work/shot.png" "$KEEP_SHOTS-$setting-$case.png"
    rm -rf "$work"
}

for case in ${CASES:-title scene credits}; do
    for setting in ${SETTINGS:-default hardware software}; do
        run_case $setting $case
    done
done

#!/bin/bash
# Starts a program of the game folder in a real window on a virtual X server, takes a
# screenshot once its window is up and checks it loosely: the window exists and the given
# region of the screen is not black. The screenshot stays in the build folder for a person.
#   under-xvfb.sh GAME_DIR PROGRAM WINDOW_TITLE SECONDS OUT.png CROP [CONFIG_LINES...]
# PROGRAM_ARGS in the environment are given to the program (e.g. "/STARTSCENE=10").
set -u
. "$(dirname "$0")/program-folder.sh"
game_dir=$1 program=$2 title=$3 seconds=$4 out=$5 crop=$6
shift 6

if ! command -v xvfb-run >/dev/null || ! command -v xwd >/dev/null || ! command -v convert >/dev/null; then
    echo "xvfb-run, xwd or convert missing: skipped"
    exit 77
fi

program_folder "$game_dir" "$program"
# No settings lines: no config.ini at all, as on a first start.
[ $# -gt 0 ] && printf '%s\r\n' "$@" > "$work/config.ini"

cat > "$work/run.sh" <<SCRIPT
#!/bin/bash
cd "$work"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ./$program ${PROGRAM_ARGS:-} > "$work/out.log" 2>&1 &
pid=\$!
for i in \$(seq 1 100); do
    xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" && break
    sleep 0.2
done
sleep $seconds
# A loaded machine shows the first picture late: while the region is still black, look again
# every half second for up to 20 s.
for i in \$(seq 1 40); do
    xwd -root -silent | convert xwd:- "$out"
    convert "$out" -crop "$crop" -colorspace Gray -format "%[fx:mean]" info: | awk '{ exit !(\$1 > 0.02) }' && break
    sleep 0.5
done
found=0
xwininfo -root -tree | grep -q "\"$title\"" && found=1
kill \$pid 2>/dev/null; wait \$pid 2>/dev/null
[ \$found = 1 ] || { echo "no window titled $title"; cat "$work/out.log"; exit 1; }
SCRIPT
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh" || exit 1

mean=$(convert "$out" -crop "$crop" -colorspace Gray -format "%[fx:mean]" info:)
echo "screenshot $out, mean brightness of $crop: $mean"
awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || { echo "the region is black"; exit 1; }
echo "1 passed, 0 failed"

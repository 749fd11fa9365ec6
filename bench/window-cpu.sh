#!/bin/bash
# CPU time the game takes while it shows the title in a window for a fixed time, with each back
# end: a game that paces its frames stays at or below one core (CPU seconds / wall seconds <= 1).
#   bench/window-cpu.sh [GAME_DIR] [SECONDS]     (default build/game, 10)
# Needs xvfb-run. Prints one line per back end: CPU seconds, wall seconds and their ratio.
set -u
game_dir=$(realpath "${1:-build/game}") seconds=${2:-10}
command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 1; }

for backend in TRUE FALSE; do
    work=$(mktemp -d)
    cp "$game_dir/zorvandel" "$work/"
    for entry in Res projects Saves; do ln -s "$game_dir/$entry" "$work/$entry"; done
    printf '[DISPLAY]\r\nDIRECTX=%s\r\nFULLSCREEN=FALSE\r\n' "$backend" > "$work/config.ini"
    cat > "$work/run.sh" <<SCRIPT
#!/bin/bash
cd "$work"
TIMEFORMAT='%U %S %R'
# timeout waits for the game, so its times are counted in the shell's time.
{ time SDL_AUDIODRIVER=dummy timeout -s TERM $seconds ./zorvandel > out.log 2>&1 ; } 2> times.txt
read -r u s w < times.txt
awk -v u="\$u" -v s="\$s" -v w="\$w" -v n="$backend" \
    'BEGIN { c = u + s; printf "%-9s cpu %.2f s  wall %.2f s  cores %.2f\n", (n == "TRUE" ? "hardware" : "software"), c, w, c / w }'
SCRIPT
    chmod +x "$work/run.sh"
    xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh"
    rm -rf "$work"
done

#!/bin/bash
# Whole-process start-up as a player sees it: from exec of the game to the first presented frame
# of the title scene, in a window under Xvfb, with each back end and default settings otherwise.
#   bench/startup.sh [GAME_DIR] [RUNS]     (default build/game, 5)
# Needs xvfb-run, xwd and python3. The screen is grabbed every few milliseconds; the title counts
# as shown once most of the game's 800 x 600 pixels are no longer black (the loading screen is
# mostly black). Prints the median and the range of the runs per back end; the grab interval
# (about 10-20 ms) bounds the resolution.
set -u
game_dir=$(realpath "${1:-build/game}") runs=${2:-5}
for tool in xvfb-run xwd python3; do command -v $tool >/dev/null || { echo "$tool missing"; exit 1; }; done

for backend in TRUE FALSE; do
    work=$(mktemp -d)
    cp "$game_dir/zorvandel" "$work/"
    for entry in Res projects Saves; do ln -s "$game_dir/$entry" "$work/$entry"; done
    printf '[DISPLAY]\r\nDIRECTX=%s\r\nFULLSCREEN=FALSE\r\n' "$backend" > "$work/config.ini"
    cat > "$work/measure.py" <<'PY'
import array, os, statistics, subprocess, sys, time
work, runs, name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
env = dict(os.environ, SDL_AUDIODRIVER="dummy")
def non_black(grab):
    # xwd: a header (its size first), the colour map (12 bytes an entry), then 32-bit pixels.
    field = lambda i: int.from_bytes(grab[4 * i:4 * i + 4], "big")
    start = field(0) + 12 * field(19)
    pixels = bytearray(grab[start:start + (len(grab) - start) // 4 * 4])
    unused = 3 if field(7) == 0 else 0  # the byte beside red, green and blue, by byte order
    pixels[unused::4] = bytes(len(pixels) // 4)
    words = array.array("I", pixels)
    return len(words) - words.count(0)
field_ok = lambda grab: int.from_bytes(grab[44:48], "big") == 32  # 32 bits a pixel
times = []
for _ in range(runs):
    start = time.monotonic()
    game = subprocess.Popen(["./zorvandel"], cwd=work, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    shown = None
    while time.monotonic() - start < 20 and game.poll() is None:
        grab = subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout
        if len(grab) > 100 and field_ok(grab) and non_black(grab) > 800 * 600 // 2:
            shown = time.monotonic() - start
            break
    game.terminate()
    game.wait()
    if shown is None:
        print(f"{name}: the title did not show within 20 s")
        sys.exit(1)
    times.append(shown)
print(f"{name:9} start-up to the title: median {statistics.median(times):.3f} s "
      f"(min {min(times):.3f}, max {max(times):.3f}, {runs} runs)")
PY
    xvfb-run -a -s "-br -screen 0 800x600x24" python3 "$work/measure.py" "$work" "$runs" \
        "$([ $backend = TRUE ] && echo hardware || echo software)"
    rm -rf "$work"
done

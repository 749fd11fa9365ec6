# Sourced by the smoke scripts: a program folder of its own for one run (config.ini beside the
# program), sharing the built data of the game folder. Sets work; it is removed on exit.
#   program_folder GAME_DIR PROGRAM
program_folder() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$1/$2" "$work/"
    local entry
    for entry in Res projects Saves; do
        [ -e "$1/$entry" ] && ln -s "$1/$entry" "$work/$entry"
    done
}

# Skips the test (exit status 77) when a tool it needs is missing.
#   need_tools TOOL...
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
    done
}

# A save folder of the run's own instead of the game folder's, holding only the new-game slot:
# for a run that writes saves. After program_folder.
#   own_saves GAME_DIR
own_saves() {
    rm "$work/Saves"
    mkdir "$work/Saves"
    cp "$1/Saves/Save10.svx" "$work/Saves/"
}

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

#!/bin/sh
# Wall time and frames per second of the whole scripted play of the game,
# headless, against the demo game run for as many frames in the same session.
#
#   bench/playthrough.sh [RELEASE_BUILD] [INPUTS_TOOL] [RUNS]
#
# RELEASE_BUILD (default build/release) holds the trelvox executable, its
# compiled game and the qel tool; INPUTS_TOOL (default
# build/check/tests/playthrough/playthrough_inputs) writes the play's input.
set -eu

build=${1:-build/release}
tool=${2:-build/check/tests/playthrough/playthrough_inputs}
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$tool" "$build/game" "$work/inputs" >/dev/null
frames=$(awk '$1 == "whole-game" { print $2 }' "$work/inputs/frames.txt")
"$build/tools/qel/qel" build tests/fixtures/demo-game "$work/demo-game" >/dev/null

# One run: prints its wall seconds. Each run saves into a new folder.
run() {
    rm -rf "$work/data"
    start=$(date +%s.%N)
    XDG_DATA_HOME="$work/data" "$build/trelvox" "$@" --headless --frames "$frames" --seed 1 >/dev/null
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.3f\n", $2 - $1 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/game.txt"
: >"$work/demo.txt"
run "$build/game" --input "$work/inputs/whole-game.txt" >/dev/null  # warm-up
i=0
while [ "$i" -lt "$runs" ]; do
    run "$build/game" --input "$work/inputs/whole-game.txt" >>"$work/game.txt"
    run "$work/demo-game" >>"$work/demo.txt"
    i=$((i + 1))
done
game=$(median <"$work/game.txt")
demo=$(median <"$work/demo.txt")
awk -v f="$frames" -v g="$game" -v d="$demo" 'BEGIN {
    printf "whole play: %d frames, median %.2f s wall, %.0f frames/s\n", f, g, f / g
    printf "demo game:  %d frames, median %.2f s wall, %.0f frames/s\n", f, d, f / d
    printf "whole play / demo game, wall time: %.2f\n", g / d
}'

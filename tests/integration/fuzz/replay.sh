#!/usr/bin/env bash
# Replays one fuzz target's seeds and the inputs that once broke it (seeds/TARGET/) through
# its replay program, which the build made with the project's own compiler: no fuzzing, a
# check of seconds for the everyday test run.
#   replay.sh SOURCE_ROOT WORK_FOLDER TARGET REPLAY_PROGRAM
set -euo pipefail
root="${1:?usage: replay.sh SOURCE_ROOT WORK_FOLDER TARGET REPLAY_PROGRAM}"
work="${2:?usage: replay.sh SOURCE_ROOT WORK_FOLDER TARGET REPLAY_PROGRAM}"
target="${3:?usage: replay.sh SOURCE_ROOT WORK_FOLDER TARGET REPLAY_PROGRAM}"
program="${4:?usage: replay.sh SOURCE_ROOT WORK_FOLDER TARGET REPLAY_PROGRAM}"
here="$root/tests/integration/fuzz"
mkdir -p "$work/$target"
work="$(cd "$work/$target" && pwd)"

corpus="$work/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
bash "$here/seeds.sh" "$root" "$work" "$target" "$corpus"
inputs=("$corpus")
[ -d "$here/seeds/$target" ] && inputs+=("$here/seeds/$target")

cd "$work"
FUZZ_DISC="$work/../disc" "$program" "${inputs[@]}" >"$work/replay.log" 2>&1 || {
    tail -n 40 "$work/replay.log"
    echo "replaying $target failed; the last input named above is the one"
    exit 1
}
tail -n 1 "$work/replay.log"

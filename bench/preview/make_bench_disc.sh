#!/usr/bin/env bash
# Writes the PAL DVD folder the preview benchmark plays:
#   make_bench_disc.sh FOLDER [SECONDS]   ->  FOLDER/VIDEO_TS/VTS_01_1.VOB ... (default 60 s)
# One title set with one 4:3 title: a moving test pattern in MPEG-2 at 4 Mb/s, a picture
# group of 12, and one AC-3 stereo tone, as a DVD carries them. Longer than the tests' disc
# so that the CPU figures cover a steady stretch of playback. Made once per folder.
set -euo pipefail

folder="${1:?usage: make_bench_disc.sh FOLDER [SECONDS]}"
seconds="${2:-60}"
fixtures="$(cd "$(dirname "$0")/../../tests/fixtures" && pwd)"
. "$fixtures/dvd_parts.sh"
disc_work "$folder" make_bench_disc VIDEO_TS/VTS_01_0.IFO

dvd_clip "$work/title.mpg" "$seconds" testsrc2 4:3 ac3 "-b:v 4000k -maxrate 8000k -bufsize 1835k" 440

one_title_disc "$folder" "$work/title.mpg"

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
mkdir -p "$folder"
exec 9>"$folder/.make_bench_disc.lock"
flock 9
[ -f "$folder/VIDEO_TS/VTS_01_0.IFO" ] && exit 0

work="$(mktemp -d "$folder/.work.XXXXXX")"
trap 'rm -rf "$work"' EXIT
. "$fixtures/dvd_parts.sh"

dvd_clip "$work/title.mpg" "$seconds" testsrc2 4:3 ac3 "-b:v 4000k -maxrate 8000k -bufsize 1835k" 440

cat >"$work/dvd.xml" <<XML
<dvdauthor dest="$work/disc">
  <vmgm />
  <titleset>
    <titles>
      <video format="pal" aspect="4:3"/>
      <audio lang="en"/>
      <pgc><vob file="$work/title.mpg"/></pgc>
    </titles>
  </titleset>
</dvdauthor>
XML
VIDEO_FORMAT=PAL dvdauthor -x "$work/dvd.xml" >"$work/dvdauthor.log" 2>&1
mv "$work/disc/VIDEO_TS" "$folder/VIDEO_TS"

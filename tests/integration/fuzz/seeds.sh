#!/usr/bin/env bash
# Puts the seeds of one fuzz target into its corpus, made from the project's data files and
# test fixtures (the fixtures are shared by every target in WORK/..).
#   seeds.sh SOURCE_ROOT WORK TARGET CORPUS
# The encoder's reports come from the built register.dat (VC_DIST_DIR) when there is one.
set -euo pipefail
root="$1" work="$2" target="$3" corpus="$4"
fixtures="$root/tests/fixtures"
disc="$work/../disc"
media="$work/../media"
dist="${VC_DIST_DIR:-$root/build/dist}"

case "$target" in
  ifoinfo_fuzz)
    bash "$fixtures/make_dvd_titles.sh" "$disc"
    for f in "$disc"/VIDEO_TS/VTS_0*_0.{IFO,BUP}; do cp "$f" "$corpus/$(basename "$f")"; done ;;
  report_fuzz)
    bash "$fixtures/make_media.sh" "$media" 1 clip.avi clip.mp4 clip.vob clip_5ch.mkv audio.wav
    # A report as the encoder prints it, for when register.dat is not built.
    printf '\x40Input #0, avi, from '"'"'clip.avi'"'"':\r\n  Duration: 00:01:23.45, start: 0.0\x7f00000, bitrate: 1463 kb/s\r\n    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 1200 kb/s, 25.00 tb(r)\r\n    Stream #0.1: Audio: mp3, 44100 Hz, stereo, s16, 128 kb/s\r\n' >"$corpus/written.report"
    if [ -x "$dist/register.dat" ]; then
        for f in "$media"/*.*; do
            # Chunks of 255 bytes: each led by its length byte, as the target reads them.
            "$dist/register.dat" -i "$f" 2>&1 | python3 -c '
import sys
d = sys.stdin.buffer.read()
sys.stdout.buffer.write(b"".join(bytes([len(d[i:i + 255])]) + d[i:i + 255]
                                 for i in range(0, len(d), 255)))' >"$corpus/$(basename "$f").report"
        done
    fi ;;
  vts_fuzz)
    bash "$fixtures/make_dvd_titles.sh" "$disc"
    for a in '01*0*99999*0x80*0x20' '01*0*0*0x81*0' '02*1500*2600*0xC0*0' '01*4000*2147483647*0x80*0'; do
        # The address, then steps: read from the start, seek to the end, read past it.
        { printf 'vts://%s*/disc\n' "$a"
          printf '\x7c\0\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\0\x06\0\x08\0\0\0\0\0\0'
          printf '\x02\0\0\0\0\0\0\0\0\x01\xff\xff\xff\xff\xff\xff\xff\xff'
        } >"$corpus/$(echo "$a" | tr '*' _)"
    done ;;
  skin_fuzz)
    cp "$root/data/skn.skn" "$corpus/" ;;
  ini_fuzz)
    cp "$root/data/Skin.ini" "$corpus/"
    printf '[Main]\r\nselcetindex=12\r\nFinishSelcet=0x1\r\nLast Folder= /home/a b \r\n[ main ]\nx\n' \
        >"$corpus/settings.ini" ;;
  data_files_fuzz)
    cp "$root/data/profiles.pop" "$root/data/language.info" "$corpus/"
    if [ -f "$dist/softinfo.dat" ]; then cp "$dist/softinfo.dat" "$corpus/"; fi ;;
  journal_fuzz)
    # A file row that was done and a cut disc title caught during its job, and the same cut
    # short, as a power cut during a write without QSaveFile would leave it.
    printf '%s' '{"format":"video-converter job list","version":1,"edition":"dvd-video-converter","pid":4242,"start":"123456","written":1700000000000,"titles":false,"rows":[{"caption":"clip","checked":true,"status":"Finish","time":"00:00:02","output":"/out/clip.mp4","skip":true,"source":{"path":"/media/clip.avi","size":"320*240","time":"00:00:02","vfmt":"mpeg4"}},{"caption":"  Chapter_02","checked":true,"status":"12.50%","time":"00:00:07","source":{"size":"720*576","time":"00:00:30"},"disc":{"audio":"0x80","sub":"0","ifo":"/disc/VIDEO_TS/VTS_01_0.IFO","from":10,"to":2000,"length":30,"cutFrom":8,"cutTo":15,"refFrom":400,"refTo":900,"refFromSecond":0,"refToSecond":30,"title":false,"audioChoice":1,"subChoice":0}}]}' \
        >"$corpus/two_rows.journal"
    head -c 300 "$corpus/two_rows.journal" >"$corpus/cut_short.journal"
    printf '{"format":"video-converter job list","version":9,"edition":"x","rows":[]}' \
        >"$corpus/newer.journal" ;;
  mpeg_ps_fuzz)
    bash "$fixtures/make_dvd_titles.sh" "$disc"
    head -c 262144 "$disc/VIDEO_TS/VTS_01_1.VOB" >"$corpus/vts1_start.vob"
    head -c 65536 "$disc/VIDEO_TS/VTS_02_1.VOB" >"$corpus/vts2_start.vob"
    tail -c 131072 "$disc/VIDEO_TS/VTS_02_1.VOB" >"$corpus/vts2_end.vob" ;;
esac

# The synthetic sources the encoder benchmarks share; sourced, not run.
#  - tv: a 1920x1080 MPEG-2 + AC-3 transport stream, as a television recording comes.
#  - camera: a 1280x720 H.264 + AAC file, as a camera or phone writes it.
# The sound of both is recorded music, a third of the length from each of three pieces
# (Debian's frozen-bubble-data, which tools/install-deps --bench installs): lossless and
# variable-rate sound encoders write for it what they write for a film or a record, and the
# pieces differ (Opus at 128 kbit/s writes 86 % of that rate for the first, 97 % for the
# second). Where they are missing the sound is a steady tone, with a warning, since a tone
# packs into a small part of what any recording needs.
#   make_bench_source tv|camera FILE SECONDS
bench_music_dir=/usr/share/games/frozen-bubble/snd
bench_music=(frozen-mainzik-1p.ogg frozen-mainzik-2p.ogg introzik.ogg)
make_bench_source() {
    local kind="$1" file="$2" seconds="$3" rate sound piece third
    case "$kind" in
        tv) rate=48000 ;;
        camera) rate=44100 ;;
        *) echo "unknown bench source $kind" >&2; return 2 ;;
    esac
    if [ -r "$bench_music_dir/${bench_music[0]}" ]; then
        # Each piece from 30 s in (past its opening), looped should a third be longer.
        sound=()
        third=$(awk -v s="$seconds" 'BEGIN { print s / 3 }')
        for piece in "${bench_music[@]}"; do
            sound+=(-stream_loop -1 -ss 30 -t "$third" -i "$bench_music_dir/$piece")
        done
        sound+=(-filter_complex "[1:a][2:a][3:a]concat=n=3:v=0:a=1[sound]" -map 0:v -map "[sound]")
    else
        echo "bench: no recorded music in $bench_music_dir (tools/install-deps --bench);" \
             "the sound of the sources is a steady tone" >&2
        sound=(-f lavfi -i "sine=frequency=440:sample_rate=$rate:duration=$seconds")
    fi
    case "$kind" in
        tv) ffmpeg -hide_banner -loglevel error -nostdin -y \
                -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" "${sound[@]}" \
                -c:v mpeg2video -b:v 12M -pix_fmt yuv420p -c:a ac3 -b:a 192k -ac 2 -ar "$rate" \
                -f mpegts "$file" ;;
        camera) ffmpeg -hide_banner -loglevel error -nostdin -y \
                -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$seconds" "${sound[@]}" \
                -c:v libx264 -preset veryfast -b:v 4M -pix_fmt yuv420p -c:a aac -b:a 128k \
                -ac 2 -ar "$rate" "$file" ;;
    esac
}

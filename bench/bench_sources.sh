# The synthetic sources the encoder benchmarks share; sourced, not run.
#  - tv: a 1920x1080 MPEG-2 + AC-3 transport stream, as a television recording comes.
#  - camera: a 1280x720 H.264 + AAC file, as a camera or phone writes it.
#   make_bench_source tv|camera FILE SECONDS
make_bench_source() {
    local kind="$1" file="$2" seconds="$3"
    case "$kind" in
        tv) ffmpeg -hide_banner -loglevel error -nostdin -y \
                -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" \
                -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
                -c:v mpeg2video -b:v 12M -pix_fmt yuv420p -c:a ac3 -b:a 192k -ac 2 \
                -f mpegts "$file" ;;
        camera) ffmpeg -hide_banner -loglevel error -nostdin -y \
                -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$seconds" \
                -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" \
                -c:v libx264 -preset veryfast -b:v 4M -pix_fmt yuv420p -c:a aac -b:a 128k \
                -ac 2 "$file" ;;
        *) echo "unknown bench source $kind" >&2; return 2 ;;
    esac
}

#!/usr/bin/env bash
# Converts the same sources (20 seconds; BENCH_SECONDS=N for other lengths) to 1280x720 with register.dat and with the ffmpeg
# command line (same codecs, size, rates and thread settings), several times each in
# alternation, and prints the median wall time and peak memory of both and their ratios.
# A second table splits our CPU time by pipeline stage and projects our wall time on 8 cores; a
# third sets the PSNR and size of each chunked run beside those of the same run with
# -chunks off (the chunked run must stay within 0.10 dB and 3 % of it).
#   bench/encoder_vs_reference.sh [REGISTER_DAT] [RUNS] [CASE-NAME-PATTERN]
# After the tables come "RESULT name ratio target" lines for tools/bench; a target of "-"
# marks a figure shown for information only.
#
# Two sources:
#  - tv: a 1920x1080 MPEG-2 + AC-3 transport stream, as a television recording comes, scaled
#    down. Decoding, scaling and encoding each take real time, and running them on separate
#    threads is what makes a conversion faster than doing them one after another.
#  - camera: a 1280x720 H.264 + AAC file kept at its size. ffmpeg decodes H.264 on threads of
#    its own and has nothing to scale, so both tools take as long as the video encoder alone;
#    ours must be no slower.
# Two more sources have a case of their own each, against ffmpeg with the same filters:
#  - dvd: interlaced PAL (720x576 MPEG-2, top field first, + AC-3) converted for a player at
#    640x480; ours deinterlaces with bwdif by itself, ffmpeg is given -vf bwdif.
#  - phone: 1280x720 H.264 + AAC with a display matrix of a quarter turn, as a phone films
#    upright; both turn it upright (ffmpeg by its auto-rotation) to 720x1280.
# Today's codecs (H.265, AV1, VP9) convert the tv source at the 720p "Normal" rates of their
# profiles. Besides time and memory, the pictures of both outputs are compared with the
# source (PSNR): ours must be within 0.1 dB of ffmpeg's. Where HandBrakeCLI is installed, its
# nearest preset at the same size and rate is timed as well, for information.
# Where eatmydata is installed, each of our runs is also made under it (fsync a no-op), which
# gives what flushing the output to the disk before naming it costs (well under 1 % for
# outputs of a minute or more), for information.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/bench_sources.sh"
tool="${1:-${VC_BUILD_DIR:-$root/build}/dist/register.dat}"
runs="${2:-3}"
only="${3:-.}"
seconds="${BENCH_SECONDS:-20}"
[ -x "$tool" ] || { echo "no encoder at $tool (build the target encoder first)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/encoder-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
make_bench_source tv "$work/tv.ts" "$seconds"
make_bench_source camera "$work/camera.mp4" "$seconds"
ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -i "testsrc2=size=720x576:rate=50:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
    -vf "tinterlace=mode=interleave_top,setfield=tff" -c:v mpeg2video -flags +ildct+ilme -top 1 \
    -b:v 6M -c:a ac3 -b:a 192k -ac 2 -f dvd "$work/dvd.vob"
ffmpeg -hide_banner -loglevel error -nostdin -y -i "$work/camera.mp4" -c copy \
    -metadata:s:v:0 rotate=90 "$work/phone.mp4"
# source | file
sources=("tv|$work/tv.ts" "camera|$work/camera.mp4")

# name | output extension | options for both tools (ffmpeg spellings where they differ are
# translated below) | target on the tv source | target on the camera source (a chunked case
# is judged by its floor instead, below) | whether our
# encoder splits the video into chunks for several encoder instances (then it is also timed
# with -chunks off, to show what the chunks bring) | options only ffmpeg is given.
# Into RealMedia our encoder keeps every picture within the muxer's 64 kB packets by itself,
# with a rate buffer of one packet refilled for every picture; ffmpeg is given the same buffer,
# or it would do less work (and fail on a grainy film, whose keyframes do not fit).
# The tv source leaves decoding and scaling to overlap with the encoder; chunked encoders
# also spread the encoding itself over the cores.
cases=(
    "mpeg4-mp3-avi|avi|-vcodec mpeg4 -vtag XVID -acodec libmp3lame|1.00|1.00|no"
    "h264-aac-mp4|mp4|-vcodec libx264 -acodec aac|1.00|1.00|no"
    "wmv2-wma-asf|wmv|-vcodec wmv2 -acodec wmav2|0.60|0.80|yes"
    "flv1-mp3-flv|flv|-vcodec flv -acodec libmp3lame -ar 22050|0.60|0.80|yes"
    "rv20-ra-rm|rm|-vcodec rv20 -acodec real_144 -ar 8000 -ac 1|0.60|0.80|yes|-bufsize 520000 -maxrate 13000000"
    "mpeg1-mp2-mpg|mpg|-vcodec mpeg1video -acodec mp2|0.85|1.00|no"
)
common="-r 25 -b 3000000 -ab 128000 -ac 2 -s 1280x720 -ar 44100"
# source | name | output extension | options of both tools | options only ffmpeg is given |
# time target; memory target 1.00.
special_cases=(
    "$work/dvd.vob|dvd/bwdif-mpeg4-mp3-avi|avi|-r 25 -b 1500000 -ab 128000 -ac 2 -s 640x480 -ar 44100 -vcodec mpeg4 -acodec libmp3lame|-vf bwdif|1.00"
    "$work/phone.mp4|phone/upright-mpeg4-mp3-avi|avi|-r 25 -b 3000000 -ab 128000 -ac 2 -s 720x1280 -ar 44100 -vcodec mpeg4 -acodec libmp3lame||1.00"
)

# name | output extension | options of both tools | HandBrakeCLI preset (information only).
# Time target 1.00, memory 1.05. Opus runs at 48 kHz: ffmpeg refuses to be asked for 44.1.
modern_cases=(
    "h265-aac-mp4|mp4|-r 25 -b 1440000 -ab 128000 -ac 2 -s 1280x720 -ar 44100 -f mp4 -vcodec libx265 -preset fast -vtag hvc1 -pix_fmt yuv420p -acodec aac|H.265 MKV 720p30"
    "av1-opus-webm|webm|-r 25 -b 1200000 -ab 128000 -ac 2 -s 1280x720 -ar 48000 -f webm -vcodec libsvtav1 -preset 8 -pix_fmt yuv420p -acodec libopus|AV1 MKV 2160p60 4K"
    "vp9-opus-webm|webm|-r 25 -b 1560000 -ab 128000 -ac 2 -s 1280x720 -ar 48000 -f webm -vcodec libvpx-vp9 -row-mt 1 -deadline good -cpu-used 4 -pix_fmt yuv420p -acodec libopus|VP9 MKV 720p30"
)

# Prints "seconds kilobytes cpu-seconds" of one run.
measure() {
    local log="$work/time.log"
    /usr/bin/time -v -o "$log" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    local wall rss cpu
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$log" |
           awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }')
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
    cpu=$(awk -F': ' '/User time|System time/ {s += $2} END {print s}' "$log")
    echo "$wall $rss $cpu"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Our runs write their CPU time per pipeline stage ("stage NAME SECONDS", "instances N").
stage_names=(decode filter encode audio mux)
stage_file="$work/stages.txt"
declare -A stage_runs=()

# ffmpeg spells the stream-specific options with stream specifiers.
to_ffmpeg() {
    sed -e 's/-vcodec /-c:v /; s/-acodec /-c:a /; s/-b \([0-9]*\)/-b:v \1/; s/-ab /-b:a /' <<<"$1"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" \
     "(other work on the machine takes the cores the pipeline threads would use)"
# Wall time is what counts; CPU time (all threads) shows whether a difference is real work
# or only how the work was spread over the cores (on a busy machine the two converge).
# "1-inst s": ours with -chunks off, where the encoder is chunked ("-" otherwise).
# "floor": the lowest ratio this machine's cores allow for our CPU time, were every core busy
# from the first moment to the last (ours cpu / cores / ffmpeg s). A target below it cannot
# be met here by spreading the work better, only by doing less of it.
cores=$(nproc)
printf "%-28s %8s %8s %6s %7s %6s %9s %9s %6s %8s %8s %8s %s\n" case "ours s" "ffmpeg s" ratio \
    target floor "ours MB" "ffm. MB" ratio "ours cpu" "ffm. cpu" "1-inst s" verdict
fail=0
results=()
stage_rows=()
# Our run under eatmydata (fsync a no-op); adds its wall time to the caller's nosync_t.
nosync_run() {
    local t m c
    rm -f "$work/nosync.$2"
    # shellcheck disable=SC2086
    read -r t m c < <(measure "$eatmydata" "$tool" -y -i "$1" $3 -sn "$work/nosync.$2")
    nosync_t+=("$t")
}

# One case: runs both tools $runs times and adds the table rows and RESULT lines.
# Arguments: source, case name, output extension, options, ffmpeg's own options, time target,
# chunked (yes/no), memory target (optional).
run_case() {
    local source=$1 name=$2 ext=$3 opts=$4 ffmpeg_only=$5 target=$6 chunked=$7
    local ours_t=() ref_t=() ours_m=() ref_m=() ours_c=() ref_c=() single_t=() nosync_t=()
    local nt fsync_ratio
    local t m c ot rt om rm oc rc st wall_ratio floor mem_ratio mem_target verdict key
    local medians spread projected projected_ratio
    stage_runs=()
    for ((i = 0; i < runs; i++)); do
        # The run under eatmydata goes first every other time: which of two runs in a row
        # comes first moves the wall time by more than the flush costs.
        if [ -n "$eatmydata" ] && ((i % 2 == 1)); then
            nosync_run "$source" "$ext" "$opts"
        fi
        # register.dat never replaces an output.
        rm -f "$stage_file" "$work/ours.$ext"
        # shellcheck disable=SC2086
        read -r t m c < <(VC_STAGE_TIMES="$stage_file" measure "$tool" -y -i "$source" \
                          $opts -sn "$work/ours.$ext")
        ours_t+=("$t"); ours_m+=("$m"); ours_c+=("$c")
        [ -s "$stage_file" ] || { echo "no stage times from $tool" >&2; exit 1; }
        while read -r kind key value; do
            case "$kind" in
                stage) stage_runs[$key]+="$value " ;;
                instances) stage_runs[instances]+="$key " ;;
            esac
        done <"$stage_file"
        if [ -n "$eatmydata" ] && ((i % 2 == 0)); then
            nosync_run "$source" "$ext" "$opts"
        fi
        if [ "$chunked" = yes ]; then
            rm -f "$work/single.$ext"
            # shellcheck disable=SC2086
            read -r t m c < <(measure "$tool" -y -i "$source" $opts -chunks off \
                              -sn "$work/single.$ext")
            single_t+=("$t")
        fi
        # shellcheck disable=SC2086
        read -r t m c < <(measure ffmpeg -hide_banner -loglevel error -nostdin -y \
                          -i "$source" $(to_ffmpeg "$opts") $ffmpeg_only -sn "$work/ref.$ext")
        ref_t+=("$t"); ref_m+=("$m"); ref_c+=("$c")
    done
    ot=$(printf "%s\n" "${ours_t[@]}" | median); rt=$(printf "%s\n" "${ref_t[@]}" | median)
    om=$(printf "%s\n" "${ours_m[@]}" | median); rm=$(printf "%s\n" "${ref_m[@]}" | median)
    oc=$(printf "%s\n" "${ours_c[@]}" | median); rc=$(printf "%s\n" "${ref_c[@]}" | median)
    case_ours_seconds=$ot  # for the information lines after a case
    st=-
    [ ${#single_t[@]} -eq 0 ] || st=$(printf "%s\n" "${single_t[@]}" | median)
    wall_ratio=$(awk -v a="$ot" -v b="$rt" 'BEGIN { printf "%.2f", a / b }')
    floor=$(awk -v c="$oc" -v n="$cores" -v b="$rt" 'BEGIN { printf "%.2f", c / n / b }')
    mem_ratio=$(awk -v a="$om" -v b="$rm" 'BEGIN { printf "%.2f", a / b }')
    # A chunked case is judged against what the cores allow: within 0.08 of its floor, and
    # no slower than the same run with -chunks off.
    if [ "$chunked" = yes ]; then
        target=$(awk -v f="$floor" -v a="$st" -v b="$rt" \
                 'BEGIN { t = f + 0.08; if (a / b < t) t = a / b; printf "%.2f", t }')
    fi
    # Extra encoder instances, and the pictures waiting for them, cost memory: chunked
    # cases may take a tenth more than ffmpeg, the others no more.
    mem_target=1.00
    [ "$chunked" != yes ] || mem_target=1.10
    [ -z "${8:-}" ] || mem_target=$8
    verdict=$(awk -v a="$ot" -v b="$rt" -v t="$target" -v m="$om" -v r="$rm" -v mt="$mem_target" \
              'BEGIN { print (a <= t * b && m <= mt * r) ? "ok" : "MISSED" }')
    [ "$verdict" = ok ] || fail=1
    # Four places, so that tools/bench's verdict agrees with the one above.
    results+=("RESULT $name:time $(awk -v a="$ot" -v b="$rt" 'BEGIN { printf "%.4f", a / b }') $target"
              "RESULT $name:memory $(awk -v a="$om" -v b="$rm" 'BEGIN { printf "%.4f", a / b }') $mem_target"
              "RESULT $name:floor $floor -")
    printf "%-28s %8.2f %8.2f %6s %7s %6s %9.1f %9.1f %6s %8.2f %8.2f %8s %s\n" "$name" "$ot" \
        "$rt" "$wall_ratio" "<=$target" "$floor" "$(awk -v k="$om" 'BEGIN{print k/1024}')" \
        "$(awk -v k="$rm" 'BEGIN{print k/1024}')" "$mem_ratio" "$oc" "$rc" "$st" "$verdict"

    # Projected for 8 cores, with the settings that keep one encoder's quality (the dropped
    # warm-up chunks of the extra instances are in the encoding stage's CPU time): our
    # stages run on threads of their own and are taken to
    # overlap perfectly, so the busiest stage sets the wall time. A chunked encoder spreads
    # its stage over up to 8 instances; any other encoder counts as one thread (x264's own
    # threads would spread it too, so there the projection is high). ffmpeg 5.x's command
    # line filters and encodes on one thread, so its measured wall time is taken as it is.
    medians=()
    for key in "${stage_names[@]}" instances; do
        medians+=("$(tr ' ' '\n' <<<"${stage_runs[$key]:-}" | grep . | median)")
    done
    spread=1
    if [ "$chunked" = yes ]; then
        spread=8
    fi
    projected=$(printf "%s\n" "${medians[@]:0:5}" |
                awk -v k="$spread" '{ v = (NR == 3) ? $1 / k : $1; if (v > p) p = v }
                                    END { printf "%.4f", p }')
    projected_ratio=$(awk -v a="$projected" -v b="$rt" 'BEGIN { printf "%.4f", a / b }')
    stage_rows+=("$(printf "%-28s %7.2f %7.2f %7.2f %7.2f %7.2f %5s %8.2f %8.2f %6.2f" \
                    "$name" "${medians[@]}" "$projected" "$rt" "$projected_ratio")")
    results+=("RESULT $name:projected8 $projected_ratio -")
    if [ ${#nosync_t[@]} -gt 0 ]; then
        nt=$(printf "%s\n" "${nosync_t[@]}" | median)
        fsync_ratio=$(awk -v a="$ot" -v b="$nt" 'BEGIN { printf "%.4f", a / b }')
        fsync_rows+=("$(printf "%-28s %8.2f %8.2f %8.4f %10d" "$name" "$ot" "$nt" "$fsync_ratio" \
                        "$(stat -c %s "$work/ours.$ext")")")
        results+=("RESULT $name:fsync-cost $fsync_ratio -")
    fi
    if [ "$chunked" = yes ]; then
        quality_row "$name" "$source" "$work/ours.$ext" "$work/single.$ext"
    fi
}

# Average PSNR of a file's pictures against the source scaled to their size, in dB.
psnr() {
    ffmpeg -hide_banner -nostdin -i "$1" -i "$2" \
        -lavfi "[1:v][0:v]scale2ref[ref][out];[out][ref]psnr" -f null - 2>&1 |
        sed -n 's/.*average:\([0-9.inf]*\).*/\1/p' | tail -1
}

quality_rows=()
fsync_rows=()
eatmydata=$(command -v eatmydata || true)
# The chunked output against the one-instance output: PSNR, size, and whether both are kept.
quality_row() {
    local name=$1 source=$2 chunked=$3 single=$4 pc ps sc ss dp sr verdict
    pc=$(psnr "$chunked" "$source"); ps=$(psnr "$single" "$source")
    sc=$(stat -c %s "$chunked"); ss=$(stat -c %s "$single")
    dp=$(awk -v a="$pc" -v b="$ps" 'BEGIN { printf "%+.3f", a - b }')
    sr=$(awk -v a="$sc" -v b="$ss" 'BEGIN { printf "%.3f", a / b }')
    verdict=$(awk -v d="$dp" -v r="$sr" \
              'BEGIN { print (d >= -0.10 && d <= 0.10 && r >= 0.97 && r <= 1.03) ? "ok" : "MISSED" }')
    [ "$verdict" = ok ] || fail=1
    quality_rows+=("$(printf "%-28s %8.3f %8.3f %7s %10d %10d %6s %s" "$name" "$pc" "$ps" "$dp" \
                      "$sc" "$ss" "$sr" "$verdict")")
    results+=("RESULT $name:psnr-delta $dp -" "RESULT $name:size-ratio $sr -")
}

for src in "${sources[@]}"; do
    IFS='|' read -r source_name source <<<"$src"
    for entry in "${cases[@]}"; do
        IFS='|' read -r name ext opts tv_target camera_target chunked ffmpeg_only <<<"$entry"
        name="$source_name/$name"
        [[ "$name" =~ $only ]] || continue
        target=$tv_target
        [ "$source_name" = tv ] || target=$camera_target
        run_case "$source" "$name" "$ext" "$common $opts" "$ffmpeg_only" "$target" "$chunked"
    done
done
for entry in "${special_cases[@]}"; do
    IFS='|' read -r source name ext opts ffmpeg_only target <<<"$entry"
    [[ "$name" =~ $only ]] || continue
    run_case "$source" "$name" "$ext" "$opts" "$ffmpeg_only" "$target" no
done
# PSNR of an output's pictures against the source scaled to 1280x720.
psnr_of() {
    ffmpeg -hide_banner -nostdin -i "$1" -i "$2" \
        -lavfi "[1:v]scale=1280:720,setsar=1[ref];[0:v]setsar=1[out];[out][ref]psnr" -f null - 2>&1 |
        sed -n 's/.*PSNR.* average:\([0-9.]*\).*/\1/p' | tail -1
}
modern_rows=()
for entry in "${modern_cases[@]}"; do
    IFS='|' read -r name ext opts preset <<<"$entry"
    name="tv/$name"
    [[ "$name" =~ $only ]] || continue
    run_case "$work/tv.ts" "$name" "$ext" "$opts" "" 1.00 no 1.05
    ours_db=$(psnr_of "$work/ours.$ext" "$work/tv.ts")
    ref_db=$(psnr_of "$work/ref.$ext" "$work/tv.ts")
    diff_db=$(awk -v a="$ours_db" -v b="$ref_db" 'BEGIN { d = b - a; printf "%.3f", d < 0 ? 0 : d }')
    verdict=$(awk -v d="$diff_db" 'BEGIN { print d <= 0.1 ? "ok" : "MISSED" }')
    [ "$verdict" = ok ] || fail=1
    results+=("RESULT $name:psnr-shortfall-db $diff_db 0.10")
    handbrake=-
    if command -v HandBrakeCLI >/dev/null; then
        kbit=$(sed -n 's/.*-b \([0-9]*\)000 .*/\1/p' <<<"$opts")
        rm -f "$work/hb.mkv"
        read -r t m c < <(measure HandBrakeCLI -i "$work/tv.ts" -o "$work/hb.mkv" \
                          --preset "$preset" -w 1280 -l 720 -b "$kbit" -r 25 --cfr)
        handbrake=$(awk -v a="$case_ours_seconds" -v b="$t" 'BEGIN { printf "%.2f", a / b }')
    fi
    modern_rows+=("$(printf "%-28s %8s %8s %8s %8s %s" "$name" "$ours_db" "$ref_db" "$diff_db" \
                     "$handbrake" "$verdict")")
    [ "$handbrake" = - ] || results+=("RESULT $name:vs-handbrake $handbrake -")
done
if [ ${#modern_rows[@]} -gt 0 ]; then
    echo
    echo "pictures against the source (PSNR dB; ours may fall short of ffmpeg by 0.1 at most);" \
         "ours/HandBrakeCLI: wall time against its nearest preset at the same size and rate" \
         "$(command -v HandBrakeCLI >/dev/null || echo "(HandBrakeCLI not installed)")"
    printf "%-28s %8s %8s %8s %8s %s\n" case ours ffmpeg short "ours/HB" verdict
    printf "%s\n" "${modern_rows[@]}"
fi
if [ ${#stage_rows[@]} -gt 0 ]; then
    echo
    echo "ours: median CPU seconds per stage, and the wall time projected for 8 cores"
    printf "%-28s %7s %7s %7s %7s %7s %5s %8s %8s %6s\n" case decode filter encode audio mux \
        inst "8-core s" "ffmpeg s" ratio
    printf "%s\n" "${stage_rows[@]}"
fi
if [ ${#quality_rows[@]} -gt 0 ]; then
    echo
    echo "chunked against -chunks off (the last run of each): PSNR against the source, size"
    printf "%-28s %8s %8s %7s %10s %10s %6s %s\n" case "chunk dB" "1-inst dB" delta \
        "chunk B" "1-inst B" ratio verdict
    printf "%s\n" "${quality_rows[@]}"
fi
if [ ${#fsync_rows[@]} -gt 0 ]; then
    echo
    echo "the cost of flushing the output before naming it: ours against ours under eatmydata" \
         "(fsync a no-op), median wall seconds"
    printf "%-28s %8s %8s %8s %10s\n" case "ours s" "no-sync" ratio "output B"
    printf "%s\n" "${fsync_rows[@]}"
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
[ ${#results[@]} -eq 0 ] || printf "%s\n" "${results[@]}"
exit $fail

#!/usr/bin/env bash
# Sets the PSNR and size of every chunked codec's output (two instances) beside the same
# conversion with -chunks off, at 640x480 (10 s, with little detail at 1 Mbit/s and
# 600 kbit/s, and with grain), 1280x720 and 1920x1080 (6 s with grain at 2 and 4 Mbit/s).
# RealVideo takes 720x576 for 1280x720 and no 1920x1080 (RealMedia packets hold 64 kB at most,
# so its grain is lighter), H.263 its fixed sizes 704x576 and 1408x1152. The chunked output
# must stay within 0.10 dB and 3 % of the other. Sizes and PSNR do not depend on how busy the
# machine is; no time is measured.
#   bench/chunk_quality.sh [REGISTER_DAT] [CODEC-PATTERN] [CASE-PATTERN]
# Ends with "RESULT codec/case:psnr-delta|size-ratio value -" lines, for information.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
tool="${1:-${VC_BUILD_DIR:-$root/build}/dist/register.dat}"
only_codec="${2:-.}"
only_case="${3:-.}"
[ -x "$tool" ] || { echo "no encoder at $tool (build the target encoder first)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/chunk-quality.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A moving test picture at SIZE for SECONDS, with temporal grain of strength GRAIN if given.
source_file() {
    local size=$1 seconds=$2 grain=$3 file="$work/src-$1-$2-$3.mkv"
    [ -f "$file" ] || ffmpeg -v error -nostdin -y -f lavfi \
        -i "testsrc2=size=$size:rate=25:duration=$seconds${grain:+,noise=alls=$grain:allf=t}" \
        -c:v mpeg4 -q:v 2 -an "$file"
    echo "$file"
}

psnr() {
    ffmpeg -hide_banner -nostdin -i "$1" -i "$2" \
        -lavfi "[1:v][0:v]scale2ref[ref][out];[out][ref]psnr" -f null - 2>&1 |
        sed -n 's/.*average:\([0-9.inf]*\).*/\1/p' | tail -1
}

codecs=(wmv1:wmv wmv2:wmv flv:flv rv10:rm rv20:rm msmpeg4v2:avi msmpeg4:avi h263:3gp)
# name | size | bit rate | seconds | grain
cases=("480-flat|640x480|1000000|10|" "480-flat-600k|640x480|600000|10|"
       "480-grain|640x480|1000000|10|5" "720-grain|1280x720|2000000|6|5"
       "1080-grain|1920x1080|4000000|6|5")

printf "%-10s %-14s %-10s %8s %8s %7s %10s %10s %6s %s\n" codec case size "chunk dB" \
    "1-inst dB" delta "chunk B" "1-inst B" ratio verdict
fail=0
results=()
for entry in "${codecs[@]}"; do
    codec=${entry%%:*}
    ext=${entry##*:}
    [[ "$codec" =~ $only_codec ]] || continue
    for case_entry in "${cases[@]}"; do
        IFS='|' read -r name size rate seconds grain <<<"$case_entry"
        [[ "$name" =~ $only_case ]] || continue
        case "$codec:$size" in
            rv*:1280x720) size=720x576 ;;
            rv*:1920x1080) continue ;;
            h263:640x480) size=704x576 ;;
            h263:1280x720) size=1408x1152 ;;
            h263:1920x1080) continue ;;
        esac
        [[ -z "$grain" || "$codec" != rv* ]] || grain=2
        source=$(source_file "$size" "$seconds" "$grain")
        for chunks in 2 off; do
            "$tool" -y -i "$source" -r 25 -b "$rate" -s "$size" -an -vcodec "$codec" \
                -chunks "$chunks" "$work/$chunks.$ext" 2>/dev/null ||
                { echo "$codec $name -chunks $chunks failed" >&2; exit 1; }
        done
        pc=$(psnr "$work/2.$ext" "$source")
        ps=$(psnr "$work/off.$ext" "$source")
        sc=$(stat -c %s "$work/2.$ext")
        ss=$(stat -c %s "$work/off.$ext")
        rm -f "$work/2.$ext" "$work/off.$ext"
        dp=$(awk -v a="$pc" -v b="$ps" 'BEGIN { printf "%+.3f", a - b }')
        sr=$(awk -v a="$sc" -v b="$ss" 'BEGIN { printf "%.3f", a / b }')
        verdict=$(awk -v d="$dp" -v r="$sr" \
                  'BEGIN { print (d >= -0.10 && d <= 0.10 && r >= 0.97 && r <= 1.03) ? "ok" : "MISSED" }')
        [ "$verdict" = ok ] || fail=1
        printf "%-10s %-14s %-10s %8.3f %8.3f %7s %10d %10d %6s %s\n" "$codec" "$name" "$size" \
            "$pc" "$ps" "$dp" "$sc" "$ss" "$sr" "$verdict"
        results+=("RESULT $codec/$name:psnr-delta $dp -" "RESULT $codec/$name:size-ratio $sr -")
    done
done
[ ${#results[@]} -eq 0 ] || printf "%s\n" "${results[@]}"
exit $fail

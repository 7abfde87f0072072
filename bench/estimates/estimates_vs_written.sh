#!/usr/bin/env bash
# Sets the "Output Size" estimate of every profile of the Modern category, at its default size
# and each video quality (each sound quality for Opus audio), beside the size the encoder
# really writes from the bench sources (tv: 1920x1080 MPEG-2 TS, camera: 1280x720 H.264, both
# with recorded music; 20 s, BENCH_SECONDS=N for other lengths).
# The jobs are those the program builds (estimate_jobs); the written size is split into its
# video and audio streams and each is set beside the part of the estimate that stands for it.
#   bench/estimates/estimates_vs_written.sh [BUILD_DIR] [PROFILE-PATTERN] [SOURCE-PATTERN]
# Ends with "RESULT estimate/<source>/<profile>/q<quality> deviation 0.15" lines for tools/bench.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/bench_sources.sh"
build="${1:-${VC_BUILD_DIR:-$root/build}}"
profiles="${2:-.}"
only="${3:-.}"
seconds="${BENCH_SECONDS:-20}"
jobs_tool="$build/bench/estimates/estimate_jobs"
encoder="$build/dist/register.dat"
for f in "$jobs_tool" "$encoder"; do
    [ -x "$f" ] || { echo "missing $f (tools/build estimate_jobs encoder)" >&2; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/estimate-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Kbit/s of one kind of stream (v or a) of a file over the clip's length.
stream_kbit() {
    ffprobe -v error -select_streams "$2" -show_entries packet=size -of csv=p=0 "$1" |
        awk -v s="$seconds" '{ b += $1 } END { printf "%.0f", b * 8 / 1000 / s }'
}
option_kbit() {  # the value after option $2 in the tab-separated arguments $1, in kbit/s
    tr '\t' '\n' <<<"$1" | awk -v o="$2" 'f { printf "%.0f", $1 / 1000; exit } $0 == o { f = 1 }'
}

results=()
printf '%-7s %4s %2s %8s %8s %6s %7s %7s %7s %7s\n' source prof q est_kbit written ratio \
    v_sent v_wrote a_sent a_wrote
for source in tv camera; do
    [[ $source =~ $only ]] || continue
    case $source in tv) file="$work/tv.ts" size=1920x1080 ;; *) file="$work/camera.mp4" size=1280x720 ;; esac
    make_bench_source "$source" "$file" "$seconds"
    while IFS=$'\t' read -r head args; do
        read -r profile quality estimate <<<"$head"
        [[ $profile =~ $profiles ]] || continue
        mapfile -t argv < <(tr '\t' '\n' <<<"$args")
        out="${argv[-1]}"
        "$encoder" "${argv[@]}" >"$work/console.txt" 2>&1 ||
            { echo "failed: $profile q$quality: $(tail -c 300 "$work/console.txt")" >&2; exit 1; }
        written=$(( $(stat -c %s "$out") * 8 / 1000 / seconds ))
        ratio=$(awk -v w="$written" -v e="$estimate" 'BEGIN { printf "%.2f", w / e }')
        v_sent=$(option_kbit "$args" -b) a_sent=$(option_kbit "$args" -ab)
        printf '%-7s %4s %2s %8s %8s %6s %7s %7s %7s %7s\n' "$source" "$profile" "$quality" \
            "$estimate" "$written" "$ratio" "${v_sent:--}" "$(stream_kbit "$out" v)" \
            "${a_sent:--}" "$(stream_kbit "$out" a)"
        results+=("RESULT estimate/$source/$profile/q$quality $(awk -v r="$ratio" \
            'BEGIN { d = r - 1; printf "%.2f", d < 0 ? -d : d }') 0.15")
        rm -f "$out"
    done < <("$jobs_tool" "$root/data/profiles.pop" "$file" "$size" "$seconds" "$work" "$encoder")
done
printf '%s\n' "${results[@]}"

#!/usr/bin/env bash
# Builds the libFuzzer target over the IFO library's sources with clang and runs
# it for a bounded time on a corpus seeded with real dvdauthor IFO files.
#   run_fuzz.sh SOURCE_ROOT WORK_FOLDER [SECONDS]
# Exits 77 (skipped) when clang or its fuzzer runtime is missing.
set -euo pipefail
root="${1:?usage: run_fuzz.sh SOURCE_ROOT WORK_FOLDER [SECONDS]}"
work="${2:?usage: run_fuzz.sh SOURCE_ROOT WORK_FOLDER [SECONDS]}"
seconds="${3:-45}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"

if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is not installed: fuzzing skipped"
    exit 77
fi
if ! echo 'int main(){}' | clang++ -x c++ -fsanitize=fuzzer-no-link -o /dev/null - 2>/dev/null; then
    echo "clang has no fuzzer runtime: fuzzing skipped"
    exit 77
fi

sources=("$root"/external/ifoinfo/*.cpp "$root"/tests/integration/ifoinfo_fuzz/ifoinfo_fuzz.cpp)
binary="$work/ifoinfo_fuzz"
rebuild=no
[ -x "$binary" ] || rebuild=yes
for s in "${sources[@]}" "$root"/external/ifoinfo/*.h; do
    [ "$s" -nt "$binary" ] && rebuild=yes
done
if [ "$rebuild" = yes ]; then
    # shellcheck disable=SC2046
    clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$root" "${sources[@]}" $(pkg-config --cflags --libs dvdread) -o "$binary.new"
    mv "$binary.new" "$binary"
fi

# Seeds: the title-set IFO and backup files of the test disc.
disc="$work/disc"
bash "$root/tests/fixtures/make_dvd_titles.sh" "$disc"
corpus="$work/corpus"
mkdir -p "$corpus"
cp "$disc"/VIDEO_TS/VTS_0*_0.IFO "$disc"/VIDEO_TS/VTS_0*_0.BUP "$corpus"/ 2>/dev/null || true
cp "$disc/VIDEO_TS/VTS_01_0.IFO" "$corpus/seed_vts1.ifo"
cp "$disc/VIDEO_TS/VTS_02_0.IFO" "$corpus/seed_vts2.ifo"
rm -f "$corpus"/VTS_0*

# The corpus keeps what earlier runs found; crash inputs land in the work folder.
cd "$work"
set +e
"$binary" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/" >"$work/fuzz.log" 2>&1
status=$?
set -e
tail -n 60 "$work/fuzz.log"
if [ "$status" -ne 0 ]; then
    echo "the fuzzer found a fault; the input is in $work"
fi
exit "$status"

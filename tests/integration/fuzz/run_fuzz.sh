#!/usr/bin/env bash
# Builds one libFuzzer target with clang (ASan+UBSan) over the sources it names and runs it
# for a bounded time on a corpus seeded from the project's own data files and fixtures.
#   run_fuzz.sh SOURCE_ROOT WORK_FOLDER TARGET [SECONDS]
# TARGET is the name of a *_fuzz.cpp beside this script. Inputs that once broke a target are
# kept in seeds/TARGET/ and join every run's corpus. Exits 77 (skipped) without clang's
# fuzzer runtime. FUZZ_KEEP=1 keeps the corpus of earlier runs.
set -euo pipefail
root="${1:?usage: run_fuzz.sh SOURCE_ROOT WORK_FOLDER TARGET [SECONDS]}"
work="${2:?usage: run_fuzz.sh SOURCE_ROOT WORK_FOLDER TARGET [SECONDS]}"
target="${3:?usage: run_fuzz.sh SOURCE_ROOT WORK_FOLDER TARGET [SECONDS]}"
seconds="${4:-30}"
here="$root/tests/integration/fuzz"
mkdir -p "$work/$target"
work="$(cd "$work/$target" && pwd)"

if ! echo 'int main(){}' | clang++ -x c++ -fsanitize=fuzzer-no-link -o /dev/null - 2>/dev/null; then
    echo "clang++ with its fuzzer runtime is not installed: fuzzing skipped"
    exit 77
fi

qt_core() { pkg-config --cflags --libs Qt6Core; }
ffmpeg_libs() { pkg-config --cflags --libs libavformat libavcodec libavutil libswscale libswresample; }
sources=() flags=() max_len=65536 timeout=10 batch=no
case "$target" in
  ifoinfo_fuzz)
    sources=("$root"/external/ifoinfo/*.cpp)
    read -ra flags < <(pkg-config --cflags --libs dvdread) ;;
  report_fuzz)
    sources=("$root"/probe/report_parser.cpp "$root"/probe/probe_report.cpp)
    read -ra flags < <(qt_core) ;;
  vts_fuzz)
    sources=("$root"/media/vts_address.cpp "$root"/media/vts_source.cpp "$root"/media/av_error.cpp
             "$root"/media/library_log.cpp)
    read -ra flags < <(echo "$(ffmpeg_libs) $(pkg-config --cflags --libs dvdread)") ;;
  skin_fuzz)
    sources=("$root"/skin/skin_file.cpp)
    read -ra flags < <(qt_core) ;;
  ini_fuzz)
    sources=("$root"/settings/ini_file.cpp "$root"/settings/whole_file.cpp "$root"/skin/layout_file.cpp)
    read -ra flags < <(qt_core) ;;
  data_files_fuzz)
    sources=("$root"/profiles/option_file.cpp "$root"/app/message_catalogue.cpp
             "$root"/editions/edition_info.cpp)
    read -ra flags < <(qt_core) ;;
  journal_fuzz)
    sources=("$root"/sources/list_journal.cpp)
    read -ra flags < <(qt_core) ;;
  mpeg_ps_fuzz)
    # The picture filter plug-in is loaded at run time and is no part of the encoder.
    sources=()
    for s in "$root"/media/*.cpp; do
        [ "$s" = "$root/media/picture_filter_plugin.cpp" ] || sources+=("$s")
    done
    for s in "$root"/encoder/*.cpp; do [ "$s" = "$root/encoder/main.cpp" ] || sources+=("$s"); done
    read -ra flags < <(echo "$(ffmpeg_libs) $(pkg-config --cflags --libs dvdread) -pthread")
    max_len=400000 timeout=20 batch=yes ;;
  *) echo "unknown fuzz target $target" >&2; exit 2 ;;
esac

# Many sources are compiled as one unit per folder (the headers are parsed once, which
# takes less than half the time); otherwise one object per source. Through ccache when
# there is one, so that a second run is quick.
if [ "$batch" = yes ]; then
    declare -A units=()
    for s in "${sources[@]}"; do
        unit="$work/unit_$(basename "$(dirname "$s")").cpp"
        [ -n "${units[$unit]:-}" ] || { : >"$unit"; units[$unit]=1; }
        echo "#include \"$s\"" >>"$unit"
    done
    sources=("${!units[@]}")
fi
binary="$work/$target"
objects=()
cc=(clang++)
command -v ccache >/dev/null && cc=(ccache clang++)
cxxflags=(-std=c++20 -g1 -O1 -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
          -fno-sanitize-recover=undefined -I"$root")
compile_flags=()
for f in "${flags[@]}"; do [[ "$f" == -l* ]] || compile_flags+=("$f"); done
mkdir -p "$work/obj"
for s in "${sources[@]}" "$here/$target.cpp"; do
    o="$work/obj/$(basename "$s" .cpp).o"
    objects+=("$o")
    "${cc[@]}" "${cxxflags[@]}" "${compile_flags[@]}" -c "$s" -o "$o" &
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n; done
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n; done
clang++ -fsanitize=fuzzer,address,undefined "${objects[@]}" "${flags[@]}" -o "$binary"

# Seeds: what seeds.sh makes for the target, and the inputs that once broke it.
corpus="$work/corpus"
[ "${FUZZ_KEEP:-0}" = 1 ] || rm -rf "$corpus"
mkdir -p "$corpus"
bash "$here/seeds.sh" "$root" "$work" "$target" "$corpus"
if [ -d "$here/seeds/$target" ]; then
    cp "$here/seeds/$target"/* "$corpus"/
fi

cd "$work"
set +e
FUZZ_DISC="$work/../disc" "$binary" "$corpus" -max_total_time="$seconds" -timeout="$timeout" \
    -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 -close_fd_mask=1 \
    -artifact_prefix="$work/" >"$work/fuzz.log" 2>&1
status=$?
set -e
tail -n 40 "$work/fuzz.log"
echo "FUZZ $target $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$') executions," \
     "$(grep -o 'cov: [0-9]*' "$work/fuzz.log" | tail -n 1)"
if [ "$status" -ne 0 ]; then
    echo "the fuzzer found a fault; the input is in $work"
fi
exit "$status"

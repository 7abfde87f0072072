#!/usr/bin/env bash
# Checks a built Debian package without installing it: unpacks it into a
# temporary root, looks for what it must hold, starts the program from there
# on a virtual screen and waits for its main window, and has the packaged
# encoder report on a real file.
#   check_package.sh PACKAGE.deb
set -euo pipefail
deb="$(realpath "${1:?usage: check_package.sh PACKAGE.deb}")"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libavformat libavcodec libavfilter libdvdread; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# What a distribution asks of a package: lintian finds no error (its warnings are printed,
# and there are none today), and the AppStream record validates.
echo "lintian:"
lintian --tag-display-limit 0 --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' ||
  true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian finds errors in the package"

root="$work/root"
dpkg -x "$deb" "$root"
metainfo="$root/usr/share/metainfo/example.lumeno.VideoConverter.metainfo.xml"
[ -f "$metainfo" ] || fail "the package lacks its AppStream record"
echo "appstreamcli validate:"
appstreamcli validate --no-net "$metainfo" || fail "the AppStream record does not validate"
for f in copyright changelog.gz; do
  [ -f "$root/usr/share/doc/video-converter/$f" ] || fail "the package lacks its $f"
done
folder="$root/usr/lib/video-converter"
for f in video-converter register.dat libpicturefilters.so language.info Skin.ini skn.skn profiles.pop softinfo.dat \
         dvd-video-converter mp3-audio-converter video-converter-cli ../../bin/video-converter \
         ../../bin/video-converter-cli \
         ../../bin/dvd-video-converter ../../share/applications/video-converter.desktop \
         ../../share/icons/hicolor/256x256/apps/video-converter.png; do
  [ -e "$folder/$f" ] || fail "the package lacks ${f#../../}"
done

# The desktop entry is valid and offers the program for video files.
entry="$root/usr/share/applications/video-converter.desktop"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -q '^Exec=video-converter %F$' "$entry" || fail "the desktop entry's Exec takes no files"
for type in video/mp4 video/x-msvideo video/mpeg video/quicktime; do
  grep -q "^MimeType=.*$type;" "$entry" || fail "the desktop entry does not offer $type"
done

# The packaged encoder reads a real file.
bash "$here/../fixtures/make_media.sh" "$work/media" 2 clip.avi
report="$("$folder/register.dat" -i "$work/media/clip.avi" 2>&1 || true)"
grep -q "Duration: 00:00:02" <<<"$report" || fail "register.dat -i reports no duration: $report"
grep -q "Video: mpeg4" <<<"$report" || fail "register.dat -i reports no video: $report"

# The headless command on the PATH runs without a display and lists every profile.
listed="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$root/usr/bin:$PATH" \
  video-converter-cli --list-profiles)" || fail "video-converter-cli --list-profiles failed"
# A line a profile (its number first), its choices indented below it.
count="$(grep -cE '^ +[0-9]+  ' <<<"$listed")"
[ "$count" -eq 132 ] || fail "video-converter-cli lists $count profiles"

# The launcher on the PATH brings up the main window (781 x 558).
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"
cat >"$work/show.sh" <<'SHOW'
#!/usr/bin/env bash
set -u
PATH="$1:$PATH" video-converter >"$2/program.log" 2>&1 &
pid=$!
echo "$pid" >"$2/program.pid"
for _ in $(seq 100); do
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    if xdotool getwindowgeometry "$id" | grep -q "Geometry: 781x558"; then
      import -window "$id" "$2/window.png"
      kill "$pid"
      exit 0
    fi
  done
  kill -0 "$pid" 2>/dev/null || exit 3
  sleep 0.1
done
kill "$pid"
exit 4
SHOW
status=0
xvfb-run -a -s '-screen 0 1280x800x24' bash "$work/show.sh" "$root/usr/bin" "$work" || status=$?
case $status in
  0) ;;
  3) fail "the program ended without a window: $(cat "$work/program.log")" ;;
  *) fail "no main window came up within 10 s: $(cat "$work/program.log")" ;;
esac
colours="$(convert "$work/window.png" -format %k info:)"
[ "$colours" -gt 20 ] || fail "the window shows only $colours colours: the skin was not drawn"
echo "check_package: $(basename "$deb") unpacks, reports a file and shows its window"

#!/usr/bin/env bash
# Runs a command as a Wayland client of a headless Weston compositor of its
# own, which draws with pixman onto a black 1024x768 output and lets clients
# take screenshots (--debug). Exit code 77 (skipped) when Weston is not
# installed.
#   with_weston.sh COMMAND...
set -u
if ! command -v weston >/dev/null || ! command -v weston-screenshooter >/dev/null; then
  echo "with_weston: weston is not installed" >&2
  exit 77
fi
work="$(mktemp -d)"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff000000
panel-position=none
locking=false
animation=none
startup-animation=none
INI
export XDG_RUNTIME_DIR="$work/runtime"
weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman \
  --width=1024 --height=768 --socket=vc-test --debug --log="$work/weston.log" &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/vc-test" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log" >&2; exit 1; }
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/vc-test" ] || { echo "with_weston: no compositor socket" >&2; exit 1; }
export WAYLAND_DISPLAY=vc-test QT_QPA_PLATFORM=wayland
# The window draws into shared memory; the EGL driver that Qt loads besides
# is unloaded at exit, and under LeakSanitizer its allocations are then
# reported without a library to suppress them by. Left out there.
[ -n "${ASAN_OPTIONS:-}" ] && export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none
"$@"

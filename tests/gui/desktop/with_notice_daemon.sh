#!/usr/bin/env bash
# Runs a command on a private session bus on which dunst serves
# org.freedesktop.Notifications (on a virtual screen, which dunst needs).
# Every notice dunst receives is appended to $VC_NOTICE_LOG as
# "application|summary|body". Exit code 77 (skipped) when dunst, the bus or
# Xvfb are not installed.
#   with_notice_daemon.sh COMMAND...
set -u
for tool in dunst dbus-run-session dbus-send xvfb-run; do
  command -v "$tool" >/dev/null || { echo "with_notice_daemon: $tool is not installed" >&2; exit 77; }
done
if [ "${1:-}" != --inside ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  cat >"$work/record.sh" <<'REC'
#!/bin/sh
printf '%s|%s|%s\n' "$1" "$2" "$3" >>"$VC_NOTICE_LOG"
REC
  chmod +x "$work/record.sh"
  printf '[record]\n    appname = "*"\n    script = %s\n' "$work/record.sh" >"$work/dunstrc"
  export VC_NOTICE_LOG="$work/notices" VC_DUNSTRC="$work/dunstrc"
  : >"$VC_NOTICE_LOG"
  xvfb-run -a -s '-screen 0 640x480x24' dbus-run-session -- "$0" --inside "$@"
  exit $?
fi
shift
dunst -conf "$VC_DUNSTRC" 2>/dev/null &
dunst_pid=$!
trap 'kill "$dunst_pid" 2>/dev/null; wait "$dunst_pid" 2>/dev/null' EXIT
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
    grep -q true && break
  sleep 0.1
done
"$@"

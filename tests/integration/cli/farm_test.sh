#!/usr/bin/env bash
# A farm of two "machines" with GNU Parallel over SSH: an sshd of the test's own on
# 127.0.0.1 (its own config, host key and user key in a temp folder; the system's sshd
# and keys are never touched), the command from the program folder on the session's
# PATH as the .deb puts it there. Six clips go out with --transferfile, come back with
# --return, and --cleanup leaves nothing on the "remote" side.
#   farm_test.sh DIST_FOLDER FIXTURE_SCRIPTS
# Exit 77 (skipped) where sshd cannot be started.
set -euo pipefail
dist="$(realpath "${1:?usage: farm_test.sh DIST_FOLDER FIXTURE_SCRIPTS}")"
fixtures="$(realpath "${2:?}")"
skip() { echo "farm_test: SKIPPED: $*" >&2; exit 77; }
fail() { echo "farm_test: $*" >&2; exit 1; }

for tool in /usr/sbin/sshd ssh ssh-keygen parallel rsync; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (tools/install-deps installs it)"
done
work="$(mktemp -d)"
sshd_pid=""
cleanup() {
  [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# sshd run by root wants its privilege separation folder; it holds nothing of ours.
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then mkdir -p /run/sshd; chmod 755 /run/sshd; fi

user="$(id -un)"
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
chmod 600 "$work/authorized_keys"
# The remote machine's work folders exist for good, as on a real farm machine. GNU
# Parallel's --cleanup removes every empty folder above a job's files; with two slots,
# one job's cleanup could remove a folder (even the work folder's parent) while the
# other's transfer was creating it. A marker in each keeps them.
remote="$work/remote"
mkdir -p "$remote/batch/clips"
touch "$remote/batch/.farm" "$remote/batch/clips/.farm"

start_sshd() {
  local port="$1"
  cat >"$work/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $port
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
AllowUsers $user
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
X11Forwarding no
# As on a machine with the package installed: the command is on the PATH.
SetEnv PATH=$dist:/usr/local/bin:/usr/bin:/bin
CONFIG
  /usr/sbin/sshd -D -e -f "$work/sshd_config" 2>"$work/sshd.log" &
  sshd_pid=$!
  for _ in $(seq 50); do
    grep -q "Server listening" "$work/sshd.log" && return 0
    kill -0 "$sshd_pid" 2>/dev/null || { sshd_pid=""; return 1; }
    sleep 0.1
  done
  return 1
}
port=""
for _ in 1 2 3 4 5; do
  candidate=$(( 20000 + RANDOM % 30000 ))
  if start_sshd "$candidate"; then port="$candidate"; break; fi
done
[ -n "$port" ] || skip "sshd would not start: $(tail -n 3 "$work/sshd.log" 2>/dev/null)"
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$work/host_key.pub")" >"$work/known_hosts"
ssh_command="ssh -F /dev/null -p $port -i $work/user_key -o IdentitiesOnly=yes \
-o StrictHostKeyChecking=yes -o UserKnownHostsFile=$work/known_hosts -o BatchMode=yes"
$ssh_command "$user@127.0.0.1" true || skip "no SSH session to the test's sshd"

# Six clips, named as a batch would be.
local_folder="$work/local"
mkdir -p "$local_folder/clips"
bash "$fixtures/make_media.sh" "$work/media" 2 clip.avi clip.mp4 >/dev/null
for n in 1 2 3; do
  cp "$work/media/clip.avi" "$local_folder/clips/avi$n.avi"
  cp "$work/media/clip.mp4" "$local_folder/clips/mp4$n.mp4"
done

cd "$local_folder"
status=0
parallel --will-cite --ssh "$ssh_command" --sshlogin "2/$user@127.0.0.1" \
  --workdir "$remote/batch" --transferfile {} --return '{/.}.mp4' --cleanup \
  --joblog "$work/joblog" --retries 2 \
  video-converter-cli --profile 4 --size 320x240 --output . --output-name '{name}' {} \
  ::: clips/*.avi clips/*.mp4 >"$work/parallel.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "parallel ended with $status: $(cat "$work/parallel.log")"

# Six verified outputs came back, each an MPEG-4 file of the clip's length.
for name in avi1 avi2 avi3 mp41 mp42 mp43; do
  out="$local_folder/$name.mp4"
  [ -s "$out" ] || fail "$name.mp4 did not come back: $(cat "$work/parallel.log")"
  codec="$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$out")"
  [ "$codec" = mpeg4 ] || fail "$name.mp4 holds $codec, not mpeg4"
  duration="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out")"
  awk -v d="$duration" 'BEGIN { exit !(d > 1.8 && d < 2.3) }' || fail "$name.mp4 lasts $duration s"
done
# Every job ran over SSH, sent its clip and got its output back, with exit status 0 in
# the job log (what --retries acts on).
[ "$(awk -v host="$user@127.0.0.1" 'NR > 1 && $2 == host && $5 > 0 && $6 > 0 && $7 == 0' \
  "$work/joblog" | wc -l)" -eq 6 ] || fail "job log: $(cat "$work/joblog")"
# Nothing is left on the remote side.
left="$(find "$remote" -type f ! -name .farm 2>/dev/null || true)"
[ -z "$left" ] || fail "left on the remote side: $left"
echo "farm_test: six clips converted on two slots over SSH, nothing left behind"

#!/bin/bash
# A Slurm job array that converts a batch with video-converter-cli: one task per source,
# every node with the video-converter package installed and the batch on a shared folder.
#   ls /shared/archive/*.vob > /shared/batch.txt
#   sbatch --array=1-$(wc -l < /shared/batch.txt)%10 docs/slurm_convert.sbatch
#SBATCH --job-name=convert
#SBATCH --cpus-per-task=2
#SBATCH --mem=2G
#SBATCH --time=02:00:00
#SBATCH --output=/shared/logs/convert-%A_%a.log
#SBATCH --requeue
set -euo pipefail

batch=/shared/batch.txt
output=/shared/converted
source="$(sed -n "${SLURM_ARRAY_TASK_ID}p" "$batch")"

# Work on the node's own disk, publish into the shared folder at the end: a task that is
# stopped (scancel sends SIGTERM, the command exits 143) leaves nothing half written.
scratch="${TMPDIR:-/tmp}/convert-$SLURM_JOB_ID-$SLURM_ARRAY_TASK_ID"
mkdir -p "$scratch" "$output"
trap 'rm -rf "$scratch"' EXIT

# Exit status 0: every job finished and its output was verified; 1: a job failed (the
# log says why); 2: a usage error. A failed task can be re-run with
#   sbatch --array=<failed ids> docs/slurm_convert.sbatch
video-converter-cli --profile "MP4-MPEG-4 AVC Video(*.mp4)" --size 1280x720 \
  --output "$scratch" --output-name '{source}-{name}' "$source"

# mv -n never replaces an output another task made under the same name; such an output
# stays on the node and the task fails, so that nothing is lost.
for f in "$scratch"/*; do
  mv -n "$f" "$output/"
  if [ -e "$f" ]; then
    echo "$output already has $(basename "$f"): kept in $f" >&2
    trap - EXIT
    exit 1
  fi
done

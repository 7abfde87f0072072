#pragma once

#include <QList>
#include <QString>

#include "convert/job_template.h"

// How many rows a run converts at once: the setting, and the rule behind its Auto choice.

// The setting's values (AppSettings::atOnce): 1 (one after another), 2, 3, 4, or kAtOnceAuto,
// which runs at most kMostAtOnce jobs side by side.
constexpr int kAtOnceAuto = 0;
constexpr int kMostAtOnce = 4;

// How much of the machine a job keeps busy by itself.
enum class JobLoad {
    // Little of it (sound only, a short clip, a small picture, a video encoder that has a
    // single thread and is not split into chunks): others run beside it.
    Light,
    // Every core (an encoder with threads of its own, or a chunked one, on a long enough
    // clip at a large enough size), or a disc read in one place: it runs alone.
    Whole,
};
JobLoad LoadOfJob(const JobTemplate& job);

// Most jobs that run side by side under a setting on a machine with this many cores.
int JobsAtOnce(int atOnce, int cores);

// Whether a job of load `next` may start while jobs of the `running` loads convert, under
// the setting: the fixed counts fill their places whatever the jobs are; Auto lets a whole
// job run only alone.
bool MayStartBeside(int atOnce, int cores, JobLoad next, const QList<JobLoad>& running);

// Keeps a job that starts beside others to its share of the cores (jobsAtOnce: the jobs that
// may run at once); a job of a run of one job at a time keeps every core.
void LimitCores(JobTemplate& job, int jobsAtOnce, int cores);

#pragma once

#include <QString>

#include "profiles/profile_selection.h"
#include "profiles/source_values.h"

// Audio kbit/s of quality index 0..4 (320 .. 32); -1 outside.
int AudioTableKbit(int index);
// AMR-NB kbit/s of quality index 0..4 (12.2 .. 4.75); 12.2 outside, the best
// rate the codec has, for the source-value entry.
double AmrTableKbit(int index);
// Kbit/s per line of frame height for profile n at video quality index 0..4;
// 0 outside.
double HeightFactor(int n, int index);

// The quality step (0..3) whose rate comes nearest the source's own, for a
// list that cannot offer the source's quality itself: the video step at the
// frame height of sizeText for general video profile n, the audio step of the
// audio table. The worst step (4) is never the answer: a default has no
// business picking it. "Normal" (2) when a rate cannot be read.
int NearestVideoQuality(int n, const QString& sizeText, const SourceValues& source);
int NearestAudioQuality(const SourceValues& source);

// Rounds to the nearest integer, halves to the even neighbour.
long long RoundHalfEven(double value);

// Estimated total bit rate in kbit/s of the selected profile with the
// current choices, for a row with the given source values. Where a video encoder is
// known to write more or less than the rate it is asked (AV1, VP9), the estimate is
// what it writes.
int EstimateTotalBitrate(const ProfileState& state, const SourceValues& row, bool dvdEdition);

// Estimated output size: kbit/s over seconds as megabytes, two decimals and at
// most five significant digits, "MB" appended ("12.35MB").
QString EstimateOutputSize(long long kbitPerSecond, long long seconds);

// The two parts of the estimate, also what the command line sends: the video
// part V (0 without video) and the audio part A (before the WAV rule).
int VideoPartKbit(const ProfileState& state, const SourceValues& row, bool dvdEdition);
int AudioPartKbit(const ProfileState& state, const SourceValues& row, bool dvdEdition);

// The "Output Size" text of a row lasting the given seconds.
QString RowSizeEstimate(const ProfileState& state, const SourceValues& row, long long seconds,
                        bool dvdEdition);

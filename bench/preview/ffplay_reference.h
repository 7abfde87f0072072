// The reference of the preview benchmark: ffplay showing the same file in a window of the
// same size, measured over a stretch of steady playback as the library is.
#pragma once

#include <sys/types.h>
#include <QString>

namespace bench {

struct ReferencePlayback {
    bool ok = false;
    QString error;
    double seconds = 0;        // wall time of the measured stretch
    double cpuSeconds = 0;     // ffplay's CPU time over it
    double serverSeconds = 0;  // the X server's CPU time over it (0 without one)
    int droppedPictures = 0;   // ffplay's "fd" count over it
    double peakResidentMb = 0;
    QString renderer;  // the SDL renderer ffplay chose, from its own log
};

struct ReferenceOptions {
    QString file;
    int width = 0;
    int height = 0;
    bool sound = false;
    double warmSeconds = 0;  // played before the measured stretch begins
    double seconds = 0;      // the measured stretch
    pid_t xServer = 0;
};

ReferencePlayback MeasureFfplay(const ReferenceOptions& options);

}  // namespace bench

// Prints the jobs the program would start for every profile of the Modern category at its
// default size, one per video quality (per sound quality for a sound-only profile), with the
// estimate the job list shows for them:
//   PROFILE QUALITY KBIT<TAB>ARGUMENT<TAB>ARGUMENT...
// Usage: estimate_jobs OPTION_FILE SOURCE WIDTHxHEIGHT SECONDS OUTPUT_FOLDER ENCODER
#include <QStringList>
#include <cstdio>

#include "convert/job_template.h"
#include "profiles/estimates.h"
#include "profiles/profile_table.h"

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr,
                     "usage: %s OPTION_FILE SOURCE WIDTHxHEIGHT SECONDS OUTPUT_FOLDER ENCODER\n",
                     argv[0]);
        return 2;
    }
    SourceInfo source;
    source.SourcePath = QString::fromLocal8Bit(argv[2]);
    source.FrameSize = QString::fromLocal8Bit(argv[3]);
    source.DurationText = QString::fromLocal8Bit(argv[4]);
    source.VideoFormat = QStringLiteral("video");
    source.AudioFormat = QStringLiteral("audio");
    const SelectionContext context{QString::fromLocal8Bit(argv[1]), false, nullptr, {}};
    for (int n = kFirstProfile; n <= kLastProfile; ++n) {
        if (!IsModernProfile(n))
            continue;
        for (int q = 0; q < 5; ++q) {
            ProfileState state;
            QString error;
            if (!SelectProfile(state, n, context, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            if (state.choices.video.enabled)
                state.choices.video.Select(q);
            else if (state.choices.audio.enabled)
                state.choices.audio.Select(q);
            else if (q > 0)
                break;  // lossless sound: one job is the whole story
            JobInputs in;
            in.profile = &state;
            in.outputFolderText = QString::fromLocal8Bit(argv[5]);
            in.caption = QStringLiteral("p%1q%2").arg(n).arg(q);
            in.source = source;
            const JobTemplate job =
                BuildFileJob(in, QString::fromLocal8Bit(argv[6]), in.outputFolderText);
            const int kbit = EstimateTotalBitrate(state, SourceValues{}, false);
            std::printf("%d %d %d\t%s\n", n, q, kbit, qPrintable(ArgumentList(job).join('\t')));
        }
    }
    return 0;
}

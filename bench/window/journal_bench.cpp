// What keeping the job list on disk costs a window of 500 rows:
//   journal_bench    the snapshot the window thread takes at each write (the part it
//                    waits for), beside the formatting and the atomic write that the
//                    journal's own thread does with it
// Prints "RESULT name value target" lines (value <= target passes) for tools/bench.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/main_window.h"
#include "app/window_journal.h"
#include "sources/job_list.h"
#include "sources/journal_store.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

constexpr int kRows = 500;
constexpr int kRounds = 200;

// The median of kRounds timings of work, in milliseconds.
template <typename Work>
double MedianMs(Work work) {
    std::vector<double> ms;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::nth_element(ms.begin(), ms.begin() + kRounds / 2, ms.end());
    return ms[kRounds / 2];
}

void FillRows(JobList& jobs) {
    for (int i = 0; i < kRows; ++i) {
        JobRow record;
        record.source.SourcePath = QStringLiteral("/home/user/Videos/holiday %1.mp4").arg(i);
        record.source.FrameSize = QStringLiteral("1920x1080");
        record.source.DurationText = QStringLiteral("00:12:34");
        record.source.VideoFormat = QStringLiteral("h264");
        record.source.AudioFormat = QStringLiteral("aac");
        if (i % 5 == 0) {  // every fifth a cut disc title
            record.dvd.IfoPath = QStringLiteral("/media/disc/VIDEO_TS/VTS_01_0.IFO");
            record.dvd.EndSector = 100000;
            record.dvd.BeginSecond = 60;
            record.dvd.EndSecond = 600;
        }
        jobs.AppendRow(QStringLiteral("holiday %1").arg(i), record.source.FrameSize,
                       record.source.DurationText, QStringLiteral("120 MB"),
                       QStringLiteral("Status"), true, record);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestProgramFolder folder;
    if (!folder.IsValid()) {
        std::fprintf(stderr, "no program folder (VC_DIST_DIR)\n");
        return 1;
    }
    auto s = StartWindow(folder, QStringLiteral("dvd-video-converter"));
    if (!s->started)
        return 1;
    FillRows(s->window->Jobs());
    WindowJournal& journal = s->window->Journal();

    const double snapshot = MedianMs([&] { journal.Snapshot(); });
    const ListJournal rows = journal.Snapshot();
    QByteArray bytes;
    const double format = MedianMs([&] { bytes = FormatJournal(rows); });
    JournalFile file(folder.JournalFolder(), QStringLiteral("bench"));
    const double write = MedianMs([&] {
        file.Write(rows);
        file.Flush();
    });
    std::printf(
        "%d rows, %lld bytes: window thread %.3f ms; journal thread: format %.3f ms, "
        "format and atomic write %.3f ms\n",
        kRows, static_cast<long long>(bytes.size()), snapshot, format, write);
    std::printf("RESULT journal:window_thread_ms %.3f 5\n", snapshot);
    return 0;
}

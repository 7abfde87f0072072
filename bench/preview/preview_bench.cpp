// Measures the preview library against ffplay on the same VOB, in a panel of the same size,
// under Xvfb, in one run:
//   - CPU seconds per second of steady playback, ours over ffplay's (both without sound when
//     there is no sound device, as under Xvfb; both with sound when there is one);
//   - the time from Seek to the callback, median over 20 seeks;
//   - the time from Play to the first picture's callback, median over 5 starts;
//   - the peak resident memory while previewing less the idle program's just before the
//     first InitPreviewWindow, the library loaded; what loading the library itself takes
//     (the program loads it on its first preview) is shown beside it.
// It plays the VOB by its path, as ffplay does, and shows the vts:// address of the same
// title beside it for reference. Started without VC_PREVIEW_BENCH_XVFB it starts itself
// again under xvfb-run. Besides its table it prints "RESULT name value target" lines
// (value <= target passes) for tools/bench. ffplay draws with the SDL renderer it picks
// (SDL_RENDER_DRIVER=software in the environment chooses another); the table names it.
//   VC_BENCH_PLAY_SECONDS  length of each measured stretch of playback (default 15)
//   VC_BENCH_ROUNDS        stretches per player, taken in turn (default 2)
//   VC_BENCH_DISC          where to keep the disc (default: in the build tree)
//   VC_DIST_DIR            the program folder holding the library (default: this build's)
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <vector>

#include "bench/preview/ffplay_reference.h"
#include "bench/preview/preview_driver.h"
#include "bench/preview/process_usage.h"
#include "bench/preview/resident_sampler.h"
#include "preview/preview_library.h"
#include "sources/dvd/dvd_texts.h"

namespace {

using bench::PreviewDriver;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kDiscSeconds = 60;
constexpr int kStarts = 5;
constexpr int kSeeks = 20;
constexpr double kWarmSeconds = 3;  // played before a CPU stretch begins

int EnvInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString List(const std::vector<double>& values) {
    QStringList texts;
    for (double v : values)
        texts << QString::number(v, 'f', 0);
    return texts.join(' ');
}

// Runs the window thread's events for ms milliseconds without spinning.
void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Quiet(void*, dvd_logger_level_t, const char*, va_list) {}

// The vts:// address of the disc's first title, from the sectors its IFO gives.
QString TitleAddress(const QString& disc) {
    static const dvd_logger_cb quiet = {Quiet};
    dvd_reader_t* dvd = DVDOpen2(nullptr, &quiet, QFile::encodeName(disc).constData());
    if (!dvd)
        return {};
    ConvertInfo row;
    row.AudioCode = "0x80";
    row.IfoPath = disc + "/VIDEO_TS/VTS_01_0.IFO";
    bool found = false;
    if (ifo_handle_t* ifo = ifoOpen(dvd, 1)) {
        if (ifo->vts_pgcit && ifo->vts_pgcit->nr_of_pgci_srp > 0) {
            const pgc_t* pgc = ifo->vts_pgcit->pgci_srp[0].pgc;
            if (pgc && pgc->nr_of_cells > 0) {
                row.BeginSector = static_cast<int32_t>(pgc->cell_playback[0].first_sector);
                row.EndSector =
                    static_cast<int32_t>(pgc->cell_playback[pgc->nr_of_cells - 1].last_sector);
                found = true;
            }
        }
        ifoClose(ifo);
    }
    DVDClose(dvd);
    return found ? VtsAddress(row, row.BeginSector, row.EndSector) : QString();
}

// Makes the benchmark's disc once per build tree; its folder, or empty with the reason said.
QString MakeDisc() {
    const QString folder = qEnvironmentVariableIsSet("VC_BENCH_DISC")
                               ? qEnvironmentVariable("VC_BENCH_DISC")
                               : QStringLiteral(VC_BENCH_DISC_DIR);
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start("bash", {VC_BENCH_DISC_SCRIPT, folder, QString::number(kDiscSeconds)});
    if (!script.waitForFinished(600000) || script.exitCode() != 0) {
        std::printf("preview_bench: %s could not make the disc in %s\n", VC_BENCH_DISC_SCRIPT,
                    qPrintable(folder));
        return {};
    }
    return folder;
}

struct StartFigures {
    std::vector<double> ms;
    std::vector<double> paintMs;  // to the paint that shows the picture
    bool ok = true;
};

StartFigures MeasureStarts(PreviewDriver& driver, const QString& address, int count) {
    StartFigures figures;
    for (int i = 0; i < count && figures.ok; ++i) {
        const double ms = driver.Start(address);
        figures.ok = ms >= 0;
        if (figures.ok) {
            figures.ms.push_back(ms);
            figures.paintMs.push_back(driver.FirstPaintMs());
            Pump(500);  // a moment of playback, as a user would watch
        }
        driver.Stop();
    }
    return figures;
}

struct SeekFigures {
    std::vector<double> ms;
    int refused = 0;
    double worstOffSeconds = 0;  // where the picture landed, judged from its sector
    bool ok = true;
};

// Seeks to seconds scattered over the title, back and forth, each after half a second of
// playback; the sector on screen after each tells roughly where it landed.
SeekFigures MeasureSeeks(PreviewDriver& driver, const QString& address, int count,
                         int64_t sectors) {
    SeekFigures figures;
    if (driver.Start(address) < 0) {
        driver.Stop();
        figures.ok = false;
        return figures;
    }
    Pump(1000);
    const int span = kDiscSeconds - 8;
    for (int i = 0; i < count; ++i) {
        const int second = 2 + (i * 23) % span;
        const double ms = driver.SeekAndWait(second);
        if (ms == PreviewDriver::kRefused) {
            ++figures.refused;
            continue;
        }
        if (ms < 0) {
            figures.ok = false;
            break;
        }
        figures.ms.push_back(ms);
        const int32_t sector = driver.Library().BeginSector();
        if (sector >= 0 && sectors > 0) {
            const double landed = double(sector) * kDiscSeconds / double(sectors);
            figures.worstOffSeconds = std::max(figures.worstOffSeconds, std::abs(landed - second));
        }
        Pump(500);
    }
    driver.Stop();
    return figures;
}

struct CpuFigures {
    double seconds = 0;
    double cpuSeconds = 0;
    double serverSeconds = 0;
    int paints = 0;
    bool ok = false;
};

// CPU of this whole process (the window thread's painting included) over a stretch of
// steady playback that begins kWarmSeconds after the first picture.
CpuFigures MeasureOwnCpu(PreviewDriver& driver, const QString& address, int seconds,
                         pid_t xServer) {
    CpuFigures figures;
    if (driver.Start(address) < 0) {
        driver.Stop();
        return figures;
    }
    Pump(static_cast<int>(kWarmSeconds * 1000));
    const int paints = driver.Paints();
    const double cpu = bench::OwnCpuSeconds();
    const double server = xServer ? bench::CpuSeconds(xServer) : 0;
    const auto begin = std::chrono::steady_clock::now();
    Pump(seconds * 1000);
    figures.cpuSeconds = bench::OwnCpuSeconds() - cpu;
    figures.serverSeconds = xServer ? bench::CpuSeconds(xServer) - server : 0;
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    figures.paints = driver.Paints() - paints;
    figures.ok = driver.Playing();
    driver.Stop();
    return figures;
}

// Starts this program again under its own Xvfb, so that both players draw to the same kind
// of screen whatever display the caller has. Returns only when that failed.
int RestartUnderXvfb(char** argv) {
    char self[PATH_MAX] = {};
    if (realpath("/proc/self/exe", self) == nullptr) {
        std::perror("preview_bench: /proc/self/exe");
        return 1;
    }
    setenv("VC_PREVIEW_BENCH_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x800x24"),
                               self};
    for (char** a = argv + 1; *a; ++a)
        args.push_back(*a);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::perror("preview_bench: xvfb-run (package xvfb)");
    return 1;
}

void PrintStarts(const char* what, const StartFigures& f) {
    std::printf("  %-34s median %6.0f ms   (each: %s; painted: %s)\n", what, Median(f.ms),
                qPrintable(List(f.ms)), qPrintable(List(f.paintMs)));
}

void PrintSeeks(const char* what, const SeekFigures& f) {
    std::printf("  %-34s median %6.0f ms   max %.0f ms, %d refused, landed within %.1f s\n", what,
                Median(f.ms), f.ms.empty() ? -1.0 : *std::max_element(f.ms.begin(), f.ms.end()),
                f.refused, f.worstOffSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!qEnvironmentVariableIsSet("VC_PREVIEW_BENCH_XVFB"))
        return RestartUnderXvfb(argv);
    // A real X window, however the caller set Qt up (tools/bench asks for offscreen).
    qputenv("QT_QPA_PLATFORM", "xcb");
    const int playSeconds = EnvInt("VC_BENCH_PLAY_SECONDS", 15);
    const int rounds = EnvInt("VC_BENCH_ROUNDS", 2);
    const QString dist = qEnvironmentVariableIsSet("VC_DIST_DIR")
                             ? qEnvironmentVariable("VC_DIST_DIR")
                             : QStringLiteral(VC_BENCH_DIST_DIR);

    QApplication app(argc, argv);
    const QString disc = MakeDisc();
    if (disc.isEmpty())
        return 1;
    const QString vob = disc + "/VIDEO_TS/VTS_01_1.VOB";
    const QString title = TitleAddress(disc);
    const int64_t vobSectors = QFileInfo(vob).size() / 2048;
    if (title.isEmpty()) {
        std::printf("preview_bench: cannot read the title of %s\n", qPrintable(disc));
        return 1;
    }

    QWidget panel;
    panel.setFixedSize(kWidth, kHeight);
    panel.setStyleSheet("background: black");
    panel.show();
    for (int i = 0; i < 100 && !(panel.windowHandle() && panel.windowHandle()->isExposed()); ++i)
        Pump(20);
    Pump(300);
    // The program as it stands before its first preview: window up, library not yet loaded
    // (the program loads it on the first Play).
    bench::ResidentSampler resident;
    const bench::ResidentSet unloaded = bench::OwnResidentSet();

    QString error;
    std::unique_ptr<PreviewLibrary> library = PreviewLibrary::Load(dist, &error);
    if (!library) {
        std::printf(
            "preview_bench: %s. Build the target vc_preview_module (tools/bench does), "
            "or set VC_DIST_DIR to a program folder.\n",
            qPrintable(error));
        return 1;
    }
    // Idle with the library loaded, as after a first preview: what the memory measure
    // starts from, just before the first InitPreviewWindow.
    const bench::ResidentSet idle = bench::OwnResidentSet();
    const pid_t xServer = bench::SiblingXServer();
    bench::PreviewDriver driver(*library, panel, resident);

    std::printf("preview_bench: %s (%d s), panel %dx%d, %s, %ld cores\n", qPrintable(vob),
                kDiscSeconds, kWidth, kHeight, qPrintable(qgetenv("DISPLAY")),
                sysconf(_SC_NPROCESSORS_ONLN));
    const StartFigures starts = MeasureStarts(driver, vob, kStarts);
    const StartFigures titleStarts = MeasureStarts(driver, title, kStarts);
    const SeekFigures seeks = MeasureSeeks(driver, vob, kSeeks, vobSectors);
    const SeekFigures titleSeeks = MeasureSeeks(driver, title, 10, vobSectors);
    if (!starts.ok || !titleStarts.ok || !seeks.ok || !titleSeeks.ok) {
        std::printf("preview_bench: no callback within %d ms of a Play or Seek\n",
                    PreviewDriver::kTimeoutMs);
        return 1;
    }

    // Only the library knows whether it found a sound device; ffplay plays the same way.
    const bool sound = !QMediaDevices::defaultAudioOutput().isNull();
    std::vector<CpuFigures> own;
    std::vector<bench::ReferencePlayback> reference;
    for (int round = 0; round < rounds; ++round) {
        own.push_back(MeasureOwnCpu(driver, vob, playSeconds, xServer));
        if (!own.back().ok) {
            std::printf("preview_bench: playback stopped during the CPU stretch\n");
            return 1;
        }
        reference.push_back(bench::MeasureFfplay(
            {vob, kWidth, kHeight, sound, kWarmSeconds, double(playSeconds), xServer}));
        if (!reference.back().ok) {
            std::printf("preview_bench: %s\n", qPrintable(reference.back().error));
            return 1;
        }
    }
    const bench::ResidentSet peak = resident.Peak();
    const double previewMb = peak.totalMb - idle.totalMb;

    double ownCpu = 0, ownSeconds = 0, ownServer = 0, refCpu = 0, refSeconds = 0, refServer = 0;
    int paints = 0, dropped = 0;
    double refPeakMb = 0;
    for (const CpuFigures& f : own) {
        ownCpu += f.cpuSeconds;
        ownSeconds += f.seconds;
        ownServer += f.serverSeconds;
        paints += f.paints;
    }
    for (const bench::ReferencePlayback& r : reference) {
        refCpu += r.cpuSeconds;
        refSeconds += r.seconds;
        refServer += r.serverSeconds;
        dropped += r.droppedPictures;
        refPeakMb = std::max(refPeakMb, r.peakResidentMb);
    }
    const double ownRate = ownCpu / ownSeconds;
    const double refRate = refCpu / refSeconds;

    std::printf("\npreview against ffplay, %d x %d s of steady playback each, %s\n", rounds,
                playSeconds,
                sound ? "both with sound" : "no sound device: both silent (ffplay -an)");
    std::printf("  %-34s %6.3f CPU s/s  (X server %.3f), %.1f pictures painted/s\n",
                "preview library (whole process)", ownRate, ownServer / ownSeconds,
                paints / ownSeconds);
    std::printf("  %-34s %6.3f CPU s/s  (X server %.3f), %.1f pictures dropped/s\n", "ffplay",
                refRate, refServer / refSeconds, dropped / refSeconds);
    std::printf("  %-34s %s\n", "ffplay's renderer", qPrintable(reference.front().renderer));
    PrintStarts("Play to first picture, VOB path", starts);
    PrintStarts("Play to first picture, vts://", titleStarts);
    PrintSeeks("Seek to callback, VOB path", seeks);
    PrintSeeks("Seek to callback, vts://", titleSeeks);
    std::printf(
        "  %-34s %6.1f MB   (anonymous %+.1f, files %+.1f, shared %+.1f; peak VmRSS "
        "%.1f MB, VmHWM %.1f MB)\n",
        "memory while previewing less idle", previewMb, peak.anonMb - idle.anonMb,
        peak.fileMb - idle.fileMb, peak.shmemMb - idle.shmemMb, peak.totalMb,
        bench::OwnPeakResidentMb());
    std::printf("  %-34s %6.1f MB   (before it: %.1f MB, anonymous %+.1f, files %+.1f)\n",
                "loading the library", idle.totalMb - unloaded.totalMb, unloaded.totalMb,
                idle.anonMb - unloaded.anonMb, idle.fileMb - unloaded.fileMb);
    std::printf("  %-34s %6.1f MB\n", "previewing less the unloaded idle",
                peak.totalMb - unloaded.totalMb);
    std::printf("  %-34s %6.1f MB\n", "ffplay's own peak VmRSS", refPeakMb);

    std::printf("RESULT preview_cpu_ratio %.3f 1.0\n", ownRate / refRate);
    std::printf("RESULT preview_seek_ms %.0f 150\n", Median(seeks.ms));
    std::printf("RESULT preview_first_picture_ms %.0f 300\n", Median(starts.ms));
    std::printf("RESULT preview_memory_mb %.1f 40\n", previewMb);
    return 0;
}

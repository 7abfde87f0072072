#include "tests/integration/preview/preview_support.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdarg>

namespace previewtest {

namespace {

// Casts the resolved symbol address to the pointer type F; when the symbol is missing, the pointer
// becomes null and error names both the symbol and the library file.
template <typename F>
bool Resolve(QLibrary& library, const char* name, F& function, QString& error) {
    function = reinterpret_cast<F>(library.resolve(name));
    if (!function) {
        error = QStringLiteral("no function %1 in %2").arg(name, library.fileName());
    }
    return function != nullptr;
}

// Discards every libdvdread log message, so opening the fixture through DVDOpen2 prints nothing
// into the test output.
void Quiet(void*, dvd_logger_level_t, const char*, va_list) {}
const dvd_logger_cb kQuiet = {Quiet};

// Success needs the process to finish within timeoutMs, exit normally and return code 0; output is
// filled in either case, so callers can report it on failure.
bool Run(const QString& program, const QStringList& arguments, int timeoutMs, QString& output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool done = process.waitForFinished(timeoutMs);
    output = QString::fromLocal8Bit(process.readAll());
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

bool LoadPreview(QLibrary& library, PreviewApi& api, QString& error) {
    // The name carries no suffix, and QLibrary tries the platform's library prefix and suffix
    // itself.
    library.setFileName(QDir(qEnvironmentVariable("VC_DIST_DIR")).filePath("preview"));
    if (!library.load()) {
        error = library.errorString();
        return false;
    }
    // The && chain stops at the first missing symbol, so error names that one and the later
    // pointers keep their nullptr defaults.
    return Resolve(library, "InitPreviewWindow", api.initWindow, error) &&
           Resolve(library, "SetEventFuntion", api.setEventFunction, error) &&
           Resolve(library, "Play", api.play, error) &&
           Resolve(library, "Pause", api.pause, error) &&
           Resolve(library, "Stop", api.stop, error) && Resolve(library, "Seek", api.seek, error) &&
           Resolve(library, "GetBeginLBA", api.getBeginLba, error) &&
           Resolve(library, "CatchPicture", api.catchPicture, error) &&
           Resolve(library, "DestroyPreviewWindow", api.destroyWindow, error);
}

QString MakeDisc(const QString& folder, QString& error) {
    const QString script = qEnvironmentVariable("VC_FIXTURE_SCRIPTS") + "/make_dvd.sh";
    QString output;
    // The script gets up to 180000 ms, three minutes.
    if (!Run("bash", {script, folder}, 180000, output)) {
        error = "make_dvd.sh failed: " + output;
        return {};
    }
    return folder + "/disc";
}

std::vector<Cell> TitleCells(const QString& disc, int titleSet, int programChain) {
    std::vector<Cell> cells;
    // A disc that cannot be opened gives an empty vector, the same result as a missing title set
    // or an out-of-range chain.
    dvd_reader_t* dvd = DVDOpen2(nullptr, &kQuiet, disc.toLocal8Bit().constData());
    if (!dvd) {
        return cells;
    }
    if (ifo_handle_t* ifo = ifoOpen(dvd, titleSet)) {
        // programChain is a zero-based index into the program chain table, checked against its
        // count before indexing.
        if (ifo->vts_pgcit && programChain < ifo->vts_pgcit->nr_of_pgci_srp) {
            const pgc_t* pgc = ifo->vts_pgcit->pgci_srp[programChain].pgc;
            for (int c = 0; pgc && c < pgc->nr_of_cells; ++c) {
                cells.push_back(Cell{static_cast<int>(pgc->cell_playback[c].first_sector),
                                     static_cast<int>(pgc->cell_playback[c].last_sector)});
            }
        }
        // The IFO handle is closed before the reader it was opened from.
        ifoClose(ifo);
    }
    DVDClose(dvd);
    return cells;
}

QString VtsAddress(const QString& disc, int titleSet, int32_t begin, int32_t end,
                   const QString& audio, const QString& subtitle) {
    return QStringLiteral("vts://%1*%2*%3*%4*%5*/%6")
        .arg(titleSet, 2, 10, QLatin1Char('0'))
        .arg(begin)
        .arg(end)
        .arg(audio, subtitle, disc);
}

// Makes a 320x240, 25 fps test pattern with a 440 Hz tone, overwriting any existing file; it
// succeeds only if ffmpeg succeeds within 60 s and the file is non-empty.
bool MakeClip(const QString& path, int seconds) {
    const QString length = QString::number(seconds);
    QString output;
    return Run("ffmpeg",
               {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                "testsrc2=size=320x240:rate=25:duration=" + length, "-f", "lavfi", "-i",
                "sine=frequency=440:sample_rate=44100:duration=" + length, "-c:v", "mpeg4", "-c:a",
                "mp2", path},
               60000, output) &&
           QFileInfo(path).size() > 0;
}

}  // namespace previewtest

#include "encoder/transcoder.h"

#include <optional>
#include <thread>

#include "encoder/decode_stage.h"
#include "encoder/filter_stage.h"
#include "encoder/mux_stage.h"
#include "encoder/output_file.h"
#include "encoder/progress.h"
#include "encoder/report.h"
#include "encoder/report_hold.h"
#include "encoder/stage_times.h"
#include "encoder/stream_plan.h"
#include "media/av_error.h"
#include "media/duration_scan.h"
#include "media/media_input.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
}

namespace encoder {

namespace {

// Queue sizes: enough to keep every thread busy, small enough that pictures do not pile up
// (a 1080p picture is 3 MB). Pictures are handed over rather than queued: a stage starts on
// the next picture as soon as the following stage takes one, which keeps the encoder just as
// busy and holds a large picture less per queue.
constexpr size_t kQueueItems = 16;
constexpr size_t kHandOverPictures = 0;
constexpr size_t kPacedPictures = 1;
constexpr int kCoresWithoutSpare = 2;
// Filtered sound frames waiting for the audio encoder; they are small.
constexpr size_t kQueueSounds = 32;
// How long a report may spend reading a source that states no duration.
constexpr std::chrono::milliseconds kDurationScanBudget{10000};
// What ffmpeg gives muxers as their interleaving delay.
constexpr int kMuxMaxDelayUs = 700000;

int Interrupted(void* opaque) {
    return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

bool EncoderHasThreads(const AVCodec* codec) {
    return codec &&
           (codec->capabilities & (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_OTHER_THREADS));
}

int FailureCode(const StopFlags& stop) {
    const int signal = stop.signal.load();
    return signal ? kExitSignalBase + signal : kExitFailed;
}

}  // namespace

int RunReport(const EncoderOptions& options, StopFlags& stop, Console& console) {
    try {
        auto input = media::MediaInput::Open(options.input, &stop.cancel);
        int64_t scanned = -1;
        if (input->Format()->duration == AV_NOPTS_VALUE) {
            // Raw streams state no length; without one the program would not take the file.
            scanned = media::ScanDuration(input->Format(), kDurationScanBudget).value_or(-1);
        }
        std::string report = FormatReport(input->Format(), input->SizeBytes(), scanned);
        if (const std::string colour = FormatColourLine(input->Format()); !colour.empty()) {
            report += colour + "\r\n";
        }
        if (options.reportVideoEnd) {
            if (const auto end = media::VideoStreamEnd(input->Format(), kDurationScanBudget)) {
                report += FormatVideoEndLine(*end) + "\r\n";
            }
        }
        if (!HoldReport(options.input, stop.cancel)) {
            return FailureCode(stop);
        }
        console.Write(report);
        return kExitOk;
    } catch (const std::exception& error) {
        console.Write(std::string(error.what()) + "\r\n");
        return stop.signal.load() ? FailureCode(stop) : kExitBadInput;
    }
}

int RunConversion(const EncoderOptions& options, StopFlags& stop, Console& console) {
    std::optional<OutputFile> file;
    std::unique_ptr<media::MediaInput> input;
    StreamPlan plan;
    try {
        file.emplace(options.output);
    } catch (const std::exception& error) {
        console.Write(std::string(error.what()) + "\n");
        return kExitFailed;
    }
    try {
        // Probing the streams reads and decodes the first packets.
        const StageScope probing(Stage::Decode);
        input = media::MediaInput::Open(options.input, &stop.cancel);
    } catch (const std::exception& error) {
        console.Write(std::string(error.what()) + "\n");
        return stop.signal.load() ? FailureCode(stop) : kExitBadInput;
    }

    media::OutputFormatPtr output;
    try {
        plan = MakeStreamPlan(options, *input);
        if (plan.format->flags & AVFMT_NOFILE) {
            throw media::MediaError(std::string("the ") + plan.format->name +
                                    " format is not supported");
        }
        AVFormatContext* raw = nullptr;
        media::Check(
            avformat_alloc_output_context2(&raw, plan.format, nullptr, options.output.c_str()),
            "output format");
        output.reset(raw);
        output->max_delay = kMuxMaxDelayUs;
        output->interrupt_callback = AVIOInterruptCB{&Interrupted, &stop.cancel};
        if (!options.strict.empty()) {
            av_opt_set(output.get(), "strict", options.strict.c_str(), 0);
        }
        file->Attach(output.get());
    } catch (const std::exception& error) {
        console.Write(std::string(error.what()) + "\n");
        output.reset();
        file->Discard();
        return kExitFailed;
    }

    // Encoder instances side by side leave decoding and filtering as the stages that set the
    // pace; one decoded picture waiting between them lets each go on through the other's slow
    // pictures (a keyframe to decode, a busy picture to scale) instead of waiting for it.
    DecodedQueue decoded(kQueueItems, plan.videoInstances > 1 ? kPacedPictures : kHandOverPictures);
    FilteredQueue pictures(kQueueItems, kHandOverPictures);
    // Decoding the next picture while the filters still work on the last one needs a core
    // to spare. An encoder with threads of its own (x264) keeps two cores busy by itself, and
    // the early picture would only wait in memory (3 MB at 1080p).
    decoded.SetHandOverUntilDone(EncoderHasThreads(plan.videoEncoder) &&
                                 av_cpu_count() <= kCoresWithoutSpare);
    FilteredQueue sounds(kQueueSounds, 0);
    RunStatus status;
    status.OnAbort([&] {
        stop.cancel = true;
        decoded.Abort();
        pictures.Abort();
        sounds.Abort();
    });
    std::atomic<bool> enough{false};
    OutputEncoders encoders;
    ProgressCounters counters;

    AVRational sourceRate{25, 1};
    media::SourcePictureKind sourcePictures;
    if (plan.videoIn >= 0) {
        AVFormatContext* source = input->Format();
        sourceRate = av_guess_frame_rate(source, source->streams[plan.videoIn], nullptr);
        sourcePictures = media::KindOfStream(source->streams[plan.videoIn]);
    }
    const bool globalHeader = plan.format->flags & AVFMT_GLOBALHEADER;
    DecodeStage decodeStage(*input, plan, decoded, status, enough);
    FilterStage filterStage(options, plan, sourceRate, sourcePictures, globalHeader, encoders,
                            decoded, pictures, sounds, status, enough);
    MuxStage muxStage(output.get(), plan.videoIn >= 0, plan.audioIn >= 0, options.muxerOptions,
                      encoders, pictures, sounds, status, counters);

    ProgressTicker ticker(
        counters, [&](const std::string& line) { console.Write(line); },
        [&] {
            if (stop.signal.load()) {
                status.Fail("stopped");
            }
        });
    ticker.Start();
    std::thread decodeThread([&] {
        const StageThread stageThread(Stage::Decode);
        decodeStage.Run();
    });
    std::thread filterThread([&] {
        const StageThread stageThread(Stage::Filter);
        filterStage.Run();
    });
    muxStage.Run();
    decodeThread.join();
    filterThread.join();
    WriteStageTimes();

    bool ok = muxStage.Finished() && !status.Failed() && !stop.signal.load();
    std::string message = status.Message();
    std::string published;
    if (ok) {
        try {
            published = file->Commit(output.get());
        } catch (const std::exception& error) {
            ok = false;
            message = error.what();
        }
    }
    if (ok) {
        ticker.Stop(true);
        if (const std::string warning = file->Warning(); !warning.empty()) {
            console.Write(warning + "\n");
        }
        if (published != options.output) {
            // Another run took the name meanwhile; the program follows the output here.
            console.Write(std::string(kOutputNameLine) + published + "\n");
        }
        return kExitOk;
    }
    ticker.Stop(false);
    if (ticker.Printed()) {
        console.Write("\n");
    }
    if (stop.signal.load() || message.empty()) {
        // Whatever failed after the signal failed because of it.
        message = "stopped";
    }
    console.Write(message + "\n");
    // The decoders and the output must be closed before the partial file goes.
    encoders.Reset();
    output.reset();
    file->Discard();
    return FailureCode(stop);
}

}  // namespace encoder

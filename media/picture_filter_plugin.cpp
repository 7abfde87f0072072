// The picture filter plug-in: the only code of ours that links libavfilter.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "media/picture_filter.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
}

namespace {

using Step = std::pair<const char*, std::string>;  // filter name, its arguments

// Frees the graph together with every filter context created in it. This also covers a constructor
// that throws part-way, since graph_ already owns the contexts added so far.
struct GraphDeleter {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};

// Turns a negative libav code into a std::runtime_error carrying the step's name and libav's
// reason text. Non-negative codes are returned unchanged. The plug-in's export catches these only
// while the graph is being built; from Send and Receive they reach the caller as
// std::runtime_error.
int Check(int code, const char* what) {
    if (code < 0) {
        char reason[AV_ERROR_MAX_STRING_SIZE] = "";
        av_strerror(code, reason, sizeof reason);
        throw std::runtime_error(std::string(what) + ": " + reason);
    }
    return code;
}

// The deinterlacer works on the fields as stored, so it comes before any turn.
std::vector<Step> StepsFor(const media::PictureFilterSetup& setup) {
    std::vector<Step> steps;
    if (setup.deinterlace) {
        // send_frame gives one picture per frame rather than one per field. deint=interlaced lets
        // pictures not flagged interlaced pass unchanged. parity=auto takes the field order from
        // each frame.
        steps.emplace_back("bwdif", "mode=send_frame:parity=auto:deint=interlaced");
    }
    const media::PictureOrientation& o = setup.orientation;
    // A turn followed by a left-right mirror reduces to one filter. Clockwise then mirrored is a
    // transpose about the main diagonal (cclock_flip). Counter-clockwise then mirrored is the
    // other diagonal (clock_flip). A mirrored half turn is vflip alone, because its hflip cancels.
    switch (o.clockwiseTurns) {
        case 1:
            steps.emplace_back("transpose", o.mirrored ? "cclock_flip" : "clock");
            break;
        case 2:
            if (!o.mirrored) {
                steps.emplace_back("hflip", "");
            }
            steps.emplace_back("vflip", "");
            break;
        case 3:
            steps.emplace_back("transpose", o.mirrored ? "clock_flip" : "cclock");
            break;
        // Covers 0 and any value outside 1..3, which are treated as no turn.
        default:
            if (o.mirrored) {
                steps.emplace_back("hflip", "");
            }
            break;
    }
    return steps;
}

class FilterGraph final : public media::PictureFilter {
  public:
    explicit FilterGraph(const media::PictureFilterSetup& setup) : timeBase_(setup.timeBase) {
        graph_.reset(avfilter_graph_alloc());
        if (!graph_) {
            throw std::runtime_error("out of memory");
        }
        // An aspect with a non-positive part is passed to the buffer source as 0/1.
        const AVRational sar = setup.sampleAspect.num > 0 && setup.sampleAspect.den > 0
                                   ? setup.sampleAspect
                                   : AVRational{0, 1};
        char args[256];
        std::snprintf(args, sizeof args,
                      "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", setup.width,
                      setup.height, setup.format, setup.timeBase.num, setup.timeBase.den, sar.num,
                      sar.den > 0 ? sar.den : 1);
        std::string sourceArgs = args;
        // frame_rate is given only when both parts are positive, so an unknown 0/1 rate is left
        // out.
        if (setup.frameRate.num > 0 && setup.frameRate.den > 0) {
            sourceArgs += ":frame_rate=" + std::to_string(setup.frameRate.num) + "/" +
                          std::to_string(setup.frameRate.den);
        }
        // Filters are chained from output pad 0 to input pad 0 in the order StepsFor gives:
        // buffer, then bwdif, then the turn or flips, then buffersink.
        AVFilterContext* last = Add("buffer", sourceArgs);
        source_ = last;
        for (const Step& step : StepsFor(setup)) {
            AVFilterContext* next = Add(step.first, step.second);
            Check(avfilter_link(last, 0, next, 0), step.first);
            last = next;
        }
        sink_ = Add("buffersink", "");
        Check(avfilter_link(last, 0, sink_, 0), "buffersink");
        // Configuring negotiates formats and the links' time bases, so the sink's time base can
        // only be read after it.
        Check(avfilter_graph_config(graph_.get(), nullptr), "filter graph");
        sinkTimeBase_ = av_buffersink_get_time_base(sink_);
    }

    void Send(AVFrame* frame) override {
        // With flags 0, libavfilter takes the frame's references, leaving it empty. A null frame
        // ends the stream, after which bwdif releases the pictures it still holds.
        Check(av_buffersrc_add_frame_flags(source_, frame, 0), "filtering");
    }

    media::FramePtr Receive() override {
        media::FramePtr frame(av_frame_alloc());
        if (!frame) {
            throw std::runtime_error("out of memory");
        }
        // EAGAIN means more pictures must be sent first; EOF means everything after the end was
        // given. Both become null.
        const int got = av_buffersink_get_frame(sink_, frame.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return nullptr;
        }
        Check(got, "filtering");
        // The deinterlacer counts in fields; the caller keeps its own time base.
        if (frame->pts != AV_NOPTS_VALUE) {
            // Example: pts 10 at a sink time base of 1/50 becomes 5 at a caller time base of 1/25.
            frame->pts = av_rescale_q(frame->pts, sinkTimeBase_, timeBase_);
        }
        return frame;
    }

  private:
    // Creates one instance of the named filter in graph_. Empty arguments are passed as null, so
    // the filter uses its defaults.
    AVFilterContext* Add(const char* name, const std::string& args) {
        const AVFilter* filter = avfilter_get_by_name(name);
        if (!filter) {
            throw std::runtime_error(std::string("no ") + name + " filter");
        }
        AVFilterContext* context = nullptr;
        Check(avfilter_graph_create_filter(&context, filter, name,
                                           args.empty() ? nullptr : args.c_str(), nullptr,
                                           graph_.get()),
              name);
        return context;
    }

    std::unique_ptr<AVFilterGraph, GraphDeleter> graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    AVRational timeBase_;
    // Set from the configured sink in the constructor. Receive rescales from it to timeBase_.
    AVRational sinkTimeBase_{1, 1};
};

}  // namespace

// Default visibility lets dlsym find the function under its unmangled name. Construction failures
// are reported as text in the caller's buffer, truncated to errorSize, instead of as an exception.
extern "C" __attribute__((visibility("default"))) media::PictureFilter* vc_open_picture_filter(
    const media::PictureFilterSetup* setup, char* error, size_t errorSize) {
    try {
        return new FilterGraph(*setup);
    } catch (const std::exception& failure) {
        std::snprintf(error, errorSize, "%s", failure.what());
        return nullptr;
    }
}

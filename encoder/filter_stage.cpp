/*
 * Takes the decoded items off the decoder's queue and passes pictures and sound through their
 * filter chains, handing the results to separate picture and sound queues for the encoding
 * threads. Subtitle cues are collected as they arrive and drawn onto each later picture before it
 * is filtered. The encoders are opened only when the first filtered output appears, because the
 * size, format and rate they need are known only then. Once a stream reaches the duration limit it
 * counts as done, and once both are done the decoder is told it has read enough.
 */
#include "encoder/filter_stage.h"

#include <algorithm>

#include "encoder/chunk_plan.h"
#include "encoder/codec_setup.h"
#include "encoder/sample_guard.h"
#include "encoder/stage_times.h"
#include "media/av_error.h"

namespace encoder {

FilterStage::FilterStage(const EncoderOptions& options, const StreamPlan& plan,
                         AVRational sourceFrameRate, const media::SourcePictureKind& sourcePictures,
                         bool globalHeader, OutputEncoders& encoders, DecodedQueue& in,
                         FilteredQueue& pictures, FilteredQueue& sounds, RunStatus& status,
                         std::atomic<bool>& enough)
    : options_(options),
      plan_(plan),
      globalHeader_(globalHeader),
      encoders_(encoders),
      in_(in),
      pictures_(pictures),
      sounds_(sounds),
      status_(status),
      enough_(enough) {
    // A stream the plan leaves out counts as done from the start, so the duration limit only has
    // to be reached by the other one.
    if (plan.videoIn >= 0) {
        video_.emplace(options, plan.videoEncoder, sourceFrameRate, sourcePictures);
    } else {
        videoDone_ = true;
    }
    if (plan.audioIn >= 0) {
        audio_.emplace(options, plan.audioEncoder);
    } else {
        audioDone_ = true;
    }
}

// The decoding stage reads this flag and stops reading the source.
void FilterStage::UpdateEnough() {
    if (videoDone_ && audioDone_) {
        enough_ = true;
    }
}

void FilterStage::OpenVideoEncoders() {
    // Encoders with threads of their own (x264) start them here; they do the encoding stage's
    // work.
    const StageScope opening(Stage::Encode, StageScope::kStartsThreads);
    VideoEncoderInput in;
    in.width = video_->Width();
    in.height = video_->Height();
    in.pixelFormat = video_->PixelFormat();
    in.sampleAspect = video_->SampleAspect();
    in.timeBase = video_->TimeBase();
    in.frameRate = video_->FrameRate();
    in.colour = video_->OutputColour();
    if (in.colour && in.colour->Hdr()) {
        encoders_.SetVideoHdr(*in.colour);
    }
    // The probe encoder is opened first; its chunk size and B-frame setting decide whether several
    // instances are worth it.
    const EncoderOptions fitted = FitPicturesToMuxer(options_, plan_.format, in.frameRate);
    media::CodecContextPtr single = OpenVideoEncoder(plan_.videoEncoder, fitted, in, globalHeader_);
    const int count = plan_.videoInstances;
    const int framesPerChunk = FramesPerChunk(single.get());
    const bool asked = options_.chunkInstances.has_value();
    // One encoder is used for fewer than two instances, no chunk size, or any B-frames. An
    // explicit chunkInstances option skips only the ChunkingPays test, so 4 instances with
    // max_b_frames 2 still end up as one encoder.
    if (count < 2 || framesPerChunk == 0 || single->max_b_frames > 0 ||
        (!asked && !ChunkingPays(count, framesPerChunk, in.frameRate, plan_.expectedDurationUs))) {
        encoders_.Set(MediaKind::Video, std::move(single));
        return;
    }
    const EncoderOptions each = InstanceOptions(fitted, single.get());
    std::vector<media::CodecContextPtr> instances;
    std::vector<AVCodecContext*> all;
    for (int i = 0; i < count; ++i) {
        instances.push_back(OpenVideoEncoder(plan_.videoEncoder, each, in, globalHeader_));
        all.push_back(instances.back().get());
    }
    // The file has one set of stream headers; instances that would disagree on them cannot
    // share it, and one encoder does everything.
    if (!SameStreamHeaders(all)) {
        encoders_.Set(MediaKind::Video, std::move(single));
        return;
    }
    // The first instance becomes the main encoder and the rest go to chunking; the probe encoder
    // is not handed on here.
    encoders_.Set(MediaKind::Video, std::move(instances.front()));
    instances.erase(instances.begin());
    encoders_.SetVideoChunking(std::move(instances), framesPerChunk);
}

bool FilterStage::EmitVideo(media::FramePtr frame) {
    if (videoDone_) {
        return true;
    }
    if (!encoders_.Get(MediaKind::Video)) {
        OpenVideoEncoders();
    }
    const AVRational tb = video_->TimeBase();
    // The first picture at or after the limit ends video, and later ones return early on
    // videoDone_. With a 10 s limit and time base 1/25, pts 250 gives 10,000,000 µs and stops; pts
    // 249 is still sent.
    if (options_.durationLimitUs &&
        av_rescale_q(frame->pts, tb, AV_TIME_BASE_Q) >= *options_.durationLimitUs) {
        videoDone_ = true;
        UpdateEnough();
        return true;
    }
    // The encoder decides the picture types itself.
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    return pictures_.Push(FilteredItem{MediaKind::Video, std::move(frame)}, true);
}

bool FilterStage::EmitAudio(media::FramePtr frame) {
    if (audioDone_) {
        return true;
    }
    // A frame that cannot be made writable goes on with its samples untouched.
    if (av_frame_make_writable(frame.get()) >= 0) {
        LimitSamples(frame.get());
    }
    if (options_.durationLimitUs) {
        // Filtered sound's times are taken as counted in samples, so the limit is converted to
        // samples too.
        const AVRational tb{1, frame->sample_rate};
        const int64_t limit = av_rescale_q(*options_.durationLimitUs, AV_TIME_BASE_Q, tb);
        if (frame->pts >= limit) {
            audioDone_ = true;
            UpdateEnough();
            return true;
        }
        // A frame that straddles the limit is shortened: with a limit of 480000 samples, pts
        // 479000 and 1024 samples, 1000 are kept.
        if (frame->pts + frame->nb_samples > limit) {
            frame->nb_samples = static_cast<int>(limit - frame->pts);
        }
    }
    return sounds_.Push(FilteredItem{MediaKind::Audio, std::move(frame)}, false);
}

void FilterStage::AddSubtitle(DecodedItem& item) {
    subtitles_.Add(item.subtitleStartUs, item.subtitleEndUs, std::move(item.subtitle));
}

bool FilterStage::HandleVideo(DecodedItem& item) {
    if (videoDone_) {
        return true;
    }
    // Cues are drawn on the decoded picture before filtering, at its time in microseconds.
    if (!subtitles_.Empty()) {
        subtitles_.Draw(item.frame.get(),
                        av_rescale_q(item.frame->pts, item.timeBase, AV_TIME_BASE_Q));
    }
    // The callback may run any number of times for one pushed frame; after one push fails, later
    // outputs are dropped and the false result ends Run's loop.
    video_->Push(item.frame.get(), item.timeBase, [&](media::FramePtr filtered) {
        if (!pushFailed_ && !EmitVideo(std::move(filtered))) {
            pushFailed_ = true;
        }
    });
    return !pushFailed_;
}

bool FilterStage::HandleAudio(DecodedItem& item) {
    if (audioDone_) {
        return true;
    }
    // Called by the sound filter once its output format is known. It opens the audio encoder and
    // returns the frame size to cut sound into, or 0 when the encoder takes frames of any size.
    auto ready = [&](AVSampleFormat format, int rate, const AVChannelLayout& layout) {
        const StageScope opening(Stage::Audio, StageScope::kStartsThreads);
        AudioEncoderInput in;
        in.sampleFormat = format;
        in.sampleRate = rate;
        in.layout = layout;
        const AVCodecContext* ctx = encoders_.Set(
            MediaKind::Audio, OpenAudioEncoder(plan_.audioEncoder, options_, in, globalHeader_));
        return (ctx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : ctx->frame_size;
    };
    audio_->Push(item.frame.get(), item.timeBase, ready, [&](media::FramePtr filtered) {
        if (!pushFailed_ && !EmitAudio(std::move(filtered))) {
            pushFailed_ = true;
        }
    });
    return !pushFailed_;
}

// A null frame drains what each unfinished filter still holds.
void FilterStage::Flush() {
    if (video_ && !videoDone_) {
        video_->Push(nullptr, AVRational{1, 1}, [&](media::FramePtr filtered) {
            if (!pushFailed_ && !EmitVideo(std::move(filtered))) {
                pushFailed_ = true;
            }
        });
    }
    if (audio_ && !audioDone_) {
        audio_->Push(nullptr, AVRational{1, 1}, nullptr, [&](media::FramePtr filtered) {
            if (!pushFailed_ && !EmitAudio(std::move(filtered))) {
                pushFailed_ = true;
            }
        });
    }
}

void FilterStage::Run() {
    try {
        // Pop yields nothing once the decoding stage has closed its queue.
        while (auto item = in_.Pop()) {
            bool more = true;
            switch (item->kind) {
                case MediaKind::Video:
                    more = HandleVideo(*item);
                    break;
                case MediaKind::Audio:
                    more = HandleAudio(*item);
                    break;
                case MediaKind::Subtitle:
                    AddSubtitle(*item);
                    break;
            }
            if (!more) {
                break;
            }
        }
        // Nothing is drained after a failure or after a queue refused an item.
        if (!status_.Failed() && !pushFailed_) {
            Flush();
        }
    } catch (const std::exception& error) {
        status_.Fail(error.what());
    }
    // Both queues are closed on every path so that the encoding threads end.
    pictures_.Close();
    sounds_.Close();
}

}  // namespace encoder

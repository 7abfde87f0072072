// Upright, progressive, ordinary pictures from a source's decoded ones: turned as the stream's
// display matrix asks, deinterlaced where a picture is made of two fields, and HDR pictures
// made ordinary where the caller asks for it. Pictures that need none of this pass untouched,
// and the filter plug-in is loaded only once one needs it.
#pragma once

#include <functional>
#include <memory>

#include "media/picture_colour.h"
#include "media/picture_filter.h"
#include "media/tone_mapper.h"

namespace media {

struct SourcePictureKind {
    PictureOrientation orientation;
    AVCodecID codec = AV_CODEC_ID_NONE;
    AVFieldOrder fieldOrder = AV_FIELD_UNKNOWN;
    AVRational frameRate{0, 1};  // 0/1 when unknown
    PictureColour colour;
};

// What the stream says about its pictures.
SourcePictureKind KindOfStream(const AVStream* stream);

// Turned upside down, the lines of one field land on the other field's (for an even number of
// lines), so an interlaced picture kept as fields would show its later field first and its
// motion would judder. The field now shown first is therefore delayed by one picture: it is
// taken from the picture before (the first picture repeats its other field's lines). The
// pictures keep their field order flag, which is then true again. Decided picture by picture,
// so that progressive pictures of mixed material pass untouched.
class FieldOrderRepair {
  public:
    FramePtr Repair(FramePtr picture);
    void Reset() { previous_.reset(); }

  private:
    FramePtr previous_;  // the last interlaced picture as it came
};

class CleanPictures {
  public:
    // A picture ready, with the time base of its pts.
    using Output = std::function<void(FramePtr, AVRational)>;

    explicit CleanPictures(const SourcePictureKind& kind) : kind_(kind) {}

    // Pictures whose fields are kept as they are (an output of the same height that is
    // itself interlaced).
    void KeepFields(bool keep) { keepFields_ = keep; }
    // HDR pictures become ordinary BT.709 ones (ToneMapper); ordinary ones are not touched.
    void MakeOrdinary(bool ordinary);
    bool MakesOrdinary() const { return toneMapper_ != nullptr; }

    // Takes a decoded picture (pts in timeBase; the frame is left empty) and hands on those
    // that are ready, in order; the deinterlacer holds one back. nullptr hands on the rest.
    // Throws MediaError when the filters cannot be loaded or fail.
    void Push(AVFrame* frame, AVRational timeBase, const Output& out);
    // Forgets the pictures held back (after a seek).
    void Reset() {
        filter_.reset();
        repair_.Reset();
    }
    const PictureOrientation& Orientation() const { return kind_.orientation; }
    const PictureColour& Colour() const { return kind_.colour; }

  private:
    void Drain(const Output& out);
    void Emit(FramePtr picture, AVRational timeBase, const Output& out);

    SourcePictureKind kind_;
    bool keepFields_ = false;
    bool fieldsSeen_ = false;  // once seen, the deinterlacer stays in the chain
    std::unique_ptr<PictureFilter> filter_;
    PictureFilterSetup setup_;  // of filter_
    FieldOrderRepair repair_;
    std::unique_ptr<ToneMapper> toneMapper_;
};

}  // namespace media

#pragma once

#include <QString>
#include <optional>

// What the encoder's report says about a source, as texts.
struct ProbeReport {
    QString DurationText;   // "HH:MM:SS"
    QString DurationExact;  // "HH:MM:SS.ff" as printed
    QString VideoEndExact;  // "HH:MM:SS.ff" where the picture ends, when asked and known
    QString TotalBitrate;
    QString VideoBitrate;
    QString AudioBitrate;
    QString FrameSize;
    QString VideoFormat;
    QString AudioFormat;
    QString SampleRate;
    QString Channels;
    QString FrameRate;
    QString DisplayAspect;  // "16:9", as the picture is shown; empty when not told
    QString Colour;         // "HDR (PQ, BT.2020, 10-bit, 1000 nits)"; empty for an ordinary picture
};

// The media information of one job row (file rows from the probe, DVD rows
// from the disc). Bit rates are kbit/s; the three last texts keep the
// leading blank the report prints.
struct SourceInfo {
    QString SourcePath;
    QString FrameSize;
    QString DurationText;
    QString SpareText;
    QString VideoBitrate;
    QString AudioBitrate;
    QString VideoFormat;
    QString AudioFormat;
    QString SampleRate;
    QString Channels;
    QString FrameRate;
    QString DisplayAspect;  // "16:9"; empty when unknown (square pixels are assumed)
    // "HDR (HLG)", "Dolby Vision 8.4 (HLG)", ...: how the picture is lit, as the report
    // says it; empty for an ordinary picture (and for sound).
    QString Colour;

    bool IsHdr() const { return !Colour.isEmpty(); }
};

// The record of a newly added file, or nothing when the report shows no
// media file (no whole total bit rate). Fills in derived and default values
// in the report itself.
std::optional<SourceInfo> MakeSourceRecord(const QString& path, ProbeReport& report);

// A text that contains a blank, in double quotes; others as they are.
QString QuoteArg(const QString& text);

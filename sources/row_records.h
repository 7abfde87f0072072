#pragma once

#include <QString>
#include <cstdint>

// What a DVD row knows about its part of the disc. File rows leave both
// records empty; the job list only moves them with their rows.

// The chosen streams and the range of a title or chapter.
struct ConvertInfo {
    QString AudioCode = QStringLiteral("0");     // e.g. "0x80"; "0" without audio
    QString SubtitleCode = QStringLiteral("0");  // "0" for none
    int32_t BeginSector = 0;
    int32_t EndSector = 0;
    QString IfoPath;
    int64_t Duration = 0;  // seconds
    int32_t BeginSecond = 0;
    int32_t EndSecond = 0;
};

// The sector and time range the conversion and the preview use; the cutter
// narrows it.
struct TitleRef {
    int32_t BeginSector = 0;
    int32_t EndSector = 0;
    int32_t BeginSecond = 0;
    int32_t EndSecond = 0;
    uint8_t IsTitle = 1;
};

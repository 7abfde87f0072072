// libFuzzer target: any bytes as a title-set IFO, read through every call of
// the library. Besides crashes and out-of-bounds writes (the cell buffer is
// exactly as large as the library asked for), it stops on answers the lister
// could not trust.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "external/ifoinfo/ifoinfo.h"

namespace {

// Made once per process: mkdtemp creates a fresh folder under /tmp, and failing that the run
// aborts. Every input is then written to the same VTS_01_0.IFO inside it, so each input is read
// under a title-set IFO file name.
std::string& IfoPath() {
    static std::string path = [] {
        char folder[] = "/tmp/ifoinfo_fuzz.XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::abort();
        }
        return std::string(folder) + "/VTS_01_0.IFO";
    }();
    return path;
}

// Aborting, rather than returning, makes libFuzzer keep the input as a crash; the reason printed
// first tells which check failed.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken answer: %s\n", what);
        std::abort();
    }
}

// A description must end in ')' and contain " (0x". The length floor of 7 is the shortest text
// holding both with something before and a digit inside, such as "a (0x8)".
void CheckDescription(const char* text) {
    Require(text != nullptr, "null description");
    const size_t length = std::strlen(text);
    Require(length >= 7 && text[length - 1] == ')' && std::strstr(text, " (0x") != nullptr,
            "description without a stream code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(IfoPath().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // Zero is the refusal answer: 0 means the bytes were not accepted as an IFO, and a negative
    // handle is never allowed.
    const int32_t handle = ifoOpen(IfoPath().c_str(), 0);
    Require(handle >= 0, "negative handle");
    if (handle == 0) {
        // A refused open must leave nothing behind to answer for handle 0.
        Require(ifoGetNumPGCI(0) == 0, "answers for handle 0");
        return 0;
    }

    const int32_t audio = ifoGetNumAudio(handle);
    const int32_t subpictures = ifoGetNumSubPic(handle);
    Require(audio >= 0 && audio <= 8, "audio count");
    Require(subpictures >= 0 && subpictures <= 32, "subpicture count");
    // Indexes run one past each end, from -1 to the count, so out-of-range questions are asked
    // too; those must give an empty string, never null.
    for (int32_t i = -1; i <= audio; ++i) {
        const char* text = ifoGetAudioDesc(handle, i);
        if (i >= 0 && i < audio) {
            CheckDescription(text);
        } else {
            Require(text != nullptr && text[0] == '\0', "audio index out of range");
        }
    }
    for (int32_t i = -1; i <= subpictures; ++i) {
        const char* text = ifoGetSubPicDesc(handle, i);
        if (i >= 0 && i < subpictures) {
            CheckDescription(text);
        } else {
            Require(text != nullptr && text[0] == '\0', "subpicture index out of range");
        }
    }
    const char* video = ifoGetVideoDesc(handle);
    Require(video != nullptr && std::strchr(video, 'x') != nullptr, "video description");

    const int32_t chains = ifoGetNumPGCI(handle);
    Require(chains >= 0 && chains <= 65535, "chain count");
    // Chains are asked from -1 to the count as well, so invalid chain numbers must still give a
    // cell count within 0..255.
    for (int32_t chain = -1; chain <= chains; ++chain) {
        uint8_t time[IFOINFO_TIME_AREA_SIZE];
        const int32_t cells = ifoGetPGCIInfo(handle, chain, time);
        Require(cells >= 0 && cells <= 255, "cell count");
        // Exactly the promised size, on the heap, so that ASan sees any excess.
        std::vector<uint8_t> records(static_cast<size_t>(cells) * IFOINFO_CELL_RECORD_SIZE + 1);
        // Passing data() + 1 makes the written area end exactly at the end of the heap block, so
        // any byte written past cells records lies outside it. The count written must equal the
        // one ifoGetPGCIInfo promised.
        Require(ifoGetPGCICells(handle, chain, records.data() + 1) == cells, "cells written");
    }
    // After closing, the handle must answer as a refused one does: zero chains.
    ifoCloseHandle(handle);
    Require(ifoGetNumPGCI(handle) == 0, "closed handle still answers");
    return 0;
}

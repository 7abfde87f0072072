// What the library keeps of an opened title-set IFO: a plain copy, so that no
// libdvdread object outlives ifoOpen and every getter reads checked data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ifoinfo {

struct PlayTime {
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    uint8_t frames = 0;
};

struct Cell {
    uint32_t firstSector = 0;
    uint32_t lastSector = 0;
    uint32_t lastVobuStartSector = 0;
    PlayTime time;
};

struct Chain {
    PlayTime time;
    std::vector<Cell> cells;
};

struct TitleSet {
    std::string video;
    std::vector<std::string> audio;
    std::vector<std::string> subpictures;
    std::vector<Chain> chains;
};

// The title-set number named by a file name of the form VTS_nn_0.IFO (any case),
// or 0 for any other name.
int TitleSetNumberOfName(const std::string& fileName);

// Reads the IFO file at path through libdvdread; nullptr when it is not a
// readable title-set IFO.
std::unique_ptr<TitleSet> ReadTitleSet(const std::string& path);

}  // namespace ifoinfo

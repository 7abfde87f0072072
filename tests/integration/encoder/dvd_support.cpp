#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "test_support.h"

namespace enctest {

namespace {
void Quiet(void*, dvd_logger_level_t, const char*, va_list) {}
const dvd_logger_cb kQuiet = {Quiet};
}  // namespace

std::vector<Cell> TitleCells(const std::string& disc, int titleSet, int programChain) {
    dvd_reader_t* dvd = DVDOpen2(nullptr, &kQuiet, disc.c_str());
    if (!dvd) {
        throw std::runtime_error("cannot open " + disc);
    }
    std::vector<Cell> cells;
    if (ifo_handle_t* ifo = ifoOpen(dvd, titleSet)) {
        if (ifo->vts_pgcit && programChain < ifo->vts_pgcit->nr_of_pgci_srp) {
            const pgc_t* pgc = ifo->vts_pgcit->pgci_srp[programChain].pgc;
            for (int c = 0; c < pgc->nr_of_cells; ++c) {
                cells.push_back(Cell{static_cast<int>(pgc->cell_playback[c].first_sector),
                                     static_cast<int>(pgc->cell_playback[c].last_sector)});
            }
        }
        ifoClose(ifo);
    }
    DVDClose(dvd);
    // This is also reached when the IFO cannot be opened or the program chain index is past the
    // table.
    if (cells.empty()) {
        throw std::runtime_error("no cells in the DVD fixture");
    }
    return cells;
}

std::string VtsRange(const std::string& disc, int titleSet, int programChain, int firstCell,
                     int lastCell, const std::string& audio, const std::string& subtitle) {
    const auto cells = TitleCells(disc, titleSet, programChain);
    char set[8];
    std::snprintf(set, sizeof set, "%02d", titleSet);
    return std::string("vts://") + set + "*" + std::to_string(cells.at(firstCell).firstSector) +
           "*" + std::to_string(cells.at(lastCell).lastSector) + "*" + audio + "*" + subtitle +
           "*/" + disc;
}

}  // namespace enctest

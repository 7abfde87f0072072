// Owning handles for libdvdread objects.
#pragma once

#include <memory>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

namespace media {

// Each deleter closes its object with the matching libdvdread call. unique_ptr never hands a
// deleter null, so an empty handle closes nothing.
struct DvdReaderDeleter {
    void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};
using DvdReaderPtr = std::unique_ptr<dvd_reader_t, DvdReaderDeleter>;

struct DvdFileDeleter {
    void operator()(dvd_file_t* file) const { DVDCloseFile(file); }
};
using DvdFilePtr = std::unique_ptr<dvd_file_t, DvdFileDeleter>;

struct IfoDeleter {
    void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
using IfoPtr = std::unique_ptr<ifo_handle_t, IfoDeleter>;

}  // namespace media

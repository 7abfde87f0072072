// A structural check of a title-set IFO file's bytes, made before libdvdread
// parses them: libdvdread follows the file's counts and offsets trustingly and
// crashes or leaks on some damaged files (for instance two program chains that
// share an unreadable start byte).
#pragma once

#include <cstdint>
#include <vector>

namespace ifoinfo {

// Most program chains a title set may have; real discs stay far below
// (libdvdread's own sanity limit is 10000).
constexpr uint32_t kMaxChains = 10000;

// True when the bytes hold a title-set information table whose program chain
// table, with every chain, command table, program map and cell table, lies
// within the file's whole sectors.
bool IsSoundTitleSetIfo(const std::vector<uint8_t>& bytes);

}  // namespace ifoinfo

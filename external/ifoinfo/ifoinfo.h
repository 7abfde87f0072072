/* IFO reader library: the titles, cells and streams of one DVD title set.
 *
 * The program loads this library at run time (it is never linked in), because
 * libdvdread exports functions of the same names (ifoOpen, ifoClose) with other
 * arguments; loading it locally keeps the two apart in one process.
 *
 * Every function uses the C calling convention. Texts are 8-bit and
 * zero-terminated; a returned text stays valid until the handle is closed.
 * Getters never return NULL: an unknown handle or index gives "" or 0.
 */
#ifndef VC_IFOINFO_H
#define VC_IFOINFO_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(IFOINFO_BUILD)
#define IFOINFO_API __declspec(dllexport)
#else
#define IFOINFO_API __declspec(dllimport)
#endif
#else
#define IFOINFO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Size of one cell record written by ifoGetPGCICells. */
#define IFOINFO_CELL_RECORD_SIZE 17
/* Size of the time area written by ifoGetPGCIInfo. */
#define IFOINFO_TIME_AREA_SIZE 4

/* Opens a title-set IFO file (VTS_nn_0.IFO, any case). flags is reserved, pass 0.
 * Returns a handle > 0, or 0 when the file is not a readable title-set IFO. */
IFOINFO_API int32_t ifoOpen(const char* path, int32_t flags);

/* Releases what a handle holds; unknown handles are ignored. */
IFOINFO_API void ifoCloseHandle(int32_t handle);

/* Number of program chains, indexed 0 upward. */
IFOINFO_API int32_t ifoGetNumPGCI(int32_t handle);

/* Audio and subpicture streams. A description is a display text followed by the
 * stream code in parentheses, e.g. "English AC-3 2ch (0x80)" or "English (0x20)". */
IFOINFO_API int32_t ifoGetNumAudio(int32_t handle);
IFOINFO_API const char* ifoGetAudioDesc(int32_t handle, int32_t index);
IFOINFO_API int32_t ifoGetNumSubPic(int32_t handle);
IFOINFO_API const char* ifoGetSubPicDesc(int32_t handle, int32_t index);

/* Writes the chain's playback time into the 4-byte area (hours, minutes, seconds,
 * frames, as plain numbers) and returns its cell count. */
IFOINFO_API int32_t ifoGetPGCIInfo(int32_t handle, int32_t chain, uint8_t* timeArea);

/* Writes one 17-byte record per cell of the chain, in cell order: bytes 0-3 first
 * sector, 4-7 last sector (int32, little-endian), 8-11 start sector of the last
 * VOBU, 12 zero, 13-16 hours, minutes, seconds and frames of the cell's playback
 * time. The caller provides cell count * 17 bytes. Returns the number written. */
IFOINFO_API int32_t ifoGetPGCICells(int32_t handle, int32_t chain, uint8_t* cells);

/* Blank-separated words: format, picture size, TV system, aspect ratio,
 * e.g. "MPEG-2 720x576 PAL 4:3". */
IFOINFO_API const char* ifoGetVideoDesc(int32_t handle);

#ifdef __cplusplus
}
#endif

#endif

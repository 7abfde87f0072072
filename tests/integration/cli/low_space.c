// Preloaded into video-converter-cli by its tests: every file system says it has
// VC_FREE_BYTES bytes free for the user, as a nearly full disk would. Whichever call the
// C library or Qt asks with (statvfs or statfs, by path or by descriptor, 32 or 64 bits)
// gets the same answer, in blocks of 4096 bytes.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

enum { kBlock = 4096 };

// The blocks said to be free; 0 (and false) when the test sets no limit.
static int FreeBlocks(unsigned long long* blocks) {
    const char* bytes = getenv("VC_FREE_BYTES");
    if (!bytes) {
        return 0;
    }
    *blocks = strtoull(bytes, NULL, 10) / kBlock;
    return 1;
}

// Sets the free blocks and both block sizes of a result, whatever its type.
#define SAY_FREE(info)                                                            \
    do {                                                                          \
        unsigned long long blocks = 0;                                            \
        if (FreeBlocks(&blocks)) {                                                \
            const unsigned long long total =                                      \
                (unsigned long long)(info)->f_blocks * (info)->f_bsize;           \
            (info)->f_bsize = kBlock;                                             \
            (info)->f_frsize = kBlock;                                            \
            (info)->f_blocks = total / kBlock > blocks ? total / kBlock : blocks; \
            (info)->f_bavail = blocks;                                            \
            (info)->f_bfree = blocks;                                             \
        }                                                                         \
    } while (0)

#define INTERPOSE(name, key_type, info_type)                        \
    int name(key_type key, info_type* info) {                       \
        int (*real)(key_type, info_type*) =                         \
            (int (*)(key_type, info_type*))dlsym(RTLD_NEXT, #name); \
        const int result = real(key, info);                         \
        if (result == 0) {                                          \
            SAY_FREE(info);                                         \
        }                                                           \
        return result;                                              \
    }

INTERPOSE(statvfs, const char*, struct statvfs)
INTERPOSE(statvfs64, const char*, struct statvfs64)
INTERPOSE(fstatvfs, int, struct statvfs)
INTERPOSE(fstatvfs64, int, struct statvfs64)
INTERPOSE(statfs, const char*, struct statfs)
INTERPOSE(statfs64, const char*, struct statfs64)
INTERPOSE(fstatfs, int, struct statfs)
INTERPOSE(fstatfs64, int, struct statfs64)

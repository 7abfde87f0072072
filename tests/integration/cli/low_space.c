// Preloaded into video-converter-cli by its tests: every file system says it has
// VC_FREE_BYTES bytes free for the user, as a nearly full disk would.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/statvfs.h>

// The blocks of blockSize bytes said to be free; 0 (and false) when the test sets no limit.
static int FreeBlocks(unsigned long blockSize, unsigned long long* blocks) {
    const char* bytes = getenv("VC_FREE_BYTES");
    if (!bytes || blockSize == 0) {
        return 0;
    }
    *blocks = strtoull(bytes, NULL, 10) / blockSize;
    return 1;
}

int statvfs(const char* path, struct statvfs* info) {
    int (*real)(const char*, struct statvfs*) =
        (int (*)(const char*, struct statvfs*))dlsym(RTLD_NEXT, "statvfs");
    const int result = real(path, info);
    unsigned long long blocks = 0;
    if (result == 0 && FreeBlocks(info->f_frsize, &blocks)) {
        info->f_bavail = blocks;
        info->f_bfree = blocks;
    }
    return result;
}

int statvfs64(const char* path, struct statvfs64* info) {
    int (*real)(const char*, struct statvfs64*) =
        (int (*)(const char*, struct statvfs64*))dlsym(RTLD_NEXT, "statvfs64");
    const int result = real(path, info);
    unsigned long long blocks = 0;
    if (result == 0 && FreeBlocks(info->f_frsize, &blocks)) {
        info->f_bavail = blocks;
        info->f_bfree = blocks;
    }
    return result;
}

// Preloaded into the encoder by the tests: makes fsync or close of the part file fail, as a
// full quota or a network share that reports its write errors only then would, or the
// flush of the output's folder, as a failing disk would.
//   VC_FAIL_CALL=fsync         fsync of a ".part" file fails with EDQUOT
//   VC_FAIL_CALL=close         close of a ".part" file closes it but reports EIO
//   VC_FAIL_CALL=fsync-folder  fsync of a folder fails with EIO
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int IsPartFile(int fd) {
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) {
        return 0;
    }
    path[n] = '\0';
    const size_t length = (size_t)n;
    return length > 5 && strcmp(path + length - 5, ".part") == 0;
}

static int Failing(const char* call, int fd) {
    const char* chosen = getenv("VC_FAIL_CALL");
    return chosen && strcmp(chosen, call) == 0 && IsPartFile(fd);
}

static int IsFolder(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

int fsync(int fd) {
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (Failing("fsync", fd)) {
        errno = EDQUOT;
        return -1;
    }
    const char* chosen = getenv("VC_FAIL_CALL");
    if (chosen && strcmp(chosen, "fsync-folder") == 0 && IsFolder(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int close(int fd) {
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (Failing("close", fd)) {
        real(fd);
        errno = EIO;
        return -1;
    }
    return real(fd);
}

/*
 * Gives the muxer an AVIOContext that writes and seeks through a descriptor carried in the opaque
 * pointer, not through a path. The muxer's later io_open calls are served only for a read of the
 * same URL. That read gets a second context with its own Position, which reads with pread and so
 * leaves the writing offset untouched. CloseAgain frees it.
 */
#include "encoder/output_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "media/av_compat.h"

namespace encoder {

namespace {

// What avio_open2 uses for files.
constexpr int kBufferSize = 32768;

struct Position {
    int fd;
    int64_t offset;
};

// The descriptor is the pointer value itself, not a pointer to it, so nothing has to be freed.
int Descriptor(void* opaque) {
    return static_cast<int>(reinterpret_cast<intptr_t>(opaque));
}

int64_t Seek(int fd, int64_t offset, int whence) {
    // AVSEEK_FORCE is only a hint and is dropped before the real request is handled.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        return fstat(fd, &info) == 0 ? info.st_size : AVERROR(errno);
    }
    const off_t reached = lseek(fd, offset, whence);
    return reached < 0 ? AVERROR(errno) : reached;
}

int WritePacket(void* opaque, media::WrittenBytes data, int size) {
    const int fd = Descriptor(opaque);
    int written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, static_cast<size_t>(size - written));
        // After EINTR the same bytes are tried again; a short write moves written forward and
        // loops for the rest, so the result is either size or an error.
        if (n < 0 && errno != EINTR) {
            return AVERROR(errno);
        }
        written += n > 0 ? static_cast<int>(n) : 0;
    }
    return written;
}

int64_t SeekOutput(void* opaque, int64_t offset, int whence) {
    return Seek(Descriptor(opaque), offset, whence);
}

// Reading back goes by its own position, so that the writing position stays where it is.
int ReadBack(void* opaque, uint8_t* data, int size) {
    auto* position = static_cast<Position*>(opaque);
    ssize_t n;
    do {
        n = pread(position->fd, data, static_cast<size_t>(size), position->offset);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return AVERROR(errno);
    }
    if (n == 0) {
        return AVERROR_EOF;
    }
    position->offset += n;
    return static_cast<int>(n);
}

int64_t SeekBack(void* opaque, int64_t offset, int whence) {
    auto* position = static_cast<Position*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        return Seek(position->fd, 0, AVSEEK_SIZE);
    }
    // SEEK_END counts from the current file size: offset -8 on a 1000-byte file gives 992. A
    // negative result is refused rather than stored.
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? position->offset
                                              : Seek(position->fd, 0, AVSEEK_SIZE);
    if (base < 0 || base + offset < 0) {
        return AVERROR(EINVAL);
    }
    position->offset = base + offset;
    return position->offset;
}

void FreeContext(AVIOContext*& io) {
    if (io) {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
}

int OpenAgain(AVFormatContext* s, AVIOContext** pb, const char* url, int flags,
              AVDictionary** /*options*/) {
    // Only a read-only open of the very URL being written is allowed, which is what the faststart
    // second pass asks for. Any other open gets EPERM.
    if (flags != AVIO_FLAG_READ || !s->url || !url || std::strcmp(url, s->url) != 0) {
        return AVERROR(EPERM);
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer) {
        return AVERROR(ENOMEM);
    }
    // The read side shares the writer's descriptor but starts at offset 0 with its own position.
    auto* position = new Position{Descriptor(s->opaque), 0};
    *pb = avio_alloc_context(buffer, kBufferSize, 0, position, &ReadBack, nullptr, &SeekBack);
    if (!*pb) {
        av_free(buffer);
        delete position;
        return AVERROR(ENOMEM);
    }
    return 0;
}

int CloseAgain(AVFormatContext* /*s*/, AVIOContext* pb) {
    if (pb) {
        delete static_cast<Position*>(pb->opaque);
        FreeContext(pb);
    }
    return 0;
}

}  // namespace

void WriteThrough(AVFormatContext* output, int fd) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    void* opaque = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
    output->pb = buffer ? avio_alloc_context(buffer, kBufferSize, 1, opaque, nullptr, &WritePacket,
                                             &SeekOutput)
                        : nullptr;
    if (!output->pb) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    // Not the muxer's to close; and the muxer's further opens come to us.
    output->flags |= AVFMT_FLAG_CUSTOM_IO;
    // io_open is handed the format context, so OpenAgain finds the descriptor here.
    output->opaque = opaque;
    output->io_open = &OpenAgain;
    output->io_close2 = &CloseAgain;
}

}  // namespace encoder

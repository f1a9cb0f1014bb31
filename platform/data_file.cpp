// Data files opened without blocking, refused unless regular and of a sane size.
#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// The descriptor of a regular file of at most maxSize bytes, or -1.
int OpenChecked(const char* path, long long maxSize, DataFileResult& result, long long& size) {
    // Clears what an earlier call left, so a reused result carries no old reason into a success.
    result = DataFileResult{};
    if (path == nullptr || path[0] == 0) {
        std::snprintf(result.reason, sizeof result.reason, "no file name");
        return -1;
    }
    // O_NONBLOCK: a FIFO without a writer would otherwise block the open for
    // ever; O_NOCTTY: a terminal never becomes ours.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // errno is read here first, before the formatting calls below get a chance to change it.
        result.missing = errno == ENOENT;
        std::snprintf(result.reason, sizeof result.reason, "cannot open (%s)", std::strerror(errno));
        return -1;
    }
    struct stat info;
    // Asks about the open descriptor, not the path, so the checks hold for the very file that will
    // be read even if the path is replaced meanwhile.
    if (fstat(fd, &info) != 0) {
        std::snprintf(result.reason, sizeof result.reason, "cannot read (%s)", std::strerror(errno));
        close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        std::snprintf(result.reason, sizeof result.reason, "not a regular file");
        close(fd);
        return -1;
    }
    // A file of exactly maxSize bytes still passes.
    if (info.st_size > maxSize) {
        char limit[40];
        DescribeSize(maxSize, limit, sizeof limit);
        std::snprintf(result.reason, sizeof result.reason, "%lld bytes, more than %s",
                      static_cast<long long>(info.st_size), limit);
        close(fd);
        return -1;
    }
    // The non-blocking flag was needed only for the open; the other status flags are kept as they
    // are. From here the caller owns fd and must close it.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = static_cast<long long>(info.st_size);
    return fd;
}

}  // namespace

void DescribeSize(long long size, char* out, std::size_t outSize) {
    constexpr long long KiB = 1024;
    constexpr long long MiB = 1024 * KiB;
    // Only exact multiples get the larger unit, so no size is rounded: 2097152 gives "2 MiB", 2048
    // gives "2 KiB", but 1536 stays "1536 bytes".
    if (size >= MiB && size % MiB == 0) {
        std::snprintf(out, outSize, "%lld MiB", size / MiB);
    } else if (size >= KiB && size % KiB == 0) {
        std::snprintf(out, outSize, "%lld KiB", size / KiB);
    } else {
        std::snprintf(out, outSize, "%lld bytes", size);
    }
}

std::FILE* OpenDataFile(const char* path, long long maxSize, DataFileResult& result) {
    long long size = 0;
    const int fd = OpenChecked(path, maxSize, result, size);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        std::snprintf(result.reason, sizeof result.reason, "cannot open (%s)", std::strerror(errno));
        // A failed fdopen leaves the descriptor with us. After a successful one the stream owns
        // it, and fclose closes both.
        close(fd);
    }
    return file;
}

bool ReadDataFile(const char* path, long long maxSize, std::vector<unsigned char>& bytes,
                  DataFileResult& result) {
    bytes.clear();
    long long size = 0;
    const int fd = OpenChecked(path, maxSize, result, size);
    if (fd < 0) return false;
    // One byte more than the file had: a file still growing shows itself.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t used = 0;
    bool ok = true;
    // read may return less than asked, so the loop runs until end of file or a full buffer. For a
    // 100-byte file the buffer holds 101: normally 100 bytes arrive, then a read of 0 ends the
    // loop.
    while (used < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            std::snprintf(result.reason, sizeof result.reason, "cannot read (%s)", std::strerror(errno));
            ok = false;
            break;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    close(fd);
    // The spare byte was filled, so the file grew after fstat. Any growth is refused, even when
    // the new size is still within maxSize.
    if (ok && used > static_cast<std::size_t>(size)) {
        std::snprintf(result.reason, sizeof result.reason, "changed while it was read");
        ok = false;
    }
    if (!ok) {
        // On failure the caller gets an empty vector, never part of a file.
        bytes.clear();
        return false;
    }
    // Drops the spare byte. A file that shrank meanwhile is accepted with the bytes that were
    // there, and an empty file gives an empty vector and true.
    bytes.resize(used);
    return true;
}

}  // namespace platform

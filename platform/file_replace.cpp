// Small whole-file reads, and atomic file replacement through symbolic links.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {
namespace {

// As the kernel's own limit on links followed in one path.
constexpr int MaxLinkHops = 40;

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

void SyncDirectoryOf(const std::string& path) {
    int fd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

FileLoad ReadRegularFile(const char* path, std::size_t limit, std::string& out) {
    out.clear();
    if (!path || !*path) return FileLoad::Failed;
    // Non-blocking, so that a FIFO in the file's place cannot stall the open.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? FileLoad::Missing : FileLoad::Failed;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > limit) {
        close(fd);
        return FileLoad::Failed;
    }
    out.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == out.size()) {
            // Grew while we read: too large now.
            if (out.size() > limit) {
                close(fd);
                out.clear();
                return FileLoad::Failed;
            }
            out.resize(out.size() * 2 > limit + 1 ? limit + 1 : out.size() * 2);
        }
        ssize_t got = read(fd, &out[used], out.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            out.clear();
            return FileLoad::Failed;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    close(fd);
    out.resize(used);
    return FileLoad::Ok;
}

std::string FollowLinks(const char* path) {
    std::string current(path ? path : "");
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char target[4096];
        const ssize_t length = readlink(current.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return {};
        std::string next(target, static_cast<std::size_t>(length));
        // A relative target is taken from the link's own folder.
        current = next[0] == '/' ? next : DirectoryOf(current) + "/" + next;
    }
    return {};
}

bool ReplaceFile(const char* path, const std::string& bytes, bool (*beforeRename)(const char*)) {
    const std::string target = FollowLinks(path);
    if (target.empty()) return false;
    struct stat info;
    const bool exists = stat(target.c_str(), &info) == 0;
    // A file we may not write stays as it is: the rename below would
    // otherwise replace it regardless of its own permissions.
    if (exists && ((info.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)) return false;
    std::string temporary = target + ".XXXXXX";
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) return false;
    mode_t mode;
    if (exists) {
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && beforeRename && !beforeRename(temporary.c_str())) ok = false;
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

}  // namespace platform

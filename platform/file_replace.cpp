// Small whole-file reads, and atomic file replacement through symbolic links.
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

// As the kernel's own limit on links followed in one path.
constexpr int MaxLinkHops = 40;
// A temporary older than this was left by a write that never finished.
constexpr time_t LeftoverAge = 60;

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

char lastError[300] = "";

bool Fail(const char* what, int error) {
    std::snprintf(lastError, sizeof lastError, "%s (%s)", what, std::strerror(error));
    return false;
}

// "<name>.XXXXXX" as mkostemp makes it from the target's name.
bool TemporaryOf(const char* entry, const std::string& name) {
    const std::size_t length = std::strlen(entry);
    if (length != name.size() + 7 || name.compare(0, name.size(), entry, name.size()) != 0 ||
        entry[name.size()] != '.')
        return false;
    for (std::size_t i = name.size() + 1; i < length; ++i) {
        const char c = entry[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes the target's temporaries that a killed writer left: regular
// files of our own, untouched for a minute (a write in progress is younger).
void RemoveLeftovers(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* folder = opendir(DirectoryOf(target).c_str());
    if (folder == nullptr) return;
    const int fd = dirfd(folder);
    const time_t now = time(nullptr);
    while (dirent* entry = readdir(folder)) {
        if (!TemporaryOf(entry->d_name, name)) continue;
        struct stat info;
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || now - info.st_mtime < LeftoverAge) continue;
        unlinkat(fd, entry->d_name, 0);
    }
    closedir(folder);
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
    lastError[0] = 0;
    const std::string target = FollowLinks(path);
    if (target.empty()) return Fail("too many symbolic links", ELOOP);
    struct stat info;
    const bool exists = stat(target.c_str(), &info) == 0;
    // A file we may not write stays as it is: the rename below would
    // otherwise replace it regardless of its own permissions.
    if (exists && !S_ISREG(info.st_mode)) return Fail("not a regular file", EINVAL);
    if (exists && (info.st_mode & 0222) == 0) return Fail("the file is read-only", EACCES);
    if (exists && access(target.c_str(), W_OK) != 0) return Fail("the file may not be written", errno);
    RemoveLeftovers(target);
    std::string temporary = target + ".XXXXXX";
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) return Fail("cannot make a file beside it", errno);
    mode_t mode;
    if (exists) {
        mode = info.st_mode & 07777;
        // The old owner and group, where we may give them (as the superuser);
        // before the mode, since a change of owner clears set-id bits.
        if ((info.st_uid != geteuid() || info.st_gid != getegid()) &&
            fchown(fd, info.st_uid, info.st_gid) != 0) {
            // Not allowed: the file becomes ours, readable by no more than
            // it was, and by no group that it was not readable by.
            if (fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) mode &= ~static_cast<mode_t>(0077);
        }
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode) == 0;
    if (!ok) Fail("cannot set the mode", errno);
    if (ok && !WriteAll(fd, bytes.data(), bytes.size())) ok = Fail("cannot write", errno);
    if (ok && fsync(fd) != 0) ok = Fail("cannot write", errno);
    if (close(fd) != 0 && ok) ok = Fail("cannot write", errno);
    if (ok && beforeRename && !beforeRename(temporary.c_str()))
        ok = Fail("the write was abandoned", ECANCELED);
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) ok = Fail("cannot replace it", errno);
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

const char* LastReplaceError() { return lastError; }

}  // namespace platform

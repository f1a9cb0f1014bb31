// Small whole-file reads, and atomic file replacement through symbolic links.
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

std::string Reason(const char* what, int error) {
    return std::string(what) + " (" + std::strerror(error) + ")";
}

// A group no one else is in: the user's own (named as the user, no members
// listed), as user private groups are; its members may write where we may.
bool OwnGroup(gid_t group) {
    if (group != getegid()) return false;
    const struct group* entry = getgrgid(group);
    const struct passwd* user = getpwuid(geteuid());
    if (entry == nullptr || user == nullptr || entry->gr_name == nullptr || user->pw_name == nullptr)
        return false;
    return std::strcmp(entry->gr_name, user->pw_name) == 0 &&
           (entry->gr_mem == nullptr || entry->gr_mem[0] == nullptr);
}

// Refuses what others could change under us: a folder or file of another
// user, or one others may write in.
bool Ours(const struct stat& info, bool folder, std::string& reason) {
    if (info.st_uid != geteuid()) {
        reason = folder ? "the folder belongs to another user" : "the file belongs to another user";
        return false;
    }
    if ((info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && !OwnGroup(info.st_gid))) {
        reason = folder ? "others may write in the folder" : "others may write the file";
        return false;
    }
    return true;
}

// The target's folder and the target in it (when there is one) as a
// replacement needs them.
bool CheckHeld(int folder, const std::string& name, std::string& reason, bool& exists, mode_t& mode) {
    struct stat info;
    if (fstat(folder, &info) != 0) {
        reason = Reason("cannot look at the folder", errno);
        return false;
    }
    if (!Ours(info, true, reason)) return false;
    if (faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        reason = Reason("the folder may not be written", errno);
        return false;
    }
    exists = fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists) {
        if (errno == ENOENT) return true;
        reason = Reason("cannot look at the file", errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    if (!Ours(info, false, reason)) return false;
    // Root may write anything: the file's own bits say whether it is meant to be.
    if ((info.st_mode & S_IWUSR) == 0) {
        reason = "the file is read-only";
        return false;
    }
    mode = info.st_mode & 0777;
    return true;
}

// Follows the path's links and opens the target's folder; -1 with the reason.
int OpenFolder(const char* path, std::string& target, std::string& name, std::string& reason) {
    target = FollowLinks(path);
    if (target.empty()) {
        reason = Reason("too many symbolic links", ELOOP);
        return -1;
    }
    const std::size_t slash = target.rfind('/');
    name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        reason = "not a file name";
        return -1;
    }
    const int folder = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) reason = Reason("cannot open its folder", errno);
    return folder;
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

bool CheckReplacement(const char* path, std::string& reason) {
    std::string target, name;
    const int folder = OpenFolder(path, target, name, reason);
    if (folder < 0) return false;
    bool exists = false;
    mode_t mode = 0;
    const bool ok = CheckHeld(folder, name, reason, exists, mode);
    close(folder);
    return ok;
}

bool BeginReplacement(FileReplacement& file, const char* path, std::string& reason) {
    AbandonReplacement(file);
    file.folder = OpenFolder(path, file.shown, file.name, reason);
    if (file.folder < 0) return false;
    bool exists = false;
    mode_t mode = 0;
    if (!CheckHeld(file.folder, file.name, reason, exists, mode)) {
        AbandonReplacement(file);
        return false;
    }
    file.temporary = file.name + ".part";
    // What a killed game left (ours: no one else may write in the folder).
    unlinkat(file.folder, file.temporary.c_str(), 0);
    const int fd = openat(file.folder, file.temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = Reason("cannot make a file beside it", errno);
        file.temporary.clear();
        AbandonReplacement(file);
        return false;
    }
    if (exists) fchmod(fd, mode);
    file.stream = fdopen(fd, "wb");
    if (file.stream == nullptr) {
        reason = Reason("cannot write", errno);
        close(fd);
        AbandonReplacement(file);
        return false;
    }
    return true;
}

bool CommitReplacement(FileReplacement& file, std::string& reason) {
    if (file.stream == nullptr) {
        reason = "nothing is being written";
        return false;
    }
    bool ok = std::fflush(file.stream) == 0 && fsync(fileno(file.stream)) == 0;
    if (!ok) reason = Reason("cannot write", errno);
    if (std::fclose(file.stream) != 0 && ok) {
        reason = Reason("cannot write", errno);
        ok = false;
    }
    file.stream = nullptr;
    bool exists = false;
    mode_t mode = 0;
    // The target may have changed while the file was written (made read-only, say).
    if (ok) ok = CheckHeld(file.folder, file.name, reason, exists, mode);
    if (ok && renameat(file.folder, file.temporary.c_str(), file.folder, file.name.c_str()) != 0) {
        reason = Reason("cannot replace it", errno);
        ok = false;
    }
    if (ok) {
        file.temporary.clear();
        fsync(file.folder);
    }
    AbandonReplacement(file);
    return ok;
}

void AbandonReplacement(FileReplacement& file) {
    if (file.stream != nullptr) std::fclose(file.stream);
    file.stream = nullptr;
    if (file.folder >= 0) {
        if (!file.temporary.empty()) unlinkat(file.folder, file.temporary.c_str(), 0);
        close(file.folder);
    }
    file.folder = -1;
    file.temporary.clear();
}

}  // namespace platform

#include "common/input/key_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/input/file_profile.h"
#include "common/input/text_buffer.h"

const std::int32_t defaultKeyTable[4][8] = {
    {39, 37, 40, 38, 13, NoKey, NoKey, NoKey},     // arrows, Enter
    {68, 65, 83, 87, 16, NoKey, NoKey, NoKey},     // D A S W, Shift
    {75, 72, 74, 85, 86, NoKey, NoKey, NoKey},     // K H J U, V
    {102, 100, 98, 104, 99, NoKey, NoKey, NoKey},  // numeric pad 6 4 2 8, 3
};

std::int32_t keyTable[4][8] = {
    {39, 37, 40, 38, 13, NoKey, NoKey, NoKey},
    {68, 65, 83, 87, 16, NoKey, NoKey, NoKey},
    {75, 72, 74, 85, 86, NoKey, NoKey, NoKey},
    {102, 100, 98, 104, 99, NoKey, NoKey, NoKey},
};

// Arrows, Enter, Escape, Space; never stored in the file.
const std::int32_t menuKeys[8] = {39, 37, 40, 38, 13, 27, 32, NoKey};

PadState playerPad[4];
PadState menuPad;

namespace {

constexpr const char* FileName = "key.ini";

void SectionName(CTextBuffer& name, int player)
{
    name.Set("PLAYER");
    name.AppendNumber(player);
}

void EntryName(CTextBuffer& name, int slot)
{
    name.Set("key");
    name.AppendNumber(slot);
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Largest key.ini carried over; the profile service takes no bigger file.
constexpr off_t MaxCopySize = off_t{1} << 20;

// Copies the current file (when there is one) into the open temporary file.
// Only a regular file of profile size is copied: a FIFO in its place must not
// stall the open, and a huge file is not worth copying only to be refused.
bool CopyInto(const char* source, int fd)
{
    const int in = ::open(source, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return errno == ENOENT;
    struct stat info;
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxCopySize) {
        ::close(in);
        return false;
    }
    static char chunk[16384];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (!WriteAll(fd, chunk, static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    return ok;
}

bool SyncFile(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void SyncDirectoryOf(const char* path)
{
    char directory[1024];
    std::snprintf(directory, sizeof(directory), "%s", path);
    char* slash = std::strrchr(directory, '/');
    if (slash == nullptr) return;
    slash[1] = '\0';
    const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

mode_t NewFileMode(const char* target)
{
    struct stat info;
    if (::stat(target, &info) == 0) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void LoadKeyConfig()
{
    CFileProfile profile;
    profile.Open(FileName, "", 0);
    if (!FileExists(profile.Path())) {
        WriteKeyConfig();
        return;
    }
    CTextBuffer section;
    CTextBuffer entry;
    for (int player = 0; player < 4; ++player) {
        SectionName(section, player);
        profile.Open(FileName, section.Text(), 0);
        for (int slot = 0; slot < 8; ++slot) {
            EntryName(entry, slot);
            keyTable[player][slot] = profile.ReadInt(entry.Text());
        }
    }
}

// All 32 entries go into a copy of key.ini that replaces the file in one
// rename, so a crash or a full disk part-way leaves the old file as it was.
// Other sections and entries are carried over by the copy.
void WriteKeyConfig()
{
    CFileProfile target;
    target.Open(FileName, "", 0);
    char temporary[1024];
    if (std::snprintf(temporary, sizeof(temporary), "%s.XXXXXX", target.Path()) >= static_cast<int>(sizeof(temporary)))
        return;
    const int fd = ::mkstemp(temporary);
    if (fd < 0) return;
    const bool copied = CopyInto(target.Path(), fd);
    const bool closed = ::close(fd) == 0;
    if (!copied || !closed) {
        ::unlink(temporary);
        return;
    }

    CTextBuffer section;
    CTextBuffer entry;
    CFileProfile copy;
    for (int player = 0; player < 4; ++player) {
        SectionName(section, player);
        copy.Open(temporary, section.Text(), 1);
        for (int slot = 0; slot < 8; ++slot) {
            EntryName(entry, slot);
            if (copy.WriteInt(entry.Text(), keyTable[player][slot]) == 0) {
                ::unlink(temporary);
                return;
            }
        }
    }

    ::chmod(temporary, NewFileMode(target.Path()));
    if (!SyncFile(temporary) || ::rename(temporary, target.Path()) != 0) {
        ::unlink(temporary);
        return;
    }
    SyncDirectoryOf(target.Path());
}

// CFileProfile: key.ini-style entries of one section read and written through the platform's profile service.
#include "common/input/file_profile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/paths.h"
#include "platform/profile.h"

namespace {
// Holds one file path and one section name and hands them to the platform's profile service with
// each read or write. Open comes first, since both are empty until then, and may be called again
// to change section. Null entry names are turned away before the service is reached, though the
// value returned for them depends on the method.
constexpr int TextSize = 1024;
}

CFileProfile::CFileProfile() : path{}, section{} {}

CFileProfile::~CFileProfile() = default;

void CFileProfile::Open(const char* fileName, const char* sectionName, int flag) {
    std::memset(path, 0, sizeof(path));
    std::memset(section, 0, sizeof(section));
    // A null name becomes empty, because formatting a null pointer with %s is undefined.
    if (fileName == nullptr) fileName = "";
    if (sectionName == nullptr) sectionName = "";
    if (flag == 0) {
        char directory[TextSize] = {};
        GetProgramDirectory(directory, TextSize);
        // The two parts are joined with no separator, so the directory has to end in '/'. Longer
        // results are cut to 1023 characters.
        std::snprintf(path, sizeof(path), "%s%s", directory, fileName);
    } else {
        std::snprintf(path, sizeof(path), "%s", fileName);
    }
    std::snprintf(section, sizeof(section), "%s", sectionName);
}

int CFileProfile::WriteInt(const char* entry, int value) {
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return WriteString(entry, text);
}

int CFileProfile::ReadInt(const char* entry) {
    if (entry == nullptr) return -1;
    // A stored -1 cannot be told from a missing entry.
    return platform::ProfileReadInt(section, entry, -1, path);
}

int CFileProfile::WriteString(const char* entry, const char* text) {
    if (entry == nullptr || text == nullptr) return 0;
    return platform::ProfileWriteString(section, entry, text, path) ? 1 : 0;
}

int CFileProfile::ReadString(const char* entry, char* out) {
    if (out == nullptr) return 0;
    if (entry == nullptr) {
        std::snprintf(out, TextSize, "NULL");
        // 4 is the length of "NULL", the text also used as the default below.
        return 4;
    }
    return platform::ProfileReadString(section, entry, "NULL", out, TextSize, path);
}

int CFileProfile::WriteStruct(const char* entry, const void* data, int size) {
    // Null data is accepted only with size 0. A negative size is refused because the cast to
    // size_t would make it huge.
    if (entry == nullptr || size < 0 || (data == nullptr && size > 0)) return 0;
    return platform::ProfileWriteStruct(section, entry, data, static_cast<std::size_t>(size), path) ? 1 : 0;
}

int CFileProfile::ReadStruct(const char* entry, void* data, int size) {
    if (entry == nullptr || size < 0 || (data == nullptr && size > 0)) return 0;
    return platform::ProfileReadStruct(section, entry, data, static_cast<std::size_t>(size), path) ? 1 : 0;
}

int CFileProfile::GetProgramDirectory(char* out, int size) {
    // Callers pass 1024 characters; a smaller size is still honoured.
    if (out == nullptr) return 0;
    // A size of 256 is used as given; zero, negative or above 1023 becomes 1024, so out must then
    // have that much room.
    const std::size_t capacity = size > 0 && size < TextSize ? static_cast<std::size_t>(size) : TextSize;
    platform::ProgramDirectory(out, capacity);
    return 0;
}

int FileExists(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    if (platform::SearchFindsEntry(path)) return 1;
    // A name holding wildcard characters still finds itself, so an existing
    // key.ini in such a directory is never taken for a missing one.
    struct stat info;
    return ::stat(path, &info) == 0 ? 1 : 0;
}

// Reading, keeping and writing the list of addresses joined lately.
#include "game/online/recent_hosts.h"

#include <cstring>
#include <string>

#include "platform/file_replace.h"

namespace {

// Keeps a short list of typed addresses, newest first, and moves it between memory and a text
// file. One character check decides what may enter the list, both for lines read from the file and
// for an address just added, so an entry fits its array with its terminating zero. Changes are
// made in memory; the file follows only when the list is written.
bool AddressCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']' || c == '%' || c == '_';
}

}  // namespace

bool LooksLikeAddress(const char* text) {
    // A length equal to RecentHostSize means no terminator was found in that range, so the text is
    // refused: 255 characters is the longest that fits.
    const std::size_t length = strnlen(text, RecentHostSize);
    if (length == 0 || length >= RecentHostSize) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (!AddressCharacter(text[i])) return false;
    return true;
}

bool ReadRecentHosts(const char* path, RecentHosts& list, std::FILE* warnings, const char* name) {
    list = RecentHosts{};
    std::string bytes;
    switch (platform::ReadRegularFile(path, RecentHostsFileLimit, bytes)) {
    case platform::FileLoad::Missing: return true;
    case platform::FileLoad::Failed:
        std::fprintf(warnings, "%s: %s cannot be read or is no small file: no recent addresses\n", name,
                     path);
        return false;
    case platform::FileLoad::Ok: break;
    }
    int leftOut = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        // For a last line without a newline this is one past the size, which ends the loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // A zero byte inside the line would hide the rest of it from the check, which stops at the
        // first zero.
        if (line.find('\0') != std::string::npos || !LooksLikeAddress(line.c_str()) ||
            list.count == RecentHostCount) {
            ++leftOut;
            continue;
        }
        std::memcpy(list.address[list.count++], line.c_str(), line.size() + 1);
    }
    // Also reached when the file holds nothing but blank lines.
    if (list.count == 0 && leftOut == 0) {
        std::fprintf(warnings, "%s: %s is empty: no recent addresses\n", name, path);
        return false;
    }
    if (leftOut > 0) {
        std::fprintf(warnings, "%s: %s: %d line%s left out (no address, or more than %d)\n", name, path,
                     leftOut, leftOut == 1 ? "" : "s", RecentHostCount);
        return false;
    }
    return true;
}

void AddRecentHost(RecentHosts& list, const char* address) {
    if (!LooksLikeAddress(address)) return;
    // Built apart from list, so address may point into list itself. Adding B to A, B, C gives B,
    // A, C.
    RecentHosts next;
    std::memcpy(next.address[next.count++], address, std::strlen(address) + 1);
    for (int i = 0; i < list.count && next.count < RecentHostCount; ++i)
        if (std::strcmp(list.address[i], address) != 0)
            std::memcpy(next.address[next.count++], list.address[i], std::strlen(list.address[i]) + 1);
    list = next;
}

bool WriteRecentHosts(const char* path, const RecentHosts& list) {
    std::string bytes;
    // Five addresses of 255 characters with their newlines make 1280 bytes, within the limit the
    // reader sets.
    for (int i = 0; i < list.count; ++i) bytes += std::string(list.address[i]) + "\n";
    return platform::ReplaceFile(path, bytes, nullptr);
}

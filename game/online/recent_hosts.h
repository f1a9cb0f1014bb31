// The last five addresses this machine joined (recent-hosts.txt in the
// settings folder, beside key.ini's place): one ADDRESS[:PORT] a line,
// newest first. A damaged file (empty, not text, too large, unreadable)
// gives what can be read of it and one warning, never more.
#pragma once
#include <cstddef>
#include <cstdio>

constexpr int RecentHostCount = 5;
constexpr std::size_t RecentHostSize = 256;
constexpr std::size_t RecentHostsFileLimit = 4096;
constexpr const char* RecentHostsFileName = "recent-hosts.txt";

struct RecentHosts {
    int count = 0;
    char address[RecentHostCount][RecentHostSize] = {};
};

// True when text could be an address as typed: 1 to 255 characters of
// letters, digits and . - : [ ] % _.
bool LooksLikeAddress(const char* text);

// Reads the list at path into list (empty when there is none). A missing
// file says nothing; a damaged one writes one line to warnings (after
// name) and keeps the lines that look like addresses. False when it warned.
bool ReadRecentHosts(const char* path, RecentHosts& list, std::FILE* warnings, const char* name);
// Puts address first, once; the oldest beyond five drops out.
void AddRecentHost(RecentHosts& list, const char* address);
// Replaces the file at path with the list; false when it cannot.
bool WriteRecentHosts(const char* path, const RecentHosts& list);

// The hash of the data files a machine plays with: machines whose data
// differ would play different matches, so a session takes only machines
// with the host's hash.
#pragma once
#include <cstdint>

// FNV-1a over the names and contents of the regular files directly in
// folder, in name order (files over 64 MiB count by name and size only).
// 0 when the folder cannot be read.
std::uint64_t DataFilesHash(const char* folder);

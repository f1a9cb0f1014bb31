// Runs the key configuration code as a program would, for the key.ini tests.
//   keyconfig_probe load                    LoadKeyConfig, print the 32 codes
//   keyconfig_probe load-why                the same, then a line with why key.ini was not read
//   keyconfig_probe write v0 .. v31          set keyTable, WriteKeyConfig
//   keyconfig_probe write-why v0 .. v31      the same, then "saved" or why it was not
//   keyconfig_probe write-limited N v0..v31  the same with files limited to N bytes
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/input/key_config.h"

namespace {
bool SetTable(int argc, char** argv, int first) {
    if (argc - first != 32) return false;
    for (int i = 0; i < 32; ++i) keyTable[i / 8][i % 8] = std::atoi(argv[first + i]);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "load") == 0 || std::strcmp(argv[1], "load-why") == 0)) {
        LoadKeyConfig();
        for (int i = 0; i < 32; ++i) std::printf("%d%c", keyTable[i / 8][i % 8], i == 31 ? '\n' : ' ');
        if (argv[1][4] != 0) std::printf("%s\n", KeyConfigReadProblem());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "write-why") == 0) {
        if (!SetTable(argc, argv, 2)) return 2;
        std::printf("%s\n", WriteKeyConfig() ? "saved" : KeyConfigWriteProblem());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "write") == 0) {
        if (!SetTable(argc, argv, 2)) return 2;
        WriteKeyConfig();
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "write-limited") == 0) {
        if (!SetTable(argc, argv, 3)) return 2;
        // Writes past the limit fail as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = static_cast<rlim_t>(std::atol(argv[2]));
        struct rlimit rl = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 3;
        WriteKeyConfig();
        return 0;
    }
    return 2;
}

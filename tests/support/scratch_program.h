// A probe program copied into a scratch program directory and run from
// another working directory, so that it must find its files beside itself.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

class ScratchProgram {
public:
    // Makes <tmp>/<prefix>XXXXXX/program holding a copy of probe, and
    // <tmp>/<prefix>XXXXXX/elsewhere as the working directory. False on failure.
    bool Create(const char* prefix, const std::string& probe) {
        root = testsupport::MakeScratchDir(prefix);
        if (root.empty()) return false;
        programDir = root + "/program";
        workDir = root + "/elsewhere";
        program = programDir + "/" + std::filesystem::path(probe).filename().string();
        std::error_code error;
        std::filesystem::create_directory(programDir, error);
        std::filesystem::create_directory(workDir, error);
        return std::filesystem::copy_file(probe, program, error);
    }
    // Puts write permission back (a case may have taken it) and removes everything.
    void Remove() {
        testsupport::RemoveScratchDir(root);
        root.clear();
    }

    // Runs the program from workDir, prefixed by runAs (e.g. a command that
    // changes the user); keeps its standard output and returns its exit
    // status. A program that hangs is stopped after 60 s.
    int Run(const std::string& arguments, const std::string& runAs = "") {
        const std::string command =
            "cd '" + workDir + "' && timeout 60 " + runAs + "'" + program + "' " + arguments;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        output.clear();
        char chunk[512];
        size_t got;
        while ((got = fread(chunk, 1, sizeof(chunk), pipe)) > 0) output.append(chunk, got);
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string root, programDir, workDir, program, output;
};

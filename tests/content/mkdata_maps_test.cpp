// tools/mkdata refuses a map that gives a player less than 60 frames straight
// on from its start before the wall test fires, naming the file and the start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class MkdataMaps : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Made());
        fs::copy(MKDATA_ASSETS, root + "/assets", fs::copy_options::recursive);
    }

    // Puts a wall at (column, row) of a map source.
    void Wall(int map, int column, int row) {
        const std::string path = root + "/assets/maps/map" + std::to_string(map) + ".txt";
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        int grid = 0;
        for (std::string& line : lines) {
            if (line.empty() || line[0] == ';') continue;
            if (grid++ == row) line[static_cast<std::size_t>(column)] = '#';
        }
        std::ofstream out(path);
        for (const std::string& line : lines) out << line << "\n";
    }
    // Runs mkdata; returns its exit status and keeps what it said.
    int Run() {
        const std::string command =
            "'" + std::string(MKDATA_PROGRAM) + "' '" + root + "/assets' '" + root + "/data' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        said.clear();
        char chunk[256];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) said.append(chunk, got);
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const testsupport::ScratchDir scratch{"mkdata-maps-"};
    const std::string root = scratch.Path();
    std::string said;
};

TEST_F(MkdataMaps, TheShippedMapsPass) {
    EXPECT_EQ(Run(), 0) << said;
    EXPECT_TRUE(fs::exists(root + "/data/map4.mpd"));
}

TEST_F(MkdataMaps, RefusesAWallTooCloseAheadOfAStart) {
    struct Case {
        int map, column, row;
        const char* message;  // "" when the map passes
    } cases[] = {
        // Player 0 runs right from x 32 along row 1: x = 32 + 3 n reaches
        // column 6 at frame 54, column 7 only at frame 64.
        {0, 6, 1, "map0.txt: player 0 starting at (32, 32) reaches a wall after 54 frames"},
        {0, 7, 1, ""},
        // Player 1 runs left from x 608 along row 13 ((434 + 12) / 32): x = 608 - 3 n
        // reaches column 14 at frame 43.
        {4, 14, 13, "map4.txt: player 1 starting at (608, 434) reaches a wall after 43 frames"},
        {1, 19, 13, "map1.txt: player 1 starting at (608, 434) reaches a wall after 0 frames"},
        {1, 19, 14, ""},  // the row below
        // Player 2 runs up column 1 from y 448: (460 - 3 n) / 32 is row 8 from frame 58.
        {2, 1, 8, "map2.txt: player 2 starting at (32, 448) reaches a wall after 58 frames"},
        // Player 3 runs down column 18 from y 32: (44 + 3 n) / 32 is row 7 from frame 60,
        // row 8 from frame 71.
        {3, 18, 7, "map3.txt: player 3 starting at (600, 32) reaches a wall after 60 frames"},
        {3, 18, 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.map) + " column " + std::to_string(c.column) + " row " +
                     std::to_string(c.row));
        fs::remove_all(root + "/assets");
        fs::copy(MKDATA_ASSETS, root + "/assets", fs::copy_options::recursive);
        Wall(c.map, c.column, c.row);
        if (*c.message) {
            EXPECT_EQ(Run(), 1);
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
        } else {
            EXPECT_EQ(Run(), 0) << said;
        }
    }
}

}  // namespace

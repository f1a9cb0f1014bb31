// Start-up over a whole and a partial data/ folder: the probe program runs
// the game's entry steps from a scratch program directory, started from
// another working directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/scratch_program.h"

namespace fs = std::filesystem;

namespace {

class StartUpRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Create("startup_", STARTUP_PROBE));
        programDir = scratch.programDir;
        workDir = scratch.workDir;
        fs::copy(GAME_DATA_DIR, programDir + "/data", fs::copy_options::recursive);
    }
    void TearDown() override { scratch.Remove(); }

    // Runs the probe; fills values from its "name value" lines.
    int Run() {
        const int status = scratch.Run("2>/dev/null");
        values.clear();
        lastWarning.clear();
        std::istringstream in(scratch.output);
        std::string line;
        while (std::getline(in, line)) {
            const size_t space = line.find(' ');
            const std::string name = line.substr(0, space);
            const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
            if (name == "lastWarning")
                lastWarning = rest;
            else
                values[name] = std::atoi(rest.c_str());
        }
        return status;
    }
    int Value(const std::string& name) {
        const auto it = values.find(name);
        EXPECT_NE(it, values.end()) << name;
        return it == values.end() ? -999 : it->second;
    }

    ScratchProgram scratch;
    std::string programDir, workDir;
    std::map<std::string, int> values;
    std::string lastWarning;
};

}  // namespace

TEST_F(StartUpRun, AllFilesPresentReachTheTitleEnteredWithEverythingLoadedInOrder) {
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Value("startUpResult"), 1);
    EXPECT_EQ(Value("warnings"), 0);
    EXPECT_EQ(lastWarning, "");
    EXPECT_EQ(Value("spriteCount"), 4);
    for (int i = 0; i < 4; ++i) {
        const std::string s = "sprite" + std::to_string(i);
        EXPECT_GT(Value(s + "Image"), 0) << s;
        EXPECT_GT(Value(s + "Frames"), 0) << s;
        EXPECT_EQ(Value(s + "Visible"), 0) << s;
        EXPECT_EQ(Value(s + "X"), 2 * i) << s;
        EXPECT_EQ(Value(s + "Y"), 40 + i) << s;
    }
    // Handles come in loading order: sprites, gomi, the later images, then
    // the map background's two objects.
    const char* const images[] = {"sprite0Image", "sprite1Image",   "sprite2Image",     "sprite3Image",
                                  "gomiImage",    "titleBackImage", "stageSelectImage", "randomImage",
                                  "mapWork",      "mapTileSheet"};
    for (size_t i = 1; i < std::size(images); ++i)
        EXPECT_LT(Value(images[i - 1]), Value(images[i])) << images[i];
    const char* const flats[] = {"bomFlat", "menuFlat", "subFlat", "cursorFlat"};
    EXPECT_GT(Value("bomFlat"), 0);
    for (size_t i = 1; i < std::size(flats); ++i) EXPECT_LT(Value(flats[i - 1]), Value(flats[i])) << flats[i];
    EXPECT_GT(Value("matchMusic"), 0);
    EXPECT_LT(Value("matchMusic"), Value("menuMusic"));
    EXPECT_EQ(Value("musicPlaying"), Value("menuMusic"));
    EXPECT_GE(Value("bomSound"), 0);
    EXPECT_EQ(Value("currentScene"), 2);
    EXPECT_EQ(Value("previousScene"), 0);
    EXPECT_EQ(Value("shutDownInStartUp"), 0);
    // The title runs entered on the first frame; its exit ends the program.
    EXPECT_EQ(Value("scenesRun"), 1);
    EXPECT_EQ(Value("firstScene"), 2);
    EXPECT_EQ(Value("firstEntered"), 1);
    EXPECT_EQ(Value("windowShutdownCalls"), 0);
    EXPECT_EQ(Value("closeState"), 2);
    EXPECT_EQ(Value("windowAlive"), 0);
    // key.ini was written beside the program, not in the working directory.
    EXPECT_TRUE(fs::exists(programDir + "/key.ini"));
    EXPECT_TRUE(fs::is_empty(workDir));
}

// A key.ini that cannot be read: the game warns once, naming it and why,
// plays with the built-in keys and leaves the file alone.
TEST_F(StartUpRun, AKeyFileThatCannotBeReadWarnsAndGivesTheBuiltInKeys) {
    const std::string ini = programDir + "/key.ini";
    fs::create_directory(ini);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Value("startUpResult"), 1);
    EXPECT_EQ(Value("warnings"), 1);
    EXPECT_EQ(Value("player1Right"), 39);
    EXPECT_EQ(lastWarning, "LoadKeyConfig : " + ini + ": not a regular file; the built-in keys are used");
    EXPECT_TRUE(fs::is_directory(ini));
    EXPECT_TRUE(fs::is_empty(ini));
}

// A third sprite file that cannot be opened or is not a sprite file: the
// warning names the file and the reason, nothing more is loaded, no scene
// runs, and the program reports the failure in its exit code.
TEST_F(StartUpRun, UnusableThirdSpriteStopsStartUpWithAWarningAndWithoutAScene) {
    enum Kind { Missing, Garbage, Fifo, Device, Huge };
    struct Case {
        const char* name;
        Kind kind;
        const char* warning;
    } cases[] = {
        {"missing", Missing, "data/spr2.spr : cannot open (No such file or directory)"},
        {"garbage", Garbage, "data/spr2.spr : not a sprite file"},
        // Neither may block the start-up.
        {"FIFO", Fifo, "data/spr2.spr : not a regular file"},
        {"link to /dev/zero", Device, "data/spr2.spr : not a regular file"},
        {"1 GiB, sparse", Huge, "data/spr2.spr : 1073741824 bytes, more than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = programDir + "/data/spr2.spr";
        fs::remove(file);
        if (c.kind == Garbage) {
            // Binary bytes with no line feed: no name line, so no sprite file.
            std::ofstream out(file, std::ios::binary);
            for (int i = 0; i < 512; ++i) out.put(static_cast<char>(i % 9 == 0 ? 0xFF : 'A' + i % 26));
        } else if (c.kind == Fifo) {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else if (c.kind == Device) {
            fs::create_symlink("/dev/zero", file);
        } else if (c.kind == Huge) {
            std::ofstream(file, std::ios::binary).close();
            fs::resize_file(file, 1ull << 30);
        }
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(Value("startUpResult"), 0);
        EXPECT_EQ(Value("warnings"), 1);
        EXPECT_EQ(lastWarning, c.warning);
        // Sprites 0 and 1 came with their images; 2 and 3 were never loaded.
        for (int i = 0; i < 2; ++i) {
            EXPECT_GT(Value("sprite" + std::to_string(i) + "Image"), 0) << i;
            EXPECT_GT(Value("sprite" + std::to_string(i) + "Frames"), 0) << i;
        }
        EXPECT_EQ(Value("sprite2Image"), 0);
        EXPECT_EQ(Value("sprite3Image"), 0);
        EXPECT_EQ(Value("spriteCount"), 2);
        // Nothing after the sprites was loaded, although every file is there.
        for (const char* name : {"gomiImage", "bomFlat", "menuFlat", "subFlat", "cursorFlat", "matchMusic",
                                 "menuMusic", "bomSound", "titleBackImage", "stageSelectImage", "randomImage",
                                 "mapWork", "mapTileSheet", "musicPlaying"})
            EXPECT_EQ(Value(name), 0) << name;
        EXPECT_EQ(Value("shutDownInStartUp"), 1);
        EXPECT_EQ(Value("currentScene"), 0);
        // The loop takes the close request at once: no scene, one shutdown,
        // the window destroyed.
        EXPECT_EQ(Value("scenesRun"), 0);
        EXPECT_EQ(Value("loopResult"), 0);
        EXPECT_EQ(Value("windowShutdownCalls"), 0);
        EXPECT_EQ(Value("closeState"), 2);
        EXPECT_EQ(Value("windowAlive"), 0);
        EXPECT_TRUE(fs::exists(programDir + "/key.ini"));  // read before the sprites
    }
}

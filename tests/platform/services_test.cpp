// Program path, file search, clock and font lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/clock.h"
#include "platform/font_lookup.h"
#include "platform/paths.h"
#include "tests/support/scratch_dir.h"

using namespace platform;

namespace {

TEST(Paths, ExecutablePathNamesThisProgram) {
    char path[1024];
    std::size_t length = ExecutablePath(path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, std::strlen(path));
    EXPECT_EQ(path[0], '/');
    std::string text(path);
    const std::string name = "/test_platform";
    ASSERT_GE(text.size(), name.size());
    EXPECT_EQ(text.substr(text.size() - name.size()), name);
    char tiny[4];
    EXPECT_EQ(ExecutablePath(tiny, sizeof tiny), 0u) << "a path that does not fit is no path";
}

TEST(Paths, NamesBesideTheProgram) {
    char exe[1024] = {};
    std::string program(exe, ExecutablePath(exe, sizeof exe));
    const std::string directory = program.substr(0, program.rfind('/') + 1);
    char out[1024];
    EXPECT_EQ(ProgramDirectory(out, sizeof out), directory.size());
    EXPECT_EQ(std::string(out), directory);
    char tiny[4];
    EXPECT_EQ(ProgramDirectory(tiny, sizeof tiny), 0u);
    EXPECT_STREQ(tiny, "");

    ASSERT_TRUE(PathBesideProgram("data/map0.mpd", out, sizeof out));
    EXPECT_EQ(std::string(out), directory + "data/map0.mpd");
    ASSERT_TRUE(PathBesideProgram("/etc/hosts", out, sizeof out));
    EXPECT_STREQ(out, "/etc/hosts");
    const std::string fits(sizeof out - directory.size() - 1, 'x');
    EXPECT_TRUE(PathBesideProgram(fits.c_str(), out, sizeof out));
    EXPECT_FALSE(PathBesideProgram((fits + "x").c_str(), out, sizeof out));
}

TEST(Paths, SearchFindsFilesDirectoriesAndWildcards) {
    const testsupport::ScratchDir scratch("search-test-");
    ASSERT_TRUE(scratch.Made());
    const std::string& dir = scratch.Path();
    std::ofstream(dir + "/key.ini") << "x";
    std::filesystem::create_directory(dir + "/data");
    struct Case {
        std::string pattern;
        bool found;
    } cases[] = {
        {dir + "/key.ini", true},
        {dir + "/data", true},
        {dir, true},
        {dir + "/*.ini", true},
        {dir + "/k?y.ini", true},
        {dir + "/d*", true},
        {dir + "/none.ini", false},
        {dir + "/*.bmp", false},
        {dir + "/data/*", false},
        {dir + "/key.ini/x", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SearchFindsEntry(c.pattern.c_str()), c.found) << c.pattern;
    EXPECT_FALSE(SearchFindsEntry(nullptr));
}

TEST(Clock, SleepsAtLeastTheirTime) {
    std::uint32_t start = Milliseconds();
    SleepMilliseconds(20);
    EXPECT_GE(Milliseconds() - start, 20u);
    start = Milliseconds();
    SleepMicroseconds(3000);
    EXPECT_GE(Milliseconds() - start, 2u);
    EXPECT_GT(CalendarSeconds(), 1600000000);
}

TEST(FontLookup, FindsAJapaneseFontFile) {
    const char* path = JapaneseFontPath();
    ASSERT_NE(path, nullptr);
    ASSERT_NE(path[0], 0) << "no Japanese font installed (tools/deps installs one)";
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_EQ(JapaneseFontPath(), path) << "looked up once";
}

}  // namespace

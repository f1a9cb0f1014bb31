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
    // The test depends on the name of its own executable, so renaming the build target means
    // changing this string.
    const std::string name = "/test_platform";
    ASSERT_GE(text.size(), name.size());
    EXPECT_EQ(text.substr(text.size() - name.size()), name);
    char tiny[4];
    // The call gives 0 instead of a cut path, which could name some other file.
    EXPECT_EQ(ExecutablePath(tiny, sizeof tiny), 0u) << "a path that does not fit is no path";
}

TEST(Paths, NamesBesideTheProgram) {
    char exe[1024] = {};
    // The zeroed buffer and the returned length make program an empty string if the lookup fails.
    std::string program(exe, ExecutablePath(exe, sizeof exe));
    // The + 1 keeps the trailing slash, so file names can be appended directly.
    const std::string directory = program.substr(0, program.rfind('/') + 1);
    char out[1024];
    EXPECT_EQ(ProgramDirectory(out, sizeof out), directory.size());
    EXPECT_EQ(std::string(out), directory);
    char tiny[4];
    EXPECT_EQ(ProgramDirectory(tiny, sizeof tiny), 0u);
    // On failure the buffer holds an empty string, so no part of a path is left in it.
    EXPECT_STREQ(tiny, "");

    ASSERT_TRUE(PathBesideProgram("data/map0.mpd", out, sizeof out));
    EXPECT_EQ(std::string(out), directory + "data/map0.mpd");
    // An absolute path is passed through and not placed under the program's directory.
    ASSERT_TRUE(PathBesideProgram("/etc/hosts", out, sizeof out));
    EXPECT_STREQ(out, "/etc/hosts");
    // Directory, name and terminator fill the buffer exactly: with a directory of 24 characters
    // the name gets 1024 - 24 - 1 = 999. One more character must fail.
    const std::string fits(sizeof out - directory.size() - 1, 'x');
    EXPECT_TRUE(PathBesideProgram(fits.c_str(), out, sizeof out));
    EXPECT_FALSE(PathBesideProgram((fits + "x").c_str(), out, sizeof out));
}

TEST(Paths, SearchFindsFilesDirectoriesAndWildcards) {
    const testsupport::ScratchDir scratch("search-test-");
    ASSERT_TRUE(scratch.Made());
    const std::string& dir = scratch.Path();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the search runs.
    std::ofstream(dir + "/key.ini") << "x";
    std::filesystem::create_directory(dir + "/data");
    // Folders whose names a pattern language would read as patterns.
    for (const char* folder : {"ga", "g[ab]", "h*", "q?"})
        std::filesystem::create_directory(dir + "/" + folder);
    std::ofstream(dir + "/ga/key.ini") << "x";
    std::ofstream(dir + "/h*/key.ini") << "x";
    std::ofstream(dir + "/data/.hidden") << "x";
    std::ofstream(dir + "/k[e]y.ini") << "x";
    // The relative target is resolved from the link's own folder, so link.ini leads to the key.ini
    // beside it and dangling.ini to nothing.
    std::filesystem::create_symlink("key.ini", dir + "/link.ini");
    std::filesystem::create_symlink("nothing.ini", dir + "/dangling.ini");
    struct Case {
        std::string pattern;
        bool found;
    } cases[] = {
        {dir + "/key.ini", true},
        {dir + "/data", true},
        {dir, true},
        {dir + "/", true},
        {dir + "/*.ini", true},
        {dir + "/k?y.ini", true},
        {dir + "/d*", true},
        {dir + "/*", true},
        {dir + "/key.ini*", true},   // '*' matches nothing too
        {dir + "/key.ini?", false},  // '?' needs one character
        {dir + "/none.ini", false},
        {dir + "/*.bmp", false},
        {dir + "/key.ini/x", false},
        {dir + "/data/*hidden", true},  // hidden names are entries like any other
        {dir + "/sub/*", false},        // no such folder
        {"", false},
        // Folder names are literal: no folder "g[ab]" has a key.ini.
        {dir + "/g[ab]/key.ini", false},
        {dir + "/g[ab]", true},
        {dir + "/g?/key.ini", false},
        {dir + "/g*/key.ini", false},
        {dir + "/q?/*", false},
        {dir + "/h*/key.ini", true},  // the folder really named h*
        {dir + "/h*/k*", true},
        // Only '*' and '?' are wildcards.
        {dir + "/k[ae]y.ini", false},
        {dir + "/k[e]y.ini", true},
        {dir + "/k\\ey.ini", false},
        // A link counts by what it names.
        {dir + "/link.ini", true},
        {dir + "/dangling.ini", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SearchFindsEntry(c.pattern.c_str()), c.found) << c.pattern;
    // A null pattern is allowed and finds nothing.
    EXPECT_FALSE(SearchFindsEntry(nullptr));
    // An empty folder holds no entry (its "." and ".." are none).
    EXPECT_FALSE(SearchFindsEntry((dir + "/g[ab]/*").c_str()));
}

TEST(Clock, SleepsAtLeastTheirTime) {
    std::uint32_t start = Milliseconds();
    SleepMilliseconds(20);
    // Unsigned subtraction stays right even if the counter wraps between the two readings. There
    // is no upper bound, since a busy machine may wake the test late.
    EXPECT_GE(Milliseconds() - start, 20u);
    start = Milliseconds();
    SleepMicroseconds(3000);
    // 3000 microseconds are 3 milliseconds, and the bound leaves one of them as slack.
    EXPECT_GE(Milliseconds() - start, 2u);
    EXPECT_GT(CalendarSeconds(), 1600000000);
}

TEST(FontLookup, FindsAJapaneseFontFile) {
    const char* path = JapaneseFontPath();
    ASSERT_NE(path, nullptr);
    // An empty string, not a null pointer, says that no font was found.
    ASSERT_NE(path[0], 0) << "no Japanese font installed (tools/deps installs one)";
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    // This compares addresses, not text: a second call must return the very same pointer.
    EXPECT_EQ(JapaneseFontPath(), path) << "looked up once";
    EXPECT_STREQ(PrimaryFontPath(), path) << "the Japanese face comes first";
}

TEST(FontLookup, EveryCharacterGoesToAFaceThatHasIt) {
    ASSERT_GT(FontFaceCount(), 0);
    struct Case {
        std::uint32_t codepoint;
        bool found;
    };
    // U+3042 is a hiragana letter. U+10FFFD is a private-use code point, and the test counts on no
    // installed face covering it, which must give a negative index.
    const Case cases[] = {{'A', true}, {'1', true}, {'_', true}, {0x3042, true}, {0x10FFFD, false}};
    for (const Case& c : cases) {
        const int face = FontFaceFor(c.codepoint);
        EXPECT_EQ(face >= 0, c.found) << std::hex << c.codepoint;
        if (face >= 0) {
            EXPECT_LT(face, FontFaceCount());
            EXPECT_TRUE(std::filesystem::is_regular_file(FontFaceAt(face).path)) << FontFaceAt(face).path;
        }
    }
    EXPECT_EQ(FontFaceFor(0x3042), 0) << "kana from the primary face";
    // An index outside the list gives an entry with an empty path, so callers need not check for
    // null. The count itself is already one too far.
    EXPECT_STREQ(FontFaceAt(-1).path, "");
    EXPECT_STREQ(FontFaceAt(FontFaceCount()).path, "");
}

}  // namespace

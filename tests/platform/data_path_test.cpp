// The per-user data folder: $XDG_DATA_HOME/trail-arena/ when absolute, else
// ~/.local/share/trail-arena/; made with its parents, private to the user.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/data_path.h"
#include "tests/support/scratch_dir.h"

namespace {

// Checks how the data folder is chosen from two settings passed as plain arguments, then how the
// real environment leads to a folder made on disk. The first part needs no files; the second works
// in a scratch folder and puts XDG_DATA_HOME back afterwards.
TEST(DataPath, TheFolderForEachSetting) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* folder;  // null: none
    } cases[] = {
        {"/d", "/h", "/d/trail-arena/"},
        {"/d/", "/h", "/d/trail-arena/"},
        {nullptr, "/h", "/h/.local/share/trail-arena/"},
        {"", "/h/", "/h/.local/share/trail-arena/"},
        {"relative", "/h", "/h/.local/share/trail-arena/"},
        {nullptr, nullptr, nullptr},
        {"", "relative", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dataHome ? c.dataHome : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        char out[256];
        const bool found = platform::UserDataDirectory(c.dataHome, c.home, out, sizeof out);
        EXPECT_EQ(found, c.folder != nullptr);
        if (c.folder != nullptr) { EXPECT_STREQ(out, c.folder); }
    }
    // Eight bytes cannot hold the folder, and the call must fail rather than hand back a cut path.
    char small[8];
    EXPECT_FALSE(platform::UserDataDirectory("/a/long/folder", nullptr, small, sizeof small));
}

TEST(DataPath, TheFolderIsMadeWithItsParentsForTheUserAlone) {
    testsupport::ScratchDir scratch("dp");
    ASSERT_TRUE(scratch.Made());
    const std::string dataHome = scratch.File("deep/data");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv gave.
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    char path[512];
    const bool found = platform::UserDataFilePath("last-match.replay", path, sizeof path);
    // Restored before the result is asserted, because a failed ASSERT leaves the test at once and
    // later tests would see the scratch folder.
    if (old != nullptr) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(path), dataHome + "/trail-arena/last-match.replay");
    struct stat info;
    ASSERT_EQ(::stat((dataHome + "/trail-arena").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Only the owner's three permission bits may be set.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace

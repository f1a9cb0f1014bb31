// CFileProfile, FileExists and GetProgramDirectory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/input/file_profile.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Checks profile paths, value reads and writes, checksummed structs and file lookup against real
// files. The path tests compare with the folder of the running test program, taken from
// /proc/self/exe. The others work in a fresh scratch folder per test, writing a file there and
// opening a section of it by its full path.
std::string ExecutableDirectory() { return fs::read_symlink("/proc/self/exe").parent_path().string() + "/"; }

class ScratchFolder : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without its folder.
    void SetUp() override { ASSERT_TRUE(scratch.Made()); }
    std::string Write(const std::string& name, const std::string& content) {
        const std::string path = dir + "/" + name;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    testsupport::ScratchDir scratch{"input_profile_"};
    // Refers to the path held by scratch, so scratch must stay declared first: members are
    // initialised in declaration order.
    const std::string& dir = scratch.Path();
};

using FileProfile = ScratchFolder;

}  // namespace

TEST(ProgramPaths, GetProgramDirectory) {
    CFileProfile profile;
    char out[1024];
    // The filler shows up a missing terminator, which a zeroed buffer would hide.
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(profile.GetProgramDirectory(out, sizeof(out)), 0);
    EXPECT_EQ(std::string(out), ExecutableDirectory());
    EXPECT_EQ(out[std::strlen(out) - 1], '/');

    char small[4];
    std::memset(small, 'x', sizeof(small));
    profile.GetProgramDirectory(small, sizeof(small));
    EXPECT_LT(std::strlen(small), sizeof(small));
}

TEST(ProgramPaths, OpenPlacesTheFile) {
    CFileProfile profile;
    EXPECT_STREQ(profile.Path(), "");
    EXPECT_STREQ(profile.Section(), "");
    profile.Open("key.ini", "PLAYER2", 0);
    // With a last argument of 0 the name is placed under the program's folder; with 1 it is used
    // as given.
    EXPECT_EQ(std::string(profile.Path()), ExecutableDirectory() + "key.ini");
    EXPECT_STREQ(profile.Section(), "PLAYER2");
    profile.Open("rel/other.ini", "S", 1);
    EXPECT_STREQ(profile.Path(), "rel/other.ini");
    EXPECT_STREQ(profile.Section(), "S");

    // Names too long for the fields are cut, never overrun.
    const std::string longName(5000, 'n');
    profile.Open(longName.c_str(), longName.c_str(), 0);
    // The folder prefix counts towards the 1023 characters, so less of the name itself survives.
    EXPECT_EQ(std::strlen(profile.Path()), 1023u);
    EXPECT_EQ(std::strlen(profile.Section()), 1023u);
    profile.Open("a", "b", 1);  // Open clears what was there
    EXPECT_STREQ(profile.Path(), "a");
    EXPECT_STREQ(profile.Section(), "b");
}

TEST_F(FileProfile, ReadsAndWrites) {
    const std::string path = Write("p.ini", "[S]\nneg=-128\nword=abc\nnum=42xyz\n[T]\nx=1\n");
    CFileProfile p;
    p.Open(path.c_str(), "S", 1);
    EXPECT_EQ(p.ReadInt("neg"), -128);
    // Text without a number gives 0, while a missing entry gives -1.
    EXPECT_EQ(p.ReadInt("word"), 0);
    EXPECT_EQ(p.ReadInt("num"), 42);
    EXPECT_EQ(p.ReadInt("missing"), -1);
    char out[1024];
    EXPECT_EQ(p.ReadString("word", out), 3);
    EXPECT_STREQ(out, "abc");
    // A missing entry yields the four-letter text NULL, so the returned length is 4, not 0.
    EXPECT_EQ(p.ReadString("missing", out), 4);
    EXPECT_STREQ(out, "NULL");

    EXPECT_NE(p.WriteInt("w", -2147483647 - 1), 0);
    EXPECT_EQ(p.ReadInt("w"), -2147483647 - 1);
    const std::string longValue(4000, 'v');
    EXPECT_NE(p.WriteString("long", longValue.c_str()), 0);
    // ReadString is given no buffer size: it cuts at 1023 characters plus the terminator, so
    // callers need 1024 bytes.
    EXPECT_EQ(p.ReadString("long", out), 1023);
    EXPECT_EQ(std::strlen(out), 1023u);

    CFileProfile other;
    other.Open(path.c_str(), "T", 1);
    EXPECT_EQ(other.ReadInt("x"), 1);
    // The entry exists in section S only, and a lookup stays within the opened section.
    EXPECT_EQ(other.ReadInt("neg"), -1);
    other.Open((dir + "/none.ini").c_str(), "S", 1);
    EXPECT_EQ(other.ReadInt("neg"), -1);
    EXPECT_EQ(other.ReadString("neg", out), 4);
    EXPECT_STREQ(out, "NULL");
    other.Open(path.c_str(), "NoSection", 1);
    EXPECT_EQ(other.ReadInt("neg"), -1);
}

TEST_F(FileProfile, Structs) {
    const std::string path = dir + "/s.ini";
    CFileProfile p;
    p.Open(path.c_str(), "Blocks", 1);
    const unsigned char data[5] = {0x00, 0x7F, 0x80, 0xFF, 0x12};
    EXPECT_NE(p.WriteStruct("b", data, sizeof(data)), 0);
    unsigned char back[5] = {};
    EXPECT_NE(p.ReadStruct("b", back, sizeof(back)), 0);
    EXPECT_EQ(std::memcmp(back, data, sizeof(data)), 0);
    unsigned char wrongSize[4] = {};
    // The size must match exactly: five stored bytes cannot be read as four.
    EXPECT_EQ(p.ReadStruct("b", wrongSize, sizeof(wrongSize)), 0);
    EXPECT_EQ(p.ReadStruct("missing", back, sizeof(back)), 0);
    EXPECT_EQ(p.WriteStruct("neg", data, -1), 0);
    EXPECT_EQ(p.ReadStruct("b", back, -1), 0);

    // A damaged checksum is refused.
    char text[1024];
    p.ReadString("b", text);
    std::string stored = text;
    // Five bytes take ten hex digits, and the checksum adds two.
    ASSERT_EQ(stored.size(), 12u);
    // Either branch picks a different digit, so the stored checksum always changes.
    stored[stored.size() - 1] = stored.back() == '0' ? '1' : '0';
    p.WriteString("b", stored.c_str());
    EXPECT_EQ(p.ReadStruct("b", back, sizeof(back)), 0);
}

TEST_F(FileProfile, FileExists) {
    Write("a.ini", "x");
    fs::create_directory(dir + "/sub");
    // Read as a pattern, this name would match br1 and not itself.
    fs::create_directory(dir + "/br[1]");
    Write("br[1]/key.ini", "x");
    struct Case {
        std::string path;
        int exists;
    } cases[] = {
        {dir + "/a.ini", 1},
        {dir + "/sub", 1},    // a directory counts
        {dir + "/*.ini", 1},  // wildcards match as in a search
        {dir + "/b.ini", 0},
        {dir + "/sub/none", 0},
        {dir + "/br[1]/key.ini", 1},  // brackets in a real name still find it
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FileExists(c.path.c_str()), c.exists) << c.path;
    EXPECT_EQ(FileExists(nullptr), 0);
}

// The list of addresses joined lately: kept newest first, five at most, once
// each; its file read back as written, and a damaged file (empty, garbage,
// huge, unreadable) gives a warning and what can be used, never a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/online/recent_hosts.h"

namespace {

// Each test gets a fresh folder, and the file does not exist until the test makes it.
class RecentHostsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/recent-hosts-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/recent-hosts.txt";
    }
    void TearDown() override {
        // A test may leave a file without permissions, a folder in its place, or nothing. Calls
        // that do not fit what is there fail without harm, and path must be gone before its folder
        // can be removed.
        chmod(path.c_str(), 0600);
        std::remove(path.c_str());
        rmdir(path.c_str());
        rmdir(folder.c_str());
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the test goes on.
    void Put(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Reads the file; returns what went to the warnings.
    std::string Read(RecentHosts& list, bool& clean) {
        std::FILE* warnings = std::tmpfile();
        clean = ReadRecentHosts(path.c_str(), list, warnings, "game");
        std::string text(4096, '\0');
        std::rewind(warnings);
        // The text is cut to what was read, so a reader that said nothing gives an empty string.
        text.resize(std::fread(text.data(), 1, text.size(), warnings));
        std::fclose(warnings);
        return text;
    }
    std::string folder, path;
};

TEST(RecentHosts, NewestFirstOnceEachFiveAtMost) {
    RecentHosts list;
    for (const char* a : {"10.0.0.1", "10.0.0.2", "10.0.0.1"}) AddRecentHost(list, a);
    ASSERT_EQ(list.count, 2);  // joined again: moved to the front, not listed twice
    EXPECT_STREQ(list.address[0], "10.0.0.1");
    EXPECT_STREQ(list.address[1], "10.0.0.2");
    for (const char* a : {"h3", "h4", "h5", "h6"}) AddRecentHost(list, a);
    ASSERT_EQ(list.count, 5);
    const char* expected[] = {"h6", "h5", "h4", "h3", "10.0.0.1"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(list.address[i], expected[i]) << i;
    AddRecentHost(list, "bad address; rm -rf");  // no address: not kept
    AddRecentHost(list, "");
    EXPECT_STREQ(list.address[0], "h6");
}

// A missing file counts as a clean, empty list, unlike an empty file, which warns in the next
// test. The three addresses cover a bracketed IPv6 address with a port, a plain name, and IPv4
// with a port.
TEST_F(RecentHostsFile, WrittenListReadsBackAndMissingFileSaysNothing) {
    RecentHosts list;
    bool clean = false;
    EXPECT_EQ(Read(list, clean), "");
    EXPECT_TRUE(clean);
    EXPECT_EQ(list.count, 0);
    RecentHosts kept;
    for (const char* a : {"[fd00::1]:47800", "host.example", "192.0.2.1:6000"}) AddRecentHost(kept, a);
    ASSERT_TRUE(WriteRecentHosts(path.c_str(), kept));
    EXPECT_EQ(Read(list, clean), "");
    ASSERT_EQ(list.count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(list.address[i], kept.address[i]);
}

TEST_F(RecentHostsFile, DamagedFilesWarnOnceAndKeepWhatLooksLikeAnAddress) {
    // The garbage row gives its length because it holds a zero byte, where a plain literal would
    // end.
    struct Case {
        const char* name;
        std::string bytes;
        int kept;
    } cases[] = {
        {"empty", "", 0},
        {"only blank lines", "\n\r\n\n", 0},
        {"garbage", std::string("\x01\xff\xfe zz\n\0abc\n;;;;\n", 16), 0},
        {"garbage among addresses", "10.0.0.1\n$(reboot)\n10.0.0.2\r\n", 2},
        {"more than five", "a1\na2\na3\na4\na5\na6\na7\n", 5},
        {"a line too long", std::string(300, 'a') + "\nok.example\n", 1},
        {"huge", std::string(1 << 20, 'a'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.bytes);
        RecentHosts list;
        bool clean = true;
        const std::string warned = Read(list, clean);
        // clean starts as true, so the reader must clear it itself, even when some addresses could
        // be kept.
        EXPECT_FALSE(clean);
        EXPECT_EQ(list.count, c.kept);
        EXPECT_NE(warned.find("game: " + path), std::string::npos) << warned;
        // The first line break must be the last character, which means exactly one line, however
        // many bad lines the file has.
        EXPECT_EQ(warned.find('\n'), warned.size() - 1) << "one line: " << warned;
        for (int i = 0; i < list.count; ++i) EXPECT_TRUE(LooksLikeAddress(list.address[i]));
    }
}

TEST_F(RecentHostsFile, UnreadableOrNoFileAtAllWarns) {
    Put("10.0.0.1\n");
    chmod(path.c_str(), 0);
    RecentHosts list;
    bool clean = true;
    if (geteuid() != 0) {  // the superuser reads it all the same
        EXPECT_NE(Read(list, clean), "");
        EXPECT_FALSE(clean);
        EXPECT_EQ(list.count, 0);
    }
    // Removing a file needs rights on its folder, not on the file, so mode 0 does not stand in the
    // way.
    std::remove(path.c_str());
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);  // a folder in the file's place
    EXPECT_NE(Read(list, clean), "");
    EXPECT_FALSE(clean);
    EXPECT_EQ(list.count, 0);
}

}  // namespace

// Profile files: reads, in-place writes, atomic replacement, hostile files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/profile.h"
#include "tests/support/other_user.h"
#include "tests/support/scoped_substitute.h"
#include "tests/support/scratch_dir.h"

using namespace platform;

namespace {

// Each test gets its own scratch directory and works on key.ini inside it. The file does not exist
// until a test calls Put or a profile write creates it, so a test that needs a missing file can
// start right away.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // directory that was not made.
        ASSERT_TRUE(scratch.Made());
        // Other users may enter and list the directory but not write to it. The read-only
        // directory test needs this once its child has given up root.
        chmod(dir.c_str(), 0755);
        path = dir + "/key.ini";
    }
    // Rename hooks set with SetProfileWriteHook are shared state that outlasts a single write.
    // This member is handed the same function the tests call to drop a hook.
    testsupport::ScopedSubstitute writes{UseRealProfileWrites};
    void Put(const std::string& text) { Put(path, text); }
    // Binary mode keeps "\r\n" and NUL bytes exactly as given. Any old content is replaced, and
    // the stream closes on return, so the next profile call sees the whole text.
    static void Put(const std::string& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    std::string Get() const { return Get(path); }
    // A missing file gives an empty string, just as an empty file does. Check for existence
    // separately where the difference matters.
    static std::string Get(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Names in the directory other than key.ini: leftover temporary files.
    int Strays() const {
        // Anything but key.ini counts, folders too, so tests that add their own entries must call
        // this before they do.
        int strays = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename() != "key.ini") ++strays;
        return strays;
    }
    // Every read through this helper also checks that the returned length matches the text in the
    // buffer. Long values come back cut to 1023 characters plus the terminator.
    std::string ReadString(const char* section, const char* entry, const char* fallback = "NULL") {
        char out[1024];
        int length = ProfileReadString(section, entry, fallback, out, sizeof out, path.c_str());
        EXPECT_EQ(length, static_cast<int>(std::strlen(out)));
        return out;
    }

    testsupport::ScratchDir scratch{"profile-test-"};
    // A reference into scratch, so scratch has to stay declared above it: members are initialised
    // in the order they are declared.
    const std::string& dir = scratch.Path();
    std::string path;
};

TEST_F(Profile, MissingFileSectionOrEntryGivesFallback) {
    EXPECT_EQ(ProfileReadInt("Key1", "Up", -1, path.c_str()), -1);
    EXPECT_EQ(ReadString("Key1", "Up"), "NULL");
    Put("[Other]\r\nUp=5\r\n");
    EXPECT_EQ(ProfileReadInt("Key1", "Up", -1, path.c_str()), -1);
    // Up does exist here, but under Key2. The lookup must stop at the next section header and not
    // run on into it.
    Put("[Key1]\r\nDown=5\r\n[Key2]\r\nUp=7\r\n");
    EXPECT_EQ(ProfileReadInt("Key1", "Up", -1, path.c_str()), -1);
    EXPECT_EQ(ReadString("Key1", "Up"), "NULL");
    // Missing reads create nothing.
    std::filesystem::remove(path);
    ProfileReadInt("Key1", "Up", -1, path.c_str());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Profile, NamesIgnoreCaseAndBlanksAroundNamesAndValuesAreTrimmed) {
    // Blanks stand before and inside the brackets, a tab precedes the entry name, and the value
    // has blanks on both sides. "  39 \t" must still read as "39".
    Put("; comment = 1\r\n [ Key1 ] \r\n\tRight =  39 \t\r\nleft=37\r\n");
    EXPECT_EQ(ProfileReadInt("key1", "RIGHT", -1, path.c_str()), 39);
    EXPECT_EQ(ProfileReadInt("KEY1", "Left", -1, path.c_str()), 37);
    EXPECT_EQ(ReadString("Key1", "right"), "39");
    // A comment line is no entry, even with '=' in it.
    EXPECT_EQ(ProfileReadInt("Key1", "; comment", -1, path.c_str()), -1);
}

// An optional sign and the digits directly behind it are used, and the rest is ignored: "12abc"
// gives 12, "0x10" stops at the x with 0, and "- 5" has no digit next to its sign, so 0. Numbers
// beyond int stop at INT_MAX or INT_MIN instead of wrapping. The fallback -1 keeps "no digits" (0)
// apart from "missing".
TEST_F(Profile, IntegersParseSignAndLeadingDigits) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"-128", -128},
        {"+5", 5},
        {"0", 0},
        {"12abc", 12},
        {"abc", 0},
        {"- 5", 0},
        {"0x10", 0},
        {"2147483647", INT_MAX},
        {"99999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
        {"", -1},  // an empty value reads as missing
    };
    for (const Case& c : cases) {
        Put(std::string("[S]\r\nv=") + c.text + "\r\n");
        EXPECT_EQ(ProfileReadInt("S", "v", -1, path.c_str()), c.expected) << c.text;
    }
}

TEST_F(Profile, ReadStringTruncatesToTheBuffer) {
    Put("[S]\r\nv=abcdef\r\n");
    char out[4];
    // Four bytes hold three characters and the terminator. The result is the count copied, 3, not
    // the full length 6.
    EXPECT_EQ(ProfileReadString("S", "v", "NULL", out, sizeof out, path.c_str()), 3);
    EXPECT_STREQ(out, "abc");
    // The fallback obeys the same limit as a stored value, so "fallback" is cut to "fal".
    EXPECT_EQ(ProfileReadString("S", "missing", "fallback", out, sizeof out, path.c_str()), 3);
    EXPECT_STREQ(out, "fal");
}

// Each write changes exactly the bytes it must and nothing else.
TEST_F(Profile, WritesChangeOnlyTheirEntry) {
    struct Case {
        const char* name;
        const char* before;  // nullptr: no file
        const char* section;
        const char* entry;
        const char* value;
        const char* after;
    } cases[] = {
        {"create file", nullptr, "Key1", "Up", "38", "[Key1]\r\nUp=38\r\n"},
        {"replace in place", "; keys\r\n[Key1]\r\nRight=39\r\n Up = 1 \r\nDown=40\r\n[Key2]\r\nUp=87\r\n",
         "KEY1", "up", "38", "; keys\r\n[Key1]\r\nRight=39\r\nup=38\r\nDown=40\r\n[Key2]\r\nUp=87\r\n"},
        {"new entry after the section's last entry", "[A]\r\nx=1\r\n\r\n; note\r\n[B]\r\ny=2\r\n", "a", "z",
         "3", "[A]\r\nx=1\r\nz=3\r\n\r\n; note\r\n[B]\r\ny=2\r\n"},
        {"new entry in an empty section", "[A]\r\n[B]\r\ny=2\r\n", "A", "z", "3",
         "[A]\r\nz=3\r\n[B]\r\ny=2\r\n"},
        {"new section at the end", "[A]\r\nx=1\r\n", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"keeps the file's own line ends", "[A]\nx=1\n", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"last line without a line end", "[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        {"new section after a line without end", "[A]\nx=1", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
        {"replace keeps a missing line end", "[A]\r\nx=1", "A", "x", "5", "[A]\r\nx=5"},
        {"only the first section of a name", "[A]\r\nx=1\r\n[A]\r\nx=2\r\n", "A", "x", "9",
         "[A]\r\nx=9\r\n[A]\r\nx=2\r\n"},
        {"empty file", "", "A", "x", "1", "[A]\r\nx=1\r\n"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's result, so the "create file" case really starts without a
        // file. Removing a missing file is no error here.
        std::filesystem::remove(path);
        // A null pointer leaves the file missing, while "" creates an empty one. Both are cases of
        // their own.
        if (c.before) Put(c.before);
        EXPECT_TRUE(ProfileWriteString(c.section, c.entry, c.value, path.c_str())) << c.name;
        EXPECT_EQ(Get(), c.after) << c.name;
        EXPECT_EQ(ReadString(c.section, c.entry), c.value) << c.name;
        EXPECT_EQ(Strays(), 0) << c.name;
    }
}

TEST_F(Profile, DeletesEntriesAndSections) {
    Put("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    // A null value deletes the entry's whole line, line end included.
    EXPECT_TRUE(ProfileWriteString("A", "x", nullptr, path.c_str()));
    EXPECT_EQ(Get(), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n");
    // With the entry null as well, the header and everything up to the next section go. The
    // section name is matched without regard to case here too.
    EXPECT_TRUE(ProfileWriteString("a", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(Get(), "[B]\r\nz=3\r\n");
}

// Stored as given, these texts could be taken for something else on the next read: a line break in
// a value starts a new line, '=' ends a name, ']' closes a header and a leading '[' opens one.
// Each write must be refused before the file changes.
TEST_F(Profile, RefusesTextThatWouldBreakTheFile) {
    Put("[A]\r\nx=1\r\n");
    EXPECT_FALSE(ProfileWriteString("A", "x", "1\r\n[B]", path.c_str()));
    EXPECT_FALSE(ProfileWriteString("A", "x=y", "1", path.c_str()));
    EXPECT_FALSE(ProfileWriteString("A]", "x", "1", path.c_str()));
    EXPECT_FALSE(ProfileWriteString("A", "[x", "1", path.c_str()));
    EXPECT_EQ(Get(), "[A]\r\nx=1\r\n");
}

TEST_F(Profile, StructsRoundTripAndFailOnSizeChecksumOrDigits) {
    const unsigned char data[3] = {0x01, 0x02, 0xAB};
    ASSERT_TRUE(ProfileWriteStruct("S", "blob", data, sizeof data, path.c_str()));
    // The bytes are stored as upper-case hex with one checksum byte behind them: 01 + 02 + AB =
    // AE.
    EXPECT_EQ(Get(), "[S]\r\nblob=0102ABAE\r\n");
    unsigned char back[3] = {};
    EXPECT_TRUE(ProfileReadStruct("S", "blob", back, sizeof back, path.c_str()));
    EXPECT_EQ(std::memcmp(back, data, sizeof data), 0);

    // The nines are a marker that shows whether a failed read wrote into the buffer.
    unsigned char other[4] = {9, 9, 9, 9};
    // The stored size must match exactly. Asking for 4 or for 2 bytes of a 3-byte block fails
    // instead of giving a part of it.
    EXPECT_FALSE(ProfileReadStruct("S", "blob", other, 4, path.c_str()));
    EXPECT_FALSE(ProfileReadStruct("S", "blob", other, 2, path.c_str()));
    EXPECT_FALSE(ProfileReadStruct("S", "none", other, 3, path.c_str()));
    // In order: a checksum off by one, a character that is no hex digit, the checksum missing, and
    // one byte too many.
    for (const char* bad : {"0102ABAF", "0102ABXE", "0102AB", "0102ABAE00"}) {
        Put(std::string("[S]\r\nblob=") + bad + "\r\n");
        EXPECT_FALSE(ProfileReadStruct("S", "blob", other, 3, path.c_str())) << bad;
        EXPECT_EQ(other[0], 9) << "buffer touched by a failed read: " << bad;
    }
    // Lower-case digits are accepted on reading, although the writer produces upper case.
    Put("[S]\r\nblob=0102abae\r\n");
    EXPECT_TRUE(ProfileReadStruct("S", "blob", back, 3, path.c_str()));
}

TEST_F(Profile, WriteFailsWhenNoFileCanBeMadeThere) {
    // The target's directory is a regular file.
    std::string blocker = dir + "/plain";
    Put(blocker, "x");
    std::string inside = blocker + "/key.ini";
    EXPECT_FALSE(ProfileWriteString("A", "x", "1", inside.c_str()));
    EXPECT_EQ(Get(blocker), "x");
    // The target is a directory.
    std::filesystem::create_directory(path);
    EXPECT_FALSE(ProfileWriteString("A", "x", "1", path.c_str()));
    EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), -1);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// The child reports through its exit code, because a failed EXPECT in it would not reach the
// parent's results: 0 means the write was refused, 1 that it succeeded, 3 that the user could not
// be changed, 4 that the directory was writable.
TEST_F(Profile, WriteIntoReadOnlyDirectoryFailsAndLeavesTheFile) {
    const std::string before = "[A]\r\nx=1\r\n";
    Put(before);
    chmod(path.c_str(), 0644);
    // Root ignores permission bits, so the write runs as nobody in a child.
    if (geteuid() == 0 && !testsupport::CanBecomeOrdinaryUser()) GTEST_SKIP() << testsupport::NoOtherUser;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first. After setuid has given up root, the process may no longer
        // call setgid for another group.
        if (geteuid() == 0 &&
            (setgid(testsupport::OrdinaryUser) != 0 || setuid(testsupport::OrdinaryUser) != 0))
            _exit(3);
        if (access(dir.c_str(), W_OK) == 0) _exit(4);  // the directory must refuse
        // _exit skips destructors and gtest's own shutdown, so the child does not run the
        // fixture's cleanup on the directory the parent still uses.
        _exit(ProfileWriteString("A", "x", "2", path.c_str()) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Get(), before);
    EXPECT_EQ(Strays(), 0);
}

TEST_F(Profile, WriteToAReadOnlyFileFailsAndLeavesIt) {
    const std::string before = "[A]\r\nx=1\r\n";
    Put(before);
    // The directory stays writable, so a rename over the file would be allowed. The refusal has to
    // come from the mode of the file itself.
    chmod(path.c_str(), 0444);
    EXPECT_FALSE(ProfileWriteString("A", "x", "2", path.c_str()));
    EXPECT_FALSE(ProfileWriteString("B", "y", "2", path.c_str()));
    EXPECT_EQ(Get(), before);
    EXPECT_EQ(Strays(), 0);
    chmod(path.c_str(), 0644);
    EXPECT_TRUE(ProfileWriteString("A", "x", "2", path.c_str()));
}

// A hook that returns false stops the write just before the temporary file would replace the
// target.
bool RefuseRename(const char*) { return false; }

bool DieBeforeRename(const char* temporary) {
    // The new text is complete in the temporary file; the process dies now.
    (void)temporary;
    // SIGKILL cannot be caught, so no cleanup runs and the temporary file stays behind, as after a
    // real crash. The return below just satisfies the signature.
    raise(SIGKILL);
    return true;
}

TEST_F(Profile, InterruptedWriteLeavesTheOldFileWhole) {
    const std::string before = "[A]\r\nx=1\r\n; keep\r\n";
    Put(before);
    SetProfileWriteHook(RefuseRename);
    EXPECT_FALSE(ProfileWriteString("A", "x", "2", path.c_str()));
    EXPECT_EQ(Get(), before);
    // A refused rename is an ordinary failure, so the writer must remove its temporary file
    // itself.
    EXPECT_EQ(Strays(), 0);
    UseRealProfileWrites();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, the hook exists in the child's memory alone and the parent keeps the
        // real writes.
        SetProfileWriteHook(DieBeforeRename);
        ProfileWriteString("A", "x", "2", path.c_str());
        // Reached if the hook was never called. The child then exits normally and the WIFSIGNALED
        // check fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Get(), before);
    EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), 1);
    // The next write still works beside the stray temporary file.
    EXPECT_TRUE(ProfileWriteString("A", "x", "3", path.c_str()));
    EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), 3);
}

// The hook takes no context argument, so the count lives outside the test and must be reset before
// use.
int renames = 0;
bool CountRename(const char*) {
    ++renames;
    return true;
}

TEST_F(Profile, BatchReplacesTheFileOnceOrNotAtAll) {
    const std::string before = "; keep\r\n[A]\r\nx=1\r\n[Other]\r\ny=2\r\n";
    Put(before);
    renames = 0;
    SetProfileWriteHook(CountRename);
    ASSERT_TRUE(BeginProfileBatch(path.c_str()));
    EXPECT_TRUE(ProfileWriteString("A", "x", "5", path.c_str()));
    EXPECT_TRUE(ProfileWriteString("B", "z", "-128", path.c_str()));
    EXPECT_EQ(Get(), before);                                  // nothing written yet
    EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), 5);  // reads see the batch
    EXPECT_TRUE(EndProfileBatch());
    // Two writes, one rename: the batch collects its changes in memory and replaces the file at
    // the end.
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(Get(), "; keep\r\n[A]\r\nx=5\r\n[Other]\r\ny=2\r\n[B]\r\nz=-128\r\n");
    EXPECT_FALSE(EndProfileBatch());  // no batch open now

    // One refused write spoils the whole batch; an interrupted end keeps the file.
    const std::string written = Get();
    ASSERT_TRUE(BeginProfileBatch(path.c_str()));
    EXPECT_TRUE(ProfileWriteString("A", "x", "6", path.c_str()));
    // The good write of x=6 is dropped together with this one, so the file never holds half a
    // batch.
    EXPECT_FALSE(ProfileWriteString("A", "bad=name", "1", path.c_str()));
    EXPECT_FALSE(EndProfileBatch());
    EXPECT_EQ(Get(), written);
    SetProfileWriteHook(RefuseRename);
    ASSERT_TRUE(BeginProfileBatch(path.c_str()));
    EXPECT_TRUE(ProfileWriteString("A", "x", "7", path.c_str()));
    EXPECT_FALSE(EndProfileBatch());
    EXPECT_EQ(Get(), written);
    EXPECT_EQ(Strays(), 0);
    UseRealProfileWrites();

    // A batch on a missing file creates it; one on a file that is no profile
    // (here a directory) writes nothing.
    std::filesystem::remove(path);
    ASSERT_TRUE(BeginProfileBatch(path.c_str()));
    EXPECT_TRUE(ProfileWriteString("A", "x", "1", path.c_str()));
    EXPECT_TRUE(EndProfileBatch());
    EXPECT_EQ(Get(), "[A]\r\nx=1\r\n");
    const std::string folder = dir + "/folder";
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(BeginProfileBatch(folder.c_str()));
    // The result is ignored on purpose. What counts is that the end reports failure and the folder
    // is still a folder.
    ProfileWriteString("A", "x", "1", folder.c_str());
    EXPECT_FALSE(EndProfileBatch());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(Profile, WriteKeepsTheFileMode) {
    Put("[A]\r\nx=1\r\n");
    // Replacing by rename puts a new file in place, so the old mode must be carried over. 0640
    // differs from the common default 0644, which makes a lost mode visible.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(ProfileWriteString("A", "x", "2", path.c_str()));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(Profile, HostileFilesNeitherCrashNorHang) {
    std::string garbage;
    unsigned seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        // A fixed seed gives the same bytes on every run. Unsigned overflow is well defined, and
        // the byte is taken from bit 16 up because the low bits of such a generator repeat
        // quickly.
        seed = seed * 1103515245u + 12345u;
        garbage.push_back(static_cast<char>(seed >> 16));
    }
    std::string longLine = "[A]\r\nx=" + std::string(900000, '7');
    // The explicit length keeps the text behind the NUL, where the constructor would otherwise
    // stop. The literal is split so that \0 and 34 do not merge into the octal escape \034.
    std::string nulInValue = std::string(
        "[A]\r\nx=12\0"
        "34\r\n",
        12);
    std::string noLineEnds(300000, '[');
    std::string manyEquals = "[A]\r\n" + std::string(200000, '=');
    std::string manySections;
    for (int i = 0; i < 50000; ++i) manySections += "[S" + std::to_string(i) + "]\n";
    // The reads have no expected value, they just have to return. The write must succeed on each
    // text, and its entry must be found again afterwards.
    for (const std::string* text :
         {&garbage, &longLine, &nulInValue, &noLineEnds, &manyEquals, &manySections}) {
        Put(*text);
        ProfileReadInt("A", "x", -1, path.c_str());
        ReadString("A", "x");
        unsigned char block[4];
        ProfileReadStruct("A", "x", block, sizeof block, path.c_str());
        EXPECT_TRUE(ProfileWriteString("A", "y", "1", path.c_str()));
        EXPECT_EQ(ProfileReadInt("A", "y", -1, path.c_str()), 1);
    }
    // The loop's write has changed the file, so the text is put back first. The value ends at the
    // NUL: 12, not 1234.
    Put(nulInValue);
    EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), 12);
    EXPECT_EQ(ReadString("A", "x"), "12");
    Put(longLine);
    EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), INT_MAX);
}

TEST_F(Profile, OversizedFilesAreNoProfiles) {
    // The entry at the top is valid, so getting the fallback shows that the whole file is turned
    // down and not merely its tail. The padding is 2 << 20 = 2097152 bytes.
    std::string huge = "[A]\r\nx=1\r\n" + std::string(2 << 20, ';');
    Put(huge);
    EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), -1);
    EXPECT_FALSE(ProfileWriteString("A", "x", "2", path.c_str()));
    EXPECT_EQ(Get().size(), huge.size());
}

TEST_F(Profile, FifoInPlaceOfTheFileDoesNotHang) {
    // Opening a FIFO for reading normally blocks until a writer appears. No writer ever comes
    // here, so a plain open would hang the test.
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), -1);
    EXPECT_FALSE(ProfileWriteString("A", "x", "1", path.c_str()));
}

TEST(ProfileText, FindValueInMemory) {
    const char text[] = "[A]\nx = hello \n";
    const char* value = nullptr;
    std::size_t length = 0;
    // The length leaves out the terminating NUL, so the search must go by length alone.
    ASSERT_TRUE(ProfileFindValue(text, sizeof text - 1, "a", "X", &value, &length));
    // The value comes back as pointer and length without the blank behind it. It has no terminator
    // of its own, so it must not be used as a C string.
    EXPECT_EQ(std::string(value, length), "hello");
    EXPECT_FALSE(ProfileFindValue(text, sizeof text - 1, "A", "y", &value, &length));
}

}  // namespace

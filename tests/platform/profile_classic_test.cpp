// Profile files as editors save them: byte-order marks, UTF-16, quoted
// values, CR line ends, unclosed headers, every blank; and writes through
// symbolic links. Each case shows the file and what is read or written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/profile.h"
#include "tests/support/scratch_dir.h"

using namespace platform;

namespace {

// The file bytes for a text in UTF-16 with its mark.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    // The mark comes first and tells the byte order: FE FF for high byte first, FF FE for low byte
    // first.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        // Each unit is split on its own: 0x8A2D becomes 8A 2D in big-endian and 2D 8A in
        // little-endian order. Surrogates are not paired or checked, so a case can write a lone
        // one.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    }
    return out;
}
// An empty text gives the two bytes of the mark alone, which one of the write cases uses.
std::string Le(const std::u16string& text) { return Utf16(text, false); }
std::string Be(const std::u16string& text) { return Utf16(text, true); }

const std::string Bom = "\xEF\xBB\xBF";

class ProfileClassic : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.Made()); }
    // Binary mode keeps CR, LF and zero bytes as given. The stream is a temporary, closed at the
    // end of the statement, so the bytes are in the file before the next call reads it.
    static void Put(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The fallback "NULL" tells a missing entry from one that is there but empty.
    std::string ReadString(const char* section, const char* entry) {
        char out[1024];
        const int length = ProfileReadString(section, entry, "NULL", out, sizeof out, path.c_str());
        // The returned length must be that of the text, without the closing zero.
        EXPECT_EQ(length, static_cast<int>(std::strlen(out)));
        return out;
    }
    // Counts files left behind by a write, those with more text after ".ini", such as "key.ini.1".
    // The profile key.ini itself does not match, as nothing follows its ending.
    int Strays(const std::string& folder) const {
        int strays = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().find(".ini.") != std::string::npos) ++strays;
        return strays;
    }

    // The order of these three matters: members are built as declared, and dir needs scratch as
    // path needs dir.
    const testsupport::ScratchDir scratch{"profile-classic-"};
    const std::string dir = scratch.Path();
    const std::string path = dir + "/key.ini";
};

TEST_F(ProfileClassic, ReadsWhatTheClassicServiceReads) {
    // The two readings of a value differ. Text that does not start as a number reads as 0, while
    // an empty or missing value gives the fallback -1. A quote or blank that stays in the text
    // counts too: " 5 " inside quotes keeps its leading blank and reads as 0.
    struct Case {
        const char* name;
        std::string file;
        const char* section;
        const char* entry;
        const char* text;  // ReadString
        int number;        // ReadInt, fallback -1
    } cases[] = {
        {"UTF-8 mark skipped", Bom + "[PLAYER0]\r\nkey0=39\r\n", "PLAYER0", "key0", "39", 39},
        {"UTF-16 LE", Le(u"[PLAYER0]\r\nkey0=39\r\nkey1=-128\r\n"), "PLAYER0", "key1", "-128", -128},
        {"UTF-16 BE", Be(u"[PLAYER0]\r\nkey0=39\r\n"), "player0", "KEY0", "39", 39},
        {"UTF-16 comes out as UTF-8", Le(u"[A]\nx=\u00E9\u8A2D\U0001F600\n"), "A", "x",
         "\xC3\xA9\xE8\xA8\xAD\xF0\x9F\x98\x80", 0},
        {"lone CR ends a line", "[PLAYER0]\rkey0=39\rkey1=37\r", "PLAYER0", "key1", "37", 37},
        {"CR, LF and CR LF mixed", "[A]\rx=1\ny=2\r\nz=3", "A", "z", "3", 3},
        {"double quotes removed", "[A]\r\nkey0=\"39\"\r\n", "A", "key0", "39", 39},
        {"single quotes removed", "[A]\r\nx='x'\r\n", "A", "x", "x", 0},
        {"empty quotes read empty", "[A]\r\nx=\"\"\r\n", "A", "x", "", -1},
        {"only one pair removed", "[A]\r\nx=\"\"5\"\"\r\n", "A", "x", "\"5\"", 0},
        {"blanks inside quotes stay", "[A]\r\nx=\" 5 \"\r\n", "A", "x", " 5 ", 0},
        {"unbalanced quote stays", "[A]\r\nx=\"39\r\n", "A", "x", "\"39", 0},
        {"mismatched quotes stay", "[A]\r\nx='39\"\r\n", "A", "x", "'39\"", 0},
        {"one quote alone stays", "[A]\r\nx=\"\r\n", "A", "x", "\"", 0},
        {"[S without ] is no header", "[A]\r\n[B\r\nx=2\r\n", "A", "x", "2", 2},
        {"... so B has nothing", "[A]\r\n[B\r\nx=2\r\n", "B", "x", "NULL", -1},
        {"... and can be an entry", "[A]\r\n[B=5\r\n", "A", "[B", "5", 5},
        {"vertical tab and form feed are blanks", "\v[A]\f\r\n\f x\v=\v 7 \f\r\n", "A", "x", "7", 7},
        {"blanks around a section name", "[\vA\f]\r\nx=1\r\n", "A", "x", "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(path, c.file);
        EXPECT_EQ(ReadString(c.section, c.entry), c.text);
        EXPECT_EQ(ProfileReadInt(c.section, c.entry, -1, path.c_str()), c.number);
    }
}

// Each write keeps the file's encoding and line ends and changes its one line.
TEST_F(ProfileClassic, WritesKeepTheFilesOwnEncodingAndLineEnds) {
    // The whole file is compared. A new entry goes to the end of its section: z=3 lands after x=1
    // and before [B]. A new section goes to the end of the file, after a line end if the last line
    // lacks one. New lines use the file's own line end, or CR LF when it has none yet.
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* entry;
        const char* value;
        std::string after;
    } cases[] = {
        {"UTF-8 mark kept, entry replaced in place", Bom + "[PLAYER0]\r\nkey0=39\r\nkey1=37\r\n", "PLAYER0",
         "key0", "40", Bom + "[PLAYER0]\r\nkey0=40\r\nkey1=37\r\n"},
        {"UTF-8 mark kept, new section", Bom + "[A]\nx=1\n", "B", "y", "2", Bom + "[A]\nx=1\n[B]\ny=2\n"},
        {"UTF-16 LE replaced", Le(u"[A]\r\nx=1\r\n; \u8A2D\u5B9A\r\n"), "A", "x", "-128",
         Le(u"[A]\r\nx=-128\r\n; \u8A2D\u5B9A\r\n")},
        {"UTF-16 LE new entry", Le(u"[A]\r\nx=1\r\n"), "A", "y", "2", Le(u"[A]\r\nx=1\r\ny=2\r\n")},
        {"UTF-16 BE new section", Be(u"[A]\nx=1"), "B", "y", "\xC3\xA9", Be(u"[A]\nx=1\n[B]\ny=\u00E9\n")},
        {"UTF-16 mark alone", Le(u""), "A", "x", "1", Le(u"[A]\r\nx=1\r\n")},
        {"UTF-16 lone surrogates come back as they were", Le(u"[A]\r\nx=1\r\n;\xD800;\xDC00\r\n"), "A", "x",
         "2", Le(u"[A]\r\nx=2\r\n;\xD800;\xDC00\r\n")},
        {"CR line ends kept", "[A]\rx=1\r[B]\ry=2\r", "A", "z", "3", "[A]\rx=1\rz=3\r[B]\ry=2\r"},
        {"new section after a last CR", "[A]\rx=1\r", "B", "y", "2", "[A]\rx=1\r[B]\ry=2\r"},
        {"quoted value replaced whole", "[A]\r\nx=\"1\"\r\n", "A", "x", "2", "[A]\r\nx=2\r\n"},
        {"an unclosed header is kept as a line", "[A]\n[B\nx=1\n", "B", "x", "2", "[A]\n[B\nx=1\n[B]\nx=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(path, c.before);
        EXPECT_TRUE(ProfileWriteString(c.section, c.entry, c.value, path.c_str()));
        EXPECT_EQ(Get(path), c.after);
        // Reads back in UTF-8 whatever the file's encoding: the bytes C3 A9 are stored as the one
        // unit 00E9 and come out as C3 A9 again.
        EXPECT_EQ(ReadString(c.section, c.entry), c.value);
    }
}

TEST_F(ProfileClassic, FilesThatCannotTakeTheWriteAreLeftAlone) {
    // E8 A8 are the first two bytes of a three-byte character, so they cannot be converted. The
    // extra 41 leaves a UTF-16 file with half a unit at its end.
    struct Case {
        const char* name;
        std::string file;
        const char* value;
    } cases[] = {
        // Bytes that are no UTF-8 have no UTF-16 form: no mixed file.
        {"UTF-16 LE and a value that is no UTF-8", Le(u"[A]\r\nx=1\r\n"), "\xFF"},
        {"UTF-16 BE and a cut sequence", Be(u"[A]\r\nx=1\r\n"), "\xE8\xA8"},
        // Half a UTF-16 character: not a profile.
        {"UTF-16 of an odd length", Le(u"[A]\r\nx=1\r\n") + "\x41", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(path, c.file);
        EXPECT_FALSE(ProfileWriteString("A", "x", c.value, path.c_str()));
        // A refused write must leave the same bytes behind, and the next check asks that no helper
        // file stays in the folder.
        EXPECT_EQ(Get(path), c.file);
        EXPECT_EQ(Strays(dir), 0);
    }
    EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), -1);  // the odd file reads nothing
}

TEST_F(ProfileClassic, BatchKeepsTheEncoding) {
    Put(path, Le(u"[PLAYER0]\r\nkey0=1\r\n"));
    ASSERT_TRUE(BeginProfileBatch(path.c_str()));
    EXPECT_TRUE(ProfileWriteString("PLAYER0", "key0", "39", path.c_str()));
    EXPECT_TRUE(ProfileWriteString("PLAYER1", "key0", "68", path.c_str()));
    // The file is compared only after the batch has ended. Both changes must be in it, the added
    // section in UTF-16 like the rest.
    EXPECT_TRUE(EndProfileBatch());
    EXPECT_EQ(Get(path), Le(u"[PLAYER0]\r\nkey0=39\r\n[PLAYER1]\r\nkey0=68\r\n"));
}

TEST_F(ProfileClassic, ReadStringCountsTheUnquotedText) {
    Put(path, "[A]\r\nx=\"abcdef\"\r\n");
    char out[4];
    // Four bytes hold three characters and the closing zero. The quotes are taken off before the
    // text is cut; otherwise the first place would go to a quote and only "ab" would fit.
    EXPECT_EQ(ProfileReadString("A", "x", "NULL", out, sizeof out, path.c_str()), 3);
    EXPECT_STREQ(out, "abc");
}

TEST_F(ProfileClassic, WritesGoThroughSymbolicLinks) {
    const std::string real = dir + "/real";
    std::filesystem::create_directory(real);
    struct Case {
        const char* name;
        std::string target;  // what the link holds
        std::string file;    // the file it names
        bool exists;
    } cases[] = {
        {"relative link", "real/key.ini", real + "/key.ini", true},
        {"absolute link", real + "/key.ini", real + "/key.ini", true},
        {"link to a link", "real/step", real + "/key.ini", true},
        {"dangling link: the target is made", "real/new.ini", real + "/new.ini", false},
    };
    // A relative link is resolved from the folder it lies in, so this one names real/key.ini.
    // Taken from dir it would name the link under test and go round in a circle.
    symlink("key.ini", (real + "/step").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link itself and not its target, so the next round can make a new one. The
        // target goes separately, which leaves the dangling case without a file.
        std::filesystem::remove(path);
        std::filesystem::remove(c.file);
        if (c.exists) {
            Put(c.file, "[A]\r\nx=1\r\n");
            // An unusual mode, so that a write which made a new file with default permissions
            // would be noticed below.
            chmod(c.file.c_str(), 0640);
        }
        ASSERT_EQ(symlink(c.target.c_str(), path.c_str()), 0);
        EXPECT_TRUE(ProfileWriteString("A", "x", "2", path.c_str()));
        // Replacing the file at path would give the right contents but turn the link into an
        // ordinary file.
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        EXPECT_EQ(std::filesystem::read_symlink(path), c.target);
        EXPECT_EQ(Get(c.file), "[A]\r\nx=2\r\n");
        EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), 2);
        if (c.exists) {
            struct stat info;
            ASSERT_EQ(stat(c.file.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0640u);
        }
        // Both folders are searched, since a helper file could be left beside the link or beside
        // its target.
        EXPECT_EQ(Strays(dir), 0);
        EXPECT_EQ(Strays(real), 0);
    }
    // A batch writes through the link too.
    std::filesystem::remove(path);
    // The target still holds x=2 from the third case, as the fourth touched only new.ini, so the 3
    // expected below can come only from the batch.
    ASSERT_EQ(symlink("real/key.ini", path.c_str()), 0);
    ASSERT_TRUE(BeginProfileBatch(path.c_str()));
    EXPECT_TRUE(ProfileWriteString("A", "x", "3", path.c_str()));
    EXPECT_TRUE(EndProfileBatch());
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(Get(real + "/key.ini"), "[A]\r\nx=3\r\n");
}

TEST_F(ProfileClassic, LinkLoopsAreRefused) {
    // The two links name each other, key.ini to loop.ini and back, so following them never reaches
    // a file. Reading gives the fallback and writing fails.
    ASSERT_EQ(symlink("loop.ini", path.c_str()), 0);
    ASSERT_EQ(symlink("key.ini", (dir + "/loop.ini").c_str()), 0);
    EXPECT_EQ(ProfileReadInt("A", "x", -1, path.c_str()), -1);
    EXPECT_FALSE(ProfileWriteString("A", "x", "1", path.c_str()));
    // This looks at the link without following it, so it works in a loop too; the refused write
    // must not have replaced the link by a file.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

}  // namespace

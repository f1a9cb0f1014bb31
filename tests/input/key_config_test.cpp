// key.ini: each case copies the probe program into its own folder and runs it
// from another working directory, so the file must be found beside the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_program.h"

namespace fs = std::filesystem;

namespace {

const std::vector<int> Defaults = {
    39,  37,  40, 38,  13, -128, -128, -128,  //
    68,  65,  83, 87,  16, -128, -128, -128,  //
    75,  72,  74, 85,  86, -128, -128, -128,  //
    102, 100, 98, 104, 99, -128, -128, -128,  //
};

std::string DefaultFileText() {
    std::string text;
    for (int p = 0; p < 4; ++p) {
        text += "[PLAYER" + std::to_string(p) + "]\r\n";
        for (int s = 0; s < 8; ++s)
            text += "key" + std::to_string(s) + "=" + std::to_string(Defaults[p * 8 + s]) + "\r\n";
    }
    return text;
}

class KeyConfig : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Create("keyconfig_", KEYCONFIG_PROBE));
        root = scratch.root;
        programDir = scratch.programDir;
        workDir = scratch.workDir;
        iniPath = programDir + "/key.ini";
        // The per-user folders of the probe's runs, never the real ones.
        userDir = root + "/user";
        fs::create_directory(userDir);
        fs::permissions(userDir, fs::perms::all);
        environment = {"XDG_CONFIG_HOME=" + userDir + "/config", "HOME=" + userDir + "/home"};
    }
    void TearDown() override { scratch.Remove(); }

    // Runs the probe from workDir; returns its exit status and keeps its output.
    int Run(const std::string& arguments) {
        std::string prefix = "env -u XDG_CONFIG_HOME -u HOME";
        for (const std::string& setting : environment) prefix += " '" + setting + "'";
        const int status = scratch.Run(arguments, prefix + " " + runAs);
        output = scratch.output;
        return status;
    }
    std::vector<int> Load() {
        EXPECT_EQ(Run("load"), 0);
        std::istringstream in(output);
        std::vector<int> values;
        int v;
        while (in >> v) values.push_back(v);
        return values;
    }
    static std::string Arguments(const std::vector<int>& table) {
        std::string text;
        for (int v : table) text += " " + std::to_string(v);
        return text;
    }
    void WriteIni(const std::string& content) { std::ofstream(iniPath, std::ios::binary) << content; }
    std::string ReadIni() {
        std::ifstream in(iniPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Entries(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The superuser writes anywhere: the probe runs as an ordinary user then.
    bool RunAsOrdinaryUser() {
        if (geteuid() != 0) return true;
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0) return false;
        runAs = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(workDir, fs::perms::all);
        return true;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    ScratchProgram scratch;
    std::string root, programDir, workDir, iniPath, userDir, output;
    std::vector<std::string> environment;  // settings the probe runs with
    std::string runAs;                     // a command prefix that runs the probe as another user
};

const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

}  // namespace

TEST_F(KeyConfig, MissingFileIsWrittenFromTheDefaultsBesideTheProgram) {
    EXPECT_EQ(Load(), Defaults);
    EXPECT_EQ(ReadIni(), DefaultFileText());
    EXPECT_TRUE(fs::is_empty(workDir));  // nothing in the working directory
    EXPECT_EQ(Entries(programDir), (std::vector<std::string>{"key.ini", "keyconfig_probe"}));
    EXPECT_TRUE(fs::is_empty(userDir)) << "a writable program folder keeps the file beside the program";
    // Read back by the next start.
    EXPECT_EQ(Load(), Defaults);
}

TEST_F(KeyConfig, FileValuesMissingSectionsAndForeignLines) {
    const std::string foreign = "; a comment\n[Other]\nname=value\n";
    std::string text = foreign;
    text += "[player0]\nKEY0=1\nkey1=2\nkey2=3\nkey3=4\nkey4=5\nkey5=6\nkey6=7\nkey7=8\n";
    text += "[PLAYER1]\nkey0=68\nkey1=65\nkey2=83\nkey3=87\nkey4=-128\nextra=9\n";
    text += "[PLAYER2]\nkey0=junk\n";
    WriteIni(text);

    std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 68, 65, 83, 87, -128, -1, -1, -1, 0};
    expected.resize(32, -1);
    EXPECT_EQ(Load(), expected);

    // A write replaces the 32 entries and keeps everything else.
    std::vector<int> table = Defaults;
    table[12] = 32;
    EXPECT_EQ(Run("write" + Arguments(table)), 0);
    EXPECT_EQ(Load(), table);
    const std::string after = ReadIni();
    EXPECT_NE(after.find("; a comment\n[Other]\nname=value\n"), std::string::npos) << after;
    EXPECT_NE(after.find("extra=9"), std::string::npos) << after;
    EXPECT_EQ(Entries(programDir), (std::vector<std::string>{"key.ini", "keyconfig_probe"}));
}

TEST_F(KeyConfig, DamagedOrHugeFilesReadWithoutHarm) {
    std::mt19937 random(7);
    std::string garbage(200000, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    const std::string megaLine(4 << 20, 'k');
    // A file that can be read keeps the rules of the text (no entry, no
    // key); one over the size limit cannot be read at all and gives the
    // built-in keys for the run.
    enum Reads { NoKeys, SomeEntries, BuiltIn };
    struct Case {
        const char* name;
        std::string content;
        Reads reads = NoKeys;
    } cases[] = {
        {"binary garbage", garbage},
        {"one huge line, no line end", megaLine, BuiltIn},
        {"huge section name", "[" + megaLine + "]\nkey0=1\n", BuiltIn},
        {"huge entry name and value", "[PLAYER0]\n" + megaLine + "=" + megaLine + "\n", BuiltIn},
        {"garbage without line ends", std::string(100000, '[') + "=" + std::string(100000, ']')},
        {"NUL bytes inside lines",
         std::string("[PLAY\0ER0]\nkey\0"
                     "0=5\n",
                     19),
         SomeEntries},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.content);
        const std::vector<int> values = Load();
        const std::vector<int> none(32, -1);
        if (c.reads == SomeEntries) {
            EXPECT_EQ(values.size(), 32u);
        } else {
            EXPECT_EQ(values, c.reads == BuiltIn ? Defaults : none);
        }
        EXPECT_EQ(ReadIni(), c.content);  // reading never changes the file
    }
    // Values far out of range saturate, text reads 0: codes no key has, so
    // the slots stay without a key.
    WriteIni("[PLAYER0]\nkey0=99999999999999999999999\nkey1=-99999999999999999999999\nkey2=" +
             std::string(100000, '7') + "\nkey3=" + std::string(100000, 'k') + "\n");
    std::vector<int> expected(32, -1);
    expected[0] = 2147483647;
    expected[1] = -2147483647 - 1;
    expected[2] = 2147483647;
    expected[3] = 0;
    EXPECT_EQ(Load(), expected);
    // With a line that makes the file too large for a profile, nothing of it
    // is read: the built-in keys count.
    WriteIni("[PLAYER0]\nkey0=5\nkey1=" + megaLine + "\n");
    EXPECT_EQ(Load(), Defaults);
}

TEST_F(KeyConfig, FailedWriteLeavesTheOldFileAsItWas) {
    // Short values, so the new table (all "-128") makes the file longer; with
    // the file size limited just above the old size the writes fail part-way.
    std::string old = "[Other]\nkeep=1\n";
    for (int p = 0; p < 4; ++p) {
        old += "[PLAYER" + std::to_string(p) + "]\n";
        for (int s = 0; s < 8; ++s) old += "key" + std::to_string(s) + "=" + std::to_string(s) + "\n";
    }
    WriteIni(old);
    const std::vector<int> table(32, -128);
    const std::string limit = std::to_string(old.size() + 8);
    EXPECT_EQ(Run("write-limited " + limit + Arguments(table)), 0);
    EXPECT_EQ(ReadIni(), old);
    EXPECT_EQ(Entries(programDir), (std::vector<std::string>{"key.ini", "keyconfig_probe"}));

    // No room at all, not even for a new file: nothing is created.
    fs::remove(iniPath);
    EXPECT_EQ(Run("write-limited 0" + Arguments(table)), 0);
    EXPECT_FALSE(fs::exists(iniPath));
    EXPECT_EQ(Entries(programDir), (std::vector<std::string>{"keyconfig_probe"}));

    // With room the same write goes through whole.
    WriteIni(old);
    EXPECT_EQ(Run("write" + Arguments(table)), 0);
    EXPECT_EQ(Load(), table);
}

TEST_F(KeyConfig, ReadOnlyProgramFolderUsesOnePerUserFile) {
    if (!RunAsOrdinaryUser()) GTEST_SKIP() << "no setpriv to drop root";
    // A file left beside the program in a folder that cannot be written.
    const std::string old = DefaultFileText() + "[Other]\r\nkeep=1\r\n";
    WriteIni(old);
    fs::permissions(programDir, readOnly);
    const std::string config = userDir + "/config", home = userDir + "/home";
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string expected;  // the per-user file
    } cases[] = {
        {"XDG_CONFIG_HOME", {"XDG_CONFIG_HOME=" + config, "HOME=" + home}, config + "/trail-arena/key.ini"},
        {"XDG_CONFIG_HOME with a final slash",
         {"XDG_CONFIG_HOME=" + config + "/", "HOME=" + home},
         config + "/trail-arena/key.ini"},
        {"no XDG_CONFIG_HOME: ~/.config", {"HOME=" + home}, home + "/.config/trail-arena/key.ini"},
        {"a relative XDG_CONFIG_HOME is ignored",
         {"XDG_CONFIG_HOME=relative", "HOME=" + home},
         home + "/.config/trail-arena/key.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(config);
        fs::remove_all(home);
        environment = c.environment;
        // The first start writes the built-in keys to the per-user file.
        EXPECT_EQ(Load(), Defaults);
        EXPECT_EQ(Read(c.expected), DefaultFileText());
        // A write goes there too (as the key tool's would) and is read back.
        std::vector<int> table(32, 65);
        EXPECT_EQ(Run("write" + Arguments(table)), 0);
        EXPECT_EQ(Load(), table);
        EXPECT_EQ(Entries(fs::path(c.expected).parent_path()), (std::vector<std::string>{"key.ini"}));
        EXPECT_EQ(ReadIni(), old) << "the file beside the program is left alone";
        EXPECT_EQ(Entries(programDir), (std::vector<std::string>{"key.ini", "keyconfig_probe"}));
        EXPECT_FALSE(fs::exists(workDir + "/key.ini"));
    }
    fs::permissions(programDir, fs::perms::owner_all);
}

TEST_F(KeyConfig, NoWritableFolderAnywhereKeepsTheOldFileAndTheProgramGoesOn) {
    if (!RunAsOrdinaryUser()) GTEST_SKIP() << "no setpriv to drop root";
    const std::string locked = userDir + "/locked";
    fs::create_directory(locked);
    fs::permissions(locked, readOnly);
    environment = {"HOME=" + locked};
    const std::string old = DefaultFileText() + "[Other]\r\nkeep=1\r\n";
    WriteIni(old);
    fs::permissions(programDir, readOnly);
    std::vector<int> table(32, 65);
    EXPECT_EQ(Run("write" + Arguments(table)), 0);
    EXPECT_EQ(ReadIni(), old);
    EXPECT_EQ(Entries(programDir), (std::vector<std::string>{"key.ini", "keyconfig_probe"}));

    // No file and no way to create one: the defaults are used all the same.
    fs::permissions(programDir, fs::perms::owner_all);
    fs::remove(iniPath);
    fs::permissions(programDir, readOnly);
    EXPECT_EQ(Load(), Defaults);
    EXPECT_EQ(Entries(programDir), (std::vector<std::string>{"keyconfig_probe"}));
    EXPECT_TRUE(fs::is_empty(locked));
    fs::permissions(programDir, fs::perms::owner_all);
    fs::permissions(locked, fs::perms::owner_all);
}

// A key.ini that is there but cannot be read at all leaves nobody without
// keys: the built-in ones count for the run, the reason names the file, and
// the file stays as it was; a save into it fails and says why. An empty file
// can be read: it still gives no keys.
TEST_F(KeyConfig, UnreadableFilesGiveTheBuiltInKeysAndSayWhy) {
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;  // "" when the file is read
        bool asUser = false;
    } cases[] = {
        {"directory", [&] { fs::create_directory(iniPath); }, "key.ini: not a regular file"},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(iniPath.c_str(), 0644), 0); }, "key.ini: not a regular file"},
        {"over the size limit",
         [&] {
             WriteIni("");
             fs::resize_file(iniPath, (1 << 20) + 1);
         },
         "key.ini: 1048577 bytes, more than 1 MiB"},
        {"no read permission",
         [&] {
             WriteIni(DefaultFileText());
             fs::permissions(iniPath, fs::perms::none);
         },
         "key.ini: cannot open (Permission denied)", true},
        {"empty", [&] { WriteIni(""); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runAs.clear();
        if (c.asUser) {
            if (!RunAsOrdinaryUser()) continue;
            // The user's own program folder, so that key.ini is the one beside it.
            if (geteuid() == 0) { ASSERT_EQ(chown(programDir.c_str(), 65534, 65534), 0); }
        }
        fs::remove_all(iniPath);
        c.make();
        std::error_code ignored;
        if (c.asUser && geteuid() == 0) { ASSERT_EQ(lchown(iniPath.c_str(), 65534, 65534), 0); }
        const auto before = fs::symlink_status(iniPath);
        const auto size = fs::is_regular_file(before) ? fs::file_size(iniPath) : 0;
        ASSERT_EQ(Run("load-why"), 0);
        std::istringstream in(output);
        std::vector<int> values(32);
        for (int& v : values) in >> v;
        std::string why;
        std::getline(in >> std::ws, why);
        if (c.reason[0] == 0) {
            EXPECT_EQ(values, std::vector<int>(32, -1)) << "an empty file gives no keys";
            EXPECT_EQ(why, "");
        } else {
            EXPECT_EQ(values, Defaults);
            EXPECT_EQ(why, iniPath + ": " + (c.reason + 9) + "; the built-in keys are used");
            ASSERT_EQ(Run("write-why" + Arguments(Defaults)), 0);
            EXPECT_EQ(output, iniPath + ": " + (c.reason + 9) + "\n") << "the save says why it failed";
        }
        EXPECT_EQ(fs::symlink_status(iniPath).type(), before.type()) << "the file is left as it was";
        if (fs::is_regular_file(before) && c.reason[0] != 0) { EXPECT_EQ(fs::file_size(iniPath), size); }
        EXPECT_EQ(Entries(programDir), (std::vector<std::string>{"key.ini", "keyconfig_probe"}));
        fs::permissions(iniPath, fs::perms::owner_all, ignored);
    }
}

// Written by the superuser, key.ini keeps its owner, group and mode, so that
// its user can go on saving; temporaries a killed write left behind (the
// user's own, older than a minute) go with the next write.
TEST_F(KeyConfig, ReplaceKeepsTheOwnerAndRemovesOldTemporaries) {
    WriteIni(DefaultFileText());
    fs::permissions(iniPath, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const bool superuser = geteuid() == 0;
    if (superuser) { ASSERT_EQ(chown(iniPath.c_str(), 65534, 65534), 0); }
    const auto leftover = [&](const char* name, int age) {
        const std::string path = programDir + "/" + name;
        std::ofstream(path, std::ios::binary) << "left over";
        const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(age);
        fs::last_write_time(path, when);
    };
    leftover("key.ini.Ab12Cd", 120);   // old: removed
    leftover("key.ini.Xy34Zw", 5);     // a write in progress: kept
    leftover("key.ini.backup1", 120);  // not a temporary's name: kept
    ASSERT_EQ(Run("write-why" + Arguments(Defaults)), 0);
    EXPECT_EQ(output, "saved\n");
    struct stat info;
    ASSERT_EQ(stat(iniPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (superuser) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    EXPECT_EQ(Entries(programDir),
              (std::vector<std::string>{"key.ini", "key.ini.Xy34Zw", "key.ini.backup1", "keyconfig_probe"}));
}

TEST_F(KeyConfig, FifoInPlaceOfTheFileNeverStalls) {
    ASSERT_EQ(mkfifo(iniPath.c_str(), 0644), 0);
    EXPECT_EQ(Load(), Defaults) << "a FIFO cannot be read: the built-in keys";
    EXPECT_EQ(Run("write" + Arguments(Defaults)), 0);  // timeout gives 124
    EXPECT_TRUE(fs::is_fifo(iniPath));
    EXPECT_EQ(Entries(programDir), (std::vector<std::string>{"key.ini", "keyconfig_probe"}));
}

// key.ini as editors save it: each is read as the classic service reads it,
// and a write keeps its encoding and its one section per player.
TEST_F(KeyConfig, FilesSavedByEditorsReadTheirKeys) {
    auto utf16 = [](const std::string& ascii, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : ascii) {
            out.push_back(bigEndian ? '\0' : c);
            out.push_back(bigEndian ? c : '\0');
        }
        return out;
    };
    const std::string player1 = "[PLAYER1]\r\nkey0=68\r\nkey1=65\r\nkey2=83\r\nkey3=87\r\nkey4=16\r\n";
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + player1},
        {"UTF-16 little endian", utf16(player1, false)},
        {"UTF-16 big endian", utf16(player1, true)},
        {"CR line ends", "[PLAYER1]\rkey0=68\rkey1=65\rkey2=83\rkey3=87\rkey4=16\r"},
        {"quoted values",
         "[PLAYER1]\r\nkey0=\"68\"\r\nkey1='65'\r\nkey2=\"83\"\r\nkey3=87\r\nkey4=\"16\"\r\n"},
    };
    std::vector<int> expected(32, -1);
    for (int s = 0; s < 5; ++s) expected[8 + s] = Defaults[8 + s];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.file);
        EXPECT_EQ(Load(), expected);
        EXPECT_EQ(Run("write" + Arguments(Defaults)), 0);
        EXPECT_EQ(Load(), Defaults);
    }
    // The last write of each kept the file's mark and encoding and one
    // PLAYER1 section.
    WriteIni("\xEF\xBB\xBF" + player1);
    EXPECT_EQ(Run("write" + Arguments(Defaults)), 0);
    const std::string bom = ReadIni();
    EXPECT_EQ(bom.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_EQ(bom.find("PLAYER1"), bom.rfind("PLAYER1"));
    WriteIni(utf16(player1, false));
    EXPECT_EQ(Run("write" + Arguments(Defaults)), 0);
    // PLAYER1 stays where it was, the other players follow it.
    const std::string text = DefaultFileText();
    const std::size_t p1 = text.find("[PLAYER1]"), p2 = text.find("[PLAYER2]");
    EXPECT_EQ(ReadIni(), utf16(text.substr(p1, p2 - p1) + text.substr(0, p1) + text.substr(p2), false));
}

// A program folder whose name looks like a pattern is taken literally: the
// key.ini of a folder it would match is not its own.
TEST_F(KeyConfig, FolderNamesAreNoPatterns) {
    const std::string folder = root + "/g[ab]";
    fs::create_directory(folder);
    fs::create_directory(root + "/ga");
    std::ofstream(root + "/ga/key.ini") << "[PLAYER0]\r\nkey0=1\r\n";
    scratch.program = folder + "/keyconfig_probe";
    fs::copy_file(programDir + "/keyconfig_probe", scratch.program);
    EXPECT_EQ(Load(), Defaults);
    iniPath = folder + "/key.ini";
    EXPECT_EQ(ReadIni(), DefaultFileText());
}

// A key.ini that is a symbolic link: the file it names gets the keys.
TEST_F(KeyConfig, LinkedFileIsWrittenThroughTheLink) {
    const std::string shared = root + "/shared";
    fs::create_directory(shared);
    std::ofstream(shared + "/key.ini") << DefaultFileText();
    fs::create_symlink("../shared/key.ini", iniPath);
    std::vector<int> table = Defaults;
    table[0] = 65;
    EXPECT_EQ(Run("write" + Arguments(table)), 0);
    EXPECT_TRUE(fs::is_symlink(iniPath));
    EXPECT_EQ(Load(), table);
    iniPath = shared + "/key.ini";
    EXPECT_NE(ReadIni().find("key0=65"), std::string::npos);
    EXPECT_EQ(Entries(shared), (std::vector<std::string>{"key.ini"}));
}

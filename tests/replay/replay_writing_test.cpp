// Where a replay may be written: one writer for every replay makes a new
// temporary beside the target and renames it over the target; a link at
// the temporary's name is never followed, a folder or target of another
// user or that others may write, a read-only target, an unwritable folder
// are refused with the reason and left as they were. An unusable data
// folder or --record target is one line at start, and the game plays on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/replay/replay_file.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_setup.h"
#include "platform/file_replace.h"
#include "tests/support/other_user.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::string bytes;
    platform::ReadRegularFile(path.c_str(), 1 << 20, bytes);
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

bool IsReplay(const std::string& path) {
    const std::string bytes = ReadAll(path);
    ReplayHeader header;
    std::uint32_t frames = 0;
    return CheckReplay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), header, frames) ==
               ReplayProblem::None &&
           frames == 3;
}

// A replay of three frames into path through the one writer; the reason
// when it was refused, "" when kept.
std::string Keep(const std::string& path) {
    ReplayRecording recording;
    std::string reason;
    MatchSnapshot start{};
    const std::int32_t two = 2;
    std::memcpy(MatchStateIn(start, &playerCount), &two, sizeof two);
    if (!StartRecording(recording, path.c_str(), 7, start, reason)) return reason.empty() ? "?" : reason;
    for (int f = 0; f < 3; ++f) RecordFrame(recording, MatchInput{});
    if (EndRecording(recording, reason) != RecordingEnd::Kept) return reason.empty() ? "?" : reason;
    return "";
}

bool Root() { return geteuid() == 0; }

// The user a case's folder and files are made for, and the writer runs as:
// as the superuser the ordinary user (in a child), since root may write any
// folder; else ourselves.
struct Case {
    const char* name;
    void (*prepare)(const std::string& folder);  // the target is folder/F.replay
    const char* refusal;                         // nullptr: kept
    bool needsRoot;                              // makes things of another user
};

void Nothing(const std::string&) {}

const Case cases[] = {
    {"a new file", Nothing, nullptr, false},
    {"a file of ours replaced", [](const std::string& d) { WriteAll(d + "/F.replay", "old"); }, nullptr,
     false},
    {"a link at F.part to another file",
     [](const std::string& d) {
         WriteAll(d + "/../victim", "victim");
         fs::create_symlink(d + "/../victim", d + "/F.replay.part");
     },
     nullptr, false},
    {"a leftover F.part", [](const std::string& d) { WriteAll(d + "/F.replay.part", "half"); }, nullptr,
     false},
    {"F a link into the folder, followed",
     [](const std::string& d) {
         WriteAll(d + "/real.replay", "old");
         fs::create_symlink("real.replay", d + "/F.replay");
     },
     nullptr, false},
    {"the folder of another user",
     [](const std::string& d) {
         ASSERT_EQ(chown(d.c_str(), 0, 0), 0);
         ASSERT_EQ(chmod(d.c_str(), 0755), 0);
     },
     "the folder belongs to another user", true},
    {"a folder others may write", [](const std::string& d) { fs::permissions(d, fs::perms::all); },
     "others may write in the folder", false},
    {"a folder others may write, sticky as /tmp",
     [](const std::string& d) { fs::permissions(d, fs::perms::all | fs::perms::sticky_bit); },
     "others may write in the folder", false},
    {"F of another user",
     [](const std::string& d) {
         WriteAll(d + "/F.replay", "old");
         ASSERT_EQ(chown((d + "/F.replay").c_str(), 0, 0), 0);
     },
     "the file belongs to another user", true},
    {"F others may write",
     [](const std::string& d) {
         WriteAll(d + "/F.replay", "old");
         fs::permissions(d + "/F.replay",
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write);
     },
     "others may write the file", false},
    {"a read-only F",
     [](const std::string& d) {
         WriteAll(d + "/F.replay", "old");
         fs::permissions(d + "/F.replay", fs::perms::owner_read);
     },
     "the file is read-only", false},
    {"F a folder", [](const std::string& d) { fs::create_directory(d + "/F.replay"); }, "not a regular file",
     false},
    {"an unwritable folder",
     [](const std::string& d) { fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec); },
     "the folder may not be written", false},
};

// Runs the writer as the case's user: 0 when it did what the case says.
int Verdict(const Case& c, const std::string& target) {
    const std::string reason = Keep(target);
    if (c.refusal == nullptr) return reason.empty() ? 0 : 1;
    return reason.find(c.refusal) != std::string::npos ? 0 : 2;
}

TEST(ReplayWriting, TargetsAndFoldersAsTheyMayBeWrittenOrNot) {
    testsupport::ScratchDir scratch("rw");
    ASSERT_TRUE(scratch.Made());
    const bool asOther = Root();
    if (asOther) {
        if (!testsupport::CanBecomeOrdinaryUser()) GTEST_SKIP() << testsupport::NoOtherUser;
        ASSERT_EQ(chmod(scratch.Path().c_str(), 0755), 0);  // the ordinary user reaches the case folders
    }
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !Root()) {
            std::printf("not tried here (needs the superuser to make another user's things): %s\n", c.name);
            continue;
        }
        // A case folder of the writer's user, made as 0700.
        const std::string folder = scratch.File("case" + std::to_string(n++));
        ASSERT_TRUE(fs::create_directory(folder));
        ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
        const std::string victim = folder + "/../victim";
        if (asOther) {
            ASSERT_EQ(chown(folder.c_str(), testsupport::OrdinaryUser, testsupport::OrdinaryUser), 0);
        }
        c.prepare(folder);
        if (asOther) {
            // What the case made is the writer's, the victim too (so that a
            // write through a link would succeed), but what it gave another
            // user stays another's.
            const bool others = std::string(c.name).find("another user") != std::string::npos;
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (!others) {
                    ASSERT_EQ(
                        lchown(entry.path().c_str(), testsupport::OrdinaryUser, testsupport::OrdinaryUser),
                        0);
                }
            }
            if (fs::exists(victim)) {
                ASSERT_EQ(chown(victim.c_str(), testsupport::OrdinaryUser, testsupport::OrdinaryUser), 0);
            }
        }
        const std::string target = folder + "/F.replay";
        const std::string before = ReadAll(target);
        const std::string victimBefore = ReadAll(victim);
        int verdict = 0;
        if (asOther) {
            std::fflush(stdout);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (setgid(testsupport::OrdinaryUser) != 0 || setuid(testsupport::OrdinaryUser) != 0)
                    _exit(9);
                _exit(Verdict(c, target));
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            verdict = WEXITSTATUS(status);
        } else {
            verdict = Verdict(c, target);
            if (verdict != 0) std::printf("%s: %s\n", c.name, Keep(target).c_str());
        }
        EXPECT_EQ(verdict, 0) << (c.refusal ? "not refused as it should be" : "not kept");
        EXPECT_EQ(ReadAll(victim), victimBefore) << "written through a link";
        if (fs::exists(folder + "/F.replay.part") || fs::is_symlink(folder + "/F.replay.part"))
            ADD_FAILURE() << "the temporary is left";
        if (c.refusal != nullptr) {
            EXPECT_EQ(ReadAll(target), before) << "the target changed";
        } else {
            EXPECT_TRUE(IsReplay(target));
        }
        testsupport::OpenUpFolders(folder);
        fs::remove_all(folder);
        fs::remove(victim);
    }
}

TEST(ReplayWriting, ATargetMadeReadOnlyDuringTheMatchIsNotReplaced) {
    testsupport::ScratchDir scratch("rw");
    ASSERT_TRUE(scratch.Made());
    const std::string target = scratch.File("F.replay");
    WriteAll(target, "old");
    ReplayRecording recording;
    std::string reason;
    ASSERT_TRUE(StartRecording(recording, target.c_str(), 7, MatchSnapshot{}, reason)) << reason;
    RecordFrame(recording, MatchInput{});
    fs::permissions(target, fs::perms::owner_read);
    EXPECT_EQ(EndRecording(recording, reason), RecordingEnd::Failed);
    EXPECT_EQ(reason, "the file is read-only");
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_FALSE(fs::exists(target + ".part"));
}

// The one line at start, and the game running on without keeping matches.
TEST(ReplayWriting, AnUnusableDataFolderOrRecordTargetIsOneLineAtStart) {
    testsupport::ScratchDir scratch("rw");
    ASSERT_TRUE(scratch.Made());
    const std::string home = scratch.File("data");
    const std::string shared = scratch.File("shared");
    const char* was = std::getenv("XDG_DATA_HOME");
    const std::string oldHome = was != nullptr ? was : "";
    fs::create_directories(home + "/trail-arena");
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all);
    WriteAll(scratch.File("a-file"), "x");
    const std::string sharedRecord = shared + "/m.replay";
    const std::string longRecord = scratch.File(std::string(1100, 'x'));
    const struct {
        const char* name;
        std::string dataHome;
        const char* record;
        std::string line;
    } starts[] = {
        {"a data folder others may write", home, nullptr,
         "matches cannot be kept: " + home +
             "/trail-arena/last-match.replay: others may write in the folder"},
        {"a data folder that cannot be made", scratch.File("a-file"), nullptr,
         "matches cannot be kept: no data folder can be made (Not a directory)"},
        {"--record in a folder others may write", home, sharedRecord.c_str(),
         "cannot write the replay " + sharedRecord + ": others may write in the folder"},
        {"a good data folder", scratch.File("fine"), nullptr, ""},
        {"--record of a path too long", home, longRecord.c_str(),
         "cannot write the replay " + longRecord.substr(0, 64) + "...: the path is too long"},
    };
    fs::permissions(home + "/trail-arena", fs::perms::all);
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        setenv("XDG_DATA_HOME", s.dataHome.c_str(), 1);
        ReplayOptions options;
        options.recordFile = s.record;
        std::string line;
        EXPECT_EQ(SetUpReplays(options, line), -1) << "the game runs";
        EXPECT_EQ(line, s.line);
        // Nothing more is said when the matches cannot be kept.
        EXPECT_EQ(TakeRecordingProblem(), nullptr);
    }
    SetRecordPath(nullptr, false);
    if (was != nullptr)
        setenv("XDG_DATA_HOME", oldHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace

// A match recorded through the match scene as the game runs it, played back
// by the replay scene: the same picture at every frame; Space pauses, Right
// steps one frame; a match ended by the game itself leaves a whole file; a
// recording that the rules no longer agree with stops at its first differing
// fingerprint; files that cannot be played get one line and exit code 2; a
// file of format 1 still plays. An online match's replay, from the frames
// as the engine confirms them with the real match, holds the whole match
// across a machine leaving and across the game ending mid-match, and a
// match of no frames leaves the replay before it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "el/testing.h"
#include "game/match/match_maps.h"
#include "game/online/game_messages.h"
#include "game/online/match_simulation.h"
#include "game/online/online_replay.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_playback.h"
#include "game/replay/replay_recorder.h"
#include "platform/file_replace.h"
#include "platform/hash.h"
#include "tests/match/match_fixture.h"
#include "tests/support/scratch_dir.h"

namespace matchtest {
namespace {

std::string ReadAll(const std::string& path) {
    std::string bytes;
    platform::ReadRegularFile(path.c_str(), 1 << 26, bytes);
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The checksum at the end made right again after a change before it.
void Reseal(std::string& bytes) {
    const std::uint64_t h = platform::Fnv1a(bytes.data(), bytes.size() - 8);
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>(h >> (8 * i));
}

class Recording : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        ASSERT_TRUE(scratch.Made());
        path = scratch.File("match.replay");
        SetRecordPath(path.c_str(), true);
    }
    void TearDown() override {
        SetRecordPath(nullptr, false);
        MatchTest::TearDown();
    }

    // A frame of the shell over the recorded match scene, or the replay
    // scene in the title's place.
    void ShellFrame(void (*scene)()) {
        if (previousScene == 0 && currentScene != 0) {
            sceneEntered = 1;
            previousScene = currentScene;
        }
        scene();
        sceneEntered = currentScene != previousScene ? 1 : 0;
        previousScene = currentScene;
    }

    // Two humans on the keyboard against two computers on a random map:
    // the pictures of the seeding frame and `frames` playing frames, Escape
    // on the last one when leave.
    std::vector<std::uint64_t> RecordMatch(int frames, bool leave) {
        playerCount = 4;
        playerIsCom[2] = playerIsCom[3] = 1;
        mapChoice = MapRandom;
        playerWins[1] = 7;  // carried from an earlier match
        SwitchScene(SceneMatch);
        std::vector<std::uint64_t> pictures;
        const int keys[] = {platform::vk::Down, platform::vk::Right, 'S', 'D', 'A', platform::vk::Up, 'W'};
        for (int f = 0; f <= frames; ++f) {
            platform::ClearKeyboardState();
            if (f % 29 < 6) platform::SetKeyState(keys[(f / 29) % 7], true);
            if (f % 41 < 4) platform::SetKeyState(platform::vk::Return, true);
            if (f % 300 == 150) platform::SetKeyState(platform::vk::Space, true);
            if (leave && f == frames) platform::SetKeyState(platform::vk::Escape, true);
            ShellFrame(RecordedMatchScene);
            pictures.push_back(FrameHash());
        }
        platform::ClearKeyboardState();
        return pictures;
    }

    // Everything back to its program-start value, as a new game would have
    // it, then the replay opened; 0 when it opened.
    int Reopen(std::string* errors = nullptr) {
        ResetMatchTables();
        LoadFigures();
        std::string line;
        const int refused = OpenReplay(path.c_str(), line);
        if (errors != nullptr) *errors = line;
        currentScene = SceneTitle;  // the playback takes the title's place
        previousScene = 0;
        return refused < 0 ? 0 : refused;
    }

    testsupport::ScratchDir scratch{"rp"};
    std::string path;
};

TEST_F(Recording, PlaybackShowsEveryFrameAsItWasRecorded) {
    const std::vector<std::uint64_t> recorded = RecordMatch(700, true);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    ASSERT_EQ(Reopen(), 0);
    replayExitCode = 0;
    for (int f = 1; f <= 700; ++f) {
        ShellFrame(ReplayScene);
        ASSERT_EQ(ReplayFramesPlayed(), f);
        ASSERT_EQ(FrameHash(), recorded[f]) << "frame " << f;
    }
    // The end: the last frame stays.
    for (int f = 0; f < 5; ++f) ShellFrame(ReplayScene);
    EXPECT_EQ(ReplayFramesPlayed(), 700);
    EXPECT_EQ(FrameHash(), recorded[700]);
    EXPECT_EQ(replayExitCode, 0);
    EXPECT_EQ(currentScene, SceneTitle);
}

TEST_F(Recording, SpacePausesRightStepsOneFrameEscapeStops) {
    const std::vector<std::uint64_t> recorded = RecordMatch(300, false);
    FinishRecording();
    ASSERT_EQ(Reopen(), 0);
    for (int f = 0; f < 20; ++f) ShellFrame(ReplayScene);
    Hold(platform::vk::Space);
    ShellFrame(ReplayScene);  // paused from this frame on: it plays none
    Release(platform::vk::Space);
    const int at = ReplayFramesPlayed();
    for (int f = 0; f < 30; ++f) ShellFrame(ReplayScene);
    EXPECT_EQ(ReplayFramesPlayed(), at) << "paused";
    EXPECT_EQ(FrameHash(), recorded[at]);
    Hold(platform::vk::Right);
    ShellFrame(ReplayScene);
    Release(platform::vk::Right);
    ShellFrame(ReplayScene);
    ShellFrame(ReplayScene);
    EXPECT_EQ(ReplayFramesPlayed(), at + 1) << "one step";
    EXPECT_EQ(FrameHash(), recorded[at + 1]);
    Hold(platform::vk::Space);
    ShellFrame(ReplayScene);  // going on from this frame
    Release(platform::vk::Space);
    ShellFrame(ReplayScene);
    EXPECT_EQ(ReplayFramesPlayed(), at + 3) << "going on";
    EXPECT_FALSE(elSystem::HasShutDown());
    Hold(platform::vk::Escape);
    ShellFrame(ReplayScene);
    EXPECT_TRUE(elSystem::HasShutDown());
}

TEST_F(Recording, AMatchEndedByTheGameIsWholeUpToItsLastFrame) {
    RecordMatch(250, false);
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing before the match ends";
    FinishRecording();  // what the game does when it is closed or gets SIGTERM
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    const std::string bytes = ReadAll(path);
    ReplayHeader header;
    std::uint32_t frames = 0;
    ASSERT_EQ(CheckReplay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), header, frames),
              ReplayProblem::None);
    EXPECT_EQ(frames, 250u);
    EXPECT_EQ(SavedValue(header.start, playerWins[1]), 7);
}

TEST_F(Recording, ANewMatchReplacesTheLastOne) {
    RecordMatch(100, true);
    const std::string first = ReadAll(path);
    RecordMatch(130, true);
    const std::string second = ReadAll(path);
    ReplayHeader header;
    std::uint32_t frames = 0;
    ASSERT_EQ(
        CheckReplay(reinterpret_cast<const std::uint8_t*>(second.data()), second.size(), header, frames),
        ReplayProblem::None);
    EXPECT_EQ(frames, 130u);
    EXPECT_NE(first, second);
}

TEST_F(Recording, PlaybackStopsAtTheFirstFingerprintThatDiffers) {
    const std::vector<std::uint64_t> recorded = RecordMatch(200, true);
    std::string bytes = ReadAll(path);
    // The second fingerprint (after frame 120): the last 8 bytes before its
    // record's successor; found by reading the file as the cursor does.
    ReplayCursor cursor;
    StartReplayCursor(cursor, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ReplayFrame frame;
    for (int f = 0; f < 120; ++f) NextReplayFrame(cursor, frame);
    ASSERT_TRUE(frame.hasPrint);
    bytes[cursor.at - 1] = static_cast<char>(bytes[cursor.at - 1] ^ 0x40);
    Reseal(bytes);
    WriteAll(path, bytes);
    ASSERT_EQ(Reopen(), 0);
    replayExitCode = 0;
    for (int f = 0; f < 200; ++f) ShellFrame(ReplayScene);
    EXPECT_EQ(ReplayFramesPlayed(), 120);
    EXPECT_EQ(replayExitCode, 2);
    replayExitCode = 0;
}

TEST_F(Recording, FilesThatCannotBePlayedGetOneLineAndTwo) {
    RecordMatch(90, true);
    const std::string good = ReadAll(path);
    std::string otherData = good;
    otherData[12] = static_cast<char>(otherData[12] ^ 1);  // the game data's hash
    Reseal(otherData);
    std::string otherVersion = good;
    otherVersion[10] = static_cast<char>(otherVersion[10] + 1);
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"cut short", good.substr(0, good.size() - 20), "the replay is damaged or cut short"},
        {"a flipped byte", flipped, "the replay is damaged or cut short"},
        {"another version", otherVersion, "recorded by another version of the game"},
        {"other game data", otherData, "recorded with other game data (maps or figures)"},
        {"not a replay", "P6 640 480 255\n", "not a replay file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path, c.bytes);
        std::string errors;
        EXPECT_EQ(Reopen(&errors), 2);
        EXPECT_EQ(errors, path + ": " + c.reason);
    }
    std::filesystem::remove(path);
    std::string errors;
    EXPECT_EQ(Reopen(&errors), 2);
    EXPECT_EQ(errors, path + ": no such file");
}

TEST_F(Recording, AFileOfFormatOneStillPlaysToItsEnd) {
    // Recorded by the game before format 2: 600 frames, the last one's fingerprint kept.
    const std::string old = ReadAll(REPLAY_FIXTURES "/format1-600-frames.replay");
    ASSERT_EQ(old.substr(8, 2), std::string("\x01\x00", 2)) << "not a file of format 1";
    WriteAll(path, old);
    std::string errors;
    ASSERT_EQ(Reopen(&errors), 0) << errors;
    replayExitCode = 0;
    for (int f = 0; f < 620; ++f) ShellFrame(ReplayScene);
    EXPECT_EQ(ReplayFramesPlayed(), 600);
    EXPECT_EQ(replayExitCode, 0) << "a fingerprint differed";
}

// An online match as the rollback engine hands its confirmed frames to the
// replay: the real match run through the match simulation, the frames'
// input and fingerprints into online-match.replay in a scratch data folder.
class OnlineRecording : public Recording {
protected:
    void SetUp() override {
        Recording::SetUp();
        SetRecordPath(nullptr, false);
        const char* was = std::getenv("XDG_DATA_HOME");
        if (was != nullptr) oldDataHome = was;
        hadDataHome = was != nullptr;
        setenv("XDG_DATA_HOME", scratch.Path().c_str(), 1);
        path = scratch.File("trail-arena/online-match.replay");
    }
    void TearDown() override {
        if (hadDataHome)
            setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        Recording::TearDown();
    }

    // A match of four seats: the host's (machine 0), machine 1's, machine
    // 2's and the computer's. Machine 1 leaves at leftAt (0: never): its
    // seat is the computer's from that frame. Returns the picture after the
    // last frame.
    std::uint64_t PlayOnline(std::uint32_t frames, std::uint32_t leftAt) {
        StartMessage start;
        start.match = 1;
        start.seed = 0xC0FFEE;
        start.playerCount = 4;
        const std::uint8_t owners[] = {0, 1, 2, ComputerSeat};
        for (int s = 0; s < 4; ++s) start.seatOwner[s] = owners[s];
        start.mapChoice = 2;
        start.wins[2] = 3;
        LoadOnlineStartState(start);
        BeginOnlineReplay();
        MatchSimulation simulation;
        static MatchSnapshot now;
        for (std::uint32_t f = 0; f < frames; ++f) {
            FrameInput in;
            for (int s = 0; s < 3; ++s) in.pad[s] = static_cast<std::uint8_t>(1u << ((f / 23 + s) % 4));
            if (f % 97 < 3) in.pad[1] |= 0x10;  // a dash
            if (f % 400 == 200) in.menu = PadC;
            if (leftAt != 0 && f >= leftAt) {
                in.computerSeats = 1u << 1;
                in.pad[1] = 0;
            }
            simulation.Run(in, true);
            SaveMatchState(now);
            const std::uint64_t print = MatchFingerprint(now);
            AddOnlineReplayFrame(in, (f + 1) % ReplayPrintPeriod == 0, print);
        }
        DrawMatch();
        return FrameHash();
    }

    // Plays the kept replay to its end: the frames played, and the last picture.
    std::uint64_t PlayBack(int& played) {
        std::string errors;
        EXPECT_EQ(Reopen(&errors), 0) << errors;
        replayExitCode = 0;
        played = -1;
        for (int f = 0, still = 0; f < 5000 && still < 5; ++f) {
            ShellFrame(ReplayScene);
            still = ReplayFramesPlayed() == played ? still + 1 : 0;
            played = ReplayFramesPlayed();
        }
        EXPECT_EQ(replayExitCode, 0) << "a fingerprint differed";
        return FrameHash();
    }

    bool hadDataHome = false;
    std::string oldDataHome;
};

TEST_F(OnlineRecording, AMachineLeavingIsInTheReplayWhichHoldsTheWholeMatch) {
    const std::uint64_t last = PlayOnline(1500, 700);
    std::string reason;
    const char* kept = FinishOnlineReplay(reason);
    ASSERT_NE(kept, nullptr) << reason;
    EXPECT_EQ(std::string(kept), path);
    int played = 0;
    EXPECT_EQ(PlayBack(played), last);
    EXPECT_EQ(played, 1500);
}

TEST_F(OnlineRecording, TheGameEndingMidMatchKeepsTheReplay) {
    const std::uint64_t last = PlayOnline(830, 400);
    FinishRecording();  // what the game does on SIGTERM, SIGINT or its window closed
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    int played = 0;
    EXPECT_EQ(PlayBack(played), last);
    EXPECT_EQ(played, 830);
}

TEST_F(OnlineRecording, AMatchOfNoFramesLeavesTheReplayBeforeIt) {
    PlayOnline(300, 0);
    std::string reason;
    ASSERT_NE(FinishOnlineReplay(reason), nullptr) << reason;
    const std::string before = ReadAll(path);
    for (bool byTheGame : {false, true}) {
        PlayOnline(0, 0);
        EXPECT_TRUE(std::filesystem::exists(path + ".part")) << "no match under way";
        if (byTheGame) {
            FinishRecording();
        } else {
            EXPECT_EQ(FinishOnlineReplay(reason), nullptr);
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        EXPECT_EQ(ReadAll(path), before);
    }
}

TEST_F(OnlineRecording, AnUnusableDataFolderIsSaidAtStartAndKeepsNothing) {
    std::string reason;
    EXPECT_TRUE(CheckOnlineReplayFolder(reason)) << reason;
    const std::string folder = scratch.File("trail-arena");
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    EXPECT_FALSE(CheckOnlineReplayFolder(reason));
    EXPECT_EQ(reason, path + ": others may write in the folder");
    PlayOnline(100, 0);
    EXPECT_EQ(FinishOnlineReplay(reason), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

}  // namespace
}  // namespace matchtest

// The replay file: what is written is read back frame for frame; a file cut
// short, with a flipped byte, of another version, empty or of something else
// is refused with its reason; the state's bytes hold every field.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "game/replay/replay_file.h"
#include "game/replay/replay_state.h"
#include "platform/hash.h"
#include "tests/support/file_contents.h"

namespace {

// A snapshot with a value in every field, as a match far along has: the
// globals set, saved, and put back as they were.
MatchSnapshot SomeState(std::uint32_t seed) {
    // The current globals are set aside first, because everything below writes straight into them
    // and the caller must find them unchanged afterwards.
    MatchSnapshot kept;
    SaveMatchState(kept);
    // Whatever is not set below starts from its cleared value, so the snapshot depends on the seed
    // alone. Tests rely on this: they call again with the same seed and compare byte for byte, or
    // against fixed hashes.
    ClearMatchState();
    // The standard fixes the numbers mt19937 gives for a seed, so the state is the same on every
    // platform. Adding, removing or reordering a draw below changes the state for each seed and
    // breaks the hashes in TheStartStateAndItsFingerprintAreThoseOfFormatOne.
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must be above zero, since it is the divisor.
    auto small = [&](int n) { return static_cast<std::int32_t>(random() % static_cast<unsigned>(n)); };
    // Two to four players. The ranges here have to stay within what ReadReplayState accepts, or
    // the round trip tests fail on a state they take for good.
    playerCount = 2 + small(3);
    for (int i = 0; i < MaxPlayers; ++i) {
        playerIsCom[i] = small(2);
        playerDevice[i] = small(2);
        playerJoystick[i] = small(4);
        deathX[i] = small(700) - 30;
        deathY[i] = small(500) - 30;
        playerWins[i] = small(100);
        // A speed is 0, 3 or 6; a value between the steps, such as 7, is refused on reading.
        playerSpeed[i] = 3 * small(3);
        playerOut[i] = static_cast<std::uint8_t>(small(2));
        lastMoveDir[i] = small(4);
        for (TrailSegment& t : trails[i]) t = {small(700) - 40, small(500) - 40, 32, 32};
        trailCount[i] = small(80);
        trailDistance[i] = small(38);
        comFast[i] = small(2);
        CSprite& f = spriteTable[i];
        f.x = small(656) - 8;
        f.y = small(496) - 8;
        f.direction = small(4);
        f.sortKey = small(480);
        f.currentFrame = small(8);
        f.frameTimer = small(20);
        f.animStep = small(3);
        f.visible = true;
        spriteManager.drawOrder[i] = small(4);
        // Pad bits stay within 0 to 255, as 256 is refused. Braces evaluate their values from left
        // to right, which keeps the order of the draws fixed.
        playerPad[i] = {small(256), small(256), small(256), small(256), small(256),
                        small(256), -small(9),  12,         4};
    }
    mapChoice = small(6);
    matchState = 1;
    // The full 32 bits are used, so about half of the seeds give a negative frame number, which
    // has to survive the file as well.
    matchFrame = static_cast<std::int32_t>(random());
    roundEndTimer = small(101);
    roundInitialised = true;
    comTimer = static_cast<std::int32_t>(random());
    spriteManager.roundPlayers = playerCount;
    spriteManager.roundAlive = small(5);
    menuPad = {small(256), 0, 0, 0, 0, 0, INT32_MIN, 12, 4};
    randomSeed = static_cast<std::uint32_t>(random());
    mapBackground.mapWidth = 20;
    mapBackground.mapHeight = 15;
    for (std::uint8_t& t : mapBackground.tiles) t = static_cast<std::uint8_t>(small(3));
    // The snapshot must be taken before the caller's globals are loaded back over the made-up
    // ones.
    MatchSnapshot s;
    SaveMatchState(s);
    LoadMatchState(kept);
    return s;
}

// The element of a listed global in a snapshot set to value.
template <typename T>
void Put(MatchSnapshot& s, const T& global, T value) {
    // The global serves only as an address that tells MatchStateIn which place in the snapshot is
    // meant; its own value is neither read nor changed. T is deduced from both arguments, so the
    // value must have exactly the global's type.
    std::memcpy(MatchStateIn(s, &global), &value, sizeof value);
}

// What went into a recording, kept beside the file's bytes for comparison. Frame f, counted from
// 1, is at index f - 1 of inputs and seats, and the fingerprint after frame 60 * k is at index k -
// 1 of prints.
struct Recorded {
    std::vector<MatchInput> inputs;
    std::vector<std::uint8_t> seats;    // the computer's seats on each frame
    std::vector<std::uint64_t> prints;  // after frames 60, 120, ...
    std::string bytes;
};

// Held inputs that change now and then, as players' pads do.
Recorded Record(int frames, std::uint32_t seed) {
    // One seed drives both the inputs and the start state, so a test can build the expected start
    // again with SomeState and the same number.
    std::mt19937 random(seed);
    Recorded r;
    std::FILE* file = std::tmpfile();
    ReplayWriter writer;
    BeginReplay(writer, file, 0x1234567890ABCDEFull, SomeState(seed));
    MatchInput input{};
    std::uint8_t seats = 0;
    for (int f = 1; f <= frames; ++f) {
        // About one frame in eight gives one player a new input of five bits; on the others the
        // input repeats, which is what makes long runs in the file.
        if (random() % 8 == 0)
            input.players[random() % MaxPlayers] = static_cast<std::uint8_t>(random() % 32);
        if (random() % 40 == 0) input.menu = static_cast<std::uint8_t>(random() % 128);
        // Machines leave: on the first frame, right after a fingerprint, half way.
        if (frames == 1) seats |= 1u << 2;
        // Seats are only ever added, and the writer gets the whole set each time, not the change.
        // With 600 frames it is 0 up to frame 60, 3 from frame 61 and 11 from frame 301.
        if (f == 61) seats |= 0x3;
        // For a single frame, frames / 2 + 1 is 1 too, so without the second condition seat 3
        // would leave together with seat 2.
        if (f == frames / 2 + 1 && frames > 1) seats |= 1u << 3;
        r.inputs.push_back(input);
        r.seats.push_back(seats);
        AddReplayFrame(writer, input, seats);
        if (f % 60 == 0) {
            // Any 64 bits will do as a fingerprint here, because checking and reading a file never
            // plays the match. The first half is widened before the shift, so the shift by 32 is
            // defined for any width of the generator's result.
            r.prints.push_back((std::uint64_t{random()} << 32) | random());
            // The fingerprint follows the frame it belongs to, and the reader hands it out with
            // that same frame.
            AddReplayPrint(writer, r.prints.back());
        }
    }
    // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
    // nothing.
    EXPECT_TRUE(EndReplay(writer));
    // The bytes have to be read after EndReplay, which completes the file, and before fclose,
    // which deletes a temporary file.
    r.bytes = testsupport::FileContents(file);
    std::fclose(file);
    return r;
}

// The reason alone, for tests that have no use for the header and the frame count.
ReplayProblem Check(const std::string& bytes) {
    ReplayHeader header;
    std::uint32_t frames = 0;
    return CheckReplay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), header, frames);
}

TEST(ReplayFile, WhatIsWrittenIsReadBackFrameForFrame) {
    // The lengths lie around the fingerprint period of 60: no frames, one, just short of a
    // fingerprint, ending on one, and one past it. 600 ends on the tenth fingerprint and 3001 is
    // one frame past the fiftieth.
    for (int frames : {0, 1, 59, 60, 61, 600, 3001}) {
        SCOPED_TRACE(frames);
        const Recorded r = Record(frames, static_cast<std::uint32_t>(frames));
        const auto* data = reinterpret_cast<const std::uint8_t*>(r.bytes.data());
        ReplayHeader header;
        std::uint32_t counted = 0;
        ASSERT_EQ(CheckReplay(data, r.bytes.size(), header, counted), ReplayProblem::None);
        EXPECT_EQ(counted, static_cast<std::uint32_t>(frames));
        EXPECT_EQ(header.contentHash, 0x1234567890ABCDEFull);
        const MatchSnapshot start = SomeState(static_cast<std::uint32_t>(frames));
        // The start state is compared as raw bytes, which works because both snapshots come from
        // the same seed.
        EXPECT_EQ(std::memcmp(&header.start, &start, sizeof start), 0);
        ReplayCursor cursor;
        StartReplayCursor(cursor, data, r.bytes.size());
        ReplayFrame frame;
        std::size_t prints = 0;
        for (int f = 0; f < frames; ++f) {
            ASSERT_TRUE(NextReplayFrame(cursor, frame)) << f;
            ASSERT_TRUE(frame.input == r.inputs[f]) << f;
            ASSERT_EQ(frame.computerSeats, r.seats[f]) << f;
            // f counts from 0 here, so the frame at index 59 is the sixtieth and carries the first
            // fingerprint.
            ASSERT_EQ(frame.hasPrint, (f + 1) % 60 == 0) << f;
            if (frame.hasPrint) { ASSERT_EQ(frame.print, r.prints[prints++]); }
        }
        // After the last frame the cursor says so instead of repeating it; with 0 frames this is
        // already the first call.
        EXPECT_FALSE(NextReplayFrame(cursor, frame));
        EXPECT_EQ(prints, r.prints.size());
    }
}

TEST(ReplayFile, TenMinutesOfFourPlayersTakeAFewKilobytes) {
    // One byte for each of four players on each frame would be 150000 bytes, so the limit holds
    // only while unchanged input is stored as runs. The 625 fingerprints take 5000 bytes of it and
    // the start state 2932.
    const Recorded r = Record(10 * 60 * 1000 / 16, 9);  // 37500 frames
    EXPECT_LT(r.bytes.size(), 32u * 1024) << r.bytes.size();
}

TEST(ReplayFile, EveryCutAndEveryFlippedByteIsRefused) {
    const Recorded r = Record(250, 4);
    ASSERT_EQ(Check(r.bytes), ReplayProblem::None);
    // The reason depends on the length: nothing at all is Empty, 1 to 7 bytes cannot hold the
    // eight-byte magic, and from 8 bytes on the magic is whole but the rest is not.
    for (std::size_t size = 0; size < r.bytes.size(); ++size) {
        const ReplayProblem p = Check(r.bytes.substr(0, size));
        ASSERT_NE(p, ReplayProblem::None) << "cut to " << size;
        ASSERT_EQ(p, size == 0  ? ReplayProblem::Empty
                     : size < 8 ? ReplayProblem::NotAReplay
                                : ReplayProblem::Damaged)
            << size;
    }
    for (std::size_t i = 0; i < r.bytes.size(); ++i) {
        // The lowest and the highest bit stand for the whole byte. Only the refusal is checked, as
        // the reason varies with the place: a flip in the magic or in a version number is not
        // reported as damage.
        for (int bit : {0, 7}) {
            std::string flipped = r.bytes;
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
            ASSERT_NE(Check(flipped), ReplayProblem::None) << "byte " << i << " bit " << bit;
        }
    }
    // The file has to end with its checksum, so a single byte more is refused too.
    EXPECT_EQ(Check(r.bytes + "x"), ReplayProblem::Damaged);
}

TEST(ReplayFile, ReasonsForEachRefusal) {
    const Recorded r = Record(100, 5);
    std::string otherFormat = r.bytes;
    // Byte 8 is the low byte of the format number and byte 10 that of the rules version. The
    // checksum is not made right again after these changes, so OtherVersion is expected only
    // because the versions are looked at before the checksum.
    otherFormat[8] = ReplayFormatVersion + 1;
    std::string noFormat = r.bytes;
    noFormat[8] = 0;
    std::string otherRules = r.bytes;
    otherRules[10] = static_cast<char>(MatchRulesVersion + 1);
    const struct {
        const char* name;
        std::string bytes;
        ReplayProblem problem;
    } cases[] = {
        {"empty", "", ReplayProblem::Empty},
        {"text", "hello, this is no replay at all", ReplayProblem::NotAReplay},
        {"a magic alone", "TRAILRPL", ReplayProblem::Damaged},
        {"a later format", otherFormat, ReplayProblem::OtherVersion},
        {"format 0", noFormat, ReplayProblem::OtherVersion},
        {"other rules", otherRules, ReplayProblem::OtherVersion},
        {"cut short", r.bytes.substr(0, r.bytes.size() / 2), ReplayProblem::Damaged},
    };
    for (const auto& c : cases) EXPECT_EQ(Check(c.bytes), c.problem) << c.name;
}

// A file of the given format: the header of a real one, then the records
// given, then the checksum.
std::string WithRecords(std::uint16_t format, std::initializer_list<std::uint8_t> records) {
    // A recording of no frames is a header, an end record of two bytes and a checksum of eight, so
    // dropping the last 10 bytes leaves the header alone.
    const Recorded empty = Record(0, 2);
    std::string bytes = empty.bytes.substr(0, empty.bytes.size() - 10);  // no end record, no checksum
    bytes[8] = static_cast<char>(format);
    for (std::uint8_t b : records) bytes.push_back(static_cast<char>(b));
    // 64-bit FNV-1a over everything before the checksum, worked out here without platform::Fnv1a.
    // Should the checksum in the files ever change, the cases expected to play would come out as
    // Damaged.
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would alter the upper bits of the hash.
        h ^= static_cast<std::uint8_t>(c);
        h *= 0x100000001B3ull;
    }
    // The checksum is stored with its lowest byte first.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(h >> (8 * i)));
    return bytes;
}

TEST(ReplayFile, LeaveRecordsInTheirPlaceOnlyFromFormatTwo) {
    // The last number of a Run is the frames it covers and that of an End is the total, so the
    // first case has 1 + 1 + 2 = 4. A Leave carries one bit per seat: 6 means seats 1 and 2, and
    // 16 would be a fifth seat. It must name at least one seat still held by a player, and a Run
    // must follow it directly.
    constexpr std::uint8_t Run = 1, End = 3, Leave = 4;
    const struct {
        const char* name;
        std::uint16_t format;
        std::string bytes;
        ReplayProblem problem;
    } cases[] = {
        {"two leaves", 2, WithRecords(2, {Run, 0, 1, Leave, 1, Run, 0, 1, Leave, 6, Run, 0, 2, End, 4}),
         ReplayProblem::None},
        {"a leave before the first frame", 2, WithRecords(2, {Leave, 8, Run, 0, 1, End, 1}),
         ReplayProblem::None},
        {"a leave in format 1", 1, WithRecords(1, {Run, 0, 1, Leave, 1, Run, 0, 1, End, 2}),
         ReplayProblem::Damaged},
        {"format 1 without leaves", 1, WithRecords(1, {Run, 0, 1, End, 1}), ReplayProblem::None},
        {"a leave of no seat", 2, WithRecords(2, {Leave, 0, Run, 0, 1, End, 1}), ReplayProblem::Damaged},
        {"a fifth seat", 2, WithRecords(2, {Leave, 16, Run, 0, 1, End, 1}), ReplayProblem::Damaged},
        {"a seat that left before", 2, WithRecords(2, {Leave, 3, Run, 0, 1, Leave, 2, Run, 0, 1, End, 2}),
         ReplayProblem::Damaged},
        {"a leave before the end", 2, WithRecords(2, {Run, 0, 1, Leave, 1, End, 1}), ReplayProblem::Damaged},
        {"two leaves in a row", 2, WithRecords(2, {Leave, 1, Leave, 2, Run, 0, 1, End, 1}),
         ReplayProblem::Damaged},
        {"a leave cut short", 2, WithRecords(2, {Run, 0, 1, Leave}), ReplayProblem::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.bytes), c.problem);
    }
    // The seats of the first case, frame by frame.
    const std::string& two = cases[0].bytes;
    ReplayCursor cursor;
    StartReplayCursor(cursor, reinterpret_cast<const std::uint8_t*>(two.data()), two.size());
    ReplayFrame frame;
    // The leaves add up: none at first, then 1, then 1 | 6 = 7, which comes twice because the last
    // run covers two frames. This reads the table's first entry, so that case has to stay first.
    for (std::uint8_t seats : {0, 1, 7, 7}) {
        ASSERT_TRUE(NextReplayFrame(cursor, frame));
        EXPECT_EQ(frame.computerSeats, seats);
    }
    EXPECT_FALSE(NextReplayFrame(cursor, frame));
}

TEST(ReplayState, TheBytesHoldEveryFieldOfTheSnapshot) {
    // One byte of file for each byte of the snapshot.
    EXPECT_EQ(ReplayStateBytes(), sizeof(MatchSnapshot));
    for (std::uint32_t seed = 1; seed < 20; ++seed) {
        const MatchSnapshot s = SomeState(seed);
        // WriteReplayState is given no length, so the buffer must have the full size beforehand.
        std::vector<std::uint8_t> bytes(ReplayStateBytes());
        WriteReplayState(s, bytes.data());
        MatchSnapshot back;
        ASSERT_TRUE(ReadReplayState(bytes.data(), back));
        ASSERT_EQ(std::memcmp(&back, &s, sizeof s), 0) << seed;
    }
}

// Files of format 1 written before keep playing: the start state's bytes
// and the fingerprints of three states, as the game of format 1 first wrote them.
TEST(ReplayState, TheStartStateAndItsFingerprintAreThoseOfFormatOne) {
    // Old recordings carry start states and fingerprints made this way, so a difference here means
    // they would no longer play. A change to SomeState's draws alters the numbers as well, without
    // the format having changed.
    const struct {
        std::uint32_t seed;
        std::uint64_t bytesHash, fingerprint;
    } cases[] = {
        {1, 0x05301144F5005B0Cull, 0xCB287B2B57705AACull},
        {2, 0x7C39520F4F59226Full, 0x8B8866F4F75E4987ull},
        {3, 0xE006E06C840A4DB8ull, 0x9A4399B72A3BBD90ull},
    };
    // The size is checked first and ends the test, so a changed layout shows as one clear failure
    // and not as a row of differing hashes.
    ASSERT_EQ(ReplayStateBytes(), 2932u);
    for (const auto& c : cases) {
        const MatchSnapshot s = SomeState(c.seed);
        std::vector<std::uint8_t> bytes(ReplayStateBytes());
        WriteReplayState(s, bytes.data());
        EXPECT_EQ(platform::Fnv1a(bytes.data(), bytes.size()), c.bytesHash) << c.seed;
        // Checked apart from the bytes: the layout can stay the same while the way the fingerprint
        // is computed changes, and playback would then stop at the first one.
        EXPECT_EQ(MatchFingerprint(s), c.fingerprint) << c.seed;
    }
}

TEST(ReplayState, ValuesTheGameCannotReachAreRefused) {
    const MatchSnapshot good = SomeState(3);
    // Each case spoils one field, often by the first value out of range, such as map 6 where 0 to
    // 5 are allowed. The flags are written through a byte pointer, since a bool cannot hold 2 and
    // the bytes after a flag have no name.
    const struct {
        const char* name;
        void (*spoil)(MatchSnapshot&);
    } cases[] = {
        {"five players", [](MatchSnapshot& s) { Put(s, playerCount, 5); }},
        {"a map beyond random", [](MatchSnapshot& s) { Put(s, mapChoice, 6); }},
        {"a negative trail count", [](MatchSnapshot& s) { Put(s, trailCount[2], -1); }},
        {"a trail count near its wrap", [](MatchSnapshot& s) { Put(s, trailCount[1], INT32_MAX - 1); }},
        {"a direction of 4", [](MatchSnapshot& s) { Put(s, spriteTable[1].direction, 4); }},
        {"a figure far away", [](MatchSnapshot& s) { Put(s, spriteTable[0].x, 1 << 24); }},
        {"a speed of 7", [](MatchSnapshot& s) { Put(s, playerSpeed[3], 7); }},
        {"a trail square far away", [](MatchSnapshot& s) { Put(s, trails[0][5].y, -(1 << 22)); }},
        {"pad bits beyond eight", [](MatchSnapshot& s) { Put(s, menuPad.now, 256); }},
        {"visible 2", [](MatchSnapshot& s) { *MatchStateIn(s, &spriteTable[2].visible) = 2; }},
        {"a zero byte not zero", [](MatchSnapshot& s) { MatchStateIn(s, &roundInitialised)[2] = 1; }},
        {"round players 5", [](MatchSnapshot& s) { Put(s, spriteManager.roundPlayers, 5); }},
        {"a draw order slot 256", [](MatchSnapshot& s) { Put(s, spriteManager.drawOrder[0], 256); }},
    };
    std::vector<std::uint8_t> bytes(ReplayStateBytes());
    MatchSnapshot back;
    WriteReplayState(good, bytes.data());
    // The unspoilt state has to pass first; otherwise the refusals below would prove nothing about
    // the spoilt fields.
    ASSERT_TRUE(ReadReplayState(bytes.data(), back));
    for (const auto& c : cases) {
        // A fresh copy for each case, so that an earlier spoilt field cannot be the cause of a
        // later refusal.
        MatchSnapshot spoilt = good;
        c.spoil(spoilt);
        // Writing takes the bad value as it is; the ranges are checked on reading, where a file's
        // contents enter the game.
        WriteReplayState(spoilt, bytes.data());
        EXPECT_FALSE(ReadReplayState(bytes.data(), back)) << c.name;
    }
}

}  // namespace

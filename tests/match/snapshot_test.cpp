// The match state as one value: saved and loaded it gives the same match;
// rewound by k frames and run again (silently, then one shown frame) it gives
// the same state, fingerprint and picture as the straight run, without a
// single music or sound call in the rerun; a frame from the devices equals
// the same frame from the bits it read.
#include <cstring>
#include <random>

#include "common/input/joystick_source.h"
#include "el/testing.h"
#include "game/match/match_effects.h"
#include "game/match/match_input.h"
#include "game/match/match_maps.h"
#include "game/match/match_snapshot.h"
#include "tests/match/match_fixture.h"
#include "tests/support/scoped_substitute.h"

namespace matchtest {
namespace {

bool SameBytes(const MatchSnapshot& a, const MatchSnapshot& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

MatchSnapshot Saved() {
    MatchSnapshot s;
    SaveMatchState(s);
    return s;
}

const std::uint8_t* Tiles(const MatchSnapshot& s) { return MatchStateIn(s, mapBackground.tiles); }

long EffectCalls() { return elMusic::Calls() + elSound::Calls(); }

// One match of a script: its settings and the seed fixed after the seeding
// frame, then its frames' input.
struct MatchPlan {
    std::int32_t players;
    std::int32_t computers;  // bit i: player i is a computer
    std::int32_t map;
    std::uint32_t seed;
    int frames;
    bool leaveWithEscape;  // the last frame pushes Escape
};

struct Case {
    const char* name;
    MatchPlan matches[2];  // the second one is played after the first (skipped when frames is 0)
};

// Every map and random; computers, scripted humans and both together; round
// ends, Space; Escape and a new match with other settings.
const Case cases[] = {
    {"map0 four computers", {{4, 0xF, 0, 11, 1300, false}, {}}},
    {"map1 two humans", {{2, 0x0, 1, 12, 900, false}, {}}},
    {"map2 humans and computers", {{3, 0x6, 2, 13, 1100, false}, {}}},
    {"map3 four humans", {{4, 0x0, 3, 14, 900, false}, {}}},
    {"map4 one human, three computers", {{4, 0xE, 4, 15, 1100, false}, {}}},
    {"random map, Escape, a new match",
     {{4, 0xC, MapRandom, 16, 700, true}, {3, 0x1, MapRandom, 17, 900, false}}},
    {"map2, Escape, a new match on map0", {{2, 0x3, 2, 18, 500, true}, {4, 0x9, 0, 19, 800, false}}},
};

// A step of a straight run: its input, and whether a new match was entered
// (seeding frame and seed) just before it.
struct Step {
    MatchInput input;
    bool newMatch;
};

// Random pads: each human holds a direction for a while, dashes now and
// then; Space held for a few frames once in a long while; Escape only where
// the plan says.
std::vector<Step> Script(const Case& c, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Step> steps;
    for (const MatchPlan& plan : c.matches) {
        std::uint8_t held[MaxPlayers] = {};
        int left[MaxPlayers] = {};
        int spaceLeft = 0;
        for (int f = 0; f < plan.frames; ++f) {
            Step step{};
            step.newMatch = f == 0;
            for (int p = 0; p < MaxPlayers; ++p) {
                if (left[p]-- <= 0) {
                    left[p] = static_cast<int>(random() % 36) + 4;
                    const int pick = static_cast<int>(random() % 6);
                    held[p] = pick < 4 ? static_cast<std::uint8_t>(1 << pick) : 0;
                    if (random() % 5 == 0) held[p] |= PadA;
                }
                step.input.players[p] = held[p];
            }
            // Space held for a few frames: only its first frame restarts.
            if (spaceLeft == 0 && random() % 300 == 0) spaceLeft = static_cast<int>(random() % 6) + 2;
            if (spaceLeft > 0 && spaceLeft-- > 0) step.input.menu |= PadC;
            if (random() % 97 == 0) step.input.menu |= PadRight;  // menu keys that do nothing here
            if (plan.leaveWithEscape && f == plan.frames - 1) step.input.menu |= PadB;
            steps.push_back(step);
        }
    }
    return steps;
}

class Rewind : public MatchTest {
protected:
    // Settings and the switch into the match, its seeding frame, the seed.
    void NewMatch(const MatchPlan& plan) {
        playerCount = plan.players;
        for (int i = 0; i < MaxPlayers; ++i) playerIsCom[i] = (plan.computers >> i) & 1;
        mapChoice = plan.map;
        SwitchScene(SceneMatch);
        Frame();  // seeding
        ASSERT_EQ(matchState, 1);
        SeedRandom(plan.seed);
    }

    // The straight run: before[f] is the state before step f (after any new
    // match), after[f] / prints[f] the state after it, pictures[f] the
    // picture after it where Rewound(f) (else 0).
    void Straight(const Case& c, const std::vector<Step>& steps) {
        before.clear();
        after.clear();
        prints.clear();
        pictures.clear();
        int match = 0;
        const long calls = EffectCalls();
        for (std::size_t f = 0; f < steps.size(); ++f) {
            if (steps[f].newMatch) NewMatch(c.matches[match++]);
            before.push_back(Saved());
            RunMatchFrameShown(steps[f].input);
            after.push_back(Saved());
            prints.push_back(MatchFingerprint(after.back()));
            pictures.push_back(Rewound(static_cast<int>(f)) ? FrameHash() : 0);
        }
        shownCalls = EffectCalls() - calls;
    }
    static bool Rewound(int f) { return f % 53 == 13; }

    std::vector<MatchSnapshot> before, after;
    std::vector<std::uint64_t> prints, pictures;
    long shownCalls = 0;
};

// Rounds set up more than once on every map, rounds decided, Space and
// Escape taken: what the rewinds below go through.
struct Coverage {
    int roundStarts = 0, decided = 0, spaces = 0, escapes = 0;
    bool mapSeen[MapCount] = {};
};

TEST_F(Rewind, RerunningTheLastKFramesGivesTheSameStateFingerprintAndPicture) {
    PreloadMatchMaps();
    std::uint8_t mapTiles[MapCount][MapTileCapacity];
    for (int m = 0; m < MapCount; ++m) {
        std::int32_t width = 0, height = 0;
        ASSERT_TRUE(ReadMapFile(mapFiles[m], width, height, mapTiles[m]));
    }
    Coverage seen;
    int rewinds = 0;
    // The world of the case before stands in before every load, so a global
    // the snapshot misses keeps a value from elsewhere.
    MatchSnapshot elsewhere{};
    MatchInput elsewhereInput{};
    {
        const Case& last = cases[std::size(cases) - 1];
        const std::vector<Step> steps = Script(last, 77);
        Straight(last, steps);
        elsewhere = after[steps.size() / 2];
        elsewhereInput = steps[steps.size() / 2 + 1].input;
        elsewhereInput.menu = 0;
    }
    for (std::size_t ci = 0; ci < std::size(cases); ++ci) {
        const Case& c = cases[ci];
        SCOPED_TRACE(c.name);
        const std::vector<Step> steps = Script(c, 1000 + static_cast<std::uint32_t>(ci));
        Straight(c, steps);
        EXPECT_GT(shownCalls, 0) << "the straight run plays music and sound";
        const int total = static_cast<int>(steps.size());
        for (int f = 0; f < total; ++f) {
            seen.roundStarts += !SavedValue(before[f], roundInitialised);
            seen.decided += SavedValue(before[f], spriteManager.roundAlive) > 1 &&
                            SavedValue(after[f], spriteManager.roundAlive) <= 1;
            seen.spaces +=
                (SavedValue(before[f], menuPad.now) & PadC) == 0 && (steps[f].input.menu & PadC) != 0;
            seen.escapes += (steps[f].input.menu & PadB) != 0;
            for (int m = 0; m < MapCount; ++m)
                seen.mapSeen[m] |= std::memcmp(Tiles(after[f]), mapTiles[m], MapTileCapacity) == 0;
        }
        for (int n = 0; n < total; ++n) {
            if (!Rewound(n)) continue;
            for (int k = 1; k <= 12 && k <= n; ++k) {
                const int from = n - k + 1;  // the first frame run again
                bool crossesNewMatch = false;
                for (int f = from; f <= n; ++f) crossesNewMatch |= steps[f].newMatch;
                if (crossesNewMatch) continue;
                LoadMatchState(elsewhere);
                RunMatchFrameSilently(elsewhereInput);

                LoadMatchState(before[from]);
                const std::uint64_t pictureBefore = FrameHash();
                const long calls = EffectCalls();
                for (int f = from; f < n; ++f) RunMatchFrameSilently(steps[f].input);
                ASSERT_EQ(EffectCalls(), calls) << "music or sound in the rerun, frame " << n << " k " << k;
                ASSERT_EQ(FrameHash(), pictureBefore) << "the rerun drew, frame " << n << " k " << k;
                RunMatchFrameShown(steps[n].input);
                const MatchSnapshot now = Saved();
                ASSERT_TRUE(SameBytes(now, after[n])) << "state, frame " << n << " k " << k;
                ASSERT_EQ(MatchFingerprint(now), prints[n]) << "frame " << n << " k " << k;
                ASSERT_EQ(FrameHash(), pictures[n]) << "picture, frame " << n << " k " << k;
                ++rewinds;
            }
        }
    }
    EXPECT_GT(rewinds, 1500);
    EXPECT_GT(seen.roundStarts, 30);
    EXPECT_GT(seen.decided, 20);
    EXPECT_GT(seen.spaces, 5);
    EXPECT_EQ(seen.escapes, 2);
    for (int m = 0; m < MapCount; ++m) EXPECT_TRUE(seen.mapSeen[m]) << "map " << m;
}

class SnapshotRoundTrip : public MatchTest {};

TEST_F(SnapshotRoundTrip, ALoadPutsBackEveryValueAndOneAssignmentCopiesIt) {
    EnterMatch(4, true, MapRandom, 5);
    for (int f = 0; f < 700; ++f) Frame();
    const MatchSnapshot first = Saved();
    for (int f = 0; f < 300; ++f) Frame();
    const MatchSnapshot later = Saved();
    ASSERT_FALSE(SameBytes(first, later));
    MatchSnapshot copy;
    copy = first;
    LoadMatchState(copy);
    EXPECT_TRUE(SameBytes(Saved(), first));
    EXPECT_EQ(MatchFingerprint(Saved()), MatchFingerprint(first));
    EXPECT_NE(MatchFingerprint(first), MatchFingerprint(later));
}

TEST_F(SnapshotRoundTrip, EveryByteOfTheSnapshotCountsInTheFingerprint) {
    EnterMatch(3, true, 1, 5);
    for (int f = 0; f < 200; ++f) Frame();
    const MatchSnapshot s = Saved();
    const std::uint64_t print = MatchFingerprint(s);
    for (std::size_t i = 0; i < sizeof s; ++i) {
        MatchSnapshot changed = s;
        reinterpret_cast<unsigned char*>(&changed)[i] ^= 0x01;
        ASSERT_NE(MatchFingerprint(changed), print) << "byte " << i;
    }
}

TEST_F(SnapshotRoundTrip, ALoadedMapIsDrawnThoughTheRoundWasSetUpOnAnother) {
    EnterMatch(2, true, 3, 5);
    Frame();
    const MatchSnapshot onMap3 = Saved();
    const std::uint64_t map3 = FrameHash();
    mapChoice = 1;
    Hold(platform::vk::Space);
    Frame();
    Release(platform::vk::Space);
    Frame();
    ASSERT_NE(std::memcmp(Tiles(Saved()), Tiles(onMap3), MapTileCapacity), 0);
    LoadMatchState(onMap3);
    DrawMatch();
    EXPECT_EQ(FrameHash(), map3);
}

// Keys, joysticks and the menu keys through the devices; the bits the frame
// read, given back to the same frame from the same state, give the same state.
class MatchInputSeam : public MatchTest {};

platform::JoystickPosition stick = {};
bool ReadStick(int number, platform::JoystickPosition& position) {
    if (number != 1) return false;
    position = stick;
    return true;
}

TEST_F(MatchInputSeam, AFrameFromTheDevicesEqualsTheSameFrameFromTheBitsItRead) {
    testsupport::ScopedSubstitute scripted(UseRealJoysticks, SetJoystickSource, JoystickSource{ReadStick});
    EnterMatch(4, false, 0, 8);
    playerDevice[2] = 1;
    playerJoystick[2] = 1;  // joystick 1
    std::mt19937 random(3);
    const int keys[] = {platform::vk::Right,
                        platform::vk::Down,
                        'A',
                        'W',
                        'S',
                        'D',
                        'H',
                        'K',
                        platform::vk::Space,
                        platform::vk::Return,
                        'J',
                        platform::vk::Left};
    int nonZero = 0;
    for (int f = 0; f < 400; ++f) {
        platform::ClearKeyboardState();
        for (int key : keys)
            if (random() % 5 == 0) platform::SetKeyState(key, true);
        stick.x = random() % 2 ? 65535 : 32768;
        stick.y = random() % 3 == 0 ? 0 : 32768;
        stick.buttons = random() % 2;
        const MatchSnapshot start = Saved();
        MatchRules();
        const MatchSnapshot fromDevices = Saved();
        const MatchInput read = lastFrameInput;
        for (std::uint8_t bits : read.players) nonZero += bits != 0;
        LoadMatchState(start);
        platform::ClearKeyboardState();
        stick = {};
        MatchRules(read);
        ASSERT_TRUE(SameBytes(Saved(), fromDevices)) << "frame " << f;
        ASSERT_TRUE(lastFrameInput == read);
    }
    EXPECT_GT(nonZero, 400);
}

TEST_F(MatchInputSeam, PlayersBeyondTheRoundReadNothing) {
    EnterMatch(2, false, 0, 8);
    for (int code : {int{'H'}, int{'K'}, int{'J'}, int{'U'}, 104, 102}) Hold(code);  // players 3 and 4
    Hold(platform::vk::Right);
    MatchRules();
    EXPECT_EQ(lastFrameInput.players[0], PadRight);
    EXPECT_EQ(lastFrameInput.players[2], 0);
    EXPECT_EQ(lastFrameInput.players[3], 0);
}

TEST_F(MatchInputSeam, GivenInputReadsNoDevice) {
    EnterMatch(2, false, 0, 8);
    Hold(platform::vk::Down);  // player 1 would turn down from the keyboard
    MatchInput input{};
    input.players[0] = PadUp;
    MatchRules(input);
    EXPECT_EQ(spriteTable[0].direction, 3);
    EXPECT_EQ(playerPad[0].now, PadUp);
}

}  // namespace
}  // namespace matchtest

// The same seed and the same keys give the same match, frame for frame.
#include "tests/match/match_fixture.h"

#include "platform/hash.h"

namespace matchtest {
namespace {

// Both lists get one entry a frame, so the same index in each belongs to the same frame and a
// mismatch can be reported by its number.
struct Recording {
    std::vector<std::uint64_t> frames;
    std::vector<std::uint64_t> states;
};

// The cast wraps negative values modulo 2^64, so -1 goes in as all ones and stays distinct from 1.
std::uint64_t Mix(std::uint64_t h, std::int64_t v) {
    return platform::FnvStep(h, static_cast<std::uint64_t>(v));
}

// Folds the values in a fixed order, each step starting from the previous hash, so two players
// swapping values also alters the input sequence.
std::uint64_t StateHash() {
    std::uint64_t h = platform::FnvOffset;
    for (int i = 0; i < MaxPlayers; ++i) {
        const CSprite& s = spriteTable[i];
        for (std::int64_t v :
             {std::int64_t{s.x}, std::int64_t{s.y}, std::int64_t{s.direction}, std::int64_t{s.visible},
              std::int64_t{s.currentFrame}, std::int64_t{playerOut[i]}, std::int64_t{deathX[i]},
              std::int64_t{deathY[i]}, std::int64_t{playerWins[i]}, std::int64_t{playerSpeed[i]},
              std::int64_t{lastMoveDir[i]}, std::int64_t{trailCount[i]}, std::int64_t{trailDistance[i]},
              std::int64_t{comFast[i]}}) {
            h = Mix(h, v);
        }
        // Goes over the whole slot array, not just the first trailCount entries, so leftovers in
        // inactive slots count as state too.
        for (const TrailSegment& t : trails[i]) h = Mix(Mix(h, t.x), t.y);
    }
    for (std::int64_t v :
         {std::int64_t{matchFrame}, std::int64_t{comTimer}, std::int64_t{roundEndTimer},
          std::int64_t{roundInitialised}, std::int64_t{spriteManager.roundAlive}, std::int64_t{randomSeed}}) {
        h = Mix(h, v);
    }
    for (std::uint8_t t : mapBackground.tiles) h = Mix(h, t);
    return h;
}

class Determinism : public MatchTest {
protected:
    // Two humans with scripted keys and two computer players on random maps.
    Recording ScriptedMatch() {
        EnterMatch(4, true, MapRandom, 2024);
        // Has to follow EnterMatch, which marks all the players as computers.
        playerIsCom[0] = playerIsCom[1] = 0;
        const int keys[] = {platform::vk::Down, platform::vk::Right, 'S', 'D', 'A', platform::vk::Up};
        Recording run;
        for (int f = 0; f < 900; ++f) {
            platform::ClearKeyboardState();
            // Holds one key for 5 frames out of 37: frames 37 to 41 hold keys[1], Right, and from
            // frame 222 the list starts over.
            if (f % 37 < 5) platform::SetKeyState(keys[(f / 37) % 6], true);
            if (f % 53 < 3) platform::SetKeyState(platform::vk::Return, true);  // player 1 dashes
            if (f == 400) platform::SetKeyState(platform::vk::Space, true);
            Frame();
            run.frames.push_back(FrameHash());
            run.states.push_back(StateHash());
        }
        return run;
    }
};

TEST_F(Determinism, AScriptedMatchRunTwiceGivesTheSameStatesAndFrames) {
    const Recording first = ScriptedMatch();
    // The fixture runs these two only around a whole test, so the second run needs them called by
    // hand.
    TearDown();
    SetUp();  // everything back to its program-start value, figures loaded again
    const Recording second = ScriptedMatch();
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (std::size_t f = 0; f < first.frames.size(); ++f) {
        // States come first, so a difference in the rules is reported before the picture it leads
        // to.
        ASSERT_EQ(first.states[f], second.states[f]) << "frame " << f;
        ASSERT_EQ(first.frames[f], second.frames[f]) << "frame " << f;
    }
    // The frames do change: the run is not standing still.
    int changes = 0;
    for (std::size_t f = 1; f < first.frames.size(); ++f) changes += first.frames[f] != first.frames[f - 1];
    EXPECT_GT(changes, 600);
}

}  // namespace
}  // namespace matchtest

// The game's entry in its order (reset, single copy, window, seed, start-up,
// loop), run for real by a probe program under a lock name of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/single_instance.h"
#include "tests/support/scratch_program.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a scratch folder with the probe program and a copy of the game data. Run() starts
// the probe and turns its "name value" lines into the map that Value() reads.
class Entry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Create("entry_", ENTRY_PROBE));
        fs::copy(GAME_DATA_DIR, scratch.programDir + "/data", fs::copy_options::recursive);
    }
    void TearDown() override {
        // The second-copy test holds the lock in this process, so it is given back here even when
        // an assertion ended the test early.
        platform::ReleaseInstanceLock();
        scratch.Remove();
    }
    void Run() {
        ASSERT_EQ(scratch.Run("'" + title + "' 2>/dev/null"), 0);
        values.clear();
        std::istringstream in(scratch.output);
        std::string name;
        long long value;
        while (in >> name >> value) values[name] = value;
    }
    long long Value(const std::string& name) {
        const auto it = values.find(name);
        EXPECT_NE(it, values.end()) << name;
        // A missing name has already failed above; the stand-by number only avoids reading past
        // the map's end.
        return it == values.end() ? -999 : it->second;
    }

    ScratchProgram scratch;
    // The process id keeps the lock name apart from that of another test run at the same time.
    const std::string title = "entrytest-" + std::to_string(getpid());
    std::map<std::string, long long> values;
};

TEST_F(Entry, ByTheFirstFrameEveryStepHasRunAndTheLockIsHeld) {
    Run();
    EXPECT_EQ(Value("result"), 0);
    EXPECT_EQ(Value("scenesRun"), 1);
    EXPECT_EQ(Value("lockHeld"), 1) << "the reset comes before the lock, never after";
    EXPECT_EQ(Value("windowMade"), 1);
    EXPECT_EQ(Value("spritesLoaded"), 4);
    // Seeded from the calendar (nothing draws a number before the first frame).
    EXPECT_GE(Value("seedInScene"), Value("before"));
    // The probe reads the clock in whole seconds on both sides of RunGame, so the seed may equal
    // either bound.
    EXPECT_LE(Value("seedInScene"), Value("after"));
    EXPECT_TRUE(fs::exists(scratch.programDir + "/key.ini"));
}

TEST_F(Entry, SecondCopyStopsAtTheLockBeforeAnythingElse) {
    // This process plays the first copy, under the same name the probe builds from its argument.
    ASSERT_TRUE(platform::AcquireInstanceLock((title + ":ElMutex").c_str()));
    Run();
    EXPECT_EQ(Value("result"), 0);
    EXPECT_EQ(Value("scenesRun"), 0);
    EXPECT_EQ(Value("windowAfter"), 0) << "no window before the lock";
    // The probe sets the seed to 7 before RunGame, so 7 afterwards shows that seeding was not
    // reached.
    EXPECT_EQ(Value("seedAfter"), 7) << "no seed before the lock";
    EXPECT_FALSE(fs::exists(scratch.programDir + "/key.ini")) << "no start-up before the lock";
}

}  // namespace

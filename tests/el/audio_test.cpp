// Music and sound under the dummy audio driver.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>
#include <sys/resource.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <string>
#include "el/testing.h"
#include "tests/el/fixture.h"

namespace eltest {
namespace {

// Plays that ended, by running out or by being cut off.
std::atomic<int> playsEnded{0};
void CountEnded(int) { ++playsEnded; }

class Audio : public ElTest {
protected:
    void SetUp() override {
        ElTest::SetUp();
        playsEnded = 0;
        Mix_ChannelFinished(CountEnded);
    }
    void TearDown() override {
        Mix_ChannelFinished(nullptr);
        ElTest::TearDown();
    }
};

TEST_F(Audio, OneMusicPieceAtATimeStopOnlyTheNamedOne) {
    WriteMidi(ScratchPath("a.mid"), 5.0);
    WriteMidi(ScratchPath("b.mid"), 5.0);
    int a = elMusic::LoadObject(ScratchPath("a.mid").c_str());
    int b = elMusic::LoadObject(ScratchPath("b.mid").c_str());
    ASSERT_NE(a, 0) << elSystem::LastWarning();
    ASSERT_NE(b, 0) << elSystem::LastWarning();
    EXPECT_NE(a, b);
    EXPECT_EQ(elMusic::Playing(), 0);
    elMusic::Play(a, 1);
    EXPECT_EQ(elMusic::Playing(), a);
    elMusic::Stop(b);  // not playing: no effect
    EXPECT_EQ(elMusic::Playing(), a);
    elMusic::Play(b, 1);  // replaces a
    EXPECT_EQ(elMusic::Playing(), b);
    elMusic::Stop(a);
    EXPECT_EQ(elMusic::Playing(), b);
    elMusic::Stop(b);
    EXPECT_EQ(elMusic::Playing(), 0);
}

TEST_F(Audio, WithoutASoundfontTheMusicIsSilentAfterOneWarning) {
    // The soundfont is chosen when the audio opens: open it again.
    setenv("SDL_SOUNDFONTS", ScratchPath("no-such.sf2").c_str(), 1);
    elSystem::ResetState();
    elDraw::Screen(640, 480, 1);
    WriteMidi(ScratchPath("a.mid"), 5.0);
    WriteMidi(ScratchPath("b.mid"), 5.0);
    const int before = elSystem::WarningCount();
    const int a = elMusic::LoadObject(ScratchPath("a.mid").c_str());
    const int b = elMusic::LoadObject(ScratchPath("b.mid").c_str());
    unsetenv("SDL_SOUNDFONTS");
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_EQ(elSystem::WarningCount(), before + 1) << "one warning, not one a piece";
    EXPECT_NE(std::string(elSystem::LastWarning()).find("soundfont"), std::string::npos)
        << elSystem::LastWarning();
    elMusic::Play(a, 1);
    EXPECT_EQ(elMusic::Playing(), a) << "a silent piece still counts as playing";
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(elSystem::WarningCount(), before + 1);
}

TEST_F(Audio, PlayRestartsThePieceFromItsBeginning) {
    // A piece of 0.8 s played once; restarted after 0.5 s it still plays at 1.0 s.
    WriteMidi(ScratchPath("short.mid"), 0.8);
    int piece = elMusic::LoadObject(ScratchPath("short.mid").c_str());
    ASSERT_NE(piece, 0) << elSystem::LastWarning();
    elMusic::Play(piece, 0);
    SDL_Delay(500);
    elMusic::Play(piece, 0);
    SDL_Delay(500);
    EXPECT_EQ(elMusic::Playing(), piece);
    // Played once, it ends on its own (allow for a slow machine).
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        SDL_Delay(50);
        ended = elMusic::Playing() == 0;
    }
    EXPECT_TRUE(ended);
}

TEST_F(Audio, LoopedPieceKeepsPlaying) {
    WriteMidi(ScratchPath("loop.mid"), 0.2);
    int piece = elMusic::LoadObject(ScratchPath("loop.mid").c_str());
    ASSERT_NE(piece, 0) << elSystem::LastWarning();
    elMusic::Play(piece, 1);
    SDL_Delay(700);
    EXPECT_EQ(elMusic::Playing(), piece);
}

TEST_F(Audio, OneCopyCutsOffTheLastPlay) {
    WriteWav(ScratchPath("one.wav"), 3.0);
    int sound = elSound::LoadObject(ScratchPath("one.wav").c_str(), 1);
    ASSERT_NE(sound, -1) << elSystem::LastWarning();
    elSound::Play(sound, -1);
    EXPECT_EQ(elSound::PlayingCopies(sound), 1);
    EXPECT_EQ(playsEnded, 0);
    elSound::Play(sound, -1);
    EXPECT_EQ(playsEnded, 1) << "the first play is cut off";
    EXPECT_EQ(elSound::PlayingCopies(sound), 1);
    EXPECT_EQ(elSound::LastCopy(sound), 0);
}

TEST_F(Audio, CopiesPlayInTurn) {
    WriteWav(ScratchPath("three.wav"), 3.0);
    WriteWav(ScratchPath("other.wav"), 3.0);
    int sound = elSound::LoadObject(ScratchPath("three.wav").c_str(), 3);
    int other = elSound::LoadObject(ScratchPath("other.wav").c_str(), 2);
    ASSERT_NE(sound, -1) << elSystem::LastWarning();
    ASSERT_NE(other, -1);
    EXPECT_NE(sound, other);
    for (int i = 0; i < 3; ++i) {
        elSound::Play(sound, -1);
        EXPECT_EQ(elSound::LastCopy(sound), i);
        EXPECT_EQ(elSound::PlayingCopies(sound), i + 1);
    }
    EXPECT_EQ(playsEnded, 0) << "three copies: nothing cut off yet";
    // The other sound's plays take none of these channels.
    elSound::Play(other, -1);
    elSound::Play(other, -1);
    EXPECT_EQ(elSound::PlayingCopies(sound), 3);
    EXPECT_EQ(elSound::PlayingCopies(other), 2);
    EXPECT_EQ(playsEnded, 0);
    // The fourth play restarts the first copy, cutting off only that one.
    elSound::Play(sound, -1);
    EXPECT_EQ(elSound::LastCopy(sound), 0);
    EXPECT_EQ(elSound::PlayingCopies(sound), 3);
    EXPECT_EQ(playsEnded, 1);
}

TEST_F(Audio, CopiesAreClampedToOneToTen) {
    WriteWav(ScratchPath("c.wav"), 3.0);
    int none = elSound::LoadObject(ScratchPath("c.wav").c_str(), 0);
    int many = elSound::LoadObject(ScratchPath("c.wav").c_str(), 50);
    ASSERT_NE(none, -1);
    ASSERT_NE(many, -1);
    elSound::Play(none, -1);
    elSound::Play(none, -1);
    EXPECT_EQ(elSound::LastCopy(none), 0);
    for (int i = 0; i < 11; ++i) elSound::Play(many, -1);
    EXPECT_EQ(elSound::LastCopy(many), 0);
    EXPECT_EQ(elSound::PlayingCopies(many), 10);
}

TEST_F(Audio, ShutdownStopsMusicAndSound) {
    WriteMidi(ScratchPath("m.mid"), 5.0);
    WriteWav(ScratchPath("s.wav"), 3.0);
    int piece = elMusic::LoadObject(ScratchPath("m.mid").c_str());
    int sound = elSound::LoadObject(ScratchPath("s.wav").c_str(), 1);
    elMusic::Play(piece, 1);
    elSound::Play(sound, -1);
    elSystem::Shutdown();
    EXPECT_EQ(elMusic::Playing(), 0);
    EXPECT_EQ(elSound::PlayingCopies(sound), 0);
    elMusic::Play(piece, 1);
    elSound::Play(sound, -1);
    EXPECT_EQ(elMusic::Playing(), 0);
}

// However often the synthesiser repeats itself, standard error gets a few
// lines: the same line three times and a note, and so many lines in all.
TEST_F(Audio, TheAudioLibrariesMessagesAreLimited) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 100000; ++i) fluid_log(FLUID_ERR, "Out of memory");
    for (int i = 0; i < 100000; ++i) fluid_log(FLUID_ERR, "Invalid variable length number %d", i);
    for (int i = 0; i < 1000; ++i) SDL_Log("mixer says %d", i % 2);
    const std::string out = testing::internal::GetCapturedStderr();
    std::size_t lines = 0, outOfMemory = 0;
    for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 1)) ++lines;
    for (std::size_t at = out.find("Out of memory"); at != std::string::npos;
         at = out.find("Out of memory", at + 1))
        ++outOfMemory;
    EXPECT_EQ(outOfMemory, 3u);
    EXPECT_LE(lines, 210u);
    EXPECT_GE(lines, 4u);
}

// The audio thread held in the mix (as a synthesiser stuck in a damaged
// piece holds it) until told to go on, at most 10 s.
std::atomic<bool> holdMix{false};
std::atomic<bool> mixHeld{false};
void HoldTheMix(void*, Uint8*, int) {
    if (!holdMix) return;
    mixHeld = true;
    for (int i = 0; i < 1000 && holdMix; ++i) SDL_Delay(10);
}

// In a test's own process: plays a piece five seconds long and keeps the
// audio thread in the mixer; exits 3 or 4 when either cannot be done.
void PlayAndHoldTheMix(const char* name) {
    WriteMidi(ScratchPath(name), 5.0);
    const int piece = elMusic::LoadObject(ScratchPath(name).c_str());
    if (piece == 0) _exit(3);
    elMusic::Play(piece, 1);
    Mix_SetPostMix(HoldTheMix, nullptr);
    holdMix = true;
    for (int i = 0; i < 500 && !mixHeld; ++i) SDL_Delay(10);
    if (!mixHeld) _exit(4);
}

// Closing waits at most a second for the audio thread, however long the
// thread stays away; the device is then left to the end of the process.
// In a process of its own, since the audio stays given up there.
TEST_F(Audio, ClosingWaitsAtMostASecondForAStuckAudioThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlayAndHoldTheMix("stuck.mid");
            const Uint32 start = SDL_GetTicks();
            elSystem::Shutdown();
            const Uint32 waited = SDL_GetTicks() - start;
            std::fprintf(stderr, "waited %u ms\n", static_cast<unsigned>(waited));
            _exit(waited <= 1500 && elMusic::Playing() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "waited");
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EL_TEST_CLANG_ASAN 1
#endif
#endif
#ifndef EL_TEST_CLANG_ASAN
#define EL_TEST_CLANG_ASAN 0
#endif

// With no memory left for the helper thread of the bounded stop (the
// synthesiser failing for want of memory is what holds the audio thread
// then), closing still does not wait in the mixer.
TEST_F(Audio, ClosingWithNoThreadToSpareDoesNotWaitEither) {
#if defined(__SANITIZE_ADDRESS__) || EL_TEST_CLANG_ASAN
    GTEST_SKIP() << "a sanitizer build cannot run under a memory limit";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlayAndHoldTheMix("nomem.mid");
            // Address space for a few more pages, not for a thread's stack.
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            if (pages == 0) _exit(5);
            const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (1 << 20);
            rlimit memory;
            memory.rlim_cur = memory.rlim_max = limit;
            if (setrlimit(RLIMIT_AS, &memory) != 0) _exit(6);
            const Uint32 start = SDL_GetTicks();
            elSystem::Shutdown();
            const Uint32 waited = SDL_GetTicks() - start;
            std::fprintf(stderr, "waited %u ms\n", static_cast<unsigned>(waited));
            _exit(waited <= 1500 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "waited");
#endif
}

}  // namespace
}  // namespace eltest

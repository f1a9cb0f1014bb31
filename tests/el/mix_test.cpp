// The explosion over either music piece, as el mixes them, rendered through
// SDL's disk audio driver as fast as it goes: the loudest moment of each
// piece plus the loudest moment of the explosion stays below full scale, so
// no timing of the two can clip; and a run of the piece with the explosion
// played again and again over it has no clipped sample.
#include <SDL.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "el/el.h"
#include "el/testing.h"
#include "tests/el/fixture.h"

namespace eltest {
namespace {

constexpr int Rate = 44100, Channels = 2;
constexpr double PieceSeconds = 62;  // each piece loops after about 58 s

struct Render {
    int peak = 0;      // largest sample magnitude
    long clipped = 0;  // samples at full scale
    double seconds = 0;
};

// What the disk driver wrote (signed 16-bit, stereo, 44.1 kHz).
Render Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Render render;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                     static_cast<std::uint8_t>(bytes[i + 1]) << 8);
        const int magnitude = sample < 0 ? -sample : sample;
        if (magnitude > render.peak) render.peak = magnitude;
        if (sample >= 32767 || sample <= -32767) ++render.clipped;
    }
    render.seconds = static_cast<double>(bytes.size()) / (2.0 * Channels * Rate);
    return render;
}

long FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : 0;
}

// Opens el's audio on the disk driver writing to a file of its own, plays
// the music (none for an empty name) and, when explode is set, the explosion
// again each time it has ended, until `seconds` of sound are written.
Render Play(const char* name, const char* music, bool explode, double seconds) {
    const std::string path = ScratchPath(name);
    std::remove(path.c_str());
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    elSystem::ResetState();
    elSystem::SetWarningBoxes(false);
    elDraw::Screen(640, 480, 1);
    const int piece = music[0] != '\0' ? elMusic::LoadObject(music) : 0;
    const int sound = elSound::LoadObject("data/bom.wav", 1);
    EXPECT_NE(sound, -1) << elSystem::LastWarning();
    if (piece != 0) elMusic::Play(piece, 1);
    if (explode) elSound::Play(sound, -1);
    const long wanted = static_cast<long>(seconds * Rate) * Channels * 2;
    // Bounded: the disk driver renders many times faster than real time.
    for (int wait = 0; wait < 120000 && FileSize(path) < wanted; ++wait) {
        if (explode && elSound::PlayingCopies(sound) == 0) elSound::Play(sound, -1);
        SDL_Delay(1);
    }
    elSystem::ResetState();  // closes the audio: the file is complete
    return Read(path);
}

TEST(Mix, TheExplosionOverEitherPieceNeverClips) {
    const Render alone = Play("bom.raw", "", true, 1.0);
    ASSERT_GT(alone.peak, 0) << "no explosion rendered";
    for (const char* music : {"data/bgm0.mid", "data/bgm1.mid"}) {
        SCOPED_TRACE(music);
        const Render piece = Play("piece.raw", music, false, PieceSeconds);
        ASSERT_GE(piece.seconds, PieceSeconds) << "the piece was not rendered whole";
        ASSERT_GT(piece.peak, 1000) << "no music rendered (no soundfont?)";
        EXPECT_LT(piece.peak + alone.peak, 32767)
            << "music peak " << piece.peak << ", explosion peak " << alone.peak;
        const Render both = Play("both.raw", music, true, PieceSeconds);
        EXPECT_EQ(both.clipped, 0) << "peak " << both.peak;
        std::printf("%s: music peak %.3f, explosion peak %.3f, together %.3f of full scale\n", music,
                    piece.peak / 32767.0, alone.peak / 32767.0, both.peak / 32767.0);
    }
}

}  // namespace
}  // namespace eltest

int main(int argc, char** argv) {
    // The disk driver, as fast as the processor goes, before anything opens audio.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

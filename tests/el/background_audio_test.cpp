// Music and sound pause while the game's window has lost the focus.
#include <SDL.h>
#include <SDL_mixer.h>
#include "el/testing.h"
#include "tests/el/fixture.h"

namespace eltest {
namespace {

// SDL_PushEvent runs event watches before it returns, and the flush then drops every window event
// still queued. So the focus change can act only through code called during the push, not through
// a later poll.
void PushFocus(Uint8 change) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = change;
    SDL_PushEvent(&event);
    SDL_FlushEvent(SDL_WINDOWEVENT);
}

class BackgroundAudio : public ElTest {};

TEST_F(BackgroundAudio, FocusLostPausesMusicAndSoundUntilItComesBack) {
    WriteMidi(ScratchPath("bg.mid"), 5.0);
    WriteWav(ScratchPath("bg.wav"), 2.0);
    const int piece = elMusic::LoadObject(ScratchPath("bg.mid").c_str());
    const int sound = elSound::LoadObject(ScratchPath("bg.wav").c_str(), 1);
    ASSERT_NE(piece, 0) << elSystem::LastWarning();
    // Zero passes here as a sound number, while for music it counts as a failed load.
    ASSERT_GE(sound, 0) << elSystem::LastWarning();
    elMusic::Play(piece, 1);
    elSound::Play(sound, -1);
    ASSERT_EQ(Mix_PausedMusic(), 0);
    // Channel -1 makes Mix_Paused count the paused channels, so 0 means that none is paused.
    ASSERT_EQ(Mix_Paused(-1), 0);

    PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_GE(Mix_Paused(-1), 1);
    EXPECT_EQ(elMusic::Playing(), piece);  // resting, not stopped

    PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_Paused(-1), 0);
}

}  // namespace
}  // namespace eltest

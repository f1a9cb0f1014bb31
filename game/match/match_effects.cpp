// The match rules' music and sound, played unless they are held back.
#include "game/match/match_effects.h"

#include "el/el.h"

bool matchEffectsHeld = false;
bool mapPictureStale = false;

void PlayMatchMusic(int music) {
    if (!matchEffectsHeld) elMusic::Play(music, 1);
}

void StopMatchMusic(int music) {
    if (!matchEffectsHeld) elMusic::Stop(music);
}

void PlayMatchSound(int sound) {
    if (!matchEffectsHeld) elSound::Play(sound, -1);
}

// The match rules' music and sound, and whether they are held back. A rerun
// of frames the player has seen already (online play rewinding to a late
// input) runs the rules with them held, so an explosion never sounds twice
// and the match music never restarts; the frame that is shown runs with them
// on and plays what it would have played.
#pragma once

// True while the rules run silently: no music, no sound, and the map's
// picture is not composed (DrawMatch composes it when it is next shown).
extern bool matchEffectsHeld;

void PlayMatchMusic(int music);
void StopMatchMusic(int music);
void PlayMatchSound(int sound);

// Set when the map's picture may not show mapBackground's tiles (a silent
// round set-up, a loaded snapshot); the next DrawMatch composes it anew if
// the tiles differ and clears it.
extern bool mapPictureStale;

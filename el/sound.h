// elSound: WAV sounds with a fixed number of playback copies.
#pragma once

namespace elSound {
// Relative paths are looked up in the program directory; -1 on failure.
int LoadObject(const char* path, int copies);
// Channel -1: stops, rewinds and plays the sound's next copy in turn.
void Play(int sound, int channel);
}  // namespace elSound

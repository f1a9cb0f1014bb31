// elMusic: standard MIDI files through the General MIDI synthesiser.
#pragma once

namespace elMusic {
// Relative paths are looked up in the program directory; 0 on failure.
int LoadObject(const char* path);
// Restarts the piece from its beginning; loop 1 repeats it without end.
void Play(int music, int loop);
// Stops the piece when it is the one playing.
void Stop(int music);
}  // namespace elMusic

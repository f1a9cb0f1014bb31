// Whether a WAV file's header tells the truth about the file, before the
// mixer reads it: every chunk lies within the file, the format chunk comes
// before the data and names a format that can be played.
#pragma once
#include <cstddef>

namespace el {

// True for "RIFF" <length> "WAVE" whose length does not reach past the
// file, followed by chunks that each lie wholly in the file (an odd-sized
// last chunk may lack its pad byte), with a "fmt " chunk of at least 16
// bytes (1 to 8 channels, a rate of 1 to 384000, 4 to 32 bits a sample,
// a block size other than 0) before one "data" chunk. Otherwise false with
// the reason in why.
bool WavFileSane(const unsigned char* data, std::size_t size, char* why, std::size_t whySize);

}  // namespace el

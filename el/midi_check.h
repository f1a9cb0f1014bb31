// Whether a standard MIDI file is whole, before the synthesiser reads it: a
// file cut short or with broken chunks can make it read past the end of its
// data and never finish.
#pragma once
#include <cstddef>

namespace el {

// True for a header chunk "MThd" (at least 6 bytes, one track or more)
// followed by as many track chunks "MTrk" as it names, each lying wholly in
// the data and ending with the end-of-track event; other chunks are skipped.
bool MidiFileWhole(const unsigned char* data, std::size_t size);

}  // namespace el

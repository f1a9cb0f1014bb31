// Whether a standard MIDI file is whole, before the synthesiser reads it: a
// file cut short, with broken chunks or with an event whose length runs past
// its track can make the synthesiser read past the end of its data and never
// finish.
#pragma once
#include <cstddef>

namespace el {

// True for a header chunk "MThd" (at least 6 bytes, format 0 to 2, one to
// 128 tracks, a division other than 0) followed by as many track chunks
// "MTrk" as it names, each lying wholly in the data; other chunks are
// skipped. Every event of every track is walked: delta times of at most four
// bytes, a status byte or running status after a channel message, channel
// messages with their data bytes (each below 128), meta events and system
// exclusive messages with their lengths, all within the track; a tempo of
// three bytes other than 0; and the track ends with the end-of-track event
// as its last.
bool MidiFileWhole(const unsigned char* data, std::size_t size);

}  // namespace el

// Standard MIDI files: the check that walks every event of every track
// must never read outside the bytes, whatever they are.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "el/midi_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read one byte past the end is caught.
    std::vector<unsigned char> bytes(data, data + size);
    const bool whole = el::MidiFileWhole(bytes.data(), bytes.size());
    // Bytes after the last track are left alone: a whole file stays whole.
    if (whole) {
        bytes.push_back(0xFF);
        if (!el::MidiFileWhole(bytes.data(), bytes.size())) std::abort();
    }
    return 0;
}

// WAV files: the header check on any bytes, then the sound loader (the
// mixer's reader behind the check) on the file.
#include "el/el.h"
#include "el/testing.h"
#include "el/wav_check.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::HeadlessDrivers();
    elSystem::SetWarningBoxes(false);
    elSystem::ResetState();
    elDraw::Screen(640, 480, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char why[200];
    const bool sane = el::WavFileSane(data, size, why, sizeof why);
    const std::string& path = fuzz::ScratchFile("f.wav");
    if (!fuzz::WriteInput(path, data, size)) return 0;
    const int sound = elSound::LoadObject(path.c_str(), 2);
    // Only a file that passed the check reaches the mixer.
    if (sound >= 0 && !sane) std::abort();
    if (sound >= 0) elSound::Play(sound, -1);
    // The sounds of every few inputs are let go, so memory stays bounded.
    static int runs = 0;
    if (++runs % 64 == 0) {
        elSystem::ResetState();
        elDraw::Screen(640, 480, 1);
    }
    return 0;
}

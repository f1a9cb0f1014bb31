// Keeping machines' frames together: each machine counts how far ahead of
// each other machine it runs, from the frame numbers in their messages and
// the advantage they report; when it is ahead by a frame or more on
// average, it waits one frame, never two in a row.
#pragma once
#include <cstdint>

#include "net/packet.h"

class TimeSync {
public:
    static constexpr int Window = 10;

    void Reset() { *this = TimeSync{}; }
    // What a message from machine said: its frame and its advantage over us.
    void Heard(int machine, std::uint32_t theirFrame, std::int8_t theirAdvantage);
    // The newest frame machine said it was about to run (0 before any).
    std::uint32_t TheirFrame(int machine) const {
        return machine >= 0 && machine < net::MaxMachines ? theirFrame_[machine] : 0;
    }
    // Our frames ahead of machine as we see it, for our messages to it.
    std::int8_t Advantage(int machine, std::uint32_t ourFrame) const;
    // One sample a frame, over the machines still playing; then whether to
    // wait this frame. After a wait, the next frame never waits.
    bool ShouldWait(std::uint32_t ourFrame, const bool playing[net::MaxMachines]);

private:
    bool heard_[net::MaxMachines] = {};
    std::uint32_t theirFrame_[net::MaxMachines] = {};
    std::int8_t theirAdvantage_[net::MaxMachines] = {};
    int sum_[net::MaxMachines] = {};
    int samples_ = 0;
    bool waited_ = false;
};

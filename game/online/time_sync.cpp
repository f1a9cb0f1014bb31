// Frame advantage between machines, averaged, and the one-frame waits.
#include "game/online/time_sync.h"

namespace {
std::int8_t Clamp8(std::int64_t v) { return static_cast<std::int8_t>(v > 127 ? 127 : v < -127 ? -127 : v); }
}  // namespace

void TimeSync::Heard(int machine, std::uint32_t theirFrame, std::int8_t theirAdvantage) {
    if (machine < 0 || machine >= net::MaxMachines) return;
    if (!heard_[machine] || theirFrame >= theirFrame_[machine]) {
        theirFrame_[machine] = theirFrame;
        theirAdvantage_[machine] = theirAdvantage;
    }
    heard_[machine] = true;
}

std::int8_t TimeSync::Advantage(int machine, std::uint32_t ourFrame) const {
    if (machine < 0 || machine >= net::MaxMachines || !heard_[machine]) return 0;
    return Clamp8(static_cast<std::int64_t>(ourFrame) - theirFrame_[machine]);
}

bool TimeSync::ShouldWait(std::uint32_t ourFrame, const bool playing[net::MaxMachines]) {
    if (waited_) {
        waited_ = false;
        return false;
    }
    // Ours minus theirs is twice the frames we run ahead: the delay on the
    // way counts the same in both.
    for (int m = 0; m < net::MaxMachines; ++m) {
        if (playing[m] && heard_[m]) sum_[m] += Advantage(m, ourFrame) - theirAdvantage_[m];
    }
    if (++samples_ < Window) return false;
    bool ahead = false;
    for (int m = 0; m < net::MaxMachines; ++m) {
        if (playing[m] && heard_[m] && sum_[m] >= 2 * Window) ahead = true;
        sum_[m] = 0;
    }
    samples_ = 0;
    waited_ = ahead;
    return ahead;
}

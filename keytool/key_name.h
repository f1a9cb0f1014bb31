// Display names of virtual-key codes for the key table of the key configuration program.
#pragma once
#include <cstdint>

// The text shown for a virtual-key code. Special keys give their symbolic name,
// digits and letters themselves, punctuation keys a character, unnamed codes
// their number in hexadecimal. Codes handled by the one-character rule share a
// static buffer that the next call overwrites, so draw or copy the result at once.
// A code outside 0 to 255 (no key, or an entry missing from key.ini) gives
// KeyNameNone.
const char* KeyName(std::int32_t code);

inline constexpr const char* KeyNameNone = "(none)";

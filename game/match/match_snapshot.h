// The match state as one value: every global of the list in
// match_state_list.h, so that a match can be saved, put back and run on from
// there (replays, rewinding and rerunning frames in online play), and its
// 64-bit fingerprint.
//
//   MatchSnapshot s;          a fixed-size value type: copied with one
//   SaveMatchState(s);        assignment, no allocation anywhere
//   LoadMatchState(s);        every listed global back as it was saved
//   MatchFingerprint(s);      64-bit hash of the whole value, cheap enough
//                             for every frame
//
// The snapshot holds the listed globals' elements in the list's order, each
// 32-bit one at a multiple of 4, bools as 0 or 1, and zero bytes where an
// element waits for its alignment: equal states are equal bytes. The
// fingerprint hashes those bytes as little-endian 64-bit words.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "game/match/match_state_list.h"

// The version of the rules and of the list: raised whenever a change makes
// the same input give another match (replays and online peers of another
// version are refused).
constexpr std::uint16_t MatchRulesVersion = 1;

struct MatchSnapshot {
    alignas(4) std::uint8_t bytes[MatchStateBytes];
};

static_assert(std::is_trivially_copyable_v<MatchSnapshot>);
static_assert(sizeof(MatchSnapshot) == MatchStateBytes);

// Writes every listed global into the snapshot.
void SaveMatchState(MatchSnapshot& snapshot);
// Puts every listed global back as the snapshot has it. The next DrawMatch
// composes the map's picture anew when the tiles changed.
void LoadMatchState(const MatchSnapshot& snapshot);
// Every listed global to zero (false), as a load of a zeroed snapshot.
void ClearMatchState();
// A 64-bit hash of the whole snapshot (equal snapshots, equal fingerprints;
// the same on every machine). Online play compares them to find a desync; a
// replay keeps one every 60 frames.
std::uint64_t MatchFingerprint(const MatchSnapshot& snapshot);

// Where the snapshot keeps the listed global's element at element (its
// address); nullptr when the list has no element there.
const std::uint8_t* MatchStateIn(const MatchSnapshot& snapshot, const void* element);
std::uint8_t* MatchStateIn(MatchSnapshot& snapshot, const void* element);
// The value the element of a listed global had in the snapshot.
template <typename T>
T SavedValue(const MatchSnapshot& snapshot, const T& element) {
    static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
                  std::is_same_v<T, std::uint8_t> || std::is_same_v<T, bool>);
    T value{};
    if (const std::uint8_t* at = MatchStateIn(snapshot, &element)) {
        if constexpr (std::is_same_v<T, bool>) {
            value = *at != 0;
        } else {
            std::memcpy(&value, at, sizeof value);
        }
    }
    return value;
}

// The match state, listed once: every global a playing frame's rules or its
// drawing read or write (beside loaded content and el's own state), in the
// order of the snapshot and of a replay file's start state, each with the
// values a file may carry. Saving, loading and the fingerprint of the
// snapshot (match_snapshot.h) and the replay's start state
// (game/replay/replay_state.h) all walk this list: a new global is one more
// row in matchStateList below.
//
// Left out on purpose: the scene variables (currentScene, the switch on
// Escape, sceneEntered) belong to whoever runs the frames; the keyboard
// snapshot (keyboardState) is refreshed before every read, and the key table
// and joystick source are each machine's own set-up; lastFrameInput and the
// given input are the frame's input, not its state; the figures' frame
// tables, images and every el handle are content loaded at start-up;
// drawOrder beyond the four figures is always 4, 5, ... (the game loads four
// sprites); the map's composed picture follows from the tiles (DrawMatch
// composes it again when a load changed them). Music and sound are effects,
// not state (match_effects.h). tests/match/state_list_test.cpp holds every
// other global of the match's libraries to this list.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "common/input/key_config.h"
#include "game/base/random.h"
#include "game/content/bg.h"
#include "game/content/direction.h"
#include "game/content/sprite_manager.h"
#include "game/match/com_player.h"
#include "game/match/match_settings.h"
#include "game/match/match_state.h"
#include "game/match/motion.h"
#include "game/match/trails.h"

// How an element is kept: in the snapshot and a file, Int32 and Uint32 take
// 4 bytes (aligned to 4 in the snapshot, zero bytes before them where
// needed), Byte and Flag (a bool global, 0 or 1) one.
enum class StateType : std::uint8_t { Int32, Uint32, Byte, Flag };

constexpr std::uint32_t StateWidth(StateType type) {
    return type == StateType::Int32 || type == StateType::Uint32 ? 4 : 1;
}

// A run of count elements of one global, stride bytes apart there, one
// after the other in the snapshot from offset.
struct StateField {
    const char* global;  // the global's name as the link map has it
    void* at;            // its first element of the run
    std::uint32_t stride;
    std::uint32_t count;
    StateType type;
    std::int64_t low;  // the values a replay file may carry
    std::int64_t high;
    std::uint32_t offset;  // filled in by LayOutState
};

namespace statelist {

template <typename T>
constexpr StateType TypeOf() {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return StateType::Int32;
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return StateType::Uint32;
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return StateType::Byte;
    } else {
        static_assert(std::is_same_v<T, bool>, "a match global is int32, uint32, uint8 or bool");
        return StateType::Flag;
    }
}

constexpr std::int64_t Lowest(StateType type) {
    return type == StateType::Int32 ? std::numeric_limits<std::int32_t>::min() : 0;
}
constexpr std::int64_t Highest(StateType type) {
    switch (type) {
    case StateType::Int32: return std::numeric_limits<std::int32_t>::max();
    case StateType::Uint32: return std::numeric_limits<std::uint32_t>::max();
    case StateType::Byte: return 255;
    case StateType::Flag: return 1;
    }
    return 0;
}

// Element E over the whole of value (a scalar, or an array of any rank).
template <typename E, typename T>
constexpr StateField As(const char* global, T& value, std::int64_t low, std::int64_t high) {
    static_assert(sizeof(T) % sizeof(E) == 0 && alignof(std::remove_all_extents_t<T>) == alignof(E),
                  "the global is a whole number of its elements");
    return {global,      &value, sizeof(E), static_cast<std::uint32_t>(sizeof(T) / sizeof(E)),
            TypeOf<E>(), low,    high,      0};
}

}  // namespace statelist

// A global, or an array global, of one element type; without a range every
// value of the type may be in a file.
template <typename T>
constexpr StateField Field(const char* global, T& value, std::int64_t low, std::int64_t high) {
    return statelist::As<std::remove_all_extents_t<T>>(global, value, low, high);
}
template <typename T>
constexpr StateField Field(const char* global, T& value) {
    constexpr StateType type = statelist::TypeOf<std::remove_all_extents_t<T>>();
    return Field(global, value, statelist::Lowest(type), statelist::Highest(type));
}
// An array global of records that are elements E only (trails).
template <typename E, typename T>
constexpr StateField FieldOf(const char* global, T& value, std::int64_t low, std::int64_t high) {
    return statelist::As<E>(global, value, low, high);
}
// The first count elements of an array global.
template <typename T, std::size_t N>
constexpr StateField FieldFirst(const char* global, T (&value)[N], std::uint32_t count, std::int64_t low,
                                std::int64_t high) {
    static_assert(sizeof(T) == StateWidth(statelist::TypeOf<T>()));
    return {
        global, &value, sizeof(T), count < N ? count : static_cast<std::uint32_t>(N), statelist::TypeOf<T>(),
        low,    high,   0};
}

// Every row's offset in the snapshot, in the order of the list.
template <std::size_t... N>
constexpr auto LayOutState(const std::array<StateField, N>&... parts) {
    std::array<StateField, (N + ...)> all{};
    std::size_t i = 0;
    std::uint32_t at = 0;
    auto take = [&](const auto& part) {
        for (const StateField& f : part) {
            const std::uint32_t width = StateWidth(f.type);
            at = (at + width - 1) / width * width;
            all[i] = f;
            all[i].offset = at;
            at += f.count * width;
            ++i;
        }
    };
    (take(parts), ...);
    return all;
}

// A fixed wide bound for positions: far beyond any on or off the screen.
constexpr std::int64_t StateNear = 1 << 20;

// The four figures: sprites 0..3 of spriteTable.
constexpr std::array<StateField, 10> FigureFields(int i) {
    CSprite& s = spriteTable[i];
    return {Field("spriteTable", s.x, -StateNear, StateNear),
            Field("spriteTable", s.y, -StateNear, StateNear),
            Field("spriteTable", s.direction, DirRight, DirUp),
            Field("spriteTable", s.sortKey),
            Field("spriteTable", s.viewX, -StateNear, StateNear),
            Field("spriteTable", s.viewY, -StateNear, StateNear),
            Field("spriteTable", s.currentFrame),
            Field("spriteTable", s.frameTimer),
            Field("spriteTable", s.animStep),
            Field("spriteTable", s.visible)};
}

// A pad: its six bit sets (eight bits each), then its repeat counters.
constexpr std::array<StateField, 9> PadFields(const char* global, PadState& p) {
    return {Field(global, p.now, 0, 255),      Field(global, p.pushed, 0, 255),
            Field(global, p.released, 0, 255), Field(global, p.previous, 0, 255),
            Field(global, p.changed, 0, 255),  Field(global, p.repeat, 0, 255),
            Field(global, p.repeatCount),      Field(global, p.repeatFirst),
            Field(global, p.repeatNext)};
}

// The list. Its order is the order of the snapshot and of the replay file
// (docs/replay-format.md): a change of it, of a type or of a range is a
// change of the replay format.
inline constexpr auto matchStateList = LayOutState(
    std::array{
        // settings
        Field("playerCount", playerCount, 2, MaxPlayers),
        Field("playerIsCom", playerIsCom, 0, 1),
        Field("playerDevice", playerDevice, 0, 1),
        Field("playerJoystick", playerJoystick, 0, 3),
        Field("mapChoice", mapChoice, 0, MapRandom),
        // match
        Field("matchState", matchState, 0, 1),
        Field("matchFrame", matchFrame),
        Field("roundEndTimer", roundEndTimer),
        Field("deathX", deathX, -StateNear, StateNear),
        Field("deathY", deathY, -StateNear, StateNear),
        Field("playerWins", playerWins),
        Field("playerSpeed", playerSpeed, 0, DashSpeed),
        Field("playerOut", playerOut, 0, 1),
        Field("roundInitialised", roundInitialised),
        // motion
        Field("lastMoveDir", lastMoveDir, DirRight, DirUp),
        // trails: every square's x, y, w, h; counts far beyond any round's,
        // and far from their wrap
        FieldOf<std::int32_t>("trails", trails, -StateNear, StateNear),
        Field("trailCount", trailCount, 0, 1 << 24),
        Field("trailDistance", trailDistance, -StateNear, StateNear),
        // computer player
        Field("comTimer", comTimer),
        Field("comFast", comFast, 0, 1),
    },
    FigureFields(0), FigureFields(1), FigureFields(2), FigureFields(3),
    std::array{
        Field("spriteManager", spriteManager.roundPlayers, 0, MaxPlayers),
        Field("spriteManager", spriteManager.roundAlive, -MaxPlayers, MaxPlayers),
        FieldFirst("spriteManager", spriteManager.drawOrder, MaxPlayers, 0, 255),
    },
    PadFields("playerPad", playerPad[0]), PadFields("playerPad", playerPad[1]),
    PadFields("playerPad", playerPad[2]), PadFields("playerPad", playerPad[3]), PadFields("menuPad", menuPad),
    std::array{
        // random: the seed the match took at its seeding frame
        Field("randomSeed", randomSeed),
        // map: the round's map itself, so that a load reads no file
        Field("mapBackground", mapBackground.mapWidth, 0, 65535),
        Field("mapBackground", mapBackground.mapHeight, 0, 65535),
        Field("mapBackground", mapBackground.tiles),
    });

// Bytes of the snapshot: the last row's end, to a whole number of 4 bytes.
constexpr std::size_t MatchStateBytes = [] {
    const StateField& last = matchStateList.back();
    const std::size_t end = last.offset + std::size_t{last.count} * StateWidth(last.type);
    return (end + 3) / 4 * 4;
}();

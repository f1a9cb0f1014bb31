// The key configuration program's window: choose a player, enter five keys,
// save the four players' keys to key.ini.
#pragma once
#include <cstdint>
#include "keytool/app_window.h"

// Program state, in static storage (the key tables and menuPad live in the input library).
extern bool keyConfigLoaded;
extern std::int32_t configMode;      // 0 choose a player, 1 enter keys
extern std::int32_t selectedPlayer;  // 0 to 3
extern std::int32_t captureSlot;     // 0 to 4: the slot the next key goes into
extern std::int32_t scanKey;         // lowest code down in this frame's scan, 0 for none
extern std::int32_t previousScanKey;
extern std::int32_t newKey;    // code taken as newly pressed in this frame, 0 for none
extern CursorPoint cursorPos;  // client coordinates, taken every frame
extern bool saveFailed;        // the last save of key.ini failed: shown until the next one

inline constexpr const char* KeyConfigClassName = "ClassKeyConfig";
inline constexpr const char* KeyConfigTitle = "きーこんふぃぐ";
inline constexpr int KeyConfigWidth = 640;
inline constexpr int KeyConfigHeight = 480;
// The overlapped-window style without the maximize box.
inline constexpr std::uint32_t KeyConfigStyle = platform::style::Caption | platform::style::SysMenu |
                                                platform::style::ThickFrame | platform::style::MinimizeBox;

// Puts the program state back to its start values (the key tables too).
void ResetKeyConfigState();

class CKeyConfigWindow : public CAppWindow {
public:
    ~CKeyConfigWindow() override = default;
    platform::MessageResult WindowProc(platform::WindowHandle window, std::uint32_t message,
                                       std::uintptr_t first, std::intptr_t second) override;
    void Paint() override { Present(); }
    std::int32_t Frame() override;
};

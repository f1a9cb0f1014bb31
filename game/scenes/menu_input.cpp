// The one menu input of the menu scenes: player 1 and the menu keys, as one action a frame.
#include "game/scenes/menu_input.h"

#include "common/input/key_config.h"
#include "common/input/pad.h"

namespace {

bool Holds(MenuAction action, std::int32_t repeat, std::int32_t cancel) {
    switch (action) {
    case MenuAction::Up: return (repeat & PadUp) != 0;
    case MenuAction::Down: return (repeat & PadDown) != 0;
    case MenuAction::Left: return (repeat & PadLeft) != 0;
    case MenuAction::Right: return (repeat & PadRight) != 0;
    case MenuAction::Sideways: return (repeat & (PadLeft | PadRight)) != 0;
    case MenuAction::Decide: return (repeat & PadA) != 0;
    case MenuAction::Cancel: return (cancel & PadB) != 0;
    case MenuAction::None: return false;
    }
    return false;
}

}  // namespace

MenuAction ReadMenuAction(const MenuAction* chain, int length) {
    // Player 1 is always read from the keyboard in the menus.
    UpdatePad(playerPad[0], keyTable[0], 0);
    UpdatePad(menuPad, menuKeys, 0);
    const std::int32_t repeat = playerPad[0].repeat | menuPad.repeat;
    for (int i = 0; i < length; ++i)
        if (Holds(chain[i], repeat, menuPad.pushed)) return chain[i];
    return MenuAction::None;
}

// The menu scenes' shared input (player 1 and the menu keys, repeated) and backdrop.
#include "game/scenes/menu_input.h"

#include "common/input/key_config.h"
#include "el/el.h"
#include "game/shell/resources.h"

std::int32_t ReadMenuInput() {
    // Player 1 is always read from the keyboard in the menus.
    UpdatePad(playerPad[0], keyTable[0], 0);
    UpdatePad(menuPad, menuKeys, 0);
    return playerPad[0].repeat | menuPad.repeat;
}

bool MenuCancelPushed() { return (menuPad.pushed & PadB) != 0; }

void DrawMenuBackdrop() {
    elDraw::ClearScreen();
    elDraw::Blit(0, 0, titleBackImage, 0, 0, 640, 480);
}

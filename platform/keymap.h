// Mapping from SDL keys to virtual-key codes, for platform/ only.
#pragma once
#include <SDL.h>

namespace platform {
// Virtual-key code of a key, 0 when the key has none. Letters and digits by
// the layout's keycode, falling back to the key's position when the layout
// gives no Latin letter or digit there; everything else by scancode;
// numeric-pad keys always give the numeric-pad codes whatever Num Lock says.
int VirtualKeyFor(SDL_Keycode key, SDL_Scancode scancode);
// Generic code of a side-specific modifier (160..165), else 0.
int GenericModifierFor(int code);
}  // namespace platform

// Start-up: display, key configuration, transparent colours, every resource,
// the menu music, and the title as the first scene.
#pragma once

// The sprite files of the four player figures, slot i for player i.
extern const char* const figureFiles[4];

// False when a player figure could not be loaded: the warning named the file,
// elSystem::Shutdown has run and no scene is selected.
bool StartUp();

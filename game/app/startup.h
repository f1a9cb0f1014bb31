// Start-up: display, key configuration, transparent colours, every resource,
// the menu music, and the title as the first scene.
#pragma once

// False when a player figure could not be loaded: the warning named the file,
// elSystem::Shutdown has run and no scene is selected.
bool StartUp();

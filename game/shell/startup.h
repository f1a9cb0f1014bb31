// Start-up: display, key configuration, transparent colours, every resource,
// the menu music, and the title as the first scene.
#pragma once

void StartUp();

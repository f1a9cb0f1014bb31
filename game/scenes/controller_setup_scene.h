// Keyboard or joystick for each player, and which joystick (scene
// SceneControllerSetup).
#pragma once

void ControllerSetupScene();

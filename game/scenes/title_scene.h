// The title menu (scene SceneTitle): start, controller set-up, exit.
#pragma once

void TitleScene();

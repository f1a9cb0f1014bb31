// The el game library: elSystem, elDraw, el4D, elMusic, elSound.
#pragma once
#include "el/draw.h"
#include "el/flat.h"
#include "el/music.h"
#include "el/sound.h"
#include "el/system.h"

// The match scene: its two states and the order of a playing frame.
#include "game/match/match_scene.h"

#include "common/input/key_config.h"
#include "el/el.h"
#include "game/base/random.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/content/sprite_manager.h"
#include "game/match/match_drawing.h"
#include "game/match/match_effects.h"
#include "game/match/match_input.h"
#include "game/match/match_state.h"
#include "game/match/motion.h"
#include "game/match/round.h"
#include "game/match/trails.h"

namespace {

using MatchHandler = std::int32_t (*)();
const MatchHandler matchHandlers[2] = {MatchSeed, MatchPlay};

// The pause after a round is decided: no motion; after 101 frames the
// players still in get their win and the next frame starts a new round.
void RoundEndFrame() {
    StopMatchMusic(matchMusic);
    roundEndTimer = NextCount(roundEndTimer);
    if (roundEndTimer > RoundEndFrames) {
        roundInitialised = false;
        const int players = RoundPlayers();
        for (int i = 0; i < players; ++i) {
            if (playerOut[i] == 0) playerWins[i] = NextCount(playerWins[i]);
        }
    }
}

// Player by player: a lower-numbered player moves and is tested first, so
// its new square can catch a higher-numbered one in the same frame.
void RunningFrame() {
    const int players = RoundPlayers();
    for (int i = 0; i < players; ++i) {
        MovePlayer(i);
        DropTrail(i);
        if ((HitsTrail(i) || HitsWall(i, 0, 0)) && playerOut[i] == 0) PlayerGoesOut(i);
    }
}

// The rules of a frame, with the pads from the devices (given null) or
// from the given bits.
void RunRules(const MatchInput* given) {
    BeginFrameInput(given);
    TakeMenuPad();
    const bool leaving = (menuPad.pushed & PadB) != 0;
    if (leaving) {
        StopMatchMusic(matchMusic);
        PlayMatchMusic(menuMusic);
        SwitchScene(SceneTitle);  // the rest of this frame still runs
    }
    if (!roundInitialised) {
        roundInitialised = true;
        RoundInit();
        // A round set up on the frame that leaves would leave its match
        // music playing over the title: the title keeps the menu music.
        if (leaving) {
            StopMatchMusic(matchMusic);
            PlayMatchMusic(menuMusic);
        }
    }
    matchFrame = NextCount(matchFrame);
    const int players = RoundPlayers();
    for (int i = 0; i < players; ++i) {
        playerSpeed[i] = NormalSpeed;
        TakePlayerPad(i);
        ControlPlayer(i);
    }
    if (spriteManager.roundAlive <= 1) {
        RoundEndFrame();
    } else {
        RunningFrame();
    }
    spriteManager.UpdateAll(0);
    EndFrameInput();
}

}  // namespace

void MatchScene() {
    if (sceneEntered) {
        roundInitialised = false;
        matchState = 0;
        elMusic::Stop(menuMusic);
    }
    const std::int32_t state = matchState == 1 ? 1 : 0;
    matchState = matchHandlers[state]();
}

std::int32_t MatchSeed() {
    SeedRandomFromClock();
    return 1;
}

void MatchRules() { RunRules(nullptr); }

void MatchRules(const MatchInput& input) { RunRules(&input); }

void RunMatchFrameSilently(const MatchInput& input) {
    const bool held = matchEffectsHeld;
    matchEffectsHeld = true;
    RunRules(&input);
    matchEffectsHeld = held;
}

void RunMatchFrameShown(const MatchInput& input) {
    RunRules(&input);
    DrawMatch();
}

std::int32_t MatchPlay() {
    MatchRules();
    DrawMatch();
    return 1;
}

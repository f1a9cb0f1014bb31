// The scenes as a session runs them: the session is served before every
// scene, a joined machine waits where the title would be, and the match of a
// session runs through the rollback engine. Without a session every entry
// is the local game's own scene.
#include "game/online/online_play.h"
#include "game/scenes/scenes.h"

void TitleOrWaitingScene() {
    PumpOnline();
    if (OnlineJoined())
        WaitingScene();
    else
        TitleScene();
}

void LocalOrOnlineMatchScene() {
    if (OnlineHosting() || OnlineJoined())
        OnlineMatchScene();
    else
        MatchScene();
}

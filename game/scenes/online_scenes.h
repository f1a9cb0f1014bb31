// The scenes as a session runs them: each serves the session first when
// there is one.
#pragma once

// The title, or the waiting screen on a joined machine.
void TitleOrWaitingScene();
// The match, or the match of a session.
void LocalOrOnlineMatchScene();

// A joined machine's screen between matches (online_play.h), in place of the
// title.
#pragma once

void WaitingScene();

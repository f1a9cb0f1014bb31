// A joined machine's screen between matches (online_session.h), in place of the
// title.
#pragma once

void WaitingScene();

// Requests from outside the process for its figures so far: SIGUSR1, sent by
// a test or a person watching a long run. Once caught, each signal is one
// request, taken by the program at a moment of its choosing.
#pragma once

namespace platform {
// From now on SIGUSR1 is a request (before, it ends the process as usual).
void CatchReportRequests();
// Whether a request came since the last call; clears it.
bool TakeReportRequest();
}  // namespace platform

// SIGUSR1 as a request for the figures so far: the handler only sets a flag.
#include "platform/report_request.h"

#include <csignal>

namespace platform {
namespace {
volatile std::sig_atomic_t requested = 0;

extern "C" void OnReportSignal(int) { requested = 1; }
}  // namespace

void CatchReportRequests() {
    struct sigaction action = {};
    action.sa_handler = OnReportSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

bool TakeReportRequest() {
    if (requested == 0) return false;
    requested = 0;
    return true;
}

}  // namespace platform

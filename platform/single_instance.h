// Single instance: a named lock held for the life of the process. A second
// process learns that one exists and can ask it to bring a window to the
// front. The lock is a file held with flock() and the requests come through
// a Unix socket beside it, both in a folder only the user can write to:
// $XDG_RUNTIME_DIR, else $TMPDIR/trail-arena-<uid> (TMPDIR being /tmp when
// unset), made with mode 0700 and used only when it is the user's own, a
// real folder and closed to others. The kernel drops the lock when the
// process ends in any way; a socket left behind by a killed holder is
// replaced by the next one.
#pragma once
#include <cstddef>

namespace platform {
// True when this process now holds the lock, or when no private folder can
// be had (then the program runs without one; another user's folder in the
// way never stops it). False when another process of the user holds it.
bool AcquireInstanceLock(const char* name);
// Asks the holder of the lock to raise its window of that class and title.
// False when nobody holds the lock.
bool RequestFront(const char* name, const char* className, const char* title);
void ReleaseInstanceLock();
// Handles waiting front requests; called by the message queue.
void PollInstanceRequests();
// Front requests read so far by PollInstanceRequests, and the title the last
// one asked for: for tests and diagnostics.
int FrontRequestsHandled();
const char* LastFrontRequestTitle();

// A front request as it comes from the socket: the class name and the title,
// each ending in a NUL byte, nothing after them.
struct FrontRequest {
    const char* className = nullptr;
    const char* title = nullptr;
};
// True, with both texts pointing into data, when the bytes are one request.
bool ParseFrontRequest(const char* data, std::size_t size, FrontRequest& request);

// The folder the lock and its socket live in (see above), ending without
// '/'; false, with the reason, when there is none the user may trust.
bool InstanceFolder(char* out, std::size_t size, char* reason, std::size_t reasonSize);
}  // namespace platform

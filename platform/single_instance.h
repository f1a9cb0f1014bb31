// Single instance: a named lock held for the life of the process. A second
// process learns that one exists and can ask it to bring a window to the
// front. The lock is an abstract-namespace Unix socket, so the kernel drops
// it even when the process crashes.
#pragma once

namespace platform {
// True when this process now holds the lock.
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
}  // namespace platform

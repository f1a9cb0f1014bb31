// Single instance over an abstract-namespace Unix socket: binding the name
// holds the lock, and the kernel frees it when the process ends in any way.
// A second process connects and sends one front request: the class name and
// the title, each ending in a NUL byte.
//
// While the lock is held, a watcher thread blocks on the socket (and on the
// connections that still owe their request) and queues each request it
// reads, then wakes the message queue; the program's own thread handles the
// queued requests (finding and raising the window) when it next reads its
// messages. So a program waiting in the background needs no timed wake-ups
// to notice a second copy. The watcher touches nothing but the sockets and
// the queue, and allocates nothing.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/single_instance.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

constexpr int maxPending = 4;
constexpr std::uint32_t pendingTimeout = 1000;  // ms a peer may take to send its request
constexpr std::size_t maxRequest = 1024;
constexpr int maxQueued = 8;

struct Pending {
    int fd = -1;
    std::uint32_t since = 0;
};

// A request as read: the class name and the title, each NUL-terminated.
struct Request {
    char text[maxRequest];
    std::size_t size;
};

// Shared by the two threads, under queueLock.
pthread_mutex_t queueLock = PTHREAD_MUTEX_INITIALIZER;
Request queue[maxQueued];
int queued = 0;

// The watcher's own.
Pending pending[maxPending];

// The program thread's own.
int listener = -1;
int stopPipe[2] = {-1, -1};  // written to (or closed) to end the watcher
pthread_t watcher;
bool watching = false;
pid_t watcherProcess = 0;  // a forked child has the state but not the thread
int handled = 0;
char lastTitle[512];

// The socket address for a lock name: per user, the name as it stands when
// it fits, else a 64-bit hash of it.
socklen_t AddressFor(const char* name, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    char* path = address.sun_path;
    std::size_t room = sizeof address.sun_path - 1;  // after the leading NUL
    int used = std::snprintf(path + 1, room, "instance-lock/%u/", static_cast<unsigned>(getuid()));
    if (used < 0) return 0;
    std::size_t length = std::strlen(name);
    if (static_cast<std::size_t>(used) + length <= room) {
        std::memcpy(path + 1 + used, name, length);
        used += static_cast<int>(length);
    } else {
        std::uint64_t hash = 1469598103934665603ull;
        for (std::size_t i = 0; i < length; ++i)
            hash = (hash ^ static_cast<unsigned char>(name[i])) * 1099511628211ull;
        used +=
            std::snprintf(path + 1 + used, room - used, "#%016llx", static_cast<unsigned long long>(hash));
    }
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + used);
}

bool SameUser(int fd) {
    ucred peer;
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// Two NUL-terminated texts, both inside the request.
bool WellFormed(const char* request, std::size_t size) {
    const void* end = std::memchr(request, 0, size);
    if (!end) return false;
    const char* title = static_cast<const char*>(end) + 1;
    return std::memchr(title, 0, size - static_cast<std::size_t>(title - request)) != nullptr;
}

void Handle(const char* request) {
    const char* className = request;
    const char* title = request + std::strlen(request) + 1;
    ++handled;
    std::snprintf(lastTitle, sizeof lastTitle, "%s", title);
    WindowHandle window = FindWindow(*className ? className : nullptr, *title ? title : nullptr);
    if (window) BringToFront(window);
}

// Watcher: queues a well-formed request and wakes the program's thread.
void Queue(const char* request, std::size_t size) {
    if (!WellFormed(request, size)) return;
    pthread_mutex_lock(&queueLock);
    const bool room = queued < maxQueued;
    if (room) {
        std::memcpy(queue[queued].text, request, size);
        queue[queued].size = size;
        ++queued;
    }
    pthread_mutex_unlock(&queueLock);
    if (room) detail::WakeMessageWait();
}

// Watcher: reads a waiting request; false while the peer still owes it.
bool TryRead(int fd) {
    char request[maxRequest];
    ssize_t got = recv(fd, request, sizeof request, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
    if (got > 0) Queue(request, static_cast<std::size_t>(got));
    return true;
}

void Drop(Pending& entry) {
    if (entry.fd >= 0) close(entry.fd);
    entry.fd = -1;
}

// Watcher: takes new connections; a peer that sent its request already is
// done at once, the others wait in pending for theirs.
void Accept(int socketFd, std::uint32_t now) {
    for (int accepted = 0; accepted < maxPending; ++accepted) {
        int fd = accept4(socketFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        if (!SameUser(fd) || TryRead(fd)) {
            close(fd);
            continue;
        }
        Pending* free = nullptr;
        for (Pending& entry : pending)
            if (entry.fd < 0) free = &entry;
        if (!free) {
            close(fd);
            continue;
        }
        free->fd = fd;
        free->since = now;
    }
}

// The watcher's clock: the monotonic one, which needs no set-up.
std::uint32_t WatcherMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

struct WatchFds {
    int listener;
    int stop;
} watchFds;

// The watcher thread: blocks until a connection, a request or the stop;
// a timeout only while a connected peer still owes its request.
void* Watch(void* argument) {
    const WatchFds fds = *static_cast<const WatchFds*>(argument);
    for (;;) {
        pollfd polled[2 + maxPending];
        int count = 0;
        polled[count++] = {fds.stop, POLLIN, 0};
        polled[count++] = {fds.listener, POLLIN, 0};
        int timeout = -1;
        const std::uint32_t now = WatcherMilliseconds();
        for (const Pending& entry : pending) {
            if (entry.fd < 0) continue;
            polled[count++] = {entry.fd, POLLIN, 0};
            const std::uint32_t waited = now - entry.since;
            const int left = waited >= pendingTimeout ? 0 : static_cast<int>(pendingTimeout - waited);
            if (timeout < 0 || left < timeout) timeout = left;
        }
        if (poll(polled, static_cast<nfds_t>(count), timeout) < 0 && errno != EINTR) break;
        if (polled[0].revents != 0) break;
        const std::uint32_t after = WatcherMilliseconds();
        for (Pending& entry : pending) {
            if (entry.fd < 0) continue;
            if (TryRead(entry.fd) || after - entry.since >= pendingTimeout) Drop(entry);
        }
        if (polled[1].revents & (POLLERR | POLLNVAL)) break;
        if (polled[1].revents & POLLIN) Accept(fds.listener, after);
    }
    for (Pending& entry : pending) Drop(entry);
    return nullptr;
}

void ClosePipe() {
    for (int& fd : stopPipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

// Starts the watcher on the listening socket; false when it cannot run.
bool StartWatcher() {
    if (pipe2(stopPipe, O_CLOEXEC) != 0) return false;
    watchFds = WatchFds{listener, stopPipe[0]};
    if (pthread_create(&watcher, nullptr, Watch, &watchFds) != 0) {
        ClosePipe();
        return false;
    }
    watching = true;
    watcherProcess = getpid();
    return true;
}

void StopWatcher() {
    if (watching && watcherProcess == getpid()) {
        const char stop = 1;
        (void)!write(stopPipe[1], &stop, 1);
        pthread_join(watcher, nullptr);
    } else if (watching) {
        // A forked child: the thread was not copied, and its lock may have
        // been held at the fork.
        pthread_mutex_init(&queueLock, nullptr);
        for (Pending& entry : pending) Drop(entry);
    }
    watching = false;
    ClosePipe();
    queued = 0;
}

}  // namespace

bool AcquireInstanceLock(const char* name) {
    if (!name) return false;
    ReleaseInstanceLock();
    sockaddr_un address;
    socklen_t length = AddressFor(name, address);
    if (length == 0) return false;
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;  // no lock service: let the program run
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        int error = errno;
        close(fd);
        return error != EADDRINUSE;
    }
    if (listen(fd, maxPending) != 0) {
        close(fd);
        return true;
    }
    listener = fd;
    // Without a watcher the lock still holds; front requests then wait in
    // the socket's backlog unread.
    StartWatcher();
    return true;
}

bool RequestFront(const char* name, const char* className, const char* title) {
    if (!name) return false;
    sockaddr_un address;
    socklen_t length = AddressFor(name, address);
    if (length == 0) return false;
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        // A full backlog (EAGAIN) still means somebody holds the lock.
        bool held = errno == EAGAIN;
        close(fd);
        return held;
    }
    char request[maxRequest];
    int size =
        std::snprintf(request, sizeof request, "%s%c%s", className ? className : "", 0, title ? title : "");
    if (size > 0 && static_cast<std::size_t>(size) < sizeof request)
        send(fd, request, static_cast<std::size_t>(size) + 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    close(fd);
    return true;
}

void ReleaseInstanceLock() {
    StopWatcher();
    if (listener >= 0) close(listener);
    listener = -1;
}

void PollInstanceRequests() {
    // Handled one at a time outside the lock: raising a window may take long.
    for (;;) {
        Request request;
        pthread_mutex_lock(&queueLock);
        const bool any = queued > 0;
        if (any) {
            request = queue[0];
            for (int i = 1; i < queued; ++i) queue[i - 1] = queue[i];
            --queued;
        }
        pthread_mutex_unlock(&queueLock);
        if (!any) return;
        Handle(request.text);
    }
}

int FrontRequestsHandled() { return handled; }

const char* LastFrontRequestTitle() { return lastTitle; }

}  // namespace platform

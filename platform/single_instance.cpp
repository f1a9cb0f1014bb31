// Single instance: a lock file held with flock() and a front-request socket
// beside it, in a folder that only the user can write to. Holding the lock
// is holding the flock; the kernel frees it when the process ends in any
// way. A second process connects to the socket and sends one front request:
// the class name and the title, each ending in a NUL byte.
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
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/single_instance.h"

#include "platform/hash.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

constexpr int MaxPending = 4;
constexpr std::uint32_t PendingTimeout = 1000;  // ms a peer may take to send its request
constexpr std::size_t MaxRequest = 1024;
constexpr int MaxQueued = 8;

struct Pending {
    int fd = -1;
    std::uint32_t since = 0;
};

// A request as read: the class name and the title, each NUL-terminated.
struct Request {
    char text[MaxRequest];
    std::size_t size;
};

// Shared by the two threads, under queueLock.
pthread_mutex_t queueLock = PTHREAD_MUTEX_INITIALIZER;
Request queue[MaxQueued];
int queued = 0;

// The watcher's own.
Pending pending[MaxPending];

// The program thread's own.
int listener = -1;
int stopPipe[2] = {-1, -1};  // written to (or closed) to end the watcher
pthread_t watcher;
bool watching = false;
pid_t watcherProcess = 0;  // a forked child has the state but not the thread
int handled = 0;
char lastTitle[512];

int lockFd = -1;        // the flock'ed lock file while held
pid_t lockProcess = 0;  // the process that took it (a forked child does not own the socket)
char socketPath[sizeof(sockaddr_un::sun_path)] = "";  // bound by us, removed at release
bool folderWarned = false;

// A folder of the user's own: a real folder (not a link), owned by the
// user, closed to the group and others.
bool Private(const char* path, char* reason, std::size_t reasonSize) {
    struct stat info;
    if (lstat(path, &info) != 0) {
        std::snprintf(reason, reasonSize, "%s: %s", path, std::strerror(errno));
        return false;
    }
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode)) {
        std::snprintf(reason, reasonSize, "%s is not a folder", path);
        return false;
    }
    if (info.st_uid != getuid()) {
        std::snprintf(reason, reasonSize, "%s belongs to user %u", path, static_cast<unsigned>(info.st_uid));
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        std::snprintf(reason, reasonSize, "%s is open to other users (mode %03o)", path,
                      static_cast<unsigned>(info.st_mode & 0777));
        return false;
    }
    return true;
}

// The lock file or socket path for a lock name: a 64-bit hash of the name,
// so that any name fits and makes a plain file name.
bool PathFor(const char* name, const char* suffix, char* out, std::size_t size) {
    char folder[sizeof(sockaddr_un::sun_path) + 64];
    char reason[256];
    if (!InstanceFolder(folder, sizeof folder, reason, sizeof reason)) {
        if (!folderWarned) std::fprintf(stderr, "single instance: no lock, %s\n", reason);
        folderWarned = true;
        return false;
    }
    // The hash starts from this seed, not FnvOffset, so that the lock file
    // of a name stays the one every earlier game made.
    const std::uint64_t hash = platform::Fnv1aText(name, 1469598103934665603ull);
    const int used = std::snprintf(out, size, "%s/instance-%016llx%s", folder,
                                   static_cast<unsigned long long>(hash), suffix);
    return used > 0 && static_cast<std::size_t>(used) < size;
}

// The socket address beside the lock; 0 when the path does not fit.
socklen_t AddressFor(const char* name, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (!PathFor(name, ".sock", address.sun_path, sizeof address.sun_path)) return 0;
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + std::strlen(address.sun_path) + 1);
}

bool SameUser(int fd) {
    ucred peer;
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

void Handle(const char* text, std::size_t size) {
    FrontRequest request;
    if (!ParseFrontRequest(text, size, request)) return;
    const char* className = request.className;
    const char* title = request.title;
    ++handled;
    std::snprintf(lastTitle, sizeof lastTitle, "%s", title);
    WindowHandle window = FindWindow(*className ? className : nullptr, *title ? title : nullptr);
    if (window) BringToFront(window);
}

// Watcher: queues a well-formed request and wakes the program's thread.
void Queue(const char* request, std::size_t size) {
    FrontRequest parsed;
    if (!ParseFrontRequest(request, size, parsed)) return;
    pthread_mutex_lock(&queueLock);
    const bool room = queued < MaxQueued;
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
    char request[MaxRequest];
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
    for (int accepted = 0; accepted < MaxPending; ++accepted) {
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
        pollfd polled[2 + MaxPending];
        int count = 0;
        polled[count++] = {fds.stop, POLLIN, 0};
        polled[count++] = {fds.listener, POLLIN, 0};
        int timeout = -1;
        const std::uint32_t now = WatcherMilliseconds();
        for (const Pending& entry : pending) {
            if (entry.fd < 0) continue;
            polled[count++] = {entry.fd, POLLIN, 0};
            const std::uint32_t waited = now - entry.since;
            const int left = waited >= PendingTimeout ? 0 : static_cast<int>(PendingTimeout - waited);
            if (timeout < 0 || left < timeout) timeout = left;
        }
        if (poll(polled, static_cast<nfds_t>(count), timeout) < 0 && errno != EINTR) break;
        if (polled[0].revents != 0) break;
        const std::uint32_t after = WatcherMilliseconds();
        for (Pending& entry : pending) {
            if (entry.fd < 0) continue;
            if (TryRead(entry.fd) || after - entry.since >= PendingTimeout) Drop(entry);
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

bool InstanceFolder(char* out, std::size_t size, char* reason, std::size_t reasonSize) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const int used = std::snprintf(out, size, "%s", runtime);
        if (used <= 0 || static_cast<std::size_t>(used) >= size) {
            std::snprintf(reason, reasonSize, "XDG_RUNTIME_DIR is too long");
            return false;
        }
        return Private(out, reason, reasonSize);
    }
    const char* temporary = std::getenv("TMPDIR");
    if (temporary == nullptr || temporary[0] != '/') temporary = "/tmp";
    const int used =
        std::snprintf(out, size, "%s/trail-arena-%u", temporary, static_cast<unsigned>(getuid()));
    if (used <= 0 || static_cast<std::size_t>(used) >= size) {
        std::snprintf(reason, reasonSize, "TMPDIR is too long");
        return false;
    }
    // Made private from the start; one that is there already must be ours.
    if (mkdir(out, 0700) != 0 && errno != EEXIST) {
        std::snprintf(reason, reasonSize, "cannot make %s: %s", out, std::strerror(errno));
        return false;
    }
    return Private(out, reason, reasonSize);
}

bool ParseFrontRequest(const char* data, std::size_t size, FrontRequest& request) {
    request = FrontRequest{};
    if (data == nullptr || size == 0) return false;
    const void* end = std::memchr(data, 0, size);
    if (!end) return false;
    const char* title = static_cast<const char*>(end) + 1;
    const std::size_t rest = size - static_cast<std::size_t>(title - data);
    if (rest == 0 || std::memchr(title, 0, rest) != title + rest - 1) return false;
    request.className = data;
    request.title = title;
    return true;
}

bool AcquireInstanceLock(const char* name) {
    if (!name) return false;
    ReleaseInstanceLock();
    char lockPath[sizeof(sockaddr_un::sun_path) + 128];
    // No private folder (another user's in the way, say): run without a lock.
    if (!PathFor(name, ".lock", lockPath, sizeof lockPath)) return true;
    const int fd = open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) return true;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        close(fd);
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error != EWOULDBLOCK;
    }
    lockFd = fd;
    lockProcess = getpid();
    // The lock is ours, so a socket still there was left by a copy that
    // ended without removing it: it is replaced.
    sockaddr_un address;
    const socklen_t length = AddressFor(name, address);
    if (length == 0) return true;  // held, but no front requests
    unlink(address.sun_path);
    int listening = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listening < 0) return true;
    if (bind(listening, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        close(listening);
        return true;
    }
    std::memcpy(socketPath, address.sun_path, sizeof socketPath);
    if (listen(listening, MaxPending) != 0) {
        close(listening);
        return true;
    }
    listener = listening;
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
    char request[MaxRequest];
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
    const bool owner = lockProcess == getpid();
    // The socket goes before the lock, so that the next holder never has
    // its new socket removed; a forked child leaves both to its parent.
    if (owner && socketPath[0] != 0) unlink(socketPath);
    socketPath[0] = 0;
    if (lockFd >= 0) close(lockFd);
    lockFd = -1;
    lockProcess = 0;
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
        Handle(request.text, request.size);
    }
}

int FrontRequestsHandled() { return handled; }

const char* LastFrontRequestTitle() { return lastTitle; }

}  // namespace platform

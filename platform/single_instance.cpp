// Single instance over an abstract-namespace Unix socket: binding the name
// holds the lock, and the kernel frees it when the process ends in any way.
// A second process connects and sends one front request: the class name and
// the title, each ending in a NUL byte.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/single_instance.h"
#include "platform/window.h"

namespace platform {
namespace {

constexpr int maxPending = 4;
constexpr std::uint32_t pendingTimeout = 1000;  // ms a peer may take to send its request
constexpr std::size_t maxRequest = 1024;

struct Pending {
    int fd = -1;
    std::uint32_t since = 0;
};

int listener = -1;
Pending pending[maxPending];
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

void Handle(const char* request, std::size_t size) {
    // Two NUL-terminated texts, both inside the request.
    const char* className = request;
    const void* end = std::memchr(request, 0, size);
    if (!end) return;
    const char* title = static_cast<const char*>(end) + 1;
    std::size_t rest = size - static_cast<std::size_t>(title - request);
    if (!std::memchr(title, 0, rest)) return;
    ++handled;
    std::snprintf(lastTitle, sizeof lastTitle, "%s", title);
    WindowHandle window = FindWindow(*className ? className : nullptr, *title ? title : nullptr);
    if (window) BringToFront(window);
}

// Reads a waiting request; false while the peer still owes it.
bool TryRead(int fd) {
    char request[maxRequest];
    ssize_t got = recv(fd, request, sizeof request, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
    if (got > 0) Handle(request, static_cast<std::size_t>(got));
    return true;
}

void Drop(Pending& entry) {
    if (entry.fd >= 0) close(entry.fd);
    entry.fd = -1;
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
    for (Pending& entry : pending) Drop(entry);
    if (listener >= 0) close(listener);
    listener = -1;
}

void PollInstanceRequests() {
    if (listener < 0) return;
    std::uint32_t now = Milliseconds();
    for (Pending& entry : pending) {
        if (entry.fd < 0) continue;
        if (TryRead(entry.fd) || now - entry.since > pendingTimeout) Drop(entry);
    }
    for (int accepted = 0; accepted < maxPending; ++accepted) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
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

int FrontRequestsHandled() { return handled; }

const char* LastFrontRequestTitle() { return lastTitle; }

}  // namespace platform

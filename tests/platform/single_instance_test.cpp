// Single instance: a second process finds the lock and asks the holder to
// come to the front; the lock dies with its holder, even by SIGKILL.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>

#include "platform/clock.h"
#include "platform/hash.h"
#include "platform/single_instance.h"
#include "platform/window.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_window.h"

using namespace platform;

namespace {

std::string UniqueName(const char* what) {
    return std::string("test-") + what + "-" + std::to_string(getpid()) + ":ElMutex";
}

// Every test of this program takes its locks in a runtime folder of its
// own, as a desktop session gives each user one.
const testsupport::ScratchDir& Runtime() {
    static testsupport::ScratchDir runtime("rt");
    return runtime;
}
const bool ownRuntime = [] {
    setenv("XDG_RUNTIME_DIR", Runtime().Path().c_str(), 1);
    return true;
}();

// The socket of a lock name: the one file in the folder made for it.
std::string SocketOf(const std::string& name) {
    const std::string folder = std::getenv("XDG_RUNTIME_DIR");
    // The seed the game has always named its lock files with.
    const std::uint64_t hash = platform::Fnv1aText(name.c_str(), 1469598103934665603ull);
    char file[40];
    std::snprintf(file, sizeof file, "/instance-%016llx.sock", static_cast<unsigned long long>(hash));
    return folder + file;
}

sockaddr_un AddressOf(const std::string& path, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return address;
}

// A raw connection to the lock's socket, as a misbehaving peer would make it.
int Connect(const std::string& name) {
    socklen_t length = 0;
    sockaddr_un address = AddressOf(SocketOf(name), length);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Runs body in a child process; returns its exit code (-1 when it died).
template <typename Body>
int InChild(Body body) {
    pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(SingleInstance, SecondProcessAsksTheFirstToComeToTheFront) {
    ResetWindowSystem();
    ASSERT_TRUE(testsupport::RegisterTestClass("DEFAULT"));
    WindowHandle window = testsupport::OpenTestWindow("DEFAULT", "front");
    ASSERT_NE(window, nullptr);

    std::string name = UniqueName("front");
    ASSERT_TRUE(AcquireInstanceLock(name.c_str()));
    int before = FrontRequestsHandled();
    int second = InChild([&name]() {
        ReleaseInstanceLock();  // the copy of the listening socket is not ours to use
        if (AcquireInstanceLock(name.c_str())) return 1;
        return RequestFront(name.c_str(), "DEFAULT", "front") ? 0 : 2;
    });
    EXPECT_EQ(second, 0);
    for (int i = 0; i < 200 && FrontRequestsHandled() == before; ++i) {
        PollInstanceRequests();
        SleepMilliseconds(10);
    }
    EXPECT_EQ(FrontRequestsHandled(), before + 1);
    EXPECT_STREQ(LastFrontRequestTitle(), "front");

    // Peers that connect and never send, or send garbage, neither stall the
    // holder nor count as requests; a proper request still gets through.
    int silent = Connect(name);
    int garbage = Connect(name);
    ASSERT_GE(silent, 0);
    ASSERT_GE(garbage, 0);
    ASSERT_EQ(send(garbage, "no terminator", 13, 0), 13);
    std::uint32_t start = Milliseconds();
    for (int i = 0; i < 5; ++i) PollInstanceRequests();
    EXPECT_LT(Milliseconds() - start, 1000u);
    EXPECT_EQ(FrontRequestsHandled(), before + 1);
    EXPECT_TRUE(RequestFront(name.c_str(), "DEFAULT", "again"));
    for (int i = 0; i < 200 && FrontRequestsHandled() == before + 1; ++i) {
        PollInstanceRequests();
        SleepMilliseconds(10);
    }
    EXPECT_STREQ(LastFrontRequestTitle(), "again");
    close(silent);
    close(garbage);
    ReleaseInstanceLock();
    EXPECT_FALSE(RequestFront(name.c_str(), "DEFAULT", "front")) << "nobody holds it now";
    ResetWindowSystem();
}

TEST(SingleInstance, LockGoesWithItsHolderEvenWhenKilled) {
    std::string name = UniqueName("kill");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        char ok = AcquireInstanceLock(name.c_str()) ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        for (;;) pause();
    }
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    EXPECT_EQ(ok, 'y');
    EXPECT_FALSE(AcquireInstanceLock(name.c_str())) << "held by the other process";
    EXPECT_TRUE(RequestFront(name.c_str(), "DEFAULT", "x"));
    kill(holder, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(AcquireInstanceLock(name.c_str())) << "the kernel freed the lock";
    ReleaseInstanceLock();
    EXPECT_TRUE(AcquireInstanceLock(name.c_str())) << "released locks can be taken again";
    ReleaseInstanceLock();
}

// A socket left behind by a holder that was killed (or any file in its
// place) is replaced by the next holder, whose front requests then arrive.
TEST(SingleInstance, AStaleSocketIsReplaced) {
    const std::string name = UniqueName("stale");
    const std::string path = SocketOf(name);
    for (const char* kind : {"socket", "file"}) {
        SCOPED_TRACE(kind);
        unlink(path.c_str());
        if (kind[0] == 's') {
            socklen_t length = 0;
            sockaddr_un address = AddressOf(path, length);
            const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
            ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
            close(fd);  // bound, never listened on, never removed
        } else {
            std::fclose(std::fopen(path.c_str(), "w"));
        }
        ASSERT_TRUE(AcquireInstanceLock(name.c_str()));
        const int before = FrontRequestsHandled();
        EXPECT_EQ(InChild([&name]() {
                      ReleaseInstanceLock();
                      if (AcquireInstanceLock(name.c_str())) return 1;
                      return RequestFront(name.c_str(), "DEFAULT", "stale") ? 0 : 2;
                  }),
                  0);
        for (int i = 0; i < 200 && FrontRequestsHandled() == before; ++i) {
            PollInstanceRequests();
            SleepMilliseconds(10);
        }
        EXPECT_EQ(FrontRequestsHandled(), before + 1);
        ReleaseInstanceLock();
        struct stat info;
        EXPECT_NE(lstat(path.c_str(), &info), 0) << "the holder removes its socket";
    }
}

// The folder is used only when it is the user's own, a real folder and
// closed to others; otherwise the program runs without a lock.
TEST(SingleInstance, OnlyAPrivateFolderOfTheUsersOwnIsUsed) {
    testsupport::ScratchDir scratch("rtf");
    ASSERT_TRUE(scratch.Made());
    const std::string open = scratch.File("open"), link = scratch.File("link"), good = scratch.File("good");
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(good.c_str(), 0700), 0);
    ASSERT_EQ(symlink(good.c_str(), link.c_str()), 0);
    struct Case {
        std::string folder;
        bool used;
    } cases[] = {{good, true}, {open, false}, {link, false}, {scratch.File("none"), false}};
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string name = UniqueName("folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        setenv("XDG_RUNTIME_DIR", c.folder.c_str(), 1);
        char folder[200], reason[300];
        EXPECT_EQ(InstanceFolder(folder, sizeof folder, reason, sizeof reason), c.used) << reason;
        EXPECT_TRUE(AcquireInstanceLock(name.c_str())) << "the program runs in any case";
        EXPECT_EQ(InChild([&name]() {
                      ReleaseInstanceLock();
                      return AcquireInstanceLock(name.c_str()) ? 1 : 0;
                  }),
                  c.used ? 0 : 1)
            << "a second copy is refused only where the lock is kept";
        ReleaseInstanceLock();
    }
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// Without XDG_RUNTIME_DIR the folder is $TMPDIR/trail-arena-<uid>, made
// 0700. When another user made it first (and waits on a socket there as
// the game would make it), the game still starts and the other user
// receives none of its requests.
TEST(SingleInstance, AnotherUsersFolderNeitherStopsTheProgramNorGetsItsRequests) {
    if (getuid() != 0) GTEST_SKIP() << "needs the superuser to act as another user";
    testsupport::ScratchDir scratch("tmpd");
    ASSERT_TRUE(scratch.Made());
    ASSERT_EQ(chmod(scratch.Path().c_str(), 01777), 0);
    const std::string folder = scratch.File("trail-arena-" + std::to_string(getuid()));
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string name = UniqueName("squat");
    const std::string squatterSocket = folder + SocketOf(name).substr(saved.size());
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", scratch.Path().c_str(), 1);

    // Ours, made 0700 when it was not there.
    ASSERT_TRUE(AcquireInstanceLock(name.c_str()));
    struct stat info;
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ReleaseInstanceLock();
    testsupport::RemoveScratchDir(folder);

    // The squatter: another user makes the folder and listens in it.
    const uid_t owner = getuid();
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t squatter = fork();
    ASSERT_GE(squatter, 0);
    if (squatter == 0) {
        char result = 'n';
        if (setgid(65534) == 0 && setuid(65534) == 0 && mkdir(folder.c_str(), 0777) == 0 &&
            chmod(folder.c_str(), 0777) == 0) {
            socklen_t length = 0;
            sockaddr_un address = AddressOf(squatterSocket, length);
            const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0);
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 4) == 0)
                result = 'y';
            // And the name anyone could bind when the lock was an abstract socket.
            sockaddr_un abstract{};
            abstract.sun_family = AF_UNIX;
            const std::string old = "instance-lock/" + std::to_string(owner) + "/" + name;
            std::memcpy(abstract.sun_path + 1, old.data(), old.size());
            const int other = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0);
            if (bind(other, reinterpret_cast<sockaddr*>(&abstract),
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + old.size())) != 0 ||
                listen(other, 4) != 0)
                result = 'n';
            (void)!write(ready[1], &result, 1);
            (void)!read(done[0], &result, 1);
            _exit(accept(fd, nullptr, nullptr) >= 0 || accept(other, nullptr, nullptr) >= 0 ? 1 : 0);
        }
        (void)!write(ready[1], &result, 1);
        _exit(2);
    }
    close(ready[1]);
    close(done[0]);
    char result = 0;
    if (read(ready[0], &result, 1) != 1 || result != 'y') {
        kill(squatter, SIGKILL);
        waitpid(squatter, nullptr, 0);
        close(ready[0]);
        close(done[1]);
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        unsetenv("TMPDIR");
        GTEST_SKIP() << "cannot act as another user here (a user namespace?)";
    }
    EXPECT_TRUE(AcquireInstanceLock(name.c_str())) << "the program starts";
    EXPECT_FALSE(RequestFront(name.c_str(), "DEFAULT", "secret")) << "no request goes to the other user";
    ReleaseInstanceLock();
    (void)!write(done[1], "x", 1);
    int status = 0;
    ASSERT_EQ(waitpid(squatter, &status, 0), squatter);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the squatter received a connection";
    close(ready[0]);
    close(done[1]);
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    unsetenv("TMPDIR");
}

TEST(SingleInstance, OnlyWholeRequestsAreParsed) {
    struct Case {
        std::string bytes;
        bool whole;
        const char* title;
    } cases[] = {
        {std::string("DEFAULT\0front\0", 14), true, "front"},
        {std::string("\0\0", 2), true, ""},
        {std::string("DEFAULT\0front", 13), false, nullptr},
        {std::string("DEFAULT\0front\0x", 15), false, nullptr},
        {std::string("DEFAULT\0fr\0nt\0", 14), false, nullptr},
        {std::string("no terminator"), false, nullptr},
        {std::string(), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        FrontRequest request;
        EXPECT_EQ(ParseFrontRequest(c.bytes.data(), c.bytes.size(), request), c.whole);
        if (c.whole) { EXPECT_STREQ(request.title, c.title); }
    }
}

TEST(SingleInstance, LongNamesStillLock) {
    std::string name = UniqueName(std::string(300, 'n').c_str());
    ASSERT_TRUE(AcquireInstanceLock(name.c_str()));
    EXPECT_EQ(InChild([&name]() {
                  ReleaseInstanceLock();
                  return AcquireInstanceLock(name.c_str()) ? 1 : 0;
              }),
              0);
    ReleaseInstanceLock();
}

}  // namespace

namespace {

Uint32 PushQuitLater(Uint32, void*) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    return 0;
}

// A program in the background waits for its messages; a second copy's front
// request ends the wait, and nothing wakes it before that.
TEST(SingleInstance, BackgroundWaitWakesForAFrontRequestOnly) {
    ResetWindowSystem();
    ASSERT_TRUE(testsupport::RegisterTestClass("DEFAULT"));
    ASSERT_NE(testsupport::OpenTestWindow("DEFAULT", "waiting"), nullptr);
    Message message;
    while (PeekMessage(message, true)) DispatchMessage(message);

    const std::string name = UniqueName("wait");
    ASSERT_TRUE(AcquireInstanceLock(name.c_str()));
    const int requests = FrontRequestsHandled();
    const int wakeups = MessageWaitWakeups();
    pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        SleepMilliseconds(700);
        _exit(RequestFront(name.c_str(), "DEFAULT", "waiting") ? 0 : 1);
    }
    // Should the request not wake it, a desktop quit 3 s later ends the wait.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    const SDL_TimerID fallback = SDL_AddTimer(3000, PushQuitLater, nullptr);
    const std::uint32_t start = Milliseconds();
    WaitMessage();
    const std::uint32_t waited = Milliseconds() - start;
    SDL_RemoveTimer(fallback);
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FrontRequestsHandled(), requests + 1);
    EXPECT_STREQ(LastFrontRequestTitle(), "waiting");
    EXPECT_GE(waited, 600u) << "the wait ended before the request came";
    EXPECT_LT(waited, 2500u) << "the request did not end the wait";
    // One wake for the request (the wake event), none on a timer.
    EXPECT_LE(MessageWaitWakeups() - wakeups, 2);
    ReleaseInstanceLock();
    ResetWindowSystem();
}

}  // namespace

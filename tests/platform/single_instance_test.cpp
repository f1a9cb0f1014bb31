// Single instance: a second process finds the lock and asks the holder to
// come to the front; the lock dies with its holder, even by SIGKILL.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <string>

#include <SDL.h>

#include "platform/clock.h"
#include "platform/single_instance.h"
#include "platform/window.h"

using namespace platform;

namespace {

std::string UniqueName(const char* what) {
    return std::string("test-") + what + "-" + std::to_string(getpid()) + ":ElMutex";
}

// A raw connection to the lock's socket, as a misbehaving peer would make it.
int Connect(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = "instance-lock/" + std::to_string(getuid()) + "/" + name;
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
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
    WindowClass windowClass;
    windowClass.name = "DEFAULT";
    windowClass.procedure = DefaultWindowProc;
    ASSERT_TRUE(RegisterWindowClass(windowClass));
    WindowCreation creation;
    creation.className = "DEFAULT";
    creation.title = "front";
    WindowHandle window = CreateWindow(creation);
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
    WindowClass windowClass;
    windowClass.name = "DEFAULT";
    windowClass.procedure = DefaultWindowProc;
    ASSERT_TRUE(RegisterWindowClass(windowClass));
    WindowCreation creation;
    creation.className = "DEFAULT";
    creation.title = "waiting";
    ASSERT_NE(CreateWindow(creation), nullptr);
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

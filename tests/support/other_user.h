// Whether a test can run code as another user. The superuser's permission
// tests drop to an ordinary user (root reads and writes anything); inside a
// user namespace that maps no other user (`unshare -r`) that fails, and those
// tests are skipped, saying why, rather than failing or passing for nothing.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {

constexpr int OrdinaryUser = 65534;

// Whether a child of this process can become OrdinaryUser.
inline bool CanBecomeOrdinaryUser() {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) _exit(setgid(OrdinaryUser) == 0 && setuid(OrdinaryUser) == 0 ? 0 : 1);
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether `setpriv` can run a program as OrdinaryUser from a shell.
inline bool SetprivWorks() {
    return std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true >/dev/null 2>&1") == 0;
}

constexpr const char* NoOtherUser =
    "running as the superuser, and no other user can be switched to here (a user namespace?)";

}  // namespace testsupport

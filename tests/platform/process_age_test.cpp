// The process's age: its start time is read from /proc once, however often
// the age is asked (the game asks every frame with --frame-stats). Its own
// program, as it counts every fopen of the process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/clock.h"

namespace {
int statOpens = 0;
}  // namespace

// Counts the opens of /proc/self/stat and passes every open on to the C library.
extern "C" FILE* fopen(const char* path, const char* mode) {
    using Open = FILE* (*)(const char*, const char*);
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
    if (path != nullptr && std::strcmp(path, "/proc/self/stat") == 0) ++statOpens;
    return real(path, mode);
}

namespace {

TEST(ProcessAge, StartTimeIsReadOnceAndTheAgeFollowsTheClock) {
    const std::uint64_t first = platform::ProcessAgeMicroseconds();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 3600u * 1000000u);  // this test program started less than an hour ago
    std::uint64_t last = first;
    for (int call = 0; call < 100; ++call) {
        const std::uint64_t age = platform::ProcessAgeMicroseconds();
        EXPECT_GE(age, last);
        last = age;
    }
    platform::SleepMilliseconds(30);
    EXPECT_GE(platform::ProcessAgeMicroseconds() - last, 30000u);
    EXPECT_EQ(statOpens, 1);
}

}  // namespace

// Without a display the programs are told so; a driver asked for counts.
#include "platform/display_check.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace {

// Sets or removes an environment variable for one test, then restores it.
class EnvSetting {
public:
    EnvSetting(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        // Kept apart from the text because a variable set to nothing differs from an unset one:
        // the first is restored as empty, the second removed.
        had_ = old != nullptr;
        // Copied now, since the setenv below may invalidate the pointer.
        if (had_) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Runs when the test's scope ends, also after a failed ASSERT, so the next test finds the old
    // environment.
    ~EnvSetting() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(DisplayCheck, NoDisplayVariableAndNoDriverAskedForIsNoDisplay) {
    struct Case {
        const char* display;
        const char* wayland;
        bool problem;
    };
    const Case cases[] = {
        {nullptr, nullptr, true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        // The driver is removed too, because one asked for would count as a display.
        EnvSetting driver("SDL_VIDEODRIVER", nullptr), display("DISPLAY", c.display),
            wayland("WAYLAND_DISPLAY", c.wayland);
        const char* problem = platform::DisplayProblem();
        ASSERT_EQ(problem != nullptr, c.problem);
        EXPECT_STREQ(problem, "no display: set DISPLAY or WAYLAND_DISPLAY");
    }
}

TEST(DisplayCheck, TheDummyDriverAskedForIsADisplay) {
    EnvSetting driver("SDL_VIDEODRIVER", "dummy"), display("DISPLAY", nullptr),
        wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_EQ(platform::DisplayProblem(), nullptr);
}

}  // namespace

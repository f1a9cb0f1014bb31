// Test substitutes take one shape: Set… puts a substitute in place and
// UseReal… puts the real thing back. This guard calls the UseReal… when its
// scope ends, also when a failed assertion leaves the test early, so that no
// substitute outlives the case that put it in place.
#pragma once
#include <utility>

namespace testsupport {

class ScopedSubstitute {
public:
    // Puts the real thing back at the end of the scope; whatever Set… the
    // scope calls meanwhile (a fixture's SetUp, say) is undone then.
    explicit ScopedSubstitute(void (*useReal)()) : useReal_(useReal) {}
    // Calls set(arguments...) now, and useReal at the end of the scope.
    template <typename Set, typename... Arguments>
    ScopedSubstitute(void (*useReal)(), Set set, Arguments&&... arguments) : useReal_(useReal) {
        set(std::forward<Arguments>(arguments)...);
    }
    ~ScopedSubstitute() { useReal_(); }
    ScopedSubstitute(const ScopedSubstitute&) = delete;
    ScopedSubstitute& operator=(const ScopedSubstitute&) = delete;

private:
    void (*useReal_)();
};

}  // namespace testsupport

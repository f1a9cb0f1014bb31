// The one hash: FNV-1a's published values over texts and bytes, the same
// whether the bytes come at once, in parts or a step at a time.
#include "platform/hash.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Hash, GivesFnv1aValuesAtOnceOrInParts) {
    const struct {
        const char* text;
        std::uint64_t hash;
    } cases[] = {
        {"", 0xCBF29CE484222325ull},
        {"a", 0xAF63DC4C8601EC8Cull},
        {"foobar", 0x85944171F73967E8ull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Fnv1aText(c.text), c.hash) << c.text;
        EXPECT_EQ(platform::Fnv1a(c.text, std::strlen(c.text)), c.hash) << c.text;
        for (std::size_t cut = 0; cut <= std::strlen(c.text); ++cut) {
            const std::uint64_t first = platform::Fnv1a(c.text, cut);
            EXPECT_EQ(platform::Fnv1aText(c.text + cut, first), c.hash) << c.text << " cut " << cut;
        }
    }
    std::uint64_t stepped = platform::FnvOffset;
    for (char ch : {'f', 'o', 'o', 'b', 'a', 'r'})
        stepped = platform::FnvStep(stepped, static_cast<unsigned char>(ch));
    EXPECT_EQ(stepped, 0x85944171F73967E8ull);
}

}  // namespace

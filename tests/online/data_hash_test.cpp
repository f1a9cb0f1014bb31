// The data files' hash: the same files give the same hash (the one they
// always gave), any change of a name or a byte another one, and a folder
// that cannot be read gives 0.
#include "game/online/data_hash.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

struct Files {
    const char* names[3];
    const char* contents[3];
};

std::uint64_t HashOf(const Files& files) {
    testsupport::ScratchDir dir("dh");
    for (int i = 0; i < 3 && files.names[i] != nullptr; ++i) {
        const std::string text = files.contents[i];
        testsupport::WriteFile(dir.Path() + "/" + files.names[i],
                               reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    return DataFilesHash(dir.Path().c_str());
}

TEST(DataHash, AnyChangeChangesIt) {
    const Files base = {{"a.bmp", "b.mpd", nullptr}, {"pixels", "tiles", nullptr}};
    const std::uint64_t hash = HashOf(base);
    EXPECT_EQ(hash, 0x26333378456A53BDull) << "the hash of the same files as every machine before";
    EXPECT_EQ(HashOf(base), hash);
    // Written the other way round: the same files, the same hash.
    EXPECT_EQ(HashOf({{"b.mpd", "a.bmp", nullptr}, {"tiles", "pixels", nullptr}}), hash);
    const Files changes[] = {
        {{"a.bmp", "b.mpd", nullptr}, {"pixelz", "tiles", nullptr}},
        {{"a.bmp", "c.mpd", nullptr}, {"pixels", "tiles", nullptr}},
        {{"a.bmp", "b.mpd", "c"}, {"pixels", "tiles", ""}},
        {{"a.bmp", "b.mpd", nullptr}, {"pixels", "tiles ", nullptr}},
        {{"a.bmpb", ".mpd", nullptr}, {"pixels", "tiles", nullptr}},
    };
    for (const Files& f : changes) EXPECT_NE(HashOf(f), hash) << f.names[0] << " " << f.names[1];
}

TEST(DataHash, NoFolderNoHash) { EXPECT_EQ(DataFilesHash("/nonexistent/trail-arena-data"), 0u); }

}  // namespace

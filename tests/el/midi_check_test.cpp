// The whole-file check of standard MIDI files: every cut, broken chunk or
// missing end of track is refused; the game's own pieces pass.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "el/midi_check.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Append(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
void Big32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}
Bytes Header(unsigned tracks, std::uint32_t length = 6) {
    Bytes out;
    Append(out, "MThd");
    Big32(out, length);
    out.insert(out.end(),
               {0, 1, static_cast<unsigned char>(tracks >> 8), static_cast<unsigned char>(tracks), 0, 96});
    out.resize(8 + length, 0);
    return out;
}
void Chunk(Bytes& out, const std::string& id, const Bytes& body) {
    Append(out, id);
    Big32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}
const Bytes Track = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};

bool Whole(const Bytes& bytes) { return el::MidiFileWhole(bytes.data(), bytes.size()); }

TEST(MidiCheck, WellFormedFiles) {
    Bytes one = Header(1);
    Chunk(one, "MTrk", Track);
    EXPECT_TRUE(Whole(one));
    Bytes two = Header(2, 8);  // a longer header and a chunk of another kind between the tracks
    Chunk(two, "MTrk", Track);
    Chunk(two, "XFIH", {1, 2, 3});
    Chunk(two, "MTrk", Track);
    EXPECT_TRUE(Whole(two));
    two.push_back(0);  // bytes after the last track are left alone
    EXPECT_TRUE(Whole(two));
}

TEST(MidiCheck, BrokenFilesAreRefused) {
    Bytes good = Header(2);
    Chunk(good, "MTrk", Track);
    Chunk(good, "MTrk", Track);
    // Every cut short of the whole file.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(el::MidiFileWhole(good.data(), size));
    }
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"no header", Bytes(good.begin() + 14, good.end())},
        {"more tracks named than there are",
         [&] {
             Bytes b = Header(3);
             Chunk(b, "MTrk", Track);
             return b;
         }()},
        {"no track named",
         [&] {
             Bytes b = Header(0);
             Chunk(b, "MTrk", Track);
             return b;
         }()},
        {"header too short",
         [&] {
             Bytes b = Header(1, 4);
             Chunk(b, "MTrk", Track);
             return b;
         }()},
        {"header longer than the file",
         [&] {
             Bytes b = Header(1);
             b[4] = 0x7F;
             Chunk(b, "MTrk", Track);
             return b;
         }()},
        {"track without its end",
         [&] {
             Bytes b = Header(1);
             Chunk(b, "MTrk", Bytes(Track.begin(), Track.end() - 3));
             return b;
         }()},
        {"track length past the end",
         [&] {
             Bytes b = Header(1);
             Chunk(b, "MTrk", Track);
             b[17] = 0xFF;
             return b;
         }()},
        {"chunk length at its largest",
         [&] {
             Bytes b = Header(1);
             Chunk(b, "MTrk", Track);
             b[14] = b[15] = b[16] = b[17] = 0xFF;
             return b;
         }()},
        {"empty track",
         [&] {
             Bytes b = Header(1);
             Chunk(b, "MTrk", {});
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Whole(c.bytes));
    }
    EXPECT_FALSE(el::MidiFileWhole(nullptr, 100));
}

TEST(MidiCheck, TheGamesPiecesAreWholeAndEveryHalfIsNot) {
    for (const char* name : {"bgm0.mid", "bgm1.mid"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(GAME_DATA_DIR) + "/" + name, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 100u);
        EXPECT_TRUE(Whole(bytes));
        EXPECT_FALSE(el::MidiFileWhole(bytes.data(), bytes.size() / 2));
    }
}

}  // namespace

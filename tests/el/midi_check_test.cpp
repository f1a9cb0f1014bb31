// The whole-file check of standard MIDI files: every cut, broken chunk,
// event past its track or missing end of track is refused; the game's own
// pieces pass.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "el/midi_check.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The tests build MIDI files in memory, a Header first and then one Chunk after another, and ask
// el::MidiFileWhole whether the bytes form a complete file. Because Header is 14 bytes long by
// default, some cases change single bytes at fixed offsets after building. Well-formed files stand
// beside the broken ones, so that a check which refuses everything would fail too. The last test
// reads real pieces from the game's data folder.
void Append(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
// MIDI stores numbers with the highest byte first: 0x0102 becomes 0, 0, 1, 2.
void Big32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}
// The body holds format 1, the track count and a division of 96 ticks per quarter note, two bytes
// each.
Bytes Header(unsigned tracks, std::uint32_t length = 6) {
    Bytes out;
    Append(out, "MThd");
    Big32(out, length);
    out.insert(out.end(),
               {0, 1, static_cast<unsigned char>(tracks >> 8), static_cast<unsigned char>(tracks), 0, 96});
    // The body is padded with zeros or cut to the length written above, so that field stays
    // truthful: 8 gives two spare bytes, 4 drops the division.
    out.resize(8 + length, 0);
    return out;
}
// The length is taken from the body, so it is right for a body of any content, an empty one
// included.
void Chunk(Bytes& out, const std::string& id, const Bytes& body) {
    Append(out, id);
    Big32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}
// Note 60 starts at once and stops after 0x60 = 96 ticks, one quarter note at the header's
// division. FF 2F 00 is the end of track that the check demands.
const Bytes Track = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};

bool Whole(const Bytes& bytes) { return el::MidiFileWhole(bytes.data(), bytes.size()); }

TEST(MidiCheck, WellFormedFiles) {
    Bytes one = Header(1);
    Chunk(one, "MTrk", Track);
    EXPECT_TRUE(Whole(one));
    Bytes two = Header(2, 8);  // a longer header and a chunk of another kind between the tracks
    Chunk(two, "MTrk", Track);
    // This chunk must be stepped over by its length and not counted as one of the two tracks.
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
        // The file has 14 + 2 x 20 = 54 bytes. A cut at 34 leaves the first track complete and
        // still has to fail, because the header names two.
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
             // A length of 4 has room for the format and track count but not for the division.
             Bytes b = Header(1, 4);
             Chunk(b, "MTrk", Track);
             return b;
         }()},
        {"header longer than the file",
         [&] {
             Bytes b = Header(1);
             // Byte 4 is the highest of the header's length, which becomes 0x7F000006.
             b[4] = 0x7F;
             Chunk(b, "MTrk", Track);
             return b;
         }()},
        {"track without its end",
         [&] {
             Bytes b = Header(1);
             // Only FF 2F 00 is removed, so the track ends on a delta time with no event after it.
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
    // A null pointer must be refused before anything is read, even with a size given.
    EXPECT_FALSE(el::MidiFileWhole(nullptr, 100));
}

// Files the synthesiser could read past its track on, or loop on for ever:
// every event is walked against its track's end.
TEST(MidiCheck, EventsThatRunPastTheirTrackAreRefused) {
    // The first case is the valid one. In it 0x81, 0x00 is a delta time of 128, the bytes 60, 0
    // after it reuse status 0x90, and the tempo 0x07A120 is 500000 microseconds a quarter note. In
    // the second, the meta event claims 127 bytes where 4 are left. Delta times and lengths may
    // take four bytes at most, so five are refused even for a small value.
    struct Case {
        const char* name;
        Bytes track;
        bool whole;
    } cases[] = {
        {"notes, running status, a sysex, text and a tempo",
         {0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x01, 0x02, 'h',
          'i',  0x00, 0xC0, 0x05, 0x00, 0x90, 60,   100,  0x81, 0x00, 60,   0,    0x00, 0xFF, 0x2F, 0x00},
         true},
        {"a meta event whose length runs past the track",
         {0x00, 0xFF, 0x7F, 0x7F, 0x00, 0xFF, 0x2F, 0x00},
         false},
        {"a meta event length of five bytes",
         {0x00, 0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x00, 0x00, 0xFF, 0x2F, 0x00},
         false},
        {"a delta time of five bytes",
         {0x81, 0x81, 0x81, 0x81, 0x00, 0x90, 60, 1, 0x00, 0xFF, 0x2F, 0x00},
         false},
        {"a sysex past the track", {0x00, 0xF0, 0x10, 0x7E, 0xF7, 0x00, 0xFF, 0x2F, 0x00}, false},
        {"data bytes without a status", {0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00}, false},
        {"running status after a meta event",
         {0x00, 0x90, 60, 1, 0x00, 0xFF, 0x01, 0x00, 0x00, 62, 1, 0x00, 0xFF, 0x2F, 0x00},
         false},
        {"a note cut by the end", {0x00, 0x90, 60, 0x00, 0xFF, 0x2F, 0x00}, false},
        {"a status byte among the data", {0x00, 0x90, 0x90, 60, 0x00, 0xFF, 0x2F, 0x00}, false},
        {"a real-time message", {0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00}, false},
        {"a tempo of 0", {0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0xFF, 0x2F, 0x00}, false},
        {"a tempo of two bytes", {0x00, 0xFF, 0x51, 0x02, 7, 0xA1, 0x00, 0xFF, 0x2F, 0x00}, false},
        {"events after the end of track", {0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 60, 1}, false},
        {"an end of track with a length", {0x00, 0xFF, 0x2F, 0x01, 0x00}, false},
        {"an end of track whose delta time is cut", {0x00, 0x90, 60, 1, 0x81}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Header and chunk length are correct in every case, so the verdict rests on the events
        // alone.
        Bytes file = Header(1);
        Chunk(file, "MTrk", c.track);
        EXPECT_EQ(Whole(file), c.whole);
    }
    // The 30 bytes that held a closing game for ever, as they were found.
    const Bytes found = {0x4d, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00,
                         0x00, 0x01, 0x00, 0x60, 0x4d, 0x54, 0x72, 0x6b, 0x00, 0x00,
                         0x00, 0x08, 0x00, 0xff, 0x7f, 0x7f, 0x00, 0xff, 0x2f, 0x00};
    // The track is that of the second case above, here under a format 0 header.
    EXPECT_FALSE(Whole(found));
    Bytes division = Header(1);
    // Bytes 12 and 13 are the division, the unit in which delta times are counted.
    division[12] = division[13] = 0;
    Chunk(division, "MTrk", Track);
    EXPECT_FALSE(Whole(division)) << "a division of 0";
    Bytes format = Header(1);
    // Byte 9 is the low byte of the format; the standard defines only 0, 1 and 2.
    format[9] = 3;
    Chunk(format, "MTrk", Track);
    EXPECT_FALSE(Whole(format)) << "format 3";
}

TEST(MidiCheck, TheGamesPiecesAreWholeAndEveryHalfIsNot) {
    for (const char* name : {"bgm0.mid", "bgm1.mid"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(GAME_DATA_DIR) + "/" + name, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened gives no bytes and stops the test here, before the check
        // on its half could pass for the wrong reason.
        ASSERT_GT(bytes.size(), 100u);
        EXPECT_TRUE(Whole(bytes));
        EXPECT_FALSE(el::MidiFileWhole(bytes.data(), bytes.size() / 2));
    }
}

}  // namespace

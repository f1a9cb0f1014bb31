// Failed loads: the warning, the failure handle, and harmless later use.
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include "el/testing.h"
#include "platform/paths.h"
#include "tests/el/fixture.h"

namespace eltest {
namespace {

// The loaders are given missing, damaged, unsuitable and too long named files, and each refusal
// must return the failure handle and add a warning. That handle is 0 for pictures, flats and music
// but -1 for sounds, where 0 counts as a valid handle. LastWarning holds just the newest text, so
// it is read straight after the load it belongs to, while WarningCount is compared before and
// after a group of loads. One test then passes bad handles to the drawing and playing functions to
// see that they have no effect.
class LoadFailure : public ElTest {};

// A text shorter than the prefix does not match, since its closing zero differs from the prefix's
// next character.
bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Every operation with the handle must do nothing, and nothing wrong.
void UseEveryHandle(int object, int flat, int music, int sound) {
    // This and the flat draws below all cover the screen's top left pixel, so a caller that
    // cleared the screen first can check that one pixel afterwards.
    elDraw::Blit(0, 0, object, 0, 0, 640, 480);
    // The same handle is source and target, so both checks are put to use.
    elDraw::BlitToObject(object, 0, 0, object, 0, 0, 10, 10);
    elDraw::ClearObject(object);
    EXPECT_EQ(elDraw::ReadObjectPixel(object, 0, 0), 0u);
    elDraw::WriteObjectPixel(object, 0, 0, 5);
    EXPECT_EQ(elDraw::ObjectWidth(object), 0);
    el4D::Flat::SetAlpha(flat, 0.5f, 0.5f, 0.5f, 0.5f);
    el4D::Flat::SetMode(flat, 2);
    el4D::Flat::Draw(0, 0, flat);
    el4D::Flat::DrawRegion(0, 0, flat, 0, 0, 10, 10);
    el4D::Flat::SetRect(flat, 0, 0, 640, 480);
    el4D::Flat::DrawWithBlend(flat, 3);
    EXPECT_EQ(el4D::Flat::Width(flat), 0);
    elMusic::Play(music, 1);
    // A Play that was refused must not leave music reported as playing.
    EXPECT_EQ(elMusic::Playing(), 0);
    elMusic::Stop(music);
    elSound::Play(sound, -1);
    elSound::Play(sound, 0);
    EXPECT_EQ(elSound::PlayingCopies(sound), 0);
}

TEST_F(LoadFailure, MissingFilesWarnAndGiveTheFailureHandle) {
    // The name has no extension, so that each loader can be given its own.
    const std::string missing = ScratchPath("none");
    int before = elSystem::WarningCount();
    int object = elDraw::LoadObject((missing + ".bmp").c_str(), 2);
    EXPECT_EQ(object, 0);
    EXPECT_TRUE(StartsWith(elSystem::LastWarning(), "elDraw::LoadObject : ")) << elSystem::LastWarning();
    EXPECT_NE(std::strstr(elSystem::LastWarning(), "none.bmp"), nullptr);
    int flat = el4D::Flat::Load((missing + ".bmp").c_str(), 1);
    EXPECT_EQ(flat, 0);
    EXPECT_TRUE(StartsWith(elSystem::LastWarning(), "el4D::Flat::Load : ")) << elSystem::LastWarning();
    int music = elMusic::LoadObject((missing + ".mid").c_str());
    EXPECT_EQ(music, 0);
    EXPECT_TRUE(StartsWith(elSystem::LastWarning(), "elMusic::LoadObject : ")) << elSystem::LastWarning();
    int sound = elSound::LoadObject((missing + ".wav").c_str(), 1);
    EXPECT_EQ(sound, -1);
    EXPECT_TRUE(StartsWith(elSystem::LastWarning(), "elSound::LoadObject : ")) << elSystem::LastWarning();
    EXPECT_EQ(elSystem::WarningCount(), before + 4);

    elDraw::ClearScreen();
    UseEveryHandle(object, flat, music, sound);
    // Besides the failure handles themselves, numbers that no load here returned are tried, one
    // far too large and one negative.
    UseEveryHandle(12345, 12345, 12345, 12345);
    UseEveryHandle(-7, -7, -7, -7);
    EXPECT_EQ(elDraw::ReadPixel(0, 0), 0u);
}

TEST_F(LoadFailure, DamagedFilesAreRefused) {
    const std::string path = ScratchPath("bad.bmp");
    // Not a BMP, a truncated header, and a header claiming a huge image.
    std::vector<std::vector<unsigned char>> files = {
        {'h', 'e', 'l', 'l', 'o'},
        {'B', 'M', 0, 0},
        {'B', 'M', 0x36, 0,    0,    0, 0, 0,    0,    0, 0x36, 0, 0, 0,  40,
         0,   0,   0,    0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0,    1, 0, 24, 0},
        {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0,  40,
         0,   0,   0,    4, 0, 0, 0, 4, 0, 0, 0,    1, 0, 24, 0},
    };
    // Both picture loaders read each file, hence two warnings a round. The last two entries end
    // after 30 bytes, though a file header and a 40-byte info header take 54. One claims 65535 x
    // 65535, the other a modest 4 x 4, so a believable size alone must not get a file through.
    for (const auto& bytes : files) {
        WriteBytes(path, bytes);
        int before = elSystem::WarningCount();
        EXPECT_EQ(elDraw::LoadObject(path.c_str(), 2), 0);
        EXPECT_EQ(el4D::Flat::Load(path.c_str(), 1), 0);
        EXPECT_EQ(elSystem::WarningCount(), before + 2);
    }
    // An old core header (12 bytes) keeps both sides as unsigned 16-bit
    // numbers: 8000 x 65535 must be refused before any decoding allocates.
    WriteBytes(path, {'B', 'M', 0x20, 0,    0,    0,    0, 0, 0,  0, 0x1A, 0, 0, 0, 12, 0,
                      0,   0,   0x40, 0x1F, 0xFF, 0xFF, 1, 0, 24, 0, 0,    0, 0, 0, 0,  0});
    // The sides are stored low byte first: 0x40, 0x1F is 0x1F40 = 8000, and 0xFF, 0xFF is 65535.
    // At three bytes a pixel that would be about 1.5 GB.
    EXPECT_EQ(elDraw::LoadObject(path.c_str(), 2), 0);
    EXPECT_NE(std::strstr(elSystem::LastWarning(), "8000 x 65535"), nullptr) << elSystem::LastWarning();
    EXPECT_EQ(el4D::Flat::Load(path.c_str(), 1), 0);
    EXPECT_NE(std::strstr(elSystem::LastWarning(), "8000 x 65535"), nullptr) << elSystem::LastWarning();

    // Both this file and the RIFF one have a correct tag but stop two bytes into the four-byte
    // length after it.
    WriteBytes(path, {'M', 'T', 'h', 'd', 0, 0});
    EXPECT_EQ(elMusic::LoadObject(path.c_str()), 0);
    WriteBytes(path, {'R', 'I', 'F', 'F', 0, 0});
    EXPECT_EQ(elSound::LoadObject(path.c_str(), 1), -1);
}

// Whatever stands in a data file's place, a loader never blocks on it nor
// reads it whole: a FIFO, a device and a huge (sparse) file are refused
// with a warning naming the file and the reason.
TEST_F(LoadFailure, OnlyRegularFilesOfASaneSizeAreRead) {
    struct Case {
        const char* name;
        const char* reason;
        unsigned long long size;  // of the sparse file; 0 for the others
    } cases[] = {
        {"FIFO", "not a regular file", 0},
        {"/dev/zero", "not a regular file", 0},
        {"1 GiB", "1073741824 bytes, more than ", 1ull << 30},
    };
    const std::string path = ScratchPath("in.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // mkfifo and symlink fail if the name exists, and the third case would otherwise write
        // through the second one's link into the device.
        std::remove(path.c_str());
        if (c.size != 0) {
            // truncate needs an existing file. It extends the empty one with a hole, so the 1 GiB
            // takes up hardly any disk space.
            WriteBytes(path, {});
            ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
        } else if (c.name[0] == '/') {
            // The loader has to judge what the link leads to, yet the warning must still name
            // in.dat.
            ASSERT_EQ(symlink(c.name, path.c_str()), 0);
        } else {
            // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a
            // loader that did so would hang the test.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        const int before = elSystem::WarningCount();
        EXPECT_EQ(elDraw::LoadObject(path.c_str(), 2), 0);
        EXPECT_NE(std::strstr(elSystem::LastWarning(), c.reason), nullptr) << elSystem::LastWarning();
        EXPECT_EQ(el4D::Flat::Load(path.c_str(), 1), 0);
        EXPECT_NE(std::strstr(elSystem::LastWarning(), c.reason), nullptr) << elSystem::LastWarning();
        EXPECT_EQ(elMusic::LoadObject(path.c_str()), 0);
        EXPECT_NE(std::strstr(elSystem::LastWarning(), c.reason), nullptr) << elSystem::LastWarning();
        EXPECT_EQ(elSound::LoadObject(path.c_str(), 1), -1);
        EXPECT_NE(std::strstr(elSystem::LastWarning(), c.reason), nullptr) << elSystem::LastWarning();
        EXPECT_NE(std::strstr(elSystem::LastWarning(), "in.dat: "), nullptr) << elSystem::LastWarning();
        EXPECT_EQ(elSystem::WarningCount(), before + 4);
    }
    std::remove(path.c_str());
}

// A WAV header whose sizes lie about the file is refused before the mixer
// reads it (the mixer would read past its buffer); the game goes on without
// that sound.
TEST_F(LoadFailure, WavHeadersThatLieAboutTheFileAreRefused) {
    const std::string path = ScratchPath("lie.wav");
    WriteWav(path, 0.05);
    // A good file under the same name must load first; otherwise the refusals below could come
    // from a sound system that takes nothing at all.
    ASSERT_GE(elSound::LoadObject(path.c_str(), 1), 0) << elSystem::LastWarning();
    std::vector<unsigned char> bytes(4096, 0);
    // A valid header naming 1 GiB of data, in a file of 4 KiB.
    const unsigned char header[44] = {'R', 'I', 'F',  'F',  0x24, 0,   0,    0x40, 'W', 'A', 'V',
                                      'E', 'f', 'm',  't',  ' ',  16,  0,    0,    0,   1,   0,
                                      1,   0,   0x22, 0x56, 0,    0,   0x44, 0xAC, 0,   0,   2,
                                      0,   16,  0,    'd',  'a',  't', 'a',  0,    0,   0,   0x40};
    // The RIFF length is 0x40000024 = 1073741860, and the 8 bytes of tag and length before it make
    // the 1073741868 in the warning. The data chunk claims 0x40000000 = 1073741824.
    std::memcpy(bytes.data(), header, sizeof header);
    WriteBytes(path, bytes);
    const int before = elSystem::WarningCount();
    EXPECT_EQ(elSound::LoadObject(path.c_str(), 1), -1);
    EXPECT_EQ(elSystem::WarningCount(), before + 1);
    EXPECT_NE(std::strstr(elSystem::LastWarning(), "lie.wav: the header claims 1073741868 bytes"), nullptr)
        << elSystem::LastWarning();
    // The same with only the data chunk lying.
    bytes[4] = 0xF8;
    // The RIFF length is now 0x0FF8 = 4088, which with its 8 leading bytes is the true 4096. The
    // check therefore gets past it to the data chunk.
    bytes[5] = 0x0F;
    bytes[6] = bytes[7] = 0;
    WriteBytes(path, bytes);
    EXPECT_EQ(elSound::LoadObject(path.c_str(), 1), -1);
    EXPECT_NE(std::strstr(elSystem::LastWarning(), "lie.wav: a chunk claims 1073741824 bytes"), nullptr)
        << elSystem::LastWarning();
    // A RIFF length shorter than the "WAVE" tag itself (0..3) leaves no room
    // for a chunk; the walk once read far past the buffer here.
    for (unsigned char shortLength = 0; shortLength < 4; ++shortLength) {
        bytes[4] = shortLength;
        // Clearing the three upper bytes makes the whole length equal to shortLength.
        bytes[5] = bytes[6] = bytes[7] = 0;
        WriteBytes(path, bytes);
        // The cast prints a number; an unsigned char would be printed as a raw character.
        EXPECT_EQ(elSound::LoadObject(path.c_str(), 1), -1) << int(shortLength);
        EXPECT_NE(std::strstr(elSystem::LastWarning(), "lie.wav: no format chunk"), nullptr)
            << elSystem::LastWarning();
    }
}

TEST_F(LoadFailure, PathOverThirtyCharactersIsRefused) {
    std::string dir = ScratchDir();  // "/tmp/elXXXXXX", 13 characters
    // The 5 stands for the slash and ".bmp": 13 + 1 + 12 + 4 = 30. A scratch folder longer than 25
    // characters would make the unsigned subtraction wrap round.
    std::string exact = dir + "/" + std::string(30 - dir.size() - 5, 'a') + ".bmp";
    std::string over = dir + "/" + std::string(31 - dir.size() - 5, 'b') + ".bmp";
    ASSERT_EQ(exact.size(), 30u);
    ASSERT_EQ(over.size(), 31u);
    WriteBmp(exact, 1, 1, {Rgb(1, 2, 3)});
    // Both files are valid pictures, so only the length of the path can be the cause of a refusal.
    WriteBmp(over, 1, 1, {Rgb(1, 2, 3)});
    EXPECT_NE(elDraw::LoadObject(exact.c_str(), 2), 0) << elSystem::LastWarning();
    int before = elSystem::WarningCount();
    EXPECT_EQ(elDraw::LoadObject(over.c_str(), 2), 0);
    EXPECT_EQ(elSystem::WarningCount(), before + 1);
    EXPECT_TRUE(StartsWith(elSystem::LastWarning(), "elDraw::LoadObject : ")) << elSystem::LastWarning();
    // Flats have no such limit.
    EXPECT_NE(el4D::Flat::Load(over.c_str(), 1), 0);
}

TEST_F(LoadFailure, RelativePathsAreFoundInTheProgramDirectory) {
    char exe[1024];
    std::size_t length = platform::ExecutablePath(exe, sizeof exe);
    ASSERT_GT(length, 0u);
    std::string dir(exe, length);
    // Everything up to and including the last slash is kept, so "/a/b/test" becomes "/a/b/" and
    // the name can be appended directly.
    dir.resize(dir.rfind('/') + 1);
    // The process id keeps test runs going on at the same time from using each other's file.
    std::string name = "elrel" + std::to_string(getpid()) + ".bmp";
    WriteBmp(dir + name, 2, 1, {Rgb(9, 8, 7), Rgb(1, 1, 1)});
    int object = elDraw::LoadObject(name.c_str(), 2);
    int flat = el4D::Flat::Load(name.c_str(), 1);
    // The file is deleted before the ASSERT lines, which leave the test at once on failure and
    // would leave it lying in the program's directory.
    std::remove((dir + name).c_str());
    ASSERT_NE(object, 0) << elSystem::LastWarning();
    ASSERT_NE(flat, 0);
    EXPECT_EQ(elDraw::ReadObjectPixel(object, 0, 0), Rgb(9, 8, 7));
}

TEST_F(LoadFailure, WarningsGoToStandardErrorWithTheBoxTitle) {
    // The capture must start before the warning is given; reading the captured text ends it.
    testing::internal::CaptureStderr();
    elSystem::Warn("elDraw::Screen", "no display");
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("エラー発生"), std::string::npos);
    EXPECT_NE(out.find("elDraw::Screen : no display"), std::string::npos);
    // The stored text has the place and the message but not the box title.
    EXPECT_STREQ(elSystem::LastWarning(), "elDraw::Screen : no display");
}

}  // namespace
}  // namespace eltest

// key.ini: where it lives, its defaults, and the four players' key tables read from it and written to it.
#include "common/input/key_config.h"

#include "common/input/file_profile.h"
#include "common/input/text_buffer.h"
#include "platform/profile.h"
#include "platform/settings_path.h"

const std::int32_t defaultKeyTable[4][8] = {
    {39, 37, 40, 38, 13, NoKey, NoKey, NoKey},     // arrows, Enter
    {68, 65, 83, 87, 16, NoKey, NoKey, NoKey},     // D A S W, Shift
    {75, 72, 74, 85, 86, NoKey, NoKey, NoKey},     // K H J U, V
    {102, 100, 98, 104, 99, NoKey, NoKey, NoKey},  // numeric pad 6 4 2 8, 3
};

std::int32_t keyTable[4][8] = {
    {39, 37, 40, 38, 13, NoKey, NoKey, NoKey},
    {68, 65, 83, 87, 16, NoKey, NoKey, NoKey},
    {75, 72, 74, 85, 86, NoKey, NoKey, NoKey},
    {102, 100, 98, 104, 99, NoKey, NoKey, NoKey},
};

// Arrows, Enter, Escape, Space; never stored in the file.
const std::int32_t menuKeys[8] = {39, 37, 40, 38, 13, 27, 32, NoKey};

PadState playerPad[4];
PadState menuPad;

namespace {

constexpr const char* FileName = "key.ini";

// key.ini beside the programs, or the user's own one when their folder is
// not writable; every open names the full path.
void KeyConfigPath(char (&path)[1024]) {
    if (!platform::SettingsFilePath(FileName, path, sizeof path)) path[0] = 0;
}

void SectionName(CTextBuffer& name, int player) {
    name.Set("PLAYER");
    name.AppendNumber(player);
}

void EntryName(CTextBuffer& name, int slot) {
    name.Set("key");
    name.AppendNumber(slot);
}

}  // namespace

void LoadKeyConfig() {
    char path[1024];
    KeyConfigPath(path);
    CFileProfile profile;
    profile.Open(path, "", 1);
    if (!FileExists(profile.Path())) {
        WriteKeyConfig();
        return;
    }
    CTextBuffer section;
    CTextBuffer entry;
    for (int player = 0; player < 4; ++player) {
        SectionName(section, player);
        profile.Open(path, section.Text(), 1);
        for (int slot = 0; slot < 8; ++slot) {
            EntryName(entry, slot);
            keyTable[player][slot] = profile.ReadInt(entry.Text());
        }
    }
}

// All 32 entries are written as one batch: key.ini is replaced once, so a
// crash or a full disk part-way leaves the old file as it was. Other
// sections and entries are kept.
void WriteKeyConfig() {
    char path[1024];
    KeyConfigPath(path);
    CFileProfile profile;
    profile.Open(path, "", 1);
    platform::BeginProfileBatch(profile.Path());
    CTextBuffer section;
    CTextBuffer entry;
    for (int player = 0; player < 4; ++player) {
        SectionName(section, player);
        profile.Open(path, section.Text(), 1);
        for (int slot = 0; slot < 8; ++slot) {
            EntryName(entry, slot);
            profile.WriteInt(entry.Text(), keyTable[player][slot]);
        }
    }
    platform::EndProfileBatch();
}

// key.ini: where it lives, its defaults, and the four players' key tables read from it and written to it.
#include "common/input/key_config.h"

#include <cstdio>
#include <cstring>

#include "common/input/file_profile.h"
#include "common/input/text_buffer.h"
#include "platform/data_file.h"
#include "platform/file_replace.h"
#include "platform/keyboard.h"
#include "platform/profile.h"
#include "platform/settings_path.h"

namespace vk = platform::vk;

// Slots right, left, down, up, A; a letter's code is its capital.
const std::int32_t defaultKeyTable[4][8] = {
    {vk::Right, vk::Left, vk::Down, vk::Up, vk::Return, NoKey, NoKey, NoKey},
    {'D', 'A', 'S', 'W', vk::Shift, NoKey, NoKey, NoKey},
    {'K', 'H', 'J', 'U', 'V', NoKey, NoKey, NoKey},
    {vk::Numpad6, vk::Numpad4, vk::Numpad2, vk::Numpad8, vk::Numpad3, NoKey, NoKey, NoKey},
};

std::int32_t keyTable[4][8] = {
    {vk::Right, vk::Left, vk::Down, vk::Up, vk::Return, NoKey, NoKey, NoKey},
    {'D', 'A', 'S', 'W', vk::Shift, NoKey, NoKey, NoKey},
    {'K', 'H', 'J', 'U', 'V', NoKey, NoKey, NoKey},
    {vk::Numpad6, vk::Numpad4, vk::Numpad2, vk::Numpad8, vk::Numpad3, NoKey, NoKey, NoKey},
};

// Arrows, Enter, Escape, Space; never stored in the file.
const std::int32_t menuKeys[8] = {vk::Right,  vk::Left,   vk::Down,  vk::Up,
                                  vk::Return, vk::Escape, vk::Space, NoKey};

PadState playerPad[4];
PadState menuPad;

namespace {

constexpr const char* FileName = "key.ini";

char readProblem[1400] = "";
char writeProblem[1400] = "";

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

const char* KeyConfigReadProblem() { return readProblem; }
const char* KeyConfigWriteProblem() { return writeProblem; }

void LoadKeyConfig() {
    char path[1024];
    KeyConfigPath(path);
    readProblem[0] = 0;
    CFileProfile profile;
    profile.Open(path, "", 1);
    if (!FileExists(profile.Path())) {
        WriteKeyConfig();
        return;
    }
    // A file that is there but cannot be read at all leaves nobody without
    // keys: the built-in ones count for this run, and the file stays as it is.
    platform::DataFileResult access;
    std::FILE* file = platform::OpenDataFile(profile.Path(), platform::MaxProfileFileSize, access);
    if (file == nullptr) {
        std::memcpy(keyTable, defaultKeyTable, sizeof keyTable);
        std::snprintf(readProblem, sizeof readProblem, "%s: %s; the built-in keys are used", profile.Path(),
                      access.reason);
        return;
    }
    std::fclose(file);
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
bool WriteKeyConfig() {
    char path[1024];
    KeyConfigPath(path);
    writeProblem[0] = 0;
    CFileProfile profile;
    profile.Open(path, "", 1);
    if (path[0] == 0) {
        std::snprintf(writeProblem, sizeof writeProblem, "key.ini: no folder to keep it in");
        return false;
    }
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
    if (platform::EndProfileBatch()) return true;
    // A file there that cannot be read is never replaced; else the replace
    // itself says what failed.
    platform::DataFileResult access;
    std::FILE* file = platform::OpenDataFile(profile.Path(), platform::MaxProfileFileSize, access);
    if (file != nullptr) std::fclose(file);
    const char* reason = file == nullptr && !access.missing ? access.reason : platform::LastReplaceError();
    std::snprintf(writeProblem, sizeof writeProblem, "%s: %s", profile.Path(),
                  reason[0] ? reason : "not a key file that can be rewritten");
    return false;
}

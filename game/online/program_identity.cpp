// This program's identity in hellos and discovery asks.
#include "game/online/program_identity.h"

#include "game/online/data_hash.h"
#include "game/online/game_messages.h"
#include "platform/paths.h"

// Builds the version text, messages version and data hash on the first call and returns that same
// object afterwards. If the data folder's path cannot be built, dataHash keeps its default.
const net::ProgramIdentity& ThisProgramIdentity() {
    static const net::ProgramIdentity identity = [] {
        net::ProgramIdentity id;
        net::SetVersionText(id, PROGRAM_VERSION);
        id.messages = GameMessagesVersion;
        char folder[1024];
        if (platform::PathBesideProgram("data", folder, sizeof folder)) id.dataHash = DataFilesHash(folder);
        return id;
    }();
    return identity;
}

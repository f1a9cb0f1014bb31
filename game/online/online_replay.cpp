// Writing an online match's replay beside the local game's last match.
#include "game/online/online_replay.h"

#include <cstdio>
#include <string>

#include "common/input/pad.h"
#include "game/match/match_maps.h"
#include "game/match/match_snapshot.h"
#include "game/replay/replay_file.h"
#include "platform/data_path.h"
#include "platform/file_replace.h"

namespace {

std::string target, temporary;
std::FILE* file = nullptr;
ReplayWriter writer;
bool adding = false;
MatchSnapshot start;

}  // namespace

void BeginOnlineReplay() {
    if (file != nullptr) FinishOnlineReplay();
    char path[1024];
    if (!platform::UserDataFilePath("online-match.replay", path, sizeof path)) return;
    target = platform::FollowLinks(path);
    if (target.empty()) return;
    temporary = target + ".part";
    file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return;
    SaveMatchState(start);
    BeginReplay(writer, file, MatchContentHash(), start);
    adding = true;
}

void AddOnlineReplayFrame(const FrameInput& input, bool hasPrint, std::uint64_t print) {
    if (file == nullptr || !adding) return;
    MatchInput in{};
    in.menu = static_cast<std::uint8_t>(input.menu & PadC);
    for (int s = 0; s < MaxPlayers; ++s) in.players[s] = input.pad[s];
    AddReplayFrame(writer, in);
    if (writer.frames % ReplayPrintPeriod == 0) {
        if (hasPrint)
            AddReplayPrint(writer, print);
        else
            adding = false;  // a replay without its fingerprint would be refused
    }
}

void StopOnlineReplay() { adding = false; }

std::uint32_t OnlineReplayFrames() { return file != nullptr ? writer.frames : 0; }

const char* FinishOnlineReplay() {
    if (file == nullptr) return nullptr;
    // A replay ends after a fingerprint, or the frames after the last one are dropped by the reader.
    bool ok = EndReplay(writer);
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    adding = false;
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return nullptr;
    }
    return target.c_str();
}

// The playback of a replay file: opening and checking it, then the scene that plays it.
#include "game/replay/replay_playback.h"

#include <string>

#include "common/input/key_config.h"
#include "el/el.h"
#include "game/base/resources.h"
#include "game/match/match_maps.h"
#include "game/match/match_scene.h"
#include "game/match/match_snapshot.h"
#include "game/replay/replay_file.h"
#include "platform/file_replace.h"
#include "platform/paths.h"

int replayExitCode = 0;

namespace {

std::string bytes;  // the whole file, read once before the game starts
std::string shownPath;
ReplayHeader header;
ReplayCursor cursor;
PadState viewerPad;
bool started = false;
bool paused = false;
bool ended = false;
int differsAt = 0;  // the frame whose fingerprint differed, 0 none
char differsText[160] = {};

const char* ProblemText(ReplayProblem problem) {
    switch (problem) {
    case ReplayProblem::Empty: return "the file is empty";
    case ReplayProblem::NotAReplay: return "not a replay file";
    case ReplayProblem::OtherVersion: return "recorded by another version of the game";
    case ReplayProblem::Damaged: return "the replay is damaged or cut short";
    case ReplayProblem::None: break;
    }
    return "";
}

const std::uint8_t* Data() { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }

// One recorded frame through the rules and onto the screen, then its
// fingerprint against the recorded one. The recorded Escape switches to the
// title's place, which is this scene: playback simply goes on to the end.
void PlayFrame() {
    ReplayFrame frame;
    if (!NextReplayFrame(cursor, frame)) {
        ended = true;
        std::printf("%s: %s: the replay ended after %u frames\n", platform::ThisProgramName(),
                    shownPath.c_str(), cursor.frame);
        std::fflush(stdout);
        elDraw::Present();
        return;
    }
    RunReplayFrame(frame, true);
    if (!frame.hasPrint) return;
    static MatchSnapshot now;
    SaveMatchState(now);
    if (MatchFingerprint(now) == frame.print) return;
    differsAt = static_cast<int>(cursor.frame);
    std::snprintf(differsText, sizeof differsText, "The match differs from the recording at frame %d",
                  differsAt);
    std::fprintf(stderr, "%s: %s: the match differs from the recording at frame %d; playback stopped\n",
                 platform::ThisProgramName(), shownPath.c_str(), differsAt);
    replayExitCode = 2;
}

}  // namespace

int OpenReplay(const char* path, std::string& line) {
    shownPath = path;
    line.clear();
    const platform::FileLoad load = platform::ReadRegularFile(path, ReplayMaxBytes + 1, bytes);
    if (load != platform::FileLoad::Ok) {
        line = shownPath + ": " +
               (load == platform::FileLoad::Missing ? "no such file" : "cannot read the file");
        return 2;
    }
    std::uint32_t frames = 0;
    const ReplayProblem problem = CheckReplay(Data(), bytes.size(), header, frames);
    if (problem != ReplayProblem::None) {
        line = shownPath + ": " + ProblemText(problem);
        return 2;
    }
    if (header.contentHash != MatchContentHash()) {
        line = shownPath + ": recorded with other game data (maps or figures)";
        return 2;
    }
    started = paused = ended = false;
    differsAt = 0;
    return -1;
}

int ReplayFramesPlayed() { return static_cast<int>(cursor.frame); }

void ReplayScene() {
    if (!started) {
        started = true;
        elMusic::Stop(menuMusic);  // as the match scene on its entry
        LoadMatchState(header.start);
        StartReplayCursor(cursor, Data(), bytes.size());
        viewerPad = PadState{};
    }
    StepPad(viewerPad, ReadPadBits(menuKeys, 0));
    if (viewerPad.pushed & PadB) {
        elSystem::Shutdown();
        return;
    }
    if (viewerPad.pushed & PadC) paused = !paused;
    const bool advance = !paused || (viewerPad.repeat & PadRight) != 0;
    if (advance && !ended && differsAt == 0) {
        PlayFrame();
        if (differsAt == 0) return;
    }
    if (differsAt != 0) elDraw::Text(8, 460, "%s", differsText);
    elDraw::Present();
}

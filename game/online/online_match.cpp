// The match of a session: started by the host, run through the rollback
// engine every frame, recorded as it is confirmed, ended for everyone.
#include "game/online/online_match.h"

#include <cstring>
#include <string>

#include "common/input/key_config.h"
#include "common/input/pad.h"
#include "el/el.h"
#include "game/base/letters.h"
#include "game/base/random.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/content/sprite_manager.h"
#include "game/match/match_drawing.h"
#include "game/match/match_input.h"
#include "game/match/match_settings.h"
#include "game/match/match_state.h"
#include "game/online/match_simulation.h"
#include "game/online/online_replay.h"
#include "game/online/online_session.h"
#include "game/online/online_settings.h"
#include "game/online/online_status.h"
#include "game/online/picture_file.h"
#include "game/online/rollback.h"
#include "game/online/session_transport.h"
#include "platform/clock.h"

namespace {

struct Runner {
    SessionTransport transport{OnlineSessionLink()};
    MatchSimulation simulation;
    RollbackEngine engine;
    bool inMatch = false;
    bool starting = false;  // joined: a start came in
    StartMessage start;
    std::uint16_t matchNumber = 0;
    OnlineStats totals;
    // The local set-up, kept while a match runs with the shared settings.
    std::int32_t localCount = 2;
    std::int32_t localIsCom[MaxPlayers] = {};
    std::int32_t localDevice[MaxPlayers] = {};
    std::int32_t localJoystick[MaxPlayers] = {};
    std::int32_t localMap = 0;
    std::uint8_t lastMenuBits = 0;
    bool leaveTold[net::MaxMachines] = {};
    std::uint32_t recorded = 0;  // confirmed frames in the replay
    // The labels of this machine's figures: the frame the round began, seen
    // on the present.
    bool roundSeen = false;
    std::int32_t roundFrom = 0;
};

Runner online;

int PadDevice(int player) { return online.localDevice[player] == 1 ? online.localJoystick[player] + 1 : 0; }

void KeepLocalSetUp() {
    online.localCount = playerCount;
    online.localMap = mapChoice;
    for (int s = 0; s < MaxPlayers; ++s) {
        online.localIsCom[s] = playerIsCom[s];
        online.localDevice[s] = playerDevice[s];
        online.localJoystick[s] = playerJoystick[s];
    }
}

void RestoreLocalSetUp() {
    playerCount = online.localCount;
    mapChoice = online.localMap;
    for (int s = 0; s < MaxPlayers; ++s) {
        playerIsCom[s] = online.localIsCom[s];
        playerDevice[s] = online.localDevice[s];
        playerJoystick[s] = online.localJoystick[s];
    }
}

void AddTotals(const OnlineStats& match) {
    OnlineStats& t = online.totals;
    t.framesRun += match.framesRun;
    t.rollbacks += match.rollbacks;
    for (int d = 0; d <= SnapshotSlots; ++d) t.depthCount[d] += match.depthCount[d];
    t.waitedForInput += match.waitedForInput;
    t.waitedForTime += match.waitedForTime;
    if (match.longestPrediction > t.longestPrediction) t.longestPrediction = match.longestPrediction;
}

void EndMatch() {
    if (!online.inMatch) return;
    online.inMatch = false;
    const std::uint32_t replayFrames = OnlineReplayFrames();
    std::string reason;
    if (const char* kept = FinishOnlineReplay(reason))
        LogOnline("this machine's replay of the match (%u frames) is %s", replayFrames, kept);
    else if (!reason.empty())
        LogOnline("this machine's replay of the match cannot be kept: %s", reason.c_str());
    AddTotals(online.engine.Stats());
    online.engine.Stats().Write(stderr);
    if (OnlineHosting()) OnlineSessionLink().SetInMatch(false);
    RestoreLocalSetUp();
    // The menus read the keys as they are held now: the host's Escape that
    // ended the match is no press on the title.
    StepPad(menuPad, ReadPadBits(menuKeys, 0));
    StepPad(playerPad[0], ReadPadBits(keyTable[0], 0));
    elMusic::Stop(matchMusic);
    elMusic::Play(menuMusic, 1);
    SwitchScene(SceneTitle);
}

// The seats of the next match from the host's screens: the host's own,
// the computer's, and remote seats given to the joined machines in the
// order they joined (one without a machine is the computer's).
void HostSeatOwners(int count, std::uint8_t owners[MaxPlayers]) {
    int order[net::MaxMachines - 1];
    const int joined = OnlineSessionLink().JoinOrder(order);
    int next = 0;
    for (int seat = 0; seat < MaxPlayers; ++seat) {
        if (seat >= count || playerIsCom[seat] == 1)
            owners[seat] = ComputerSeat;
        else if (seatIsRemote[seat] == 1)
            owners[seat] = next < joined ? static_cast<std::uint8_t>(order[next++]) : ComputerSeat;
        else
            owners[seat] = 0;
    }
}

std::uint8_t HostPlayerCount() {
    return static_cast<std::uint8_t>(playerCount < 2            ? 2
                                     : playerCount > MaxPlayers ? MaxPlayers
                                                                : playerCount);
}

// The settings of a match every machine plays, from the host's screens.
StartMessage HostStartPacket() {
    StartMessage s;
    s.match = ++online.matchNumber;
    s.seed = static_cast<std::uint32_t>(platform::CalendarSeconds()) ^ (platform::Milliseconds() << 8);
    s.playerCount = HostPlayerCount();
    s.mapChoice = static_cast<std::uint8_t>(mapChoice >= 0 && mapChoice <= MapRandom ? mapChoice : 0);
    for (int seat = 0; seat < MaxPlayers; ++seat) s.wins[seat] = static_cast<std::uint32_t>(playerWins[seat]);
    HostSeatOwners(s.playerCount, s.seatOwner);
    return s;
}

// The seats as the host last told them (sent by the host, kept by a joined machine).
struct ToldSeats {
    bool known = false;
    SeatsMessage seats;
    std::uint8_t machines = 0;  // the host: a bit a machine in the session when they were told
};
ToldSeats toldSeats;

std::uint8_t SeatsOf(int machine, const SeatsMessage& seats) {
    std::uint8_t mine = 0;
    for (int s = 0; s < seats.playerCount && s < MaxPlayers; ++s)
        if (seats.seatOwner[s] == machine) mine = static_cast<std::uint8_t>(mine | 1u << s);
    return mine;
}

void BeginMatch(const StartMessage& start) {
    KeepLocalSetUp();
    LoadOnlineStartState(start);
    BeginOnlineReplay();
    online.recorded = 0;
    online.start = start;
    OnlineMatch match;
    match.self = OnlineSessionLink().SelfIndex();
    match.playerCount = start.playerCount;
    for (int s = 0; s < MaxPlayers; ++s) {
        match.seatOwner[s] = start.seatOwner[s];
        if (start.seatOwner[s] < net::MaxMachines) match.machineIn[start.seatOwner[s]] = true;
    }
    match.machineIn[0] = true;
    // A machine of the session without a seat watches: the host sends it the
    // confirmed frames; it runs those.
    if (match.self == 0) {
        for (int m = 1; m < net::MaxMachines; ++m)
            match.watching[m] = OnlineSessionLink().Present(m) && !match.machineIn[m];
    } else {
        match.watching[match.self] = !match.machineIn[match.self];
    }
    match.inputDelay = OnlineOptionsInUse().inputDelay;
    match.match = start.match;
    online.simulation.keepPictures = OnlineOptionsInUse().picturesFolder[0] != '\0';
    online.simulation.pictureFrame = 0;
    online.engine.Start(match, online.simulation, online.transport, platform::Milliseconds());
    char seats[96] = "";
    for (int s = 0; s < start.playerCount && s < MaxPlayers; ++s) {
        const std::size_t used = std::strlen(seats);
        if (start.seatOwner[s] == ComputerSeat)
            std::snprintf(seats + used, sizeof seats - used, " %dP computer", s + 1);
        else
            std::snprintf(seats + used, sizeof seats - used, " %dP machine %d", s + 1,
                          start.seatOwner[s] + 1);
    }
    LogOnline("match %u starts as machine %d%s; seats%s", static_cast<unsigned>(start.match), match.self + 1,
              match.watching[match.self] ? " (watching)" : "", seats);
    online.inMatch = true;
    online.lastMenuBits = 0;
    online.roundSeen = false;
    for (bool& told : online.leaveTold) told = false;
    ClearOnlineMessage();
}

// This machine's seats' pads now, read from its own devices: a joined
// machine plays its seat with player 1's keys or joystick. While the game
// is not the active window every key and button counts as released.
MachineInput LocalInput() {
    MachineInput in;
    if (appActive == 0) return in;
    const int self = OnlineSessionLink().SelfIndex();
    for (int s = 0; s < online.start.playerCount && s < MaxPlayers; ++s) {
        if (online.start.seatOwner[s] != self) continue;
        const int keys = self == 0 ? s : 0;
        in.pad[s] = static_cast<std::uint8_t>(ReadPadBits(keyTable[keys], PadDevice(keys)) & 0xFF);
    }
    if (self == 0) in.menu = static_cast<std::uint8_t>(ReadPadBits(menuKeys, 0) & 0xFF);
    return in;
}

// The kept confirmed frame drawn and written (shown for one frame too),
// then the present put back.
void WriteKeptPicture() {
    static MatchSnapshot present;
    MatchSimulation& sim = online.simulation;
    if (sim.pictureFrame == 0) return;
    SaveMatchState(present);
    LoadMatchState(sim.pictureState);
    DrawMatch();
    char path[600];
    std::snprintf(path, sizeof path, "%s/match%u-frame%u.bmp", OnlineOptionsInUse().picturesFolder,
                  static_cast<unsigned>(online.start.match), sim.pictureFrame);
    if (!WriteBackBufferBmp(path)) LogOnline("cannot write %s", path);
    sim.pictureFrame = 0;
    LoadMatchState(present);
}

// Over the present (never into the pictures written): for the first second
// of every round a "YOU" label in the seat's colour beside each figure this
// machine plays, then the last message for a few seconds.
constexpr std::int32_t LabelFrames = 60;
constexpr unsigned MatchMessageMs = 4000;
char messageLines[2][LetterLineSize];

void DrawOverMatch() {
    if (roundInitialised && !online.roundSeen) online.roundFrom = matchFrame;
    online.roundSeen = roundInitialised;
    const int self = OnlineSessionLink().SelfIndex();
    if (roundInitialised && matchFrame - online.roundFrom < LabelFrames) {
        for (int s = 0; s < RoundPlayers(); ++s) {
            if (online.start.seatOwner[s] != self || playerOut[s] != 0) continue;
            const int x = spriteTable[s].x - YouLabelWidth / 2;
            int y = spriteTable[s].y + 20;
            if (y + YouLabelHeight > elDraw::ScreenHeight) y = spriteTable[s].y - 20 - YouLabelHeight;
            DrawYouLabel(x < 0                                     ? 0
                         : x > elDraw::ScreenWidth - YouLabelWidth ? elDraw::ScreenWidth - YouLabelWidth
                                                                   : x,
                         y < 0 ? 0 : y, s);
        }
    }
    if (OnlineMessageAge() < MatchMessageMs) {
        const int count = WrapLetters(OnlineScreenMessage(), 612, LetterSize::Menu, messageLines, 2);
        for (int i = 0; i < count; ++i)
            DrawLetters(14, 8 + LetterLineHeight(LetterSize::Menu) * i, LetterSize::Menu, messageLines[i]);
    }
}

}  // namespace

bool OnlineMatchStarting() { return online.starting; }

bool OnlineNextSeats(std::uint8_t& seats) {
    const net::Session& session = OnlineSessionLink();
    if (!session.InSession()) return false;
    if (session.IsHost()) {
        SeatsMessage now;
        now.playerCount = HostPlayerCount();
        HostSeatOwners(now.playerCount, now.seatOwner);
        seats = SeatsOf(0, now);
        return true;
    }
    if (!toldSeats.known) return false;
    seats = SeatsOf(session.SelfIndex(), toldSeats.seats);
    return true;
}

void TellOnlineSeats() {
    net::Session& session = OnlineSessionLink();
    // During a match the set-up is the match's: told again after it.
    if (!session.IsHost() || online.inMatch) return;
    SeatsMessage now;
    now.playerCount = HostPlayerCount();
    HostSeatOwners(now.playerCount, now.seatOwner);
    std::uint8_t machines = 0;
    for (int m = 1; m < net::MaxMachines; ++m)
        if (session.Present(m)) machines = static_cast<std::uint8_t>(machines | 1u << m);
    // A machine that came in hears them, whether they changed or not.
    const bool same = toldSeats.known && toldSeats.machines == machines &&
                      toldSeats.seats.playerCount == now.playerCount &&
                      std::memcmp(toldSeats.seats.seatOwner, now.seatOwner, sizeof now.seatOwner) == 0;
    if (same) return;
    toldSeats.known = true;
    toldSeats.seats = now;
    toldSeats.machines = machines;
    if (machines == 0) return;
    GameMessage message;
    message.type = GameMessageType::Seats;
    message.seats = now;
    online.transport.SendToAll(message, true);
}

void ForgetOnlineSeats() { toldSeats = ToldSeats{}; }

const OnlineStats& OnlineTotals() { return online.totals; }

void OnlinePacketArrived(int machine, const net::Payload& payload) {
    GameMessage message;
    if (!ReadGameMessage(machine, payload, message)) return;
    if (message.type == GameMessageType::Start && OnlineJoined()) {
        online.start = message.start;
        online.starting = true;
    } else if (message.type == GameMessageType::Seats) {
        if (!OnlineJoined()) return;
        toldSeats.known = true;
        toldSeats.seats = message.seats;
    } else if (online.inMatch) {
        online.engine.Receive(machine, message, platform::Milliseconds());
    }
}

void OnlineMachineClosed(int machine) {
    if (online.inMatch) online.engine.Closed(machine);
}

void EndOnlineMatchByHost() {
    if (online.inMatch) online.engine.EndByHost();
}

void OnlineMatchScene() {
    if (sceneEntered) {
        elMusic::Stop(menuMusic);
        if (OnlineHosting()) {
            OnlineSessionLink().SetInMatch(true);
            GameMessage start;
            start.type = GameMessageType::Start;
            start.start = HostStartPacket();
            online.transport.SendToAll(start, true);
            BeginMatch(start.start);
        } else {
            online.starting = false;
            BeginMatch(online.start);
        }
    }
    PumpOnline();
    if (!online.inMatch) return;
    if (OnlineHosting()) {
        // Escape on the host ends the match for everyone.
        const std::uint8_t menu =
            appActive != 0 ? static_cast<std::uint8_t>(ReadPadBits(menuKeys, 0) & 0xFF) : std::uint8_t{0};
        const bool escape = (menu & PadB) != 0 && (online.lastMenuBits & PadB) == 0;
        online.lastMenuBits = menu;
        if (escape) online.engine.EndByHost();
    }
    if (!online.engine.Stopped()) online.engine.Tick(LocalInput(), platform::Milliseconds());
    OnlineSessionLink().Flush();
    // The replay takes the frames as they are confirmed, with the seats of
    // machines that left as the computer's.
    for (; online.recorded < online.engine.Confirmed(); ++online.recorded) {
        const FrameInput in = online.engine.InputOf(online.recorded);
        std::uint64_t print = 0;
        const bool hasPrint = online.simulation.PrintOf(online.recorded + 1, print);
        AddOnlineReplayFrame(in, hasPrint, print);
    }
    for (int m = 1; m < net::MaxMachines; ++m) {
        if (online.engine.LeftAt(m) == 0 || online.leaveTold[m]) continue;
        online.leaveTold[m] = true;
        char text[96];
        std::snprintf(text, sizeof text, "the computer plays the seat of machine %d from frame %u", m + 1,
                      online.engine.LeftAt(m));
        SetOnlineMessage(text);
    }
    if (online.engine.Stopped()) {
        // The host gone is said once, whichever told it first.
        if (std::strcmp(online.engine.StopMessage(), OnlineMessage()) != 0)
            SetOnlineMessage(online.engine.StopMessage());
        EndMatch();
        return;
    }
    WriteKeptPicture();
    DrawMatchPicture();
    DrawOverMatch();
    elDraw::Present();
}

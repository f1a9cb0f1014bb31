// The session of this machine, its matches through the rollback engine, and
// what the screens say about it.
#include "game/online/online_play.h"

#include <cstring>

#include "common/input/key_config.h"
#include "common/input/pad.h"
#include "el/el.h"
#include "game/base/random.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/match/match_drawing.h"
#include "game/match/match_input.h"
#include "game/match/match_settings.h"
#include "game/match/match_state.h"
#include "game/online/data_hash.h"
#include "game/online/match_simulation.h"
#include "game/online/online_replay.h"
#include "game/online/online_settings.h"
#include "game/online/picture_file.h"
#include "game/online/rollback.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace {

// OpenOnline sets the role only once Host or Join has succeeded, and CloseOnline puts it back to
// None. While it is None, PumpOnline polls nothing.
enum class Role { None, Host, Joined };

// The engine's packets go out through the session.
class SessionTransport : public Transport {
public:
    explicit SessionTransport(net::Session& session) : session_(session) {}
    void Send(int machine, const net::Packet& packet, bool reliable) override {
        session_.Send(machine, packet, reliable);
    }

private:
    // Held by reference, not owned: the session must outlive this transport, which it does as its
    // neighbour in Online.
    net::Session& session_;
};

// State shared by the session events, the match scene and the screens. HandleEvent records what
// arrived here, and OnlineMatchScene acts on it.
struct Online {
    Role role = Role::None;
    OnlineOptions options;
    net::Session session;
    SessionTransport transport{session};
    MatchSimulation simulation;
    RollbackEngine engine;
    bool inMatch = false;
    // Set by HandleEvent and cleared when OnlineMatchScene enters the match, so one start packet
    // is entered once.
    bool starting = false;  // joined: a start came in
    net::StartPacket start;
    std::uint16_t matchNumber = 0;
    bool over = false;
    // A refusal sets over as well, while a host that leaves sets over alone, so the two can be
    // told apart.
    bool refused = false;
    char message[256] = {};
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
};

Online online;

// Copies text, cut to fit.
void CopyText(char* to, std::size_t size, const char* text) {
    // The size must be at least 1, since size - 1 would wrap round at 0. With size 4, "abcdef"
    // becomes "abc" and the terminator. The ranges must not overlap because of the memcpy.
    const std::size_t length = strnlen(text, size - 1);
    std::memcpy(to, text, length);
    to[length] = '\0';
}

// The copy for the screen is cut to 255 characters, while stderr gets the whole text.
void SetMessage(const char* text) {
    CopyText(online.message, sizeof online.message, text);
    std::fprintf(stderr, "online: %s\n", text);
}

net::ProgramIdentity ThisProgram() {
    net::ProgramIdentity id;
    net::SetVersionText(id, PROGRAM_VERSION);
    char folder[1024];
    // Without a path to the data folder, dataHash keeps the value it was constructed with and
    // hosting or joining still goes on.
    if (platform::PathBesideProgram("data", folder, sizeof folder)) id.dataHash = DataFilesHash(folder);
    return id;
}

// Gives 0 unless the player's kept device is 1, and otherwise the joystick number plus one, so
// joystick 0 gives 1 and stays distinct from none. It reads the kept local set-up because the
// globals may hold the match's shared settings.
int PadDevice(int player) { return online.localDevice[player] == 1 ? online.localJoystick[player] + 1 : 0; }

// Must run before the start state is loaded, or the shared settings would be kept as this
// machine's own. RestoreLocalSetUp is its counterpart and has to cover the same fields.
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
    // The bound is inclusive, so depthCount needs SnapshotSlots + 1 entries, with depth 0 among
    // them.
    for (int d = 0; d <= SnapshotSlots; ++d) t.depthCount[d] += match.depthCount[d];
    t.waitedForInput += match.waitedForInput;
    t.waitedForTime += match.waitedForTime;
    // A maximum, not a sum: a total of 5 followed by a match with 3 stays 5.
    if (match.longestPrediction > t.longestPrediction) t.longestPrediction = match.longestPrediction;
}

// The one place that clears inMatch. The guard makes a second call do nothing, so the figures of a
// match are added to the totals once.
void EndMatch() {
    if (!online.inMatch) return;
    online.inMatch = false;
    const std::uint32_t replayFrames = OnlineReplayFrames();
    // A null result means there is no replay to report, and nothing is logged.
    if (const char* kept = FinishOnlineReplay())
        std::fprintf(stderr, "online: this machine's replay of the match (%u frames) is %s\n", replayFrames,
                     kept);
    AddTotals(online.engine.Stats());
    online.engine.Stats().Write(stderr);
    if (online.role == Role::Host) online.session.SetInMatch(false);
    // Has to happen before the next BeginMatch, which would otherwise keep this match's shared
    // settings as the local ones.
    RestoreLocalSetUp();
    elMusic::Stop(matchMusic);
    elMusic::Play(menuMusic, 1);
    SwitchScene(SceneTitle);
}

// The settings of a match every machine plays, from the host's screens.
net::StartPacket HostStartPacket() {
    net::StartPacket s;
    // Incremented before use, so the first match is number 1. The same number names the picture
    // files.
    s.match = ++online.matchNumber;
    s.seed = static_cast<std::uint32_t>(platform::CalendarSeconds()) ^ (platform::Milliseconds() << 8);
    // Clamped to 2 up to MaxPlayers before the narrowing cast, so that an odd setting cannot wrap
    // into a different count. The seat loop below relies on the clamped value.
    s.playerCount = static_cast<std::uint8_t>(playerCount < 2            ? 2
                                              : playerCount > MaxPlayers ? MaxPlayers
                                                                         : playerCount);
    s.mapChoice = static_cast<std::uint8_t>(mapChoice >= 0 && mapChoice <= MapRandom ? mapChoice : 0);
    for (int seat = 0; seat < MaxPlayers; ++seat) s.wins[seat] = static_cast<std::uint32_t>(playerWins[seat]);
    int order[net::MaxMachines - 1];
    const int joined = online.session.JoinOrder(order);
    int next = 0;
    // Every seat gets an owner, those past the player count included. For example, with three
    // players, seat 0 local, seats 1 and 2 remote and only machine 2 joined, the owners are 0, 2
    // and the computer, and seats from 3 up are the computer's.
    for (int seat = 0; seat < MaxPlayers; ++seat) {
        if (seat >= s.playerCount || playerIsCom[seat] == 1) {
            s.seatOwner[seat] = net::ComputerSeat;
        } else if (seatIsRemote[seat] == 1) {
            // Remote seats go to the joined machines in the order they joined;
            // one without a machine is the computer's.
            s.seatOwner[seat] = next < joined ? static_cast<std::uint8_t>(order[next++]) : net::ComputerSeat;
        } else {
            s.seatOwner[seat] = 0;
        }
    }
    return s;
}

// Runs on every machine with the same packet, which gives them the same seed, seats and map. The
// local set-up is kept first, then the start state is loaded, and the engine starts last on top of
// it.
void BeginMatch(const net::StartPacket& start) {
    KeepLocalSetUp();
    LoadOnlineStartState(start);
    BeginOnlineReplay();
    online.recorded = 0;
    // On a joined machine start already refers to online.start, so this assigns it to itself.
    // Changing online.start earlier in this function would change the packet being read.
    online.start = start;
    OnlineMatch match;
    match.self = online.session.SelfIndex();
    match.playerCount = start.playerCount;
    for (int s = 0; s < net::MaxSeats; ++s) {
        match.seatOwner[s] = start.seatOwner[s];
        // The test skips owners that are no machine index, such as the computer, and keeps the
        // index inside machineIn.
        if (start.seatOwner[s] < net::MaxMachines) match.machineIn[start.seatOwner[s]] = true;
    }
    match.machineIn[0] = true;
    // The host and this machine take part even when no seat names them.
    match.machineIn[match.self] = true;
    // Taken from this machine's own options and not from the start packet, so machines may run
    // with different delays.
    match.inputDelay = online.options.inputDelay;
    match.match = start.match;
    online.simulation.keepPictures = online.options.picturesFolder[0] != '\0';
    online.simulation.pictureFrame = 0;
    online.engine.Start(match, online.simulation, online.transport, platform::Milliseconds());
    std::fprintf(stderr, "online: match %u starts as machine %d; seats", static_cast<unsigned>(start.match),
                 match.self + 1);
    for (int s = 0; s < start.playerCount && s < net::MaxSeats; ++s) {
        if (start.seatOwner[s] == net::ComputerSeat)
            std::fprintf(stderr, " %dP computer", s + 1);
        else
            std::fprintf(stderr, " %dP machine %d", s + 1, start.seatOwner[s] + 1);
    }
    std::fprintf(stderr, "\n");
    online.inMatch = true;
    online.lastMenuBits = 0;
    for (bool& told : online.leaveTold) told = false;
    online.message[0] = '\0';
}

// This machine's seats' pads now, read from its own devices: a joined
// machine plays its seat with player 1's keys or joystick.
net::MachineInput LocalInput() {
    net::MachineInput in;
    const int self = online.session.SelfIndex();
    for (int s = 0; s < online.start.playerCount && s < MaxPlayers; ++s) {
        if (online.start.seatOwner[s] != self) continue;
        const int keys = self == 0 ? s : 0;
        in.pad[s] = static_cast<std::uint8_t>(ReadPadBits(keyTable[keys], PadDevice(keys)) & 0xFF);
    }
    // Only the host reports menu keys.
    if (self == 0) in.menu = static_cast<std::uint8_t>(ReadPadBits(menuKeys, 0) & 0xFF);
    return in;
}

// The kept confirmed frame drawn and written (shown for one frame too),
// then the present put back.
void WriteKeptPicture() {
    // Static, so the snapshot takes no room on the stack. It holds the present only for the length
    // of one call.
    static MatchSnapshot present;
    MatchSimulation& sim = online.simulation;
    // Frame 0 stands for no picture waiting.
    if (sim.pictureFrame == 0) return;
    SaveMatchState(present);
    LoadMatchState(sim.pictureState);
    DrawMatch();
    char path[600];
    std::snprintf(path, sizeof path, "%s/match%u-frame%u.bmp", online.options.picturesFolder,
                  static_cast<unsigned>(online.start.match), sim.pictureFrame);
    if (!WriteBackBufferBmp(path)) std::fprintf(stderr, "online: cannot write %s\n", path);
    // Cleared even when the write failed, so a picture is tried once and not again on every frame.
    sim.pictureFrame = 0;
    // The engine goes on from the live match state, so the present must be back before this
    // returns. Leaving early after the load above would continue the match from the older frame.
    LoadMatchState(present);
}

// Events never end the match directly. They set flags or pass the news to the engine, and
// OnlineMatchScene ends the match when it finds the engine stopped.
void HandleEvent(const net::SessionEvent& e) {
    switch (e.kind) {
    case net::SessionEventKind::Refused:
        online.refused = online.over = true;
        SetMessage(e.message);
        break;
    case net::SessionEventKind::HostLeft:
        online.over = true;
        SetMessage(e.message);
        // Machine 0 is the host.
        if (online.inMatch) online.engine.Closed(0);
        break;
    case net::SessionEventKind::Notice: std::fprintf(stderr, "online: %s\n", e.message); break;
    case net::SessionEventKind::MachineLeft:
        std::fprintf(stderr, "online: machine %d left\n", e.machine + 1);
        if (online.inMatch) online.engine.Closed(e.machine);
        break;
    case net::SessionEventKind::RosterChanged:
        // Only the host logs arrivals. The Present test keeps a change that left the slot empty
        // from being logged as a join.
        if (online.role == Role::Host && e.machine > 0 && online.session.Present(e.machine)) {
            char address[32];
            net::FormatAddress(online.session.MachineAddress(e.machine), address, sizeof address);
            std::fprintf(stderr, "online: machine %d joined from %s\n", e.machine + 1, address);
        }
        break;
    case net::SessionEventKind::Entered:
        std::fprintf(stderr, "online: joined the session as machine %d\n", e.machine + 1);
        break;
    case net::SessionEventKind::Received:
        // A start on a joined machine is stored for the scene to enter and does not reach the
        // engine. Other packets go to the engine during a match and are dropped outside one.
        if (e.packet.type == net::PacketType::Start && online.role == Role::Joined) {
            online.start = e.packet.start;
            online.starting = true;
        } else if (online.inMatch) {
            online.engine.Receive(e.machine, e.packet, platform::Milliseconds());
        }
        break;
    default: break;
    }
}

}  // namespace

// Returns true for the local game too, when neither host nor join is asked for. If both are set,
// host wins. On failure the role stays None and the reason goes to errors.
bool OpenOnline(const OnlineOptions& options, std::FILE* errors) {
    online.options = options;
    if (!options.host && !options.join) return true;
    char error[160];
    const net::ProgramIdentity self = ThisProgram();
    if (options.host) {
        if (!online.session.Host(options.port, self, error, sizeof error)) {
            std::fprintf(errors, "trail-arena: cannot host: %s\n", error);
            return false;
        }
        online.role = Role::Host;
        std::fprintf(errors, "online: hosting on UDP port %u\n", static_cast<unsigned>(options.port));
        return true;
    }
    net::Address host;
    if (!net::ParseAddress(options.joinAddress, net::DefaultPort, host)) {
        std::fprintf(errors, "trail-arena: '%s' is no address of a host (ADDRESS or ADDRESS:PORT)\n",
                     options.joinAddress);
        return false;
    }
    // The port is passed on only when it was given, because options.port otherwise holds the
    // default meant for a host. 0 stands for none given.
    if (!online.session.Join(host, options.portGiven ? options.port : 0, self, error, sizeof error)) {
        std::fprintf(errors, "trail-arena: cannot join: %s\n", error);
        return false;
    }
    online.role = Role::Joined;
    return true;
}

void CloseOnline() {
    // The match is ended while the session is still open, since the engine's packets go out
    // through it. The flush comes before the close for the same reason.
    if (online.role == Role::Host && online.inMatch) online.engine.EndByHost();
    online.session.Flush();
    online.session.Close();
    online.role = Role::None;
}

bool OnlineHosting() { return online.role == Role::Host; }
bool OnlineJoined() { return online.role == Role::Joined; }
bool OnlineSessionOver() { return online.over; }
bool OnlineRefused() { return online.refused; }
bool OnlineMatchStarting() { return online.starting; }
const OnlineStats& OnlineTotals() { return online.totals; }

void PumpOnline() {
    if (online.role == Role::None) return;
    net::SessionEvent event;
    // At most 256 events are handled per call, so a steady stream cannot hold up the frame. The
    // count is tested before Poll, so no event is taken out and then left unhandled.
    for (int n = 0; n < 256 && online.session.Poll(platform::Milliseconds(), event); ++n) HandleEvent(event);
}

int OnlineMachineCount() {
    int count = 0;
    for (int m = 0; m < net::MaxMachines; ++m) count += online.session.Present(m) ? 1 : 0;
    return count;
}

// Fills lines from the top and returns how many were written; entries past that count are left
// untouched.
int OnlineScreenLines(char lines[OnlineLineCount][OnlineLineSize]) {
    int n = 0;
    const int self = online.session.SelfIndex();
    if (online.role == Role::Joined && !online.session.InSession() && !online.over) {
        // The fixed words take 18 characters and the terminator one, so an address cut to
        // OnlineLineSize - 21 characters always fits the line.
        char address[OnlineLineSize - 20];
        CopyText(address, sizeof address, online.options.joinAddress);
        std::snprintf(lines[n++], OnlineLineSize, "connecting to %s ...", address);
    }
    // Stops one line short of the end, so at least one line remains for the message.
    for (int m = 0; m < net::MaxMachines && n < OnlineLineCount - 1; ++m) {
        if (!online.session.InSession() || online.over || !online.session.Present(m)) continue;
        char address[32] = "";
        if (m != self) net::FormatAddress(online.session.MachineAddress(m), address, sizeof address);
        std::snprintf(lines[n++], OnlineLineSize, "machine %d%s%s %s", m + 1, m == 0 ? " (host)" : "",
                      m == self ? " (this machine)" : "",
                      m == self                  ? ""
                      : online.session.Linked(m) ? address
                                                 : "linking ...");
    }
    // The message, over two lines when it is long.
    const std::size_t length = std::strlen(online.message);
    // Each step moves on by the characters one line can hold without its terminator. With a line
    // size of 64, a message of 100 characters would fill lines of 63 and 37. What does not fit in
    // the lines left is dropped.
    for (std::size_t at = 0; at < length && n < OnlineLineCount; at += OnlineLineSize - 1)
        CopyText(lines[n++], OnlineLineSize, online.message + at);
    return n;
}

// Called once per frame. The order is: start on the first frame, take in events, run the engine,
// record confirmed frames, then either end the match or draw.
void OnlineMatchScene() {
    if (sceneEntered) {
        elMusic::Stop(menuMusic);
        if (online.role == Role::Host) {
            online.session.SetInMatch(true);
            net::Packet start;
            start.type = net::PacketType::Start;
            start.start = HostStartPacket();
            // Sent reliably, as a joined machine enters the match only through this packet. The
            // host then begins from the same packet, not from its screens again.
            online.session.SendToAll(start, true);
            BeginMatch(start.start);
        } else {
            online.starting = false;
            BeginMatch(online.start);
        }
    }
    PumpOnline();
    if (!online.inMatch) return;
    if (online.role == Role::Host) {
        // Escape on the host ends the match for everyone.
        const std::uint8_t menu = static_cast<std::uint8_t>(ReadPadBits(menuKeys, 0) & 0xFF);
        // Only the change from released to held counts, so a key held for several frames asks for
        // the end once.
        const bool escape = (menu & PadB) != 0 && (online.lastMenuBits & PadB) == 0;
        online.lastMenuBits = menu;
        if (escape) online.engine.EndByHost();
    }
    // A stopped engine is not ticked again. It is asked once more below, so a stop during this
    // tick ends the match in the same call.
    if (!online.engine.Stopped()) online.engine.Tick(LocalInput(), platform::Milliseconds());
    online.session.Flush();
    // The replay takes the frames as they are confirmed, up to a machine leaving.
    for (; online.recorded < online.engine.Confirmed(); ++online.recorded) {
        const FrameInput in = online.engine.InputOf(online.recorded);
        if (in.computerSeats != 0) StopOnlineReplay();
        std::uint64_t print = 0;
        const bool hasPrint = online.simulation.PrintOf(online.recorded + 1, print);
        AddOnlineReplayFrame(in, hasPrint, print);
    }
    // Starts at 1 because the host leaving is handled as the end of the session. LeftAt gives 0
    // for a machine that has not left, and leaveTold limits the log to one line per machine and
    // match.
    for (int m = 1; m < net::MaxMachines; ++m) {
        if (online.engine.LeftAt(m) == 0 || online.leaveTold[m]) continue;
        online.leaveTold[m] = true;
        std::fprintf(stderr, "online: the computer plays the seat of machine %d from frame %u\n", m + 1,
                     online.engine.LeftAt(m));
    }
    if (online.engine.Stopped()) {
        // Set after BeginMatch cleared the old message, so the reason for the end stays for
        // OnlineScreenLines to show.
        SetMessage(online.engine.StopMessage());
        EndMatch();
        return;
    }
    // Comes before the normal drawing, so the present is the last thing drawn in the frame.
    WriteKeptPicture();
    DrawMatch();
}

// This machine's session: opening it, serving it, and handing on its events.
#include "game/online/online_session.h"

#include <cstring>

#include "game/online/data_hash.h"
#include "game/online/game_messages.h"
#include "game/online/online_match.h"
#include "game/online/online_settings.h"
#include "game/online/online_status.h"
#include "game/online/port_mapping_service.h"
#include "game/online/program_identity.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/settings_path.h"

namespace {

enum class Role { None, Host, Joined };

// After no answer, the next join starts this long after.
constexpr std::uint32_t RetryPauseMs = 1000;

struct Service {
    Role role = Role::None;
    OnlineState state = OnlineState::Off;
    OnlineOptions options;
    net::Session session;
    net::AddressList host;  // the addresses the host's name gave, tried in turn
    net::ProgramIdentity self;
    bool answered = false;  // a host answered once (took this machine in or refused it)
    bool asking = false;    // a join is under way (else, with no answer, the next comes at retryAt)
    std::uint32_t retryAt = 0;
    int tries = 0;
    bool fromScreen = false;   // the join was started on the find-a-game screen
    bool refusedLast = false;  // the last answer of a host was a refusal
    bool codeRefused = false;  // back on the find-a-game screen for the code, not yet taken
    RecentHosts recent;
    char recentPath[1024] = {};
};

Service service;

// The address just joined goes first in the list of recent ones.
void RememberJoined() {
    if (service.recentPath[0] == '\0') return;
    AddRecentHost(service.recent, service.options.joinAddress);
    if (!WriteRecentHosts(service.recentPath, service.recent))
        LogOnline("cannot keep the recent addresses in %s", service.recentPath);
}

bool StartJoin(char* error, std::size_t errorSize) {
    if (!service.session.Join(service.host, service.options.portGiven ? service.options.port : 0,
                              service.self, error, errorSize))
        return false;
    service.asking = true;
    ++service.tries;
    return true;
}

// Asks the host again: after no answer the state stays NoAnswer until one comes.
void JoinAgain() {
    if (service.state != OnlineState::NoAnswer) {
        service.state = OnlineState::Joining;
        ClearOnlineMessage();
    }
    char error[160];
    if (!StartJoin(error, sizeof error)) {
        // The port is taken for now: the next try comes after the pause.
        service.asking = false;
        service.state = OnlineState::NoAnswer;
        service.retryAt = platform::Milliseconds() + RetryPauseMs;
    }
}

net::ProgramIdentity ThisProgram() { return ThisProgramIdentity(); }

// The host's NET seats no joined machine holds yet, for its discovery answers.
int FreeNetSeats() {
    int remote = 0;
    for (int s = 0; s < playerCount && s < MaxPlayers; ++s)
        remote += seatIsRemote[s] == 1 && playerIsCom[s] != 1;
    const int joined = OnlineMachineCount() - 1;
    return remote > joined ? remote - joined : 0;
}

void HandleEvent(const net::SessionEvent& e) {
    char text[320];
    switch (e.kind) {
    case net::SessionEventKind::Refused:
        service.answered = true;
        service.refusedLast = true;
        // Refused for the code of a host chosen on the find-a-game screen: back
        // there, where the player types the code.
        service.state = e.forCode && service.fromScreen ? OnlineState::Finding : OnlineState::Refused;
        service.codeRefused = service.state == OnlineState::Finding;
        SetOnlineMessage(e.message);
        break;
    case net::SessionEventKind::HostLeft:
        if (service.state == OnlineState::InSession) {
            service.state = OnlineState::Over;
            // Said once: the match may have told it already (the host's own end packet).
            if (std::strcmp(OnlineMessage(), e.message) != 0) SetOnlineMessage(e.message);
            OnlineMachineClosed(0);
        } else {
            // No answer: said once, then asked again after a pause until one comes.
            if (service.state != OnlineState::NoAnswer) {
                std::snprintf(text, sizeof text, "%s; asking again every few seconds", e.message);
                SetOnlineMessage(text);
            }
            service.state = OnlineState::NoAnswer;
            service.asking = false;
            service.retryAt = platform::Milliseconds() + RetryPauseMs;
        }
        break;
    case net::SessionEventKind::Notice: SetOnlineMessage(e.message); break;
    case net::SessionEventKind::MachineLeft:
        std::snprintf(text, sizeof text, "machine %d left", e.machine + 1);
        SetOnlineMessage(text);
        OnlineMachineClosed(e.machine);
        break;
    case net::SessionEventKind::RosterChanged:
        if (service.role == Role::Host && e.machine > 0 && service.session.Present(e.machine)) {
            char address[net::AddressTextSize];
            net::FormatAddress(service.session.MachineAddress(e.machine), address, sizeof address);
            const char* name = service.session.MachineName(e.machine);
            std::snprintf(text, sizeof text, "machine %d joined from %s - %s", e.machine + 1, address,
                          name[0] != '\0' ? name : "no machine name");
            SetOnlineMessage(text);
        }
        break;
    case net::SessionEventKind::Entered:
        service.answered = true;
        service.refusedLast = false;
        service.state = OnlineState::InSession;
        ForgetOnlineSeats();
        std::snprintf(text, sizeof text, "joined the session as machine %d", e.machine + 1);
        SetOnlineMessage(text);
        RememberJoined();
        break;
    case net::SessionEventKind::Received: OnlinePacketArrived(e.machine, e.payload); break;
    default: break;
    }
}

}  // namespace

bool OpenOnline(const OnlineOptions& options, std::FILE* errors) {
    service.options = options;
    service.answered = false;
    service.tries = 0;
    service.fromScreen = false;
    service.refusedLast = false;
    service.codeRefused = false;
    const char* name = platform::ThisProgramName();
    if (!options.host && !options.join) return true;
    char error[160];
    service.self = ThisProgram();
    // The code goes to the session only: never into a line or onto the screen.
    service.session.SetCode(options.code);
    if (options.host) {
        if (!service.session.Host(options.port, service.self, error, sizeof error)) {
            std::fprintf(errors, "%s: cannot host: %s\n", name, error);
            return false;
        }
        service.role = Role::Host;
        service.state = OnlineState::Hosting;
        LogOnline("hosting on UDP port %u%s; %s", static_cast<unsigned>(options.port),
                  service.session.WantsCode() ? " (private: machines join with its code)" : "",
                  OnlineJoinText());
        if (options.portMapping) StartPortMapping(options.port);
        return true;
    }
    service.role = Role::Joined;
    if (platform::SettingsFilePath(RecentHostsFileName, service.recentPath, sizeof service.recentPath))
        ReadRecentHosts(service.recentPath, service.recent, errors, name);
    else
        service.recentPath[0] = '\0';
    if (options.joinAddress[0] == '\0') {
        service.state = OnlineState::Finding;
        return true;
    }
    const net::AddressProblem problem =
        net::ResolveAddress(options.joinAddress, net::DefaultPort, service.host);
    if (problem != net::AddressProblem::None) {
        std::fprintf(errors, "%s: cannot join '%s': %s\n", name, options.joinAddress,
                     net::AddressProblemText(problem));
        return false;
    }
    if (!StartJoin(error, sizeof error)) {
        std::fprintf(errors, "%s: cannot join: %s\n", name, error);
        return false;
    }
    service.state = OnlineState::Joining;
    return true;
}

void CloseOnline() {
    if (service.role == Role::Host) EndOnlineMatchByHost();
    service.session.Flush();
    service.session.Close();
    ForgetOnlineSeats();
    StopPortMapping();
    service.role = Role::None;
    service.state = OnlineState::Off;
}

bool OnlineHosting() { return service.role == Role::Host; }
bool OnlineJoined() { return service.role == Role::Joined; }
OnlineState OnlineStateNow() { return service.state; }
bool OnlineSessionOver() {
    return service.state == OnlineState::Refused || service.state == OnlineState::Over;
}
bool OnlineRefused() { return service.state == OnlineState::Refused; }

void RetryOnlineJoin() {
    if (service.role != Role::Joined) return;
    if (service.state == OnlineState::Refused || service.state == OnlineState::Over) JoinAgain();
}

int OnlineJoinTries() { return service.tries; }

const RecentHosts& OnlineRecentHosts() { return service.recent; }

bool JoinOnlineAt(const char* address, char* error, std::size_t errorSize) {
    if (service.state != OnlineState::Finding) return false;
    if (!LooksLikeAddress(address)) {
        std::snprintf(error, errorSize, "no address of a host: ADDRESS, ADDRESS:PORT or [IPv6]:PORT");
        return false;
    }
    const net::AddressProblem problem = net::ResolveAddress(address, net::DefaultPort, service.host);
    if (problem != net::AddressProblem::None) {
        std::snprintf(error, errorSize, "%s", net::AddressProblemText(problem));
        return false;
    }
    CopyOnlineText(service.options.joinAddress, sizeof service.options.joinAddress, address);
    if (!StartJoin(error, errorSize)) return false;
    service.fromScreen = true;
    service.codeRefused = false;
    service.state = OnlineState::Joining;
    LogOnline("joining %s", address);
    return true;
}

void SetOnlineJoinCode(const char* code) {
    CopyOnlineText(service.options.code, sizeof service.options.code, code != nullptr ? code : "");
    service.session.SetCode(service.options.code);
}

bool TakeOnlineCodeRefusal() {
    const bool refused = service.codeRefused && service.state == OnlineState::Finding;
    service.codeRefused = false;
    return refused;
}

int OnlineExitCode(int gameExit) {
    if (service.role != Role::Joined || gameExit != 0 || service.tries == 0) return gameExit;
    if (service.state == OnlineState::Refused || (service.fromScreen && service.refusedLast)) return 2;
    return service.answered ? gameExit : 3;
}
net::Session& OnlineSessionLink() { return service.session; }
const OnlineOptions& OnlineOptionsInUse() { return service.options; }
const char* OnlineJoinAddress() { return service.options.joinAddress; }

void PumpOnline() {
    if (service.role == Role::None) return;
    TickPortMapping();
    if (service.role == Role::Host) service.session.SetFreeNetSeats(FreeNetSeats());
    net::SessionEvent event;
    for (int n = 0; n < 256 && service.session.Poll(platform::Milliseconds(), event); ++n) HandleEvent(event);
    if (service.role == Role::Host) TellOnlineSeats();
    if (service.state == OnlineState::NoAnswer && !service.asking &&
        static_cast<std::int32_t>(platform::Milliseconds() - service.retryAt) >= 0)
        JoinAgain();
}

int OnlineMachineCount() {
    int count = 0;
    for (int m = 0; m < net::MaxMachines; ++m) count += service.session.Present(m) ? 1 : 0;
    return count;
}

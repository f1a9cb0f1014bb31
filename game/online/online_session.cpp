// This machine's session: opening it, serving it, and handing on its events.
#include "game/online/online_session.h"

#include "game/online/data_hash.h"
#include "game/online/game_messages.h"
#include "game/online/online_match.h"
#include "game/online/online_settings.h"
#include "game/online/online_status.h"
#include "game/online/program_identity.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace {

enum class Role { None, Host, Joined };

struct Service {
    Role role = Role::None;
    OnlineOptions options;
    net::Session session;
    bool over = false;
    bool refused = false;
};

Service service;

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
    switch (e.kind) {
    case net::SessionEventKind::Refused:
        service.refused = service.over = true;
        SetOnlineMessage(e.message);
        break;
    case net::SessionEventKind::HostLeft:
        service.over = true;
        SetOnlineMessage(e.message);
        OnlineMachineClosed(0);
        break;
    case net::SessionEventKind::Notice: LogOnline("%s", e.message); break;
    case net::SessionEventKind::MachineLeft:
        LogOnline("machine %d left", e.machine + 1);
        OnlineMachineClosed(e.machine);
        break;
    case net::SessionEventKind::RosterChanged:
        if (service.role == Role::Host && e.machine > 0 && service.session.Present(e.machine)) {
            char address[32];
            net::FormatAddress(service.session.MachineAddress(e.machine), address, sizeof address);
            LogOnline("machine %d joined from %s", e.machine + 1, address);
        }
        break;
    case net::SessionEventKind::Entered: LogOnline("joined the session as machine %d", e.machine + 1); break;
    case net::SessionEventKind::Received: OnlinePacketArrived(e.machine, e.payload); break;
    default: break;
    }
}

}  // namespace

bool OpenOnline(const OnlineOptions& options, std::FILE* errors) {
    service.options = options;
    if (!options.host && !options.join) return true;
    char error[160];
    const net::ProgramIdentity self = ThisProgram();
    // The code goes to the session only: never into a line or onto the screen.
    service.session.SetCode(options.code);
    if (options.host) {
        if (!service.session.Host(options.port, self, error, sizeof error)) {
            std::fprintf(errors, "trail-arena: cannot host: %s\n", error);
            return false;
        }
        service.role = Role::Host;
        LogOnline("hosting on UDP port %u%s", static_cast<unsigned>(options.port),
                  service.session.WantsCode() ? " (private: machines join with its code)" : "");
        return true;
    }
    net::AddressList host;
    const net::AddressProblem problem = net::ResolveAddress(options.joinAddress, net::DefaultPort, host);
    if (problem != net::AddressProblem::None) {
        std::fprintf(errors, "trail-arena: cannot join '%s': %s\n", options.joinAddress,
                     net::AddressProblemText(problem));
        return false;
    }
    if (!service.session.Join(host, options.portGiven ? options.port : 0, self, error, sizeof error)) {
        std::fprintf(errors, "trail-arena: cannot join: %s\n", error);
        return false;
    }
    service.role = Role::Joined;
    return true;
}

void CloseOnline() {
    if (service.role == Role::Host) EndOnlineMatchByHost();
    service.session.Flush();
    service.session.Close();
    service.role = Role::None;
}

bool OnlineHosting() { return service.role == Role::Host; }
bool OnlineJoined() { return service.role == Role::Joined; }
bool OnlineSessionOver() { return service.over; }
bool OnlineRefused() { return service.refused; }
net::Session& OnlineSessionLink() { return service.session; }
const OnlineOptions& OnlineOptionsInUse() { return service.options; }
const char* OnlineJoinAddress() { return service.options.joinAddress; }

void PumpOnline() {
    if (service.role == Role::None) return;
    if (service.role == Role::Host) service.session.SetFreeNetSeats(FreeNetSeats());
    net::SessionEvent event;
    for (int n = 0; n < 256 && service.session.Poll(platform::Milliseconds(), event); ++n) HandleEvent(event);
}

int OnlineMachineCount() {
    int count = 0;
    for (int m = 0; m < net::MaxMachines; ++m) count += service.session.Present(m) ? 1 : 0;
    return count;
}

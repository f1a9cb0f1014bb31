// The host's port mapping as the session uses it: one mapping of the
// session's port, its status line, its messages on standard error.
#include "game/online/port_mapping_service.h"

#include <memory>

#include "game/online/online_status.h"
#include "net/port_mapping.h"
#include "platform/clock.h"

namespace {

// How long the game's end may wait for the router to remove the mapping.
constexpr int RemoveBoundMs = 1000;

std::unique_ptr<net::PortMapping> mapping;
char status[256] = {};

void TakeStatus(bool print) {
    net::FormatMappingStatus(mapping->Result(), status, sizeof status);
    if (!print || status[0] == '\0') return;
    const net::MappingResult& r = mapping->Result();
    if (r.state == net::MappingState::Asking)
        LogOnline("%s", status);
    else
        LogOnline("%s (the router answered in %u ms)", status, static_cast<unsigned>(r.askedMs));
}

}  // namespace

void StartPortMapping(std::uint16_t port) {
    if (mapping != nullptr) return;
    mapping = std::make_unique<net::PortMapping>(net::MakeRouter(net::RouterOptions{}));
    mapping->Start(port, platform::Milliseconds());
    TakeStatus(true);
}

void TickPortMapping() {
    if (mapping != nullptr && mapping->Tick(platform::Milliseconds())) TakeStatus(true);
}

void StopPortMapping() {
    if (mapping == nullptr) return;
    TickPortMapping();  // an answer that came after the last frame
    const bool mapped = mapping->Result().state == net::MappingState::Mapped;
    switch (mapping->Stop(RemoveBoundMs)) {
    case net::PortMapping::Ended::Removed:
        if (mapped) LogOnline("the router's port mapping is removed");
        break;
    case net::PortMapping::Ended::NotRemoved:
        LogOnline("the router did not remove the port mapping; it ends with its lease");
        break;
    case net::PortMapping::Ended::NoTime:
        LogOnline(
            "the router did not answer within %d ms; the game ends without it (a mapping ends with its "
            "lease)",
            RemoveBoundMs);
        break;
    }
    mapping.reset();
    status[0] = '\0';
}

const char* PortMappingStatus() { return status; }

// The router side of the port mapping run once through, for the router lab
// (tests/e2e/online_port_mapping.sh): ask for a port, ask again as the lease
// renewal does, remove it; one line each on standard output, waiting for a
// line on standard input between the steps so that the script can look at
// the router in between.
// usage: port_mapping_probe PORT
#include <cstdio>
#include <cstdlib>

#include "net/port_mapping.h"

namespace {

void Say(const char* step, const net::MappingResult& r) {
    char line[256];
    net::FormatMappingStatus(r, line, sizeof line);
    std::printf("%s: %s; lease %u s\n", step, line, static_cast<unsigned>(r.leaseSeconds));
    std::fflush(stdout);
}

void WaitForLine() {
    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr) std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const long port = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (port < 1 || port > 65535) {
        std::fprintf(stderr, "usage: port_mapping_probe PORT\n");
        return 2;
    }
    const auto router = net::MakeRouter(net::RouterOptions{});
    const std::atomic<bool> stopping{false};
    Say("mapped", router->Map(static_cast<std::uint16_t>(port), net::LeaseSchedule::LeaseSeconds, stopping));
    WaitForLine();
    Say("renewed", router->Map(static_cast<std::uint16_t>(port), net::LeaseSchedule::LeaseSeconds, stopping));
    WaitForLine();
    std::printf("removed: %s\n", router->Unmap() ? "yes" : "no");
    return 0;
}

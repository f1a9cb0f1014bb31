// Lists the hosts a discovery ask finds on this machine's networks, as the
// find-a-game screen would: asks about once a second by broadcast (and at
// any ADDRESS given) for up to SECONDS, prints one line per host the first
// time it answers, with the milliseconds since the start, and ends as soon
// as COUNT hosts were found (exit 0) or at the deadline (exit 1).
// usage: find_games PORT SECONDS COUNT [ADDRESS...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "net/discovery.h"

namespace {

std::uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: find_games PORT SECONDS COUNT [ADDRESS...]\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const std::uint32_t limitMs = static_cast<std::uint32_t>(std::atoi(argv[2])) * 1000;
    const int wanted = std::atoi(argv[3]);
    net::ProgramIdentity self;
    net::SetVersionText(self, "find_games");
    net::HostFinder finder;
    char error[160];
    if (!finder.Open(port, self, error, sizeof error)) {
        std::fprintf(stderr, "find_games: %s\n", error);
        return 2;
    }
    for (int i = 4; i < argc; ++i) {
        net::Address at;
        if (net::ParseAddress(argv[i], port, at)) finder.AddAddress(at);
    }
    const std::uint32_t start = NowMs();
    bool printed[net::MaxFoundHosts] = {};
    while (NowMs() - start < limitMs) {
        finder.Poll(NowMs());
        for (int i = 0; i < finder.Count(); ++i) {
            if (printed[i]) continue;
            printed[i] = true;
            const net::FoundHost& h = finder.At(i);
            char where[net::AddressTextSize];
            net::FormatAddress(h.address, where, sizeof where);
            std::printf("found %s at %s after %u ms: machines %d, free NET seats %d, code %s\n",
                        h.machineName, where, static_cast<unsigned>(NowMs() - start), h.machines,
                        h.freeNetSeats, h.wantsCode ? "yes" : "no");
            std::fflush(stdout);
        }
        if (finder.Count() >= wanted) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 1;
}

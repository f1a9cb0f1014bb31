// IPv6 for an endpoint whose network library (ENet 1.3) speaks IPv4 only.
// The bridge has a UDP socket on [::]:PORT (IPv6 alone) and, for each IPv6
// machine it talks with, a slot: a UDP socket on loopback (127.64.0.1, a
// port of its own) that stands for that machine. A datagram from the IPv6
// machine goes from its slot's socket to ENet's socket on loopback, so ENet
// sees it come from the slot's address; what ENet sends to that address
// comes out of the slot's socket and goes to the machine over IPv6. ENet
// runs its protocol unchanged; the endpoint maps the slots' addresses back
// to the machines'.
//
// Slots are few and fixed: a machine gets one with its first connect (or
// discovery ask), keeps it while ENet has a peer at its address, and loses
// it to a newcomer once it has been quiet for ReuseAfterMs (a slot of asks
// alone, to a newcomer's connect at once). Nothing else
// from an unknown IPv6 address goes on; every datagram is size-checked; all
// sockets are non-blocking and moved by Pump, a bounded number at a time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/address.h"

namespace net {

class Ipv6Bridge {
public:
    static constexpr int Slots = 40;
    static constexpr std::uint32_t ReuseAfterMs = 500;
    // Longer datagrams are no ENet datagram of ours, either way.
    static constexpr std::size_t MaxDatagram = 1500;
    // Datagrams moved each way by one Pump, at most.
    static constexpr int PerPump = 256;

    struct Counts {
        std::uint32_t in = 0;       // from IPv6 machines to ENet
        std::uint32_t out = 0;      // from ENet to IPv6 machines
        std::uint32_t dropped = 0;  // too long, from an unknown machine and no connect, or no slot free
        std::uint32_t reused = 0;   // slots given to a newcomer
    };

    Ipv6Bridge() = default;
    Ipv6Bridge(const Ipv6Bridge&) = delete;
    Ipv6Bridge& operator=(const Ipv6Bridge&) = delete;
    ~Ipv6Bridge();

    // Opens [::]:port (0: any) for the ENet socket at enetPort on loopback,
    // and checks that loopback carries datagrams. False with the reason.
    bool Open(std::uint16_t port, std::uint16_t enetPort, char* why, std::size_t whySize);
    void Close();
    bool IsOpen() const { return socket6_ >= 0; }
    std::uint16_t Port() const;

    // The loopback address (ip in network order, port) that stands for the
    // IPv6 machine remote, given a slot now when it has none. False when no
    // slot can be had.
    bool Stand(const Address& remote, std::uint32_t nowMs, std::uint32_t& ip, std::uint16_t& port);
    // The IPv6 machine a loopback address stands for; false for any other address.
    bool Remote(std::uint32_t ip, std::uint16_t port, Address& out) const;
    // ENet has a peer at this loopback address: its slot stays.
    void Hold(std::uint32_t ip, std::uint16_t port, std::uint32_t nowMs);
    // Datagrams from IPv6 machines to ENet, and ENet's to them.
    void Pump(std::uint32_t nowMs);
    // ENet's datagrams to the IPv6 machines only (after ENet has sent).
    void PumpOut();

    const Counts& Seen() const { return counts_; }

private:
    struct Slot {
        int socket = -1;
        std::uint16_t port = 0;  // the loopback port it stands at
        bool used = false;
        bool askOnly = false;  // opened by a discovery ask, no connect since
        Address remote;
        std::uint32_t lastMs = 0;
    };
    bool OpenSlotSocket(Slot& slot);
    Slot* Find(const Address& remote);
    Slot* Take(const Address& remote, std::uint32_t nowMs, bool connect);
    void PumpIn(std::uint32_t nowMs);

    int socket6_ = -1;
    std::uint16_t enetPort_ = 0;
    std::uint32_t standIp_ = 0;  // network order
    Slot slots_[Slots];
    Counts counts_;
};

}  // namespace net

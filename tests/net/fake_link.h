// Datagram endpoints on a scripted network with a virtual millisecond clock,
// for session tests without sockets or the wall clock. It behaves as the
// session sees ENet: a connect answered by the other endpoint (or closed
// after SilentLimitMs without an answer), reliable datagrams late but in
// order and once, unreliable ones lost, late, out of order or twice as the
// conditions say, a peer that hears nothing (no data, no keep-alive) for
// SilentLimitMs closed, a disconnect told to the other side, a reset told
// to no one. An endpoint only acts while it is polled: one not polled sends
// no keep-alives, as a machine that stopped running.
#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "net/link.h"

namespace fake {

struct Conditions {
    std::uint32_t delayMs = 1;   // one way
    std::uint32_t jitterMs = 0;  // plus up to this, per datagram
    double loss = 0.0;           // share of datagrams lost (reliable ones come after a resend)
    double duplicate = 0.0;      // share of unreliable datagrams that come twice
};

// What crosses the network: the tests' drop rule sees every datagram.
struct Datagram {
    enum class Kind { Connect, Accept, Data, Ping, Disconnect };
    Kind kind = Kind::Data;
    net::Address from, to;
    int fromSlot = -1, toSlot = -1;
    bool reliable = false;
    std::uint32_t at = 0;
    std::vector<std::uint8_t> bytes;
};

class Endpoint;

class Network {
public:
    explicit Network(std::uint32_t seed = 1) : random_(seed) {}
    // The virtual clock, moved on by the test.
    std::uint32_t now = 0;
    Conditions conditions;
    // True: the datagram is lost (before the conditions are applied); a
    // reliable one still comes, after its resend.
    std::function<bool(const Datagram&)> drop;
    // True: the datagram never comes, reliable or not, as behind a firewall
    // (every resend is lost too, until the link closes).
    std::function<bool(const Datagram&)> block;
    // The address of machine n's network interface.
    static std::uint32_t Ip(int n);

private:
    friend class Endpoint;
    void Put(Datagram d);
    std::vector<Endpoint*> endpoints_;
    std::vector<Datagram> flight_;
    std::uint32_t lastReliable_ = 0;
    std::uint16_t nextPort_ = 40000;
    std::mt19937 random_;
};

class Endpoint : public net::DatagramLink {
public:
    Endpoint(Network& network, std::uint32_t ip) : network_(network), ip_(ip) {}
    ~Endpoint() override;
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    bool Open(std::uint16_t port, char* error, std::size_t errorSize) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    std::uint16_t Port() const override { return port_; }
    int Connect(const net::Address& to) override;
    void Send(int peer, const std::uint8_t* data, std::size_t size, bool reliable) override;
    void Flush() override {}
    bool Poll(net::LinkEvent& event) override;
    void Disconnect(int peer) override;
    void Reset(int peer) override;
    net::Address PeerAddress(int peer) const override;
    std::uint32_t RoundTripMs(int peer) const override;

    net::Address Address() const { return {ip_, port_}; }

private:
    friend class Network;
    enum class State { Free, Connecting, Connected, Closing };
    struct Slot {
        State state = State::Free;
        net::Address remote;
        int remoteSlot = -1;
        std::uint32_t lastHeard = 0, lastSent = 0, closeAt = 0;
    };
    bool ValidPeer(int peer) const { return peer >= 0 && peer < net::MaxPeers; }
    void Take(const Datagram& d);
    void SendTo(int slot, Datagram::Kind kind, bool reliable, const std::uint8_t* data = nullptr,
                std::size_t size = 0);
    void Event(net::LinkEventKind kind, int slot, const std::uint8_t* data = nullptr, std::size_t size = 0);

    Network& network_;
    std::uint32_t ip_;
    std::uint16_t port_ = 0;
    bool open_ = false;
    Slot slots_[net::MaxPeers];
    std::vector<net::LinkEvent> events_;
};

}  // namespace fake

// The host's port on the home router: asked for through UPnP IGD and, where
// no IGD answers, NAT-PMP; renewed while the session runs and removed at its
// end. The router's calls block, so they run on a worker thread of their own
// and the frame only looks at the latest answer.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace net {

enum class MappingState : std::uint8_t {
    Off,       // never asked
    Asking,    // the first answer has not come yet
    Mapped,    // the router forwards the port
    Refused,   // a router answered and said no
    NoRouter,  // no router answered
};

enum class MappingMethod : std::uint8_t { None, UpnpIgd, NatPmp };

struct MappingResult {
    MappingState state = MappingState::Off;
    MappingMethod method = MappingMethod::None;
    std::uint16_t localPort = 0;
    std::uint16_t outsidePort = 0;
    char outsideAddress[16] = {};    // dotted IPv4 as the router gave it; empty when unknown
    bool outsidePrivate = false;     // that address is itself private: another router stands before
    char localAddress[16] = {};      // this machine on the home network; empty when unknown
    std::uint32_t leaseSeconds = 0;  // 0: the router keeps it until it is removed
    std::uint32_t askedMs = 0;       // how long the router took to answer
    char reason[120] = {};           // why not, printable text
};

// The router's side, as the worker thread calls it: each call may block for
// the router's time-outs.
class Router {
public:
    virtual ~Router() = default;
    // Asks for (or renews) UDP port on this machine at the same outside port.
    // Once stopping is set (the host is ending) it asks the router for
    // nothing more and returns what it has.
    virtual MappingResult Map(std::uint16_t port, std::uint32_t leaseSeconds,
                              const std::atomic<bool>& stopping) = 0;
    // Removes what Map got; true when nothing is left (or nothing was mapped).
    virtual bool Unmap() = 0;
};

struct RouterOptions {
    int discoverMs = 1000;  // wait for the UPnP devices' answers (whole seconds, 1 s at least)
    int natPmpMs = 1500;    // wait for the NAT-PMP answer (its retries fit inside)
    // The one interface to look for UPnP devices on (null: the system's
    // choice) and the NAT-PMP gateway in network order (0: the default
    // route's); the tests keep both on loopback.
    const char* multicastInterface = nullptr;
    std::uint32_t gateway = 0;
};

// A URL of a device on the home network: http:// and a private, shared
// (100.64/10), link-local or loopback IPv4 address in digits. Anything that
// answers the UPnP search may name any URL; the host fetches only these.
bool OnHomeNetwork(const char* url);

// UPnP IGD first, then NAT-PMP.
std::unique_ptr<Router> MakeRouter(const RouterOptions& options);

// When to ask the router again, over a millisecond clock that may wrap.
class LeaseSchedule {
public:
    static constexpr std::uint32_t LeaseSeconds = 3600;
    // After a no, or no answer: ask again this much later.
    static constexpr std::uint32_t RetryMs = 60000;
    // A mapping is asked for again at least this often, also one that never
    // expires: a router that restarted has forgotten it.
    static constexpr std::uint32_t PermanentRenewMs = 600000;
    // A lease is renewed at half its time (or sooner, as above), never more
    // often than this.
    static constexpr std::uint32_t ShortestRenewMs = 10000;

    void Start(std::uint32_t nowMs) {
        next_ = nowMs;
        running_ = true;
        waiting_ = false;
    }
    void Stop() { running_ = false; }
    // Time to ask: running, no answer awaited, and the time has come.
    bool Due(std::uint32_t nowMs) const {
        return running_ && !waiting_ && static_cast<std::int32_t>(nowMs - next_) >= 0;
    }
    void Asked() { waiting_ = true; }
    // The answer to the last ask came in at nowMs: sets the next time.
    void Answered(const MappingResult& result, std::uint32_t nowMs);
    std::uint32_t NextMs() const { return next_; }

private:
    std::uint32_t next_ = 0;
    bool running_ = false;
    bool waiting_ = false;
};

// The mapping of one port for as long as the host runs. Start, Tick and
// Result never wait for the router.
class PortMapping {
public:
    explicit PortMapping(std::unique_ptr<Router> router);
    PortMapping(const PortMapping&) = delete;
    PortMapping& operator=(const PortMapping&) = delete;
    ~PortMapping();

    void Start(std::uint16_t port, std::uint32_t nowMs);
    // Takes the router's answer when one came, asks again when the schedule
    // says so; true when Result changed.
    bool Tick(std::uint32_t nowMs);
    const MappingResult& Result() const { return result_; }
    // How many asks the router got so far (first ask and renewals).
    int Asks() const { return asks_; }
    // Removes the mapping, waiting at most boundMs for the router (when it
    // does not answer within that the worker ends on its own, later).
    enum class Ended : std::uint8_t {
        Removed,     // nothing is left mapped (or nothing was)
        NotRemoved,  // the router answered, but did not remove it
        NoTime,      // the router was still busy when the bound ran out
    };
    Ended Stop(int boundMs);
    // Waits at most ms for the ask in flight; true when none is left.
    bool WaitIdle(int ms);

private:
    enum class Job : std::uint8_t { None, Map, Unmap, Quit };
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::unique_ptr<Router> router;
        Job job = Job::None;
        bool busy = false;
        bool answered = false;
        bool quitDone = false;
        bool unmapped = false;
        std::atomic<bool> stopping{false};
        std::uint16_t port = 0;
        MappingResult answer;
    };
    static void Work(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    LeaseSchedule schedule_;
    MappingResult result_;
    std::uint16_t port_ = 0;
    int asks_ = 0;
    bool started_ = false;
};

// The line the screens show: "outside address 203.0.113.5:47800 (UPnP IGD)",
// "the router said no: REASON; forward UDP port 47800 to 192.168.1.10 by
// hand". Empty for Off.
void FormatMappingStatus(const MappingResult& result, char* out, std::size_t size);

}  // namespace net

// The host's port mapping without a router: the status lines, when the
// lease is renewed (on a clock the test sets), that the frame never waits
// for a router, and what comes back when no router answers at all.
#include "net/port_mapping.h"

#include <gtest/gtest.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using net::MappingMethod;
using net::MappingResult;
using net::MappingState;

// Fills in only what the status lines and the schedule read: cases that don't care about the lease
// get an hour, and the port is the one the expected texts repeat.
MappingResult Result(MappingState state, std::uint32_t lease = 3600) {
    MappingResult r;
    r.state = state;
    r.localPort = 47800;
    r.leaseSeconds = lease;
    return r;
}

// Taking the array by reference keeps its size, so sizeof is 16 here and not that of a pointer.
// The longest IPv4 text, 15 characters, just fits with its end.
void Copy(char (&to)[16], const char* text) { std::snprintf(to, sizeof to, "%s", text); }

// The returned string owns its text, so the local buffer may go. A line of 256 characters or more
// would come back cut.
std::string Status(const MappingResult& r) {
    char line[256];
    net::FormatMappingStatus(r, line, sizeof line);
    return line;
}

TEST(PortMappingStatus, SaysWhatTheRouterDidAndWhatToForwardByHand) {
    // The base of the mapped cases: the variants below are copied from it once it is filled, and
    // each changes only what its case is about.
    MappingResult upnp = Result(MappingState::Mapped);
    upnp.method = MappingMethod::UpnpIgd;
    Copy(upnp.outsideAddress, "203.0.113.5");
    upnp.outsidePort = 47800;
    MappingResult pmp = upnp;
    pmp.method = MappingMethod::NatPmp;
    pmp.outsidePort = 50123;
    MappingResult doubleNat = upnp;
    Copy(doubleNat.outsideAddress, "10.0.0.2");
    doubleNat.outsidePrivate = true;
    MappingResult noAddress = upnp;
    // An empty address stands for one the router did not give; the outside port stays, and the
    // line must still name it.
    noAddress.outsideAddress[0] = '\0';
    MappingResult refused = Result(MappingState::Refused);
    std::snprintf(refused.reason, sizeof refused.reason, "UPnP IGD error 606 (Action not authorized)");
    Copy(refused.localAddress, "192.168.1.10");
    MappingResult refusedUnknown = refused;
    refusedUnknown.localAddress[0] = '\0';
    MappingResult none = Result(MappingState::NoRouter);
    std::snprintf(none.reason, sizeof none.reason, "UPnP IGD: no answer in 1000 ms");
    Copy(none.localAddress, "192.168.1.10");
    const struct Case {
        const char* what;
        MappingResult result;
        const char* line;
    } cases[] = {
        {"never asked", Result(MappingState::Off), ""},
        {"asking", Result(MappingState::Asking), "asking the router to forward UDP port 47800 ..."},
        {"mapped through UPnP", upnp, "outside address 203.0.113.5:47800 (UPnP IGD)"},
        {"mapped through NAT-PMP on another port", pmp, "outside address 203.0.113.5:50123 (NAT-PMP)"},
        {"a router behind another", doubleNat,
         "outside address 10.0.0.2:47800 (UPnP IGD), itself private: forward UDP port 47800 on the router "
         "before it by hand"},
        {"mapped, address unknown", noAddress,
         "outside port 47800 (UPnP IGD; the router did not say its address)"},
        {"refused", refused,
         "the router said no: UPnP IGD error 606 (Action not authorized); forward UDP port 47800 to "
         "192.168.1.10 by hand"},
        {"refused, this machine's address unknown", refusedUnknown,
         "the router said no: UPnP IGD error 606 (Action not authorized); forward UDP port 47800 to this "
         "machine by hand"},
        {"no router", none,
         "no router answered: UPnP IGD: no answer in 1000 ms; forward UDP port 47800 to 192.168.1.10 by "
         "hand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Status(c.result), c.line);
    }
    // A short buffer is cut, never overrun.
    char small[12];
    // The filling makes a write past the given size visible. With a size of 8, "outside" takes 7
    // bytes and its end the eighth, so small[8] is the first byte that must stay 'x'.
    std::memset(small, 'x', sizeof small);
    net::FormatMappingStatus(upnp, small, 8);
    EXPECT_STREQ(small, "outside");
    EXPECT_EQ(small[8], 'x');
}

TEST(PortMapping, TakesDeviceAddressesOnlyFromTheHomeNetwork) {
    const struct Case {
        const char* url;
        bool home;
    } cases[] = {
        {"http://192.168.1.1:5000/rootDesc.xml", true},
        {"http://10.0.0.138/ctl/IPConn", true},
        {"http://172.31.255.1:80/", true},
        {"http://100.64.0.1:2869/desc", true},  // the shared range of a carrier's NAT
        {"http://169.254.3.4:80/", true},
        {"http://127.0.0.1:1900/", true},
        {"http://172.32.0.1:80/", false},  // just past 172.16/12
        {"http://100.128.0.1:80/", false},
        {"http://203.0.113.5:80/desc.xml", false},
        {"http://8.8.8.8/", false},
        {"https://192.168.1.1/", false},
        {"http://192.168.1.1", false},  // no path
        {"http://router.lan:5000/", false},
        {"http://192.168.1.1.example.com/", false},
        {"http://[fe80::1]:5000/", false},
        {"http://192.168.001.001:5000/", false},
        {"ftp://192.168.1.1/", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        // Only the trace replaces the null pointer with a word; OnHomeNetwork below gets the null
        // itself and must answer false.
        SCOPED_TRACE(c.url != nullptr ? c.url : "null");
        EXPECT_EQ(net::OnHomeNetwork(c.url), c.home);
    }
}

TEST(LeaseSchedule, AsksAgainAtHalfTheLeaseAndAfterANo) {
    using S = net::LeaseSchedule;
    // "at" is both the time of the start and that of the answer, "next" the time of the following
    // ask. 120 s give 60,000 ms. In the last case 0xFFFFF000 is 4,096 below the wrap, so 300,000
    // ms later the 32-bit clock reads 295,904.
    const struct Case {
        const char* what;
        MappingResult answer;
        std::uint32_t at, next;
    } cases[] = {
        {"an hour's lease: renewed as a permanent one", Result(MappingState::Mapped, 3600), 5000,
         5000 + S::PermanentRenewMs},
        {"a lease of two minutes", Result(MappingState::Mapped, 120), 1000, 1000 + 60 * 1000},
        {"a lease of 19 minutes", Result(MappingState::Mapped, 1140), 0, 570 * 1000},
        {"a lease of 1 s: no faster than the shortest renewal", Result(MappingState::Mapped, 1), 0,
         S::ShortestRenewMs},
        {"until removed", Result(MappingState::Mapped, 0), 700, 700 + S::PermanentRenewMs},
        {"the router said no", Result(MappingState::Refused), 42, 42 + S::RetryMs},
        {"no router", Result(MappingState::NoRouter), 42, 42 + S::RetryMs},
        {"across the clock's wrap", Result(MappingState::Mapped, 600), 0xFFFFF000u, 0xFFFFF000u + 300000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new schedule for each case, as the steps below take it through its whole life: not
        // started, due, awaiting, answered, stopped.
        S s;
        EXPECT_FALSE(s.Due(c.at)) << "not started";
        s.Start(c.at);
        EXPECT_TRUE(s.Due(c.at)) << "the first ask is at once";
        // Without this step the schedule would stay due, and a caller that looks at it every frame
        // would ask again and again.
        s.Asked();
        EXPECT_FALSE(s.Due(c.at + 1)) << "nothing more while an answer is awaited";
        s.Answered(c.answer, c.at);
        EXPECT_EQ(s.NextMs(), c.next);
        // The time itself counts as due and the millisecond before it does not; a frame that comes
        // late, here by 1,000 ms, still finds it due.
        EXPECT_FALSE(s.Due(c.next - 1));
        EXPECT_TRUE(s.Due(c.next));
        EXPECT_TRUE(s.Due(c.next + 1000));
        // Stopping overrides a time that has already come, so a stopped schedule asks for nothing
        // more.
        s.Stop();
        EXPECT_FALSE(s.Due(c.next));
    }
}

// A router that answers at once from a script, or holds every call until the
// test lets it go.
class FakeRouter : public net::Router {
public:
    // Shared by the test's thread and the worker that calls the router. The atomics can be read
    // without the lock; answer and unmapAnswer are plain, so once the worker runs they are touched
    // only under the mutex.
    struct Calls {
        std::atomic<int> maps{0}, unmaps{0};
        std::atomic<bool> holding{false};
        std::atomic<bool> inCall{false};
        // Written by every Map, so it tells about the latest ask only.
        std::atomic<bool> stoppedInMap{false};
        std::mutex mutex;
        std::condition_variable released;
        MappingResult answer;
        bool unmapAnswer = true;
    };
    // The router shares the calls, so that a worker let go after its test
    // still has them.
    explicit FakeRouter(std::shared_ptr<Calls> calls) : shared_(std::move(calls)), calls_(*shared_) {}
    // The stop flag is read after Hold, so it shows the value when the call is let go and not when
    // it came in. The lease asked for is ignored: the script's answer brings its own.
    MappingResult Map(std::uint16_t port, std::uint32_t, const std::atomic<bool>& stopping) override {
        Hold();
        calls_.stoppedInMap = stopping.load();
        ++calls_.maps;
        std::lock_guard<std::mutex> lock(calls_.mutex);
        // A copy taken under the lock, since a test may change the script between two asks. The
        // port is then set to the one asked for, whatever the script holds.
        MappingResult r = calls_.answer;
        r.localPort = port;
        return r;
    }
    // Counted last, after the answer is read: a test that sees the count go up knows that the
    // worker is done with the script.
    bool Unmap() override {
        Hold();
        bool answer = false;
        {
            std::lock_guard<std::mutex> lock(calls_.mutex);
            answer = calls_.unmapAnswer;
        }
        ++calls_.unmaps;
        return answer;
    }

private:
    // Both calls pass through here before they do anything else. The wait gives up the mutex while
    // it blocks, so a test can take it to clear the flag; inCall is true only up to the release,
    // not for the whole call.
    void Hold() {
        std::unique_lock<std::mutex> lock(calls_.mutex);
        calls_.inCall = true;
        // The condition lets a call through at once when nothing is held, and sends a thread that
        // woke for no reason back to waiting.
        calls_.released.wait(lock, [&] { return !calls_.holding.load(); });
        calls_.inCall = false;
    }
    // Must stay before calls_: members are set up in the order they are declared, and calls_ is
    // bound to what this pointer holds.
    std::shared_ptr<Calls> shared_;
    Calls& calls_;
};

// The same address and port each time, so a renewal that gets this answer again changes nothing a
// player would see; Tick is expected to return false for it.
MappingResult Granted(std::uint32_t lease) {
    MappingResult r = Result(MappingState::Mapped, lease);
    r.method = MappingMethod::UpnpIgd;
    Copy(r.outsideAddress, "203.0.113.5");
    r.outsidePort = 47800;
    return r;
}

TEST(PortMapping, RenewsAtHalfTheLeaseAndRemovesAtTheEnd) {
    const auto shared = std::make_shared<FakeRouter::Calls>();
    FakeRouter::Calls& calls = *shared;
    // Set without the lock, which is fine only here: the mapping, and with it the worker, does not
    // exist yet.
    calls.answer = Granted(100);
    net::PortMapping mapping(std::make_unique<FakeRouter>(shared));
    EXPECT_EQ(mapping.Result().state, MappingState::Off);
    mapping.Start(47800, 1000);
    // The fake router may have answered by now, yet the state must still be Asking: an answer
    // shows only once a Tick has taken it in.
    EXPECT_EQ(mapping.Result().state, MappingState::Asking);
    ASSERT_TRUE(mapping.WaitIdle(5000));
    // The lease counts from this Tick: 100 s taken in at 1,000 put the renewal at 51,000.
    EXPECT_TRUE(mapping.Tick(1000)) << "the answer is a change";
    EXPECT_EQ(mapping.Result().state, MappingState::Mapped);
    EXPECT_EQ(calls.maps, 1);
    // A frame every 16 ms up to just before half the lease: no more asks.
    for (std::uint32_t t = 1000; t < 1000 + 50000; t += 16) mapping.Tick(t);
    // Waiting before counting gives an ask started too early the time to show in the count.
    ASSERT_TRUE(mapping.WaitIdle(5000));
    EXPECT_EQ(calls.maps, 1);
    // This Tick only starts the renewal; the one at 51,016 below takes its answer in.
    mapping.Tick(1000 + 50000);
    ASSERT_TRUE(mapping.WaitIdle(5000));
    EXPECT_EQ(calls.maps, 2) << "renewed at half the lease";
    EXPECT_FALSE(mapping.Tick(1000 + 50016)) << "a renewal that changed nothing is no change";
    EXPECT_EQ(mapping.Asks(), 2);
    // The router says no at the next renewal; the status changes, and it is
    // asked again only after the retry time.
    {
        // The worker reads the answer under this mutex, so the change of state and reason must
        // reach it as a whole.
        std::lock_guard<std::mutex> lock(calls.mutex);
        calls.answer = Result(MappingState::Refused);
        std::snprintf(calls.answer.reason, sizeof calls.answer.reason, "UPnP IGD error 718");
    }
    // Counted from the Tick that took the second answer in, not from the one that asked: 51,016 +
    // 50,000 = 101,016.
    const std::uint32_t renew = 1000 + 50016 + 50000;
    // The first Tick at this time asks, the second takes in the refusal, so the retry time also
    // counts from here.
    mapping.Tick(renew);
    ASSERT_TRUE(mapping.WaitIdle(5000));
    EXPECT_TRUE(mapping.Tick(renew));
    EXPECT_EQ(mapping.Result().state, MappingState::Refused);
    mapping.Tick(renew + net::LeaseSchedule::RetryMs - 1);
    ASSERT_TRUE(mapping.WaitIdle(5000));
    EXPECT_EQ(calls.maps, 3);
    mapping.Tick(renew + net::LeaseSchedule::RetryMs);
    ASSERT_TRUE(mapping.WaitIdle(5000));
    EXPECT_EQ(calls.maps, 4);
    EXPECT_EQ(calls.unmaps, 0);
    // The last two answers were refusals, but the first two asks were granted, so the end must
    // still remove the mapping, and once only.
    EXPECT_EQ(mapping.Stop(5000), net::PortMapping::Ended::Removed);
    EXPECT_EQ(calls.unmaps, 1);
    EXPECT_EQ(mapping.Result().state, MappingState::Off);
    EXPECT_EQ(mapping.Stop(5000), net::PortMapping::Ended::Removed) << "a second stop does nothing";
    EXPECT_EQ(calls.unmaps, 1);
}

TEST(PortMapping, TheFrameNeverWaitsForTheRouter) {
    const auto shared = std::make_shared<FakeRouter::Calls>();
    FakeRouter::Calls& calls = *shared;
    calls.answer = Granted(3600);
    // Raised before the worker exists, so that the very first ask is caught.
    calls.holding = true;
    {
        net::PortMapping mapping(std::make_unique<FakeRouter>(shared));
        // Every frame returns while the router holds the ask: the frames run
        // on a thread of their own, so that a frame that waits fails the
        // test instead of hanging it.
        std::atomic<bool> framesDone{false};
        std::thread frames([&] {
            mapping.Start(47800, 0);
            // The times are only arguments: the 200 frames run through 3.2 s of the mapping's
            // clock without sleeping.
            for (std::uint32_t t = 0; t < 200 * 16; t += 16) mapping.Tick(t);
            framesDone = true;
        });
        for (int n = 0; n < 1000 && !framesDone; ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(framesDone) << "a frame waited for the router";
        if (!framesDone) {
            {
                // The flag changes under the mutex so that the change cannot fall between the
                // worker's check and its sleep, where the notify would be lost.
                std::lock_guard<std::mutex> lock(calls.mutex);
                calls.holding = false;
            }
            calls.released.notify_all();
        }
        // A thread must be joined before it is destroyed. If a frame is stuck, the release above
        // has to come first, or this join would hang with it.
        frames.join();
        if (!framesDone) return;
        EXPECT_EQ(mapping.Result().state, MappingState::Asking);
        EXPECT_FALSE(mapping.WaitIdle(50));
        // The end waits no longer than its bound for a router that holds on.
        EXPECT_EQ(mapping.Stop(100), net::PortMapping::Ended::NoTime);
        // The ask is still held, so its removal cannot have begun when the mapping is destroyed at
        // the end of this block.
        EXPECT_EQ(calls.unmaps, 0);
    }
    // Let go, the worker still removes what the ask got, on its own.
    {
        std::lock_guard<std::mutex> lock(calls.mutex);
        calls.holding = false;
    }
    calls.released.notify_all();
    // The mapping is gone, so there is no WaitIdle to call: the count is polled for up to 5 s.
    for (int n = 0; n < 500 && calls.unmaps == 0; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Safe to check now, as the removal is counted after the ask has finished.
    EXPECT_EQ(calls.maps, 1);
    EXPECT_TRUE(calls.stoppedInMap) << "the ask in flight was told the host is ending";
    EXPECT_EQ(calls.unmaps, 1);
}

TEST(PortMapping, ARouterThatCannotRemoveIsNoSuccess) {
    const auto shared = std::make_shared<FakeRouter::Calls>();
    FakeRouter::Calls& calls = *shared;
    calls.answer = Granted(3600);
    calls.unmapAnswer = false;
    net::PortMapping mapping(std::make_unique<FakeRouter>(shared));
    mapping.Start(47800, 0);
    ASSERT_TRUE(mapping.WaitIdle(5000));
    mapping.Tick(0);
    // The worker finished in time, so this is not NoTime; the router's own "no" to the removal is
    // what must come through.
    EXPECT_EQ(mapping.Stop(5000), net::PortMapping::Ended::NotRemoved);
    EXPECT_EQ(calls.unmaps, 1);
}

// The real router code, with UPnP discovery and NAT-PMP kept on loopback
// where nothing answers: no router, said within the bounds given.
TEST(PortMapping, NoRouterWithinTheBound) {
    net::RouterOptions options;
    options.discoverMs = 1000;
    options.natPmpMs = 300;
    // Keeps the discovery's multicast off the real network, where a router might answer and really
    // open the port.
    options.multicastInterface = "127.0.0.1";
    // The address is given in network byte order, hence the htonl.
    options.gateway = htonl(INADDR_LOOPBACK);
    net::PortMapping mapping(net::MakeRouter(options));
    mapping.Start(47800, 0);
    // The bound: discovery and NAT-PMP's two asks, with room for a loaded machine.
    ASSERT_TRUE(mapping.WaitIdle(options.discoverMs + 2 * options.natPmpMs + 3000));
    EXPECT_TRUE(mapping.Tick(16));
    // Looked at before Stop, which sets the state back to Off.
    const MappingResult& r = mapping.Result();
    EXPECT_EQ(r.state, MappingState::NoRouter);
    EXPECT_LE(r.askedMs, static_cast<std::uint32_t>(options.discoverMs + 2 * options.natPmpMs + 3000));
    EXPECT_STREQ(r.localAddress, "127.0.0.1") << "this machine as the gateway sees it";
    const std::string line = Status(r);
    // Only pieces of the line are looked for: both ways of asking must be named, whatever else
    // their reasons say.
    EXPECT_NE(line.find("no router answered: UPnP IGD"), std::string::npos) << line;
    EXPECT_NE(line.find("NAT-PMP"), std::string::npos) << line;
    EXPECT_NE(line.find("forward UDP port 47800 to 127.0.0.1 by hand"), std::string::npos) << line;
    EXPECT_EQ(mapping.Stop(1000), net::PortMapping::Ended::Removed)
        << "nothing was mapped, so nothing is left";
}

}  // namespace

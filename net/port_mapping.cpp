// The host's port on the home router: UPnP IGD, then NAT-PMP, on a worker
// thread; the lease schedule and the status line.
#include "net/port_mapping.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace net {

namespace {

// A worker thread keeps one UDP port mapped on the router while the owner's thread only hands over
// jobs and picks up answers. Start launches the worker, each Tick takes a finished answer and
// posts a new ask when the lease schedule is due, and Stop posts the unmap that ends the worker.
// Both sides meet in one shared state under a mutex, which the worker gives up for the length of a
// router call. The router object remembers which protocol took the mapping, so that renewal and
// removal go back to it.
constexpr const char* MappingName = "Trail Arena";

// Milliseconds cut to 32 bits wrap after about 49.7 days. The difference of two readings stays
// right across the wrap, so callers subtract readings and do not compare them.
std::uint32_t SteadyMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Copies text from a router into a fixed field: printable ASCII only, cut to fit.
void CopyPrintable(char* to, std::size_t size, const char* text) {
    std::size_t n = 0;
    for (; text != nullptr && text[n] != '\0' && n + 1 < size; ++n) {
        const char c = text[n];
        to[n] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    to[n] = '\0';
}

// A dotted IPv4 address from a router: kept only when it is one.
bool TakeAddress(char* to, std::size_t size, const char* text, bool* isPrivate) {
    in_addr parsed{};
    // Emptied first, so a caller that ignores the result is left with no address, not an old one.
    to[0] = '\0';
    // inet_pton takes nothing but four decimal numbers with dots, so host names fail here, and the
    // all-zero address counts as none.
    if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1 || parsed.s_addr == 0) return false;
    if (inet_ntop(AF_INET, &parsed, to, static_cast<socklen_t>(size)) == nullptr) {
        to[0] = '\0';
        return false;
    }
    if (isPrivate != nullptr) {
        // In host order a shift leaves the network part: the top 12 bits 0xAC1 are 172.16 to
        // 172.31, and the top 10 bits 100 * 4 + 1 = 401 are 100.64 to 100.127, the range providers
        // share among customers. Loopback and link-local count as private too.
        const std::uint32_t ip = ntohl(parsed.s_addr);
        *isPrivate = (ip >> 24) == 10 || (ip >> 20) == 0xAC1 || (ip >> 16) == 0xC0A8 ||
                     (ip >> 22) == (100u << 2 | 1u) || (ip >> 24) == 127 || (ip >> 16) == 0xA9FE;
    }
    return true;
}

// Drops the devices whose description lies off the home network.
UPNPDev* KeepHomeDevices(UPNPDev* devices) {
    UPNPDev* kept = nullptr;
    UPNPDev** tail = &kept;
    while (devices != nullptr) {
        UPNPDev* next = devices->pNext;
        // Cut from the chain before the choice, because freeUPNPDevlist frees everything that
        // hangs on a device and would take the unvisited ones with it.
        devices->pNext = nullptr;
        if (OnHomeNetwork(devices->descURL)) {
            *tail = devices;
            tail = &devices->pNext;
        } else {
            freeUPNPDevlist(devices);
        }
        devices = next;
    }
    return kept;
}

void SetReason(MappingResult& r, const char* text) { CopyPrintable(r.reason, sizeof r.reason, text); }

// UPnP IGD through miniupnpc, NAT-PMP through libnatpmp where no IGD answers.
class HomeRouter : public Router {
public:
    explicit HomeRouter(const RouterOptions& options) : options_(options) {
        CopyPrintable(interface_, sizeof interface_, options.multicastInterface);
    }
    // Frees the IGD's addresses only. A mapping still in place stays on the router, so Unmap must
    // come first when it is to go.
    ~HomeRouter() override { DropIgd(); }

    MappingResult Map(std::uint16_t port, std::uint32_t leaseSeconds,
                      const std::atomic<bool>& stopping) override {
        MappingResult r;
        r.localPort = port;
        // Renewing goes to the router that answered before; only when it
        // does not answer any more is the network asked again.
        if (method_ == MappingMethod::NatPmp) {
            // True or Refused is an answer and ends the call; false with another state means
            // silence, and then the search starts over.
            if (NatPmpMap(port, leaseSeconds, r) || r.state == MappingState::Refused) return r;
            method_ = MappingMethod::None;
        }
        r = MappingResult{};
        r.localPort = port;
        // A known IGD skips the search; silence from it drops it below, so the next Map searches
        // again.
        if (haveIgd_ || FindIgd(r)) {
            // The search took its second: a host that ends meanwhile wants no mapping.
            if (stopping) return Stopped(port);
            if (UpnpMap(port, leaseSeconds, r) || r.state == MappingState::Refused) return r;
            DropIgd();
        }
        if (stopping) return Stopped(port);
        // UPnP's reason and address are kept aside, since the NAT-PMP try starts on a fresh result
        // and both reasons go into the final text.
        const MappingResult upnp = r;
        r = MappingResult{};
        r.localPort = port;
        if (NatPmpMap(port, leaseSeconds, r) || r.state == MappingState::Refused) return r;
        // Neither answered: say why, with what is known of this machine.
        r.state = MappingState::NoRouter;
        if (r.localAddress[0] == '\0')
            CopyPrintable(r.localAddress, sizeof r.localAddress, upnp.localAddress);
        char why[2 * sizeof r.reason + 2];
        std::snprintf(why, sizeof why, "%s; %s", upnp.reason, r.reason);
        SetReason(r, why);
        return r;
    }

    bool Unmap() override {
        bool done = true;
        if (method_ == MappingMethod::UpnpIgd && haveIgd_) {
            char port[8];
            std::snprintf(port, sizeof port, "%u", static_cast<unsigned>(outsidePort_));
            const int e =
                UPNP_DeletePortMapping(urls_.controlURL, igd_.first.servicetype, port, "UDP", nullptr);
            done = e == UPNPCOMMAND_SUCCESS || e == 714;  // 714: no such entry, so none left
        } else if (method_ == MappingMethod::NatPmp) {
            // A lifetime of 0 removes the mapping of the private port.
            natpmpresp_t response{};
            done = NatPmpAsk(
                [&](natpmp_t* n) {
                    return sendnewportmappingrequest(n, NATPMP_PROTOCOL_UDP, localPort_, 0, 0);
                },
                response, nullptr);
        }
        // Cleared even when the removal failed, so a second Unmap asks nothing and reports true.
        method_ = MappingMethod::None;
        return done;
    }

private:
    static MappingResult Stopped(std::uint16_t port) {
        MappingResult r;
        r.state = MappingState::NoRouter;
        r.localPort = port;
        SetReason(r, "the host ended before the router was asked");
        return r;
    }

    // haveIgd_ says whether urls_ holds memory of the library's to free, so it is tested and
    // cleared here together.
    void DropIgd() {
        if (haveIgd_) FreeUPNPUrls(&urls_);
        haveIgd_ = false;
        if (method_ == MappingMethod::UpnpIgd) method_ = MappingMethod::None;
    }

    bool FindIgd(MappingResult& r) {
        int error = 0;
        // One search, for the gateway device itself: a device of a later
        // version answers it too, and each search waits its whole time.
        static const char* const types[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1", nullptr};
        UPNPDev* devices =
            upnpDiscoverDevices(types, options_.discoverMs, interface_[0] != '\0' ? interface_ : nullptr,
                                nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error, 0);
        // Filtered before UPNP_GetValidIGD, because that call fetches the description of the
        // devices it is given.
        devices = KeepHomeDevices(devices);
        if (devices == nullptr) {
            std::snprintf(r.reason, sizeof r.reason, "UPnP IGD: no answer in %d ms", options_.discoverMs);
            return false;
        }
        char lan[64] = {};
        urls_ = UPNPUrls{};
        igd_ = IGDdatas{};
#if MINIUPNPC_API_VERSION >= 18
        char wan[64] = {};
        const int found = UPNP_GetValidIGD(devices, &urls_, &igd_, lan, sizeof lan, wan, sizeof wan);
#else
        const int found = UPNP_GetValidIGD(devices, &urls_, &igd_, lan, sizeof lan);
#endif
        freeUPNPDevlist(devices);
        TakeAddress(lan_, sizeof lan_, lan, nullptr);
        CopyPrintable(r.localAddress, sizeof r.localAddress, lan_);
        // The description can name a control address elsewhere, so that is checked too, not only
        // where the description came from.
        if ((found == 1 || found == 2) && OnHomeNetwork(urls_.controlURL)) {
            haveIgd_ = true;
            return true;
        }
        // Any result but 0 may have filled urls_, and since haveIgd_ stays false, DropIgd would
        // not free it.
        if (found != 0) FreeUPNPUrls(&urls_);
        SetReason(r, found == 0   ? "UPnP IGD: no answer"
                     : found == 3 ? "UPnP: a device answered, but no IGD"
                                  : "UPnP IGD: its control address is off the home network");
        return false;
    }

    bool UpnpMap(std::uint16_t port, std::uint32_t leaseSeconds, MappingResult& r) {
        const char* lan = lan_;
        CopyPrintable(r.localAddress, sizeof r.localAddress, lan_);
        char inPort[8], lease[12];
        std::snprintf(inPort, sizeof inPort, "%u", static_cast<unsigned>(port));
        std::snprintf(lease, sizeof lease, "%u", static_cast<unsigned>(leaseSeconds));
        const char* control = urls_.controlURL;
        const char* service = igd_.first.servicetype;
        int e =
            UPNP_AddPortMapping(control, service, inPort, inPort, lan, MappingName, "UDP", nullptr, lease);
        r.leaseSeconds = leaseSeconds;
        if (e == 725) {  // this router keeps mappings only until they are removed
            e = UPNP_AddPortMapping(control, service, inPort, inPort, lan, MappingName, "UDP", nullptr, "0");
            r.leaseSeconds = 0;
        }
        std::uint16_t outside = port;
        if (e == 718) {  // the outside port is another machine's: any free one
            char reserved[8] = {};
            e = UPNP_AddAnyPortMapping(control, service, inPort, inPort, lan, MappingName, "UDP", nullptr,
                                       lease, reserved);
            long value = 0;
            // Success with a port outside 1 to 65535 counts as no valid answer: a reply of 70000
            // is read in full and fails the range. The code put in its place is negative, so it is
            // not taken for a refusal below.
            if (e == UPNPCOMMAND_SUCCESS && std::sscanf(reserved, "%5ld", &value) == 1 && value > 0 &&
                value <= 65535)
                outside = static_cast<std::uint16_t>(value);
            else if (e == UPNPCOMMAND_SUCCESS)
                e = UPNPCOMMAND_INVALID_RESPONSE;
        }
        if (e != UPNPCOMMAND_SUCCESS) {
            // A UPnP error code is the router's no; anything else is no answer.
            char why[sizeof r.reason];
            const char* text = strupnperror(e);
            std::snprintf(why, sizeof why, "UPnP IGD error %d (%s)", e, text != nullptr ? text : "unknown");
            SetReason(r, why);
            // The library's own failures are negative. They leave the state as it was, so Map
            // drops this IGD and goes on to NAT-PMP. A refusal ends Map and leaves method_ alone,
            // so an earlier mapping can still be removed.
            if (e > 0) {
                r.state = MappingState::Refused;
                r.method = MappingMethod::UpnpIgd;
            }
            return false;
        }
        char outsideAddress[40] = {};
        // The mapping stands even when the router does not tell its address; the status line then
        // shows the port alone.
        if (UPNP_GetExternalIPAddress(control, service, outsideAddress) == UPNPCOMMAND_SUCCESS)
            TakeAddress(r.outsideAddress, sizeof r.outsideAddress, outsideAddress, &r.outsidePrivate);
        r.state = MappingState::Mapped;
        r.method = method_ = MappingMethod::UpnpIgd;
        r.outsidePort = outsidePort_ = outside;
        localPort_ = port;
        return true;
    }

    // Sends what send asks and waits for its answer within natPmpMs (the
    // library's retries fit inside). False with a reason on no answer or a no.
    template <typename Send>
    bool NatPmpAsk(Send send, natpmpresp_t& response, MappingResult* r) {
        natpmp_t n{};
        const int init = initnatpmp(&n, options_.gateway != 0 ? 1 : 0, options_.gateway);
        if (init < 0) {
            if (r != nullptr) SetReason(*r, "no NAT-PMP gateway (this machine has no default route)");
            return false;
        }
        // The socket is connected to the gateway: its own address is this
        // machine's on the gateway's network.
        if (r != nullptr) {
            sockaddr_in self{};
            socklen_t length = sizeof self;
            char text[16] = {};
            if (getsockname(n.s, reinterpret_cast<sockaddr*>(&self), &length) == 0 &&
                inet_ntop(AF_INET, &self.sin_addr, text, sizeof text) != nullptr)
                TakeAddress(r->localAddress, sizeof r->localAddress, text, nullptr);
        }
        int result = send(&n);
        const std::uint32_t start = SteadyMs();
        while (result >= 0) {
            const std::uint32_t spent = SteadyMs() - start;
            if (spent >= static_cast<std::uint32_t>(options_.natPmpMs)) {
                // Marks the time-out; the switch below has no case for it and reports no answer.
                result = NATPMP_TRYAGAIN;
                break;
            }
            timeval wait{};
            getnatpmprequesttimeout(&n, &wait);
            // Positive here, as spent was just found below the limit. The library's own wait is
            // cut to it: 1300 ms left gives 1 s and 300000 us.
            const long left = options_.natPmpMs - static_cast<long>(spent);
            if (wait.tv_sec * 1000 + wait.tv_usec / 1000 > left) {
                wait.tv_sec = left / 1000;
                wait.tv_usec = (left % 1000) * 1000;
            }
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(n.s, &readable);
            select(n.s + 1, &readable, nullptr, nullptr, &wait);
            // The result of select is not needed: this call reads an answer if one is there and
            // otherwise repeats the request when it is time. Nothing yet comes back as
            // NATPMP_TRYAGAIN, which becomes 0 to stay in the loop; another error is negative and
            // ends it.
            result = readnatpmpresponseorretry(&n, &response);
            if (result == NATPMP_TRYAGAIN)
                result = 0;
            else if (result >= 0)
                break;
        }
        closenatpmp(&n);
        if (result >= 0 && result != NATPMP_TRYAGAIN) return true;
        if (r != nullptr) {
            char why[sizeof r->reason];
            switch (result) {
            case NATPMP_ERR_NOTAUTHORIZED: std::snprintf(why, sizeof why, "NAT-PMP: not authorized"); break;
            case NATPMP_ERR_NETWORKFAILURE:
                std::snprintf(why, sizeof why, "NAT-PMP: the router has no outside network");
                break;
            case NATPMP_ERR_OUTOFRESOURCES: std::snprintf(why, sizeof why, "NAT-PMP: no ports left"); break;
            case NATPMP_ERR_UNSUPPORTEDVERSION:
            case NATPMP_ERR_UNSUPPORTEDOPCODE:
            case NATPMP_ERR_UNDEFINEDERROR: std::snprintf(why, sizeof why, "NAT-PMP error %d", result); break;
            default: std::snprintf(why, sizeof why, "NAT-PMP: no answer in %d ms", options_.natPmpMs); break;
            }
            SetReason(*r, why);
            // A router that answered with an error code said no.
            if (result <= NATPMP_ERR_UNSUPPORTEDVERSION && result > NATPMP_TRYAGAIN) {
                // Local socket errors lie above this range and the time-out is its lower end, so
                // both leave the state alone and Map can tell silence from a no.
                r->state = MappingState::Refused;
                r->method = MappingMethod::NatPmp;
            }
        }
        return false;
    }

    // Two asks, each with its own natPmpMs, so a router that answers the first one late can keep
    // the worker for nearly twice that. The address comes first, and a failure there means that no
    // mapping is asked for.
    bool NatPmpMap(std::uint16_t port, std::uint32_t leaseSeconds, MappingResult& r) {
        natpmpresp_t address{};
        if (!NatPmpAsk([](natpmp_t* n) { return sendpublicaddressrequest(n); }, address, &r)) return false;
        natpmpresp_t mapping{};
        if (!NatPmpAsk(
                [&](natpmp_t* n) {
                    return sendnewportmappingrequest(n, NATPMP_PROTOCOL_UDP, port, port, leaseSeconds);
                },
                mapping, &r))
            return false;
        if (address.type != NATPMP_RESPTYPE_PUBLICADDRESS || mapping.type != NATPMP_RESPTYPE_UDPPORTMAPPING ||
            mapping.pnu.newportmapping.mappedpublicport == 0 || mapping.pnu.newportmapping.lifetime == 0) {
            SetReason(r, "NAT-PMP: the router's answer makes no sense");
            r.state = MappingState::Refused;
            r.method = MappingMethod::NatPmp;
            return false;
        }
        char text[16] = {};
        if (inet_ntop(AF_INET, &address.pnu.publicaddress.addr, text, sizeof text) != nullptr)
            TakeAddress(r.outsideAddress, sizeof r.outsideAddress, text, &r.outsidePrivate);
        r.state = MappingState::Mapped;
        r.method = method_ = MappingMethod::NatPmp;
        // The router may grant another port and a shorter life than asked; what it granted counts
        // for the status and for the renewal.
        r.outsidePort = outsidePort_ = mapping.pnu.newportmapping.mappedpublicport;
        r.leaseSeconds = mapping.pnu.newportmapping.lifetime;
        localPort_ = port;
        return true;
    }

    RouterOptions options_;
    char interface_[32] = {};
    bool haveIgd_ = false;
    UPNPUrls urls_{};
    IGDdatas igd_{};
    char lan_[16] = {};  // this machine's address on the IGD's network
    // None means that Unmap has nothing to remove; it is set to a protocol only once a mapping has
    // succeeded.
    MappingMethod method_ = MappingMethod::None;
    // Kept for Unmap: UPnP removes by outsidePort_, NAT-PMP by localPort_.
    std::uint16_t outsidePort_ = 0;
    std::uint16_t localPort_ = 0;
};

}  // namespace

bool OnHomeNetwork(const char* url) {
    if (url == nullptr || std::strncmp(url, "http://", 7) != 0) return false;
    const char* at = url + 7;
    char host[16];
    std::size_t n = 0;
    // Stops at 15 characters, the longest dotted address. A longer host then ends on neither ':'
    // nor '/' and fails below, so a cut-off part is never judged in its place.
    for (; at[n] != '\0' && at[n] != ':' && at[n] != '/' && n + 1 < sizeof host; ++n) host[n] = at[n];
    if (at[n] != ':' && at[n] != '/') return false;
    host[n] = '\0';
    char canonical[16];
    bool home = false;
    return TakeAddress(canonical, sizeof canonical, host, &home) && home;
}

std::unique_ptr<Router> MakeRouter(const RouterOptions& options) {
    return std::make_unique<HomeRouter>(options);
}

void LeaseSchedule::Answered(const MappingResult& result, std::uint32_t nowMs) {
    std::uint32_t wait = RetryMs;
    if (result.state == MappingState::Mapped) {
        wait = PermanentRenewMs;
        // Leases are renewed at half their life: 600 s, when below the limit, gives 300000 ms. The
        // limit is twice PermanentRenewMs, so longer leases wait as long as permanent ones, and
        // the product stays bounded.
        if (result.leaseSeconds != 0 && result.leaseSeconds < 2 * PermanentRenewMs / 1000)
            wait = result.leaseSeconds * 1000 / 2;
        if (wait < ShortestRenewMs) wait = ShortestRenewMs;
    }
    next_ = nowMs + wait;
    waiting_ = false;
}

PortMapping::PortMapping(std::unique_ptr<Router> router) : shared_(std::make_shared<Shared>()) {
    shared_->router = std::move(router);
}

// Waits up to a second for the unmap; nothing is left to do when Stop has run already.
PortMapping::~PortMapping() { Stop(1000); }

// Takes its share of the state by value, so that the router and the mutex outlive a PortMapping
// that gave up waiting and detached the thread.
void PortMapping::Work(std::shared_ptr<Shared> shared) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->job != Job::None; });
        const Job job = shared->job;
        shared->job = Job::None;
        if (job == Job::Quit) break;
        // Set under the same lock that cleared the job, so Tick and WaitIdle never find the worker
        // idle between the two.
        shared->busy = true;
        const std::uint16_t port = shared->port;
        lock.unlock();
        MappingResult answer;
        if (job == Job::Map) {
            const std::uint32_t start = SteadyMs();
            // stopping is atomic and passed by reference: Stop sets it while this call runs
            // without the lock, and Map looks at it between its steps.
            answer = shared->router->Map(port, LeaseSchedule::LeaseSeconds, shared->stopping);
            answer.askedMs = SteadyMs() - start;
        } else {
            answer.state = shared->router->Unmap() ? MappingState::Off : MappingState::Mapped;
        }
        lock.lock();
        shared->busy = false;
        if (job == Job::Map) {
            shared->answer = answer;
            shared->answered = true;
        } else {
            // An unmap is the last job: the worker ends after it.
            shared->unmapped = answer.state == MappingState::Off;
            shared->quitDone = true;
            shared->wake.notify_all();
            break;
        }
        // Wakes WaitIdle. A job posted during the call needs no wake-up, since the wait above
        // tests its condition first.
        shared->wake.notify_all();
    }
    shared->quitDone = true;
    shared->wake.notify_all();
}

void PortMapping::Start(std::uint16_t port, std::uint32_t nowMs) {
    // Without a router the mapping stays off, and Tick, WaitIdle and Stop return at once because
    // started_ is false.
    if (started_ || shared_->router == nullptr) return;
    started_ = true;
    port_ = port;
    result_ = MappingResult{};
    result_.state = MappingState::Asking;
    result_.localPort = port;
    shared_->port = port;
    schedule_.Start(nowMs);
    // The worker takes no signals (it starts with all of them blocked): a
    // SIGTERM goes to the program's own threads, and cuts no router call short.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    worker_ = std::thread(Work, shared_);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    Tick(nowMs);
}

bool PortMapping::Tick(std::uint32_t nowMs) {
    if (!started_) return false;
    bool changed = false;
    // The worker holds the lock only to hand over, never across a router call.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // Going from Asking to Mapped counts as a change; a renewal with the same port, address and
    // reason does not. Either way the schedule takes its next time from the moment the answer is
    // picked up.
    if (shared_->answered) {
        shared_->answered = false;
        const MappingResult& a = shared_->answer;
        // A renewal that went through changes nothing the screens show.
        changed = a.state != result_.state || a.outsidePort != result_.outsidePort ||
                  std::strcmp(a.outsideAddress, result_.outsideAddress) != 0 ||
                  std::strcmp(a.reason, result_.reason) != 0;
        result_ = a;
        schedule_.Answered(result_, nowMs);
    }
    // The next ask waits until the worker has taken and finished the last one, so one job slot is
    // enough and nothing queues up.
    if (!shared_->busy && shared_->job == Job::None && schedule_.Due(nowMs)) {
        shared_->job = Job::Map;
        ++asks_;
        schedule_.Asked();
        shared_->wake.notify_all();
    }
    return changed;
}

bool PortMapping::WaitIdle(int ms) {
    if (!started_) return true;
    std::unique_lock<std::mutex> lock(shared_->mutex);
    return shared_->wake.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        return shared_->quitDone || (!shared_->busy && shared_->job == Job::None);
    });
}

PortMapping::Ended PortMapping::Stop(int boundMs) {
    if (!started_) return Ended::Removed;
    // From here on Tick does nothing and the destructor's Stop returns at once.
    started_ = false;
    schedule_.Stop();
    bool done = false;
    {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->job = Job::Unmap;  // replaces an ask not yet taken
        shared_->stopping = true;   // and cuts short the one in flight
        shared_->wake.notify_all();
        // An ask in flight still has to come back before the worker sees the unmap, so the wait
        // covers both.
        done = shared_->wake.wait_for(lock, std::chrono::milliseconds(boundMs),
                                      [&] { return shared_->quitDone; });
    }
    if (done)
        worker_.join();
    else
        worker_.detach();  // it holds its own share of the state and ends after the router's time-outs
    result_ = MappingResult{};
    if (!done) return Ended::NoTime;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->unmapped ? Ended::Removed : Ended::NotRemoved;
}

void FormatMappingStatus(const MappingResult& r, char* out, std::size_t size) {
    if (size == 0) return;
    char target[40];
    if (r.localAddress[0] != '\0')
        std::snprintf(target, sizeof target, "%s", r.localAddress);
    else
        std::snprintf(target, sizeof target, "this machine");
    const unsigned port = r.localPort;
    switch (r.state) {
    case MappingState::Off: out[0] = '\0'; break;
    case MappingState::Asking:
        std::snprintf(out, size, "asking the router to forward UDP port %u ...", port);
        break;
    case MappingState::Mapped:
        // The router's own outside address is private, so another router stands before it. That
        // one must forward the port this router opened, outsidePort, which may differ from the
        // local port named in the other messages.
        if (r.outsidePrivate)
            std::snprintf(out, size,
                          "outside address %s:%u (%s), itself private: forward UDP port %u on the router "
                          "before it by hand",
                          r.outsideAddress, static_cast<unsigned>(r.outsidePort),
                          r.method == MappingMethod::NatPmp ? "NAT-PMP" : "UPnP IGD",
                          static_cast<unsigned>(r.outsidePort));
        else if (r.outsideAddress[0] != '\0')
            std::snprintf(out, size, "outside address %s:%u (%s)", r.outsideAddress,
                          static_cast<unsigned>(r.outsidePort),
                          r.method == MappingMethod::NatPmp ? "NAT-PMP" : "UPnP IGD");
        else
            std::snprintf(out, size, "outside port %u (%s; the router did not say its address)",
                          static_cast<unsigned>(r.outsidePort),
                          r.method == MappingMethod::NatPmp ? "NAT-PMP" : "UPnP IGD");
        break;
    case MappingState::Refused:
        // The local port is named here: this ask mapped nothing, and a rule made by hand has to
        // lead to this machine.
        std::snprintf(out, size, "the router said no: %s; forward UDP port %u to %s by hand", r.reason, port,
                      target);
        break;
    case MappingState::NoRouter:
        std::snprintf(out, size, "no router answered: %s; forward UDP port %u to %s by hand", r.reason, port,
                      target);
        break;
    }
}

}  // namespace net

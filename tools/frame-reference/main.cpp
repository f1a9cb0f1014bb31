// A reference for the game's frame period: the least an SDL program does per
// frame (fill a 640 x 480 streaming texture, copy it, present), paced by the
// same wait as the game's (sleep on the monotonic clock to shortly before an
// absolute deadline, then yield until it; deadlines 16 ms apart, a frame a
// period late starts a new schedule). Run beside the game on the same display
// to tell the machine's lateness from the game's.
//
// usage: frame-reference [--seconds N] [--wake-ahead MICROSECONDS]
// Runs until N seconds have passed (default 60) or until SIGTERM / SIGINT,
// then writes to standard output, in the form of the game's --frame-stats:
//   frame-stats: F frames, median M ms, 99th percentile P ms, longest L ms,
//   K over 17 ms
//   processor: C % of a core, of it waiting on the clock W % of a core
#include <SDL.h>
#include <sched.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr std::uint64_t Period = 16000000;  // ns
constexpr int Steps = 100000;               // 1 us each, 0 to 100 ms
constexpr std::uint64_t Over17 = 17000000;  // ns
std::uint32_t periodSteps[Steps];

volatile std::sig_atomic_t stopAsked = 0;
void AskStop(int) { stopAsked = 1; }

std::uint64_t Read(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}
std::uint64_t Now() { return Read(CLOCK_MONOTONIC); }

void SleepUntil(std::uint64_t deadline) {
    const timespec until{static_cast<time_t>(deadline / 1000000000u),
                         static_cast<long>(deadline % 1000000000u)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR && stopAsked == 0) {}
}

double MicrosecondsOf(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
}

// The period (ms) at or below which `percent` of the periods lie.
double PeriodAtPercent(std::uint64_t periods, std::uint64_t percent, std::uint64_t longest) {
    if (periods == 0) return 0;
    const std::uint64_t rank = (periods * percent + 99) / 100;
    std::uint64_t seen = 0;
    for (int step = 0; step < Steps - 1; ++step) {
        seen += periodSteps[step];
        if (seen >= rank) return static_cast<double>(step) / 1000.0;
    }
    return static_cast<double>(longest) / 1e6;
}

bool ReadNumber(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long seconds = 60;
    long wakeAheadUs = 250;  // as the game's
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--seconds") == 0 && hasValue &&
            ReadNumber(argv[i + 1], 1, 86400, seconds)) {
            ++i;
        } else if (std::strcmp(argv[i], "--wake-ahead") == 0 && hasValue &&
                   ReadNumber(argv[i + 1], 0, 15000, wakeAheadUs)) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: frame-reference [--seconds 1..86400] [--wake-ahead 0..15000]\n");
            return 2;
        }
    }
    const std::uint64_t wakeAhead = static_cast<std::uint64_t>(wakeAheadUs) * 1000u;
    std::signal(SIGTERM, AskStop);
    std::signal(SIGINT, AskStop);

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "frame-reference: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("frame-reference", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          Width, Height, 0);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                                   SDL_TEXTUREACCESS_STREAMING, Width, Height)
                                               : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "frame-reference: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    const std::uint64_t started = Now();
    const std::uint64_t stopAt = started + static_cast<std::uint64_t>(seconds) * 1000000000u;
    std::uint64_t deadline = started + Period;
    std::uint64_t lastEnd = 0, frames = 0, periods = 0, longest = 0, over17 = 0, spun = 0;
    std::uint32_t shade = 0;
    while (stopAsked == 0 && Now() < stopAt) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) stopAsked = 1;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            ++shade;
            for (int y = 0; y < Height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) + y * pitch);
                for (int x = 0; x < Width; ++x)
                    row[x] = (shade + static_cast<std::uint32_t>(x ^ y)) & 0xFFFFFFu;
            }
            SDL_UnlockTexture(texture);
        }
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);

        // The game's wait: an absolute deadline, a new schedule a period late.
        std::uint64_t now = Now();
        std::uint64_t end = deadline;
        if (now >= deadline + Period) {
            end = now;
            deadline = now + Period;
        } else {
            deadline += Period;
        }
        if (now < end) {
            if (end - now > wakeAhead) SleepUntil(end - wakeAhead);
            // The processor time of the last stretch: what the wait costs.
            const std::uint64_t before = Read(CLOCK_THREAD_CPUTIME_ID);
            while (Now() < end) sched_yield();
            spun += Read(CLOCK_THREAD_CPUTIME_ID) - before;
        }

        const std::uint64_t frameEnd = Now();
        ++frames;
        if (lastEnd != 0) {
            const std::uint64_t period = frameEnd - lastEnd;
            const std::uint64_t step =
                period / 1000u < static_cast<std::uint64_t>(Steps) ? period / 1000u : Steps - 1;
            ++periodSteps[step];
            ++periods;
            if (period > longest) longest = period;
            if (period > Over17) ++over17;
        }
        lastEnd = frameEnd;
    }
    const double wallUs = static_cast<double>(Now() - started) / 1000.0;
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const double cpuUs = MicrosecondsOf(usage.ru_utime) + MicrosecondsOf(usage.ru_stime);

    std::printf(
        "frame-stats: %llu frames, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, %llu over 17 "
        "ms\n",
        static_cast<unsigned long long>(frames), PeriodAtPercent(periods, 50, longest),
        PeriodAtPercent(periods, 99, longest), static_cast<double>(longest) / 1e6,
        static_cast<unsigned long long>(over17));
    std::printf("processor: %.2f %% of a core, of it waiting on the clock %.2f %% of a core\n",
                100.0 * cpuUs / wallUs, 100.0 * static_cast<double>(spun) / 1000.0 / wallUs);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

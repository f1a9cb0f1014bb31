// The reference every frame figure is read against: one memcpy of a 640 x 480
// frame of 32-bit pixels (and one memset), measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t FrameBytes = 640 * 480 * sizeof(std::uint32_t);

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<std::uint32_t> from(FrameBytes / 4, 0xFF102030u), to(FrameBytes / 4, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), FrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

void BM_FrameMemset(benchmark::State& state) {
    std::vector<std::uint32_t> to(FrameBytes / 4, 0);
    for (auto _ : state) {
        std::memset(to.data(), 0, FrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemset)->Unit(benchmark::kMicrosecond);

}  // namespace

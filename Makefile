# Two entry points on a fresh Debian machine:
#   make play   installs what is missing, builds and starts the game
#   make test   installs what is missing, builds and runs every test
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 30
# Extra ctest options, e.g. CTEST_FLAGS="--repeat until-pass:2" (what CI passes).
CTEST_FLAGS ?=
# ON turns every compiler warning in the project's own code into an error (CI).
WERROR ?= OFF

.PHONY: all deps build play keytool test test-sanitize fuzz bench package ci clean

all: build

deps:
	./tools/deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=$(WERROR)
	cmake --build $(BUILD) -j$(JOBS)

play: build
	$(BUILD)/bin/game

keytool: build
	$(BUILD)/bin/keytool

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) $(CTEST_FLAGS)

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON -DENABLE_BENCH=OFF \
	    -DWARNINGS_AS_ERRORS=$(WERROR)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && \
	ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ctest --output-on-failure -j$(JOBS) $(CTEST_FLAGS)

# Every libFuzzer target for a bounded time.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DENABLE_FUZZ=ON -DENABLE_SANITIZERS=ON -DENABLE_BENCH=OFF -DWARNINGS_AS_ERRORS=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	./tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BUILD)/bench-bin/frame_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BUILD)/bench-bin/match_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BUILD)/bench-bin/snapshot_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BUILD)/bench-bin/online_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BUILD)/bench-bin/scene_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

# The Debian package of the installed tree, in $(BUILD)/.
package: build
	cd $(BUILD) && cpack -G DEB

ci:
	./.ci/run

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

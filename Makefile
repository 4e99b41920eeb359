# Set-up, build, tests and demo on a fresh Debian 12 machine (run as root).
BUILD ?= build
SANBUILD ?= build-san
JOBS  ?= 2

.PHONY: all deps configure build build-san check check-san demo bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIBU_FAILPOINTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Every test, then the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
# fails when a test of either run fails or a sanitizer reports anything.
check: build build-san
	@bash scripts/check.sh $(BUILD) $(SANBUILD) $(JOBS)

# Only the sanitizer run.
check-san: build-san
	@bash scripts/check.sh "" $(SANBUILD) $(JOBS)

# Debug with -O1 (see CMakeLists.txt), with the failure points of the crash tests, no benchmarks.
build-san: deps
	@cmake -S . -B $(SANBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFIBU_SANITIZE=ON -DFIBU_FAILPOINTS=ON \
	  -DFIBU_BENCHMARKS=OFF >/dev/null
	@cmake --build $(SANBUILD) -j $(JOBS)

demo: build
	@bash scripts/demo.sh $(BUILD)

bench: build
	@bash scripts/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANBUILD)

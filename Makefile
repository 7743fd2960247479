# The two everyday commands: `make play` builds and starts the game, `make test` builds and
# runs every test. Both install missing Debian packages first.
PRESET ?= dev
JOBS   ?= $(shell nproc)
BUILD_DIR = $(if $(filter asan,$(PRESET)),build-asan,$(if $(filter release,$(PRESET)),build-release,build))

.PHONY: all deps configure build play test bench balance assets check-format tidy clean web test-web

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	@./scripts/play $(BUILD_DIR)/bin/vorn $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

bench: build
	@./scripts/run-benchmarks $(BUILD_DIR)/bin

# The balance simulator: the bot plays the catalogue; balance.csv, balance.png and a summary in
# $(BUILD_DIR)/balance. Options through ARGS, e.g. make balance ARGS="--runs 4 --seed 7".
balance: build
	@./tools/balance/balance --build $(BUILD_DIR) --out $(BUILD_DIR)/balance $(ARGS)

# Runs every content generator (voxel models, sounds, sprites, layouts, levels) into assets/ and
# lists what they wrote in assets/generated-files.txt. The test generated_assets_current checks it.
assets: build
	@./scripts/make-assets --bin $(BUILD_DIR)/bin

check-format:
	@./scripts/check-format

tidy: configure
	@./scripts/run-clang-tidy $(BUILD_DIR)

# The browser build (build-web/, libraries cached in build-web/deps) and its test in headless chromium.
web:
	@JOBS=$(JOBS) ./scripts/build-web

test-web:
	@./scripts/test-web

clean:
	rm -rf build build-asan build-release

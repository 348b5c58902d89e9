# Thin wrapper around CMake. `make run` and `make test` do all set-up on a fresh Debian 12
# machine (as root): they install the packages first.
BUILD ?= build

.PHONY: deps build run test clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD)

run: build
	$(BUILD)/bin/Wirloom

test: deps
	WIRLOOM_BUILD_DIR=$(BUILD) bash scripts/run-tests.sh

clean:
	rm -rf $(BUILD)

# The two commands of the README: `make run` and `make test`.
MAKEFLAGS  += --no-print-directory
NPROC      := $(shell nproc 2>/dev/null || echo 2)
BUILD      := build
TEST_BUILD := build-test

.PHONY: all build run test bench fuzz clean

all: build

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j$(NPROC)

# Starts Pelicrate in this terminal, on the current directory, with build/bin first on PATH.
run: build
	@PATH="$(CURDIR)/$(BUILD)/bin:$$PATH" "$(CURDIR)/$(BUILD)/bin/pl44"

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer; every test through ctest.
test:
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPL_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j$(NPROC)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j$(NPROC) --timeout 300

bench: build
	@echo "benchmarks are in $(BUILD)/bench"

clean:
	rm -rf $(BUILD) $(TEST_BUILD)

# The two commands of the README: `make run` and `make test`.
MAKEFLAGS  += --no-print-directory
NPROC      := $(shell nproc 2>/dev/null || echo 2)
BUILD      := build
TEST_BUILD := build-test
# Ninja, where it is installed, for a new build folder: it compiles a target's files while the
# libraries it links are still being built, which the Makefile generator does not.
GENERATOR   = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja 2>/dev/null),-G Ninja,))

.PHONY: all setup build run test bench bench-compare fuzz clean

all: build

# Installs the Debian packages this machine lacks (tools/setup.sh says which and why); silent when
# nothing is missing.
setup:
	@bash tools/setup.sh

build: setup
	@cmake -S . -B $(BUILD) $(call GENERATOR,$(BUILD)) -DCMAKE_BUILD_TYPE=Release -DPL_TESTS=OFF -DPL_BENCH=OFF >/dev/null
	@cmake --build $(BUILD) -j$(NPROC)

# Starts Pelicrate in this terminal, on the current directory, with build/bin first on PATH.
run: build
	@PATH="$(CURDIR)/$(BUILD)/bin:$$PATH" "$(CURDIR)/$(BUILD)/bin/pl44"

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer; every test through ctest. The
# benchmarks are not built here: `make bench` builds and runs them.
test: setup
	@cmake -S . -B $(TEST_BUILD) $(call GENERATOR,$(TEST_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DPL_SANITIZE=ON -DPL_BENCH=OFF >/dev/null
	@cmake --build $(TEST_BUILD) -j$(NPROC)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j$(NPROC) --timeout 300

# The libFuzzer targets (clang): each runs FUZZ_SECONDS on its corpus in fuzz/corpus-run, seeded
# from the archive fixtures; a finding stops with its input in build-fuzz/found/<target>/.
FUZZ_BUILD   := build-fuzz
FUZZ_SECONDS ?= 10
FUZZ_TARGETS := zip_reader_fuzz zip_central_fuzz lzh_reader_fuzz arc_reader_fuzz zip_sfx_fuzz lzh_sfx_fuzz pak_sfx_fuzz \
                lzh_writer_fuzz plcmd_line_fuzz tree_log_fuzz

fuzz: setup
	@CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(NPROC)
	@bash fuzz/make_seeds.sh fuzz/corpus-run
	@for t in $(FUZZ_TARGETS); do \
	  echo "== $$t, $(FUZZ_SECONDS) s"; mkdir -p $(FUZZ_BUILD)/found/$$t; \
	  $(FUZZ_BUILD)/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=20000 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/found/$$t/ fuzz/corpus-run/$$t >$(FUZZ_BUILD)/$$t.log 2>&1; rc=$$?; \
	  grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' $(FUZZ_BUILD)/$$t.log; \
	  if [ $$rc -ne 0 ]; then tail -40 $(FUZZ_BUILD)/$$t.log; exit 1; fi; \
	done

# The benchmarks (Release, in $(BUILD)/bench beside the developer tools), each run in turn.
bench: setup
	@cmake -S . -B $(BUILD) $(call GENERATOR,$(BUILD)) -DCMAKE_BUILD_TYPE=Release -DPL_TESTS=OFF -DPL_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j$(NPROC)
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; "$$b" || exit 1; done

# Every row of the performance table against its peer, one line a row (see the README).
bench-compare:
	@bash bench/compare

clean:
	rm -rf $(BUILD) $(TEST_BUILD)

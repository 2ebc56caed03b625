# Thin wrapper around CMake: `make run` and `make test` work on a fresh Debian machine.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run check test bench clean

all: build

deps:
	scripts/install-deps

# Warnings are errors here as in CI.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DPRETALIS_WERROR=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/pretalis

check: deps
	scripts/check-format
	scripts/check-includes

test: build check
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Benchmarks on a generated library of 100,000 copies and 3,000 borrowers (made once).
BENCH_LIBRARY = $(BUILD)/bench-library
bench: build
	test -f $(BENCH_LIBRARY)/Test1.bib || $(BUILD)/pretalis --data-dir $(BENCH_LIBRARY) generate
	$(BUILD)/bench/bench_desk --data-dir $(BENCH_LIBRARY)
	$(BUILD)/bench/bench_entry --data-dir $(BENCH_LIBRARY)
	$(BUILD)/bench/bench_import --data-dir $(BENCH_LIBRARY)
	$(BUILD)/bench/bench_lists --data-dir $(BENCH_LIBRARY)
	$(BUILD)/bench/bench_upkeep --data-dir $(BENCH_LIBRARY)
	$(BUILD)/bench/bench_read --data-dir $(BENCH_LIBRARY)
	$(BUILD)/bench/bench_lifecycle --data-dir $(BENCH_LIBRARY)
	$(BUILD)/bench/bench_lifecycle --data-dir $(BUILD)/bench-library-300k --copies 300000 --runs 3
	$(BUILD)/bench/bench_desk --data-dir $(BUILD)/bench-library-300k --copies 300000

clean:
	rm -rf $(BUILD)

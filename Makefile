# The two set-up commands: `make play` and `make check`. Both install what is
# missing first.
JOBS ?= $(shell nproc)
RELEASE := build/release
CHECK := build/check
BENCH := build/bench
FUZZ := build/fuzz

.PHONY: play check format-check bench bench-data fuzz deps release clean

deps:
	@tools/install-deps.sh

release: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRELVOX_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

play: release
	$(RELEASE)/trelvox

# The benchmarks are compiled here too (not run), so that none rots unseen.
check: deps
	cmake -S . -B $(CHECK) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRELVOX_SANITIZE=ON -DTRELVOX_BENCH=ON
	cmake --build $(CHECK) -j $(JOBS)
	cd $(CHECK) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Every tracked C and C++ file as the project's .clang-format writes it.
format-check:
	@tools/install-deps.sh --format
	@tools/check-format.sh

bench: deps
	cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRELVOX_TESTS=OFF -DTRELVOX_BENCH=ON
	cmake --build $(BENCH) -j $(JOBS)
	@for b in $(BENCH)/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

# The game's data against the demo's, whole programs: the build of each and a
# start to its first frame. GAME and DEMO name other source folders.
bench-data: deps
	cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRELVOX_TESTS=OFF -DTRELVOX_BENCH=ON
	cmake --build $(BENCH) -j $(JOBS) --target qel trelvox_exe
	python3 bench/data_build.py --build $(BENCH) $(or $(GAME),game) $(DEMO)

fuzz:
	@tools/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ) -j $(JOBS)

clean:
	rm -rf build

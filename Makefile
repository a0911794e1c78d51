# Two commands for people: `make run` and `make test`.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)
# Optimised with debug information; a CI run, which never debugs, leaves the
# debug information out and builds and links in less time.
ifeq ($(CI),true)
BUILD_TYPE ?= Release
else
BUILD_TYPE ?= RelWithDebInfo
endif

.PHONY: all build run test test-sanitize fuzz bench bootstrap clean deb install format format-check
PREFIX ?= /usr/local

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD_DIR)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: bootstrap $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The records live in the user's data folder (~/.local/share/yakutoki/),
# unless $(BUILD_DIR)/DataCabinet/ exists.
run: build
	cd $(BUILD_DIR) && ./yakutoki

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite, desktop scenarios included, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; a single finding fails it. The build runs the
# icon and manual generators, whose exit-time leaks are no record's concern.
test-sanitize: bootstrap
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE= -DYAKUTOKI_SANITIZE=ON
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(SANITIZE_DIR) -j $(JOBS)
	scripts/test_sanitized $(SANITIZE_DIR) $(JOBS)

# The fuzz targets built with clang's libFuzzer; fuzz/run runs one.
fuzz: bootstrap
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYAKUTOKI_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz

# Every benchmark's jobs against their floors, one line each (medians in ms,
# ratio job/floor; "!" marks a ratio above the job's limit). BENCH_YEARS=50
# measures on half a century of days and a thousand medicines.
BENCH_YEARS ?= 15
BENCH_ROUNDS ?= 15
bench: build
	@printf "%-42s %10s %10s %7s\n" "job" "time" "floor" "ratio"
	@for b in $(BUILD_DIR)/*_bench; do $$b --years $(BENCH_YEARS) --rounds $(BENCH_ROUNDS) || exit 1; done

# The Debian package, yakutoki_<version>_amd64.deb in the build folder.
deb: build
	cd $(BUILD_DIR) && cpack -G DEB

# Installs the same layout as the package under $(PREFIX); DESTDIR is honoured.
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The code's layout (.clang-format): `format` applies it to every C++ file
# of the repository, `format-check` fails on any difference.
CLANG_FORMAT ?= clang-format-14
format: bootstrap
	git ls-files -z '*.cpp' '*.h' | xargs -0 $(CLANG_FORMAT) -i

format-check: bootstrap
	git ls-files -z '*.cpp' '*.h' | xargs -0 $(CLANG_FORMAT) --dry-run --Werror

# Removes the build, never the records: a DataCabinet/ in the build folder
# (a portable layout someone chose) stays.
clean:
	rm -rf $(SANITIZE_DIR) $(FUZZ_DIR)
	@if [ -d $(BUILD_DIR) ]; then \
	  find $(BUILD_DIR) -mindepth 1 -maxdepth 1 ! -name DataCabinet -exec rm -rf {} +; \
	  rmdir $(BUILD_DIR) 2>/dev/null || echo "$(BUILD_DIR)/DataCabinet/ holds records and was kept."; \
	fi

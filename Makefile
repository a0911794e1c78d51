# Two commands for people: `make run` and `make test`.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)

.PHONY: all build run test test-sanitize fuzz bench bootstrap clean

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD_DIR)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: bootstrap $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR) && ./yakutoki

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite, desktop scenarios included, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; a single finding fails it.
test-sanitize: bootstrap
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYAKUTOKI_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	scripts/test_sanitized $(SANITIZE_DIR) $(JOBS)

# The fuzz targets built with clang's libFuzzer; fuzz/run runs one.
fuzz: bootstrap
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYAKUTOKI_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz

bench: build
	@for b in $(BUILD_DIR)/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)

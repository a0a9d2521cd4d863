# The targets behind the README's two commands.
BUILD_DIR ?= build
SANITIZE_DIR ?= $(BUILD_DIR)-sanitize
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test test-sanitize test-native test-web bench clean

setup:
	bash scripts/bootstrap.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -Wno-dev

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	GDK_BACKEND=x11 GDK_SCALE=1 ./$(BUILD_DIR)/vindle

test: build
	bash scripts/run-tests.sh $(BUILD_DIR) $(JOBS)

# The native unit tests and one session of the program, built and run with AddressSanitizer and
# UndefinedBehaviorSanitizer (also part of `make test`).
test-sanitize: setup
	bash scripts/run-sanitized-tests.sh $(SANITIZE_DIR) $(JOBS)

bench: build
	bash scripts/run-benchmarks.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) web/dist

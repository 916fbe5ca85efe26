# The two commands a newcomer needs: `make run` plays, `make test` passes the suite.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

SANITIZE_BUILD ?= build-asan

.PHONY: setup configure build run test bench clean sanitize install uninstall

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/huebound $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# `make install PREFIX=~/.local` (DESTDIR stages it for packaging); `make uninstall` removes
# what the last install wrote.
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@cmake --build $(BUILD) --target uninstall

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer in its own
# directory. Leaks in system libraries are suppressed by tests/sanitizer/lsan.supp (see there
# for why SDL draws in software here).
sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Release -DHUEBOUND_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 SDL_RENDER_DRIVER=software \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)

# The two commands a newcomer needs: `make run` plays, `make test` passes the suite.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: setup configure build run test bench clean install uninstall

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

clean:
	rm -rf $(BUILD)

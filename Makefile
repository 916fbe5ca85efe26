# The two commands a newcomer needs: `make run` plays, `make test` passes the suite.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

SANITIZE_BUILD ?= build-asan

.PHONY: setup configure build run test bench clean sanitize install uninstall web web-serve web-test pot update-po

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
	@if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory web-test; \
	else echo "web-test: skipped (no emscripten or chromium here; 'make web-test' installs them)"; fi

# `make install PREFIX=~/.local` (DESTDIR stages it for packaging); `make uninstall` removes
# what the last install wrote.
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@cmake --build $(BUILD) --target uninstall

# The translators' template, po/huebound.pot, from every text the game and the page show
# (scripts/pot); translators start from it, or msgmerge their catalogue with it.
pot:
	@python3 scripts/pot

# Brings every catalogue of po/LINGUAS up to the template: new texts come in untranslated
# (the suite says which, until a translator fills them), gone ones are kept as obsolete.
update-po: pot
	@for lang in $$(grep -v '^#' po/LINGUAS); do \
	  msgmerge --quiet --update --no-fuzzy-matching --backup=off po/$$lang.po po/huebound.pot; done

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

# The browser build: the page in $(WEB_BUILD)/page, to serve from any static web host.
# The libraries it links are built once into the user's cache (scripts/web-libs).
WEB_BUILD ?= build-web
WEB_PORT  ?= 8080
WEB_ENV = NODE_PATH=/usr/share/nodejs

# The desktop build draws the page's icons.
web: build
	@bash scripts/setup web
	@libs=$$(JOBS=$(JOBS) bash scripts/web-libs | tail -1) && \
	  $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DHUEBOUND_WEB_LIBS="$$libs" -DHUEBOUND_ICON_TOOL="$(abspath $(BUILD))/huebound-icons" \
	    $(CMAKE_FLAGS) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	node web/serve.mjs $(WEB_BUILD)/page $(WEB_PORT)

# The engine's and the save store's suites under node, then the page in Chromium (which
# also reads a save made in the page with the desktop's save tool). One test file at a time:
# the pages play in real time, and two at once on a busy machine miss their walls.
web-test: web build
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	HUEBOUND_PAGE=$(WEB_BUILD)/page HUEBOUND_SAVE_TOOL=$(BUILD)/huebound-save \
	  node --test --test-concurrency=1 web/tests/

# Zirk: the two commands of the README and their friends.
#   make run    install what is missing, build, generate assets, open the game window
#   make test   the same build, then every test through CTest
#   make build | test-asan | bench | format | clean
#   make promo-demo [HEADLESS=1]   the cross-promotion panel fed by a sample content server

BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-release
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-asan bench format clean promo-demo

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: running the window under Xvfb (xvfb-run)."; \
	  xvfb-run -a -s "-screen 0 1280x1440x24" ./$(BUILD)/zirk; \
	else ./$(BUILD)/zirk; fi

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZIRK_SANITIZE=ON $(CMAKE_FLAGS)

test-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure --timeout 900

$(BENCH_BUILD)/build.ninja:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIRK_BENCH=ON -DZIRK_TESTS=OFF $(CMAKE_FLAGS)

bench: deps $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@if [ -x bench/run ]; then bash bench/run $(BENCH_BUILD); else echo "no benchmarks yet"; fi

format:
	@git ls-files '*.h' '*.cpp' '*.cc' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)

# The cross-promotion panel with the generated sample content (fourteen games)
# served by python3's http.server on 127.0.0.1:$(PROMO_PORT), stopped when the
# game ends. HEADLESS=1 writes screenshots of both layouts instead of opening
# the window.
PROMO_PORT ?= 8765
PROMO_DIR = $(BUILD)/promo-demo
PROMO_URL = http://127.0.0.1:$(PROMO_PORT)/more.json
promo-demo: build
	@rm -rf $(PROMO_DIR) && mkdir -p $(PROMO_DIR)/www
	@cp $(BUILD)/assets/promo-demo/*.webp $(PROMO_DIR)/www/
	@sed 's#@BASE@#http://127.0.0.1:$(PROMO_PORT)/#g' $(BUILD)/assets/promo-demo/more.json.in > $(PROMO_DIR)/www/more.json
	@python3 -m http.server $(PROMO_PORT) --bind 127.0.0.1 --directory $(PROMO_DIR)/www >$(PROMO_DIR)/server.log 2>&1 & server=$$!; \
	trap 'kill $$server 2>/dev/null' EXIT INT TERM; \
	for i in $$(seq 50); do python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 0.2)' $(PROMO_PORT) 2>/dev/null && break; sleep 0.1; done; \
	export ZIRK_PROMO_INSTALLED=com.quovant.rally,com.quovant.gemline; \
	args="--writable $(abspath $(PROMO_DIR))/player --country US --promo-url $(PROMO_URL)"; \
	if [ -n "$(HEADLESS)" ]; then \
	  printf '%s\n' settle "advance 3.2" "tap picture=down_more.webp" "advance 0.1" \
	    "screenshot $(PROMO_DIR)/panel-tall.png" \
	    "host NativeMoreSet AOS_PACKAGE webp US com.quovant.zirk $(PROMO_URL) 0 0" settle \
	    "tap name=moreclose" "advance 0.6" "tap picture=down_more.webp" "advance 0.1" \
	    "screenshot $(PROMO_DIR)/panel-wide.png" | \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./$(BUILD)/zirk --headless $$args --script -; \
	elif [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: running the window under Xvfb (xvfb-run)."; \
	  xvfb-run -a -s "-screen 0 1280x1440x24" ./$(BUILD)/zirk $$args; \
	else ./$(BUILD)/zirk $$args; fi

# Zirk: the two commands of the README and their friends.
#   make run    install what is missing, build, generate assets, open the game window
#   make test   the same build, then every test through CTest
#   make build | test-asan | test-cross | bench | format | clean
#   make strength   docs/STRENGTH.md: how often each computer level wins
#   make screens   contact sheets of every screen in every language, and of the longest contents
#   make promo-demo [HEADLESS=1]   the cross-promotion panel fed by a sample content server
#   make fuzz | monkey | soak | test-reliability   fuzzing, random input, long play (see below)

BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-release
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-asan bench format clean promo-demo strength screens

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

# docs/STRENGTH.md and $(BUILD)/strength.png: every computer level against the
# others and against random players on every board (STRENGTH_MATCHES a row).
STRENGTH_MATCHES ?= 1000
strength: build
	python3 tools/strength.py $(BUILD) --matches $(STRENGTH_MATCHES)
# One contact sheet a language, $(SCREENS_DIR)/<n>-<code>.png, and $(SCREENS_DIR)/long.png
# (gold 2,147,483,647, 12-character prices, 16-character names); SCREENS_LANGS picks languages.
SCREENS_DIR ?= $(BUILD)/screens
SCREENS_LANGS ?=
screens: build
	bash tools/screens.sh $(BUILD) $(SCREENS_DIR) $(SCREENS_LANGS)

format:
	@git ls-files '*.h' '*.cpp' '*.cc' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(CROSS_ARCHS:%=build-%)

# The window at phone and tablet shapes (9:16, 9:20, 9:19.5, 1440 x 3200, 3:4
# 1536 x 2048) on SDL's dummy driver: screenshots of the main menu and of a
# match at each, taken from the window, into $(BUILD)/phone-screens.
.PHONY: phone-screens
phone-screens: build
	@mkdir -p $(BUILD)/phone-screens
	ZIRK_SCREENS_DIR=$(abspath $(BUILD))/phone-screens ctest --test-dir $(BUILD) -R PhoneShapes -j $(JOBS) --output-on-failure
	@ls $(BUILD)/phone-screens

# The ARM builds: everything cross-built for 64-bit (aarch64) and 32-bit (armhf)
# ARM with Debian's cross compilers and multiarch libraries, into build-arm64
# and build-armhf, and each whole suite run under qemu-user. The assets come
# from the native build's generator. CROSS_ARCHS picks the architectures.
CROSS_ARCHS ?= arm64 armhf
.PHONY: test-cross cross-deps $(CROSS_ARCHS:%=test-cross-%)

cross-deps:
	@bash scripts/install-deps cross

test-cross: $(CROSS_ARCHS:%=test-cross-%)

$(CROSS_ARCHS:%=test-cross-%): test-cross-%: cross-deps configure
	cmake --build $(BUILD) -j $(JOBS) --target assetgen
	@[ -f build-$*/build.ninja ] || cmake -S . -B build-$* -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-$*.cmake -DZIRK_HOST_ASSETGEN=$(abspath $(BUILD))/tools/assetgen/assetgen $(CMAKE_FLAGS)
	cmake --build build-$* -j $(JOBS)
	bash scripts/check-cross-library build-$* $*
	ctest --test-dir build-$* -j $(JOBS) --output-on-failure --timeout 1200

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

# Reliability, all under sanitizers (docs/RELIABILITY.md):
#   make fuzz [FUZZ_SECONDS=60]      every fuzz target (clang, libFuzzer, ASan + UBSan), in parallel
#   make monkey [MONKEY_EVENTS=100000 MONKEY_SEED=1]   random input from launch (ASan + UBSan)
#   make soak [SOAK_MATCHES=10000]   program-played matches on every board, count and mode (ASan + LSan)
#   make test-reliability            the short forms CI runs: 15 s a target, 300 kills, the full-disk
#                                    cases, 10,000 monkey events, 300 soak matches
FUZZ_BUILD    ?= build-fuzz
REL_BUILD     ?= build-rel-asan
FUZZ_SECONDS  ?= 60
MONKEY_EVENTS ?= 100000
MONKEY_SEED   ?= 1
SOAK_MATCHES  ?= 10000
KILLS         ?= 300
FUZZ_FLAGS     = -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
FUZZ_TARGETS   = $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/fuzz_*.cpp))
REL_ENV        = SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZIRK_ASSETS_DIR=$(abspath $(REL_BUILD))/assets

.PHONY: fuzz-build rel-build fuzz monkey soak test-reliability

$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIRK_FUZZ=ON \
	  -DCMAKE_C_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" $(CMAKE_FLAGS)

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target assets $(FUZZ_TARGETS)

fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# With REL_BUILD=$(ASAN_BUILD) (as CI runs it) the sanitizer build above is reused as it is.
ifneq ($(REL_BUILD),$(ASAN_BUILD))
$(REL_BUILD)/build.ninja:
	cmake -S . -B $(REL_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIRK_SANITIZE=ON $(CMAKE_FLAGS)
endif

rel-build: deps $(REL_BUILD)/build.ninja
	cmake --build $(REL_BUILD) -j $(JOBS) --target assets zirk-sim zirk-monkey test_reliability

monkey: rel-build
	$(REL_ENV) ./$(REL_BUILD)/zirk-monkey --events $(MONKEY_EVENTS) --seed $(MONKEY_SEED)

soak: rel-build
	$(REL_ENV) bash tests/reliability/soak.sh $(REL_BUILD) $(SOAK_MATCHES)

test-reliability: fuzz-build rel-build
	bash fuzz/run.sh $(FUZZ_BUILD) 15
	$(REL_ENV) ZIRK_KILLS=$(KILLS) ./$(REL_BUILD)/tests/reliability/test_reliability
	$(REL_ENV) ./$(REL_BUILD)/zirk-monkey --events 10000 --seed $(MONKEY_SEED)
	$(REL_ENV) bash tests/reliability/soak.sh $(REL_BUILD) 300

// Test entry point: each test process gets its own writable folder and the
// headless backend, so tests run in parallel without touching the player's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/backends/headless/headless.h"
#ifdef ZIRK_TEST_SDL_MEDIA
#include "engine/backends/sdl/sdl_media.h"
#endif
#include "engine/services/file_utils.h"
#include "game/app/AppDelegate.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // No window and no sound device, in this process and in the programs it starts,
    // unless the caller chose a driver. (CTest hands a discovered test only the
    // first entry of an ENVIRONMENT list, the asset folder.)
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char tmpl[] = "/tmp/zirk-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir) engine::FileUtils::instance().setWritablePath(std::string(dir) + "/");
    engine::headless::Options options;
#ifdef ZIRK_TEST_SDL_MEDIA
    options.media = engine::sdl::headlessMedia();
#endif
    engine::headless::install(options);
    AppDelegate::setDesignSize();
    const int rc = RUN_ALL_TESTS();
    if (dir && !std::getenv("ZIRK_KEEP_TEST_DIR")) {
        std::string cmd = std::string("rm -rf '") + dir + "'";
        (void)std::system(cmd.c_str());
    }
    return rc;
}

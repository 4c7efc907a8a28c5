// Test entry point: each test process gets its own writable folder and the
// headless backend, so tests run in parallel without touching the player's files.
// Every case starts and ends as a new process would: every singleton reset
// (testsupport::ResetSingletons), then the program's own set-up again (its
// writable folder and search paths, a recording audio backend and VM bridge,
// the design size), and it starts on an empty writable folder, as on a new
// device: no state of one case reaches another, whatever their order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#ifdef ZIRK_TEST_SDL_MEDIA
#include "engine/backends/sdl/sdl_media.h"
#endif
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "engine/services/vm_bridge.h"
#include "game/app/AppDelegate.h"
#include "tests/support/singletons.h"

namespace {

std::string gProgramFolder;               // the writable folder of this process, with its '/'
std::vector<std::string> gProgramSearch;  // the asset folders as the program started

// What a case finds at its start: the program as main set it up.
void ProgramSetUp() {
    auto& files = engine::FileUtils::instance();
    if (!gProgramFolder.empty()) files.setWritablePath(gProgramFolder);
    files.setSearchPaths(gProgramSearch);
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::RecordingAudioBackend>());
    engine::VmBridge::instance().setBackend(std::make_shared<engine::RecordingVmBackend>());
    AppDelegate::setDesignSize();
}

// Empties the program's folder (what an earlier case wrote there).
void EmptyProgramFolder() {
    if (gProgramFolder.empty()) return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(gProgramFolder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

class FreshProcess : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        Fresh();
        EmptyProgramFolder();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { Fresh(); }  // the files stay for a look
    static void Fresh() {
        testsupport::ResetSingletons();
        ProgramSetUp();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // No window and no sound device, in this process and in the programs it starts,
    // unless the caller chose a driver. (CTest hands a discovered test only the
    // first entry of an ENVIRONMENT list, the asset folder.)
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char tmpl[] = "/tmp/zirk-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir) gProgramFolder = std::string(dir) + "/";
    engine::headless::Options options;
#ifdef ZIRK_TEST_SDL_MEDIA
    options.media = engine::sdl::headlessMedia();
#endif
    engine::headless::install(options);
    gProgramSearch = engine::FileUtils::instance().getSearchPaths();
    ProgramSetUp();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
    const int rc = RUN_ALL_TESTS();
    if (dir && !std::getenv("ZIRK_KEEP_TEST_DIR")) {
        std::string cmd = std::string("rm -rf '") + dir + "'";
        (void)std::system(cmd.c_str());
    }
    return rc;
}

// What every fuzz target shares: one process-wide set-up (a writable folder of
// its own, in memory when /dev/shm exists, removed at exit; the headless
// backend; a recording host), a way to reset the game between inputs, and a
// check that stops the run on a broken promise.
//
// The targets are built twice: as libFuzzer programs (clang, ZIRK_FUZZ=ON) and
// as corpus replays for the ordinary test build (replay_main.cpp), so every
// input in fuzz/corpus/<target>/ is a regression test of `make test`.
#pragma once

#include <json/json.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backends/headless/headless.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "engine/services/key_value_store.h"
#include "engine/services/random.h"
#include "engine/services/vm_bridge.h"
#include "game/app/AppDelegate.h"
#include "game/consent/GdprManager.h"
#include "game/data/hDatahandler.h"

namespace fuzzsupport {

inline std::string& DirStorage() {
    static std::string dir;
    return dir;
}

// The writable folder (ends with '/').
inline const std::string& Dir() {
    return DirStorage();
}

inline void RemoveDir() {
    std::error_code ec;
    if (!DirStorage().empty()) std::filesystem::remove_all(DirStorage(), ec);
}

// Once per process; later calls do nothing.
inline void Init() {
    if (!DirStorage().empty()) return;
    std::string tmpl = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zirk-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    DirStorage() = tmpl + "/";
    std::atexit(RemoveDir);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The programs live in <build>/fuzz; the generated assets in <build>/assets.
    if (!std::getenv("ZIRK_ASSETS_DIR")) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) setenv("ZIRK_ASSETS_DIR", (exe.parent_path().parent_path() / "assets").string().c_str(), 0);
    }
    engine::FileUtils::instance().setWritablePath(DirStorage());
    engine::headless::install({.media = engine::sdl::headlessMedia()});
    AppDelegate::setDesignSize();
    engine::VmBridge::instance().setBackend(std::make_shared<engine::RecordingVmBackend>());
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Every file of the writable folder removed (folders below it stay).
inline void WipeFiles() {
    auto& files = engine::FileUtils::instance();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Dir(), ec))
        if (e.is_regular_file()) files.removeFile(e.path().string());
    engine::KeyValueStore::instance().reset();
}

// No scene, nothing pending, the engine running.
inline void ResetEngine() {
    engine::Director& d = engine::Director::instance();
    if (d.isPaused()) d.resume();
    d.reset();
    engine::AutoreleasePool::instance().drain();
}

// A text as it comes back after jsoncpp's styled writer and reader: bytes that
// are not UTF-8 return as other characters.
inline std::string AsWrittenAndRead(const std::string& text) {
    Json::Value one(Json::objectValue), back;
    one["s"] = text;
    Json::Reader reader;
    if (!reader.parse(Json::StyledWriter().write(one), back, false) || !back["s"].isString()) return "(unreadable)";
    return back["s"].asString();
}

// Bytes as C escapes, for messages.
inline std::string Printable(const std::string& bytes) {
    std::string out;
    char buf[8];
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

// A broken promise: print it and abort, so libFuzzer keeps the input.
[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "broken promise: %s\n", what.c_str());
    std::abort();
}

inline void Expect(bool ok, const std::string& what) {
    if (!ok) Broken(what);
}

}  // namespace fuzzsupport

// Fuzz target: the whole game from launch, driven by the input's bytes (taps,
// touches anywhere, back keys, time, life-cycle events and host callbacks with
// arbitrary arguments; tests/reliability/game_driver.h), on a fresh
// installation each time. Promises, checked after every event: a scene runs
// (unless the player quit), gold is never negative, at most one pause popup;
// at the end the profile on disk is whole.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tests/reliability/game_driver.h"
#include "tests/reliability/local_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzsupport;
    Init();
    ResetEngine();
    WipeFiles();
    size_t at = 0;
    reliability::ByteSource in([&]() -> std::optional<uint8_t> {
        if (at >= size) return std::nullopt;
        return data[at++];
    });
    reliability::GameDriver driver;
    const uint8_t language = in.u8(), country = in.u8();
    driver.Launch(language, country, static_cast<uint32_t>(in.u16()));
    for (int steps = 0; steps < 4000 && driver.Step(in); ++steps) {
        if (!driver.Check(false)) Broken(driver.failure);
        if (driver.Ended()) break;
    }
    if (!driver.Check(true)) Broken(driver.failure);
    ResetEngine();
    return 0;
}

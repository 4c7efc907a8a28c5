// Fuzz target: the terms property list "res/agree/agree_k.xml", read by the
// property-list reader and shown by the terms agreement scene.
// Promises: a document is read whole or not at all (the same result twice, an
// empty map on failure); the scene builds, lays out and draws whatever it got.
#include <cstddef>
#include <cstdint>

#include "engine/core/render.h"
#include "engine/services/plist_reader.h"
#include "fuzz/fuzz_support.h"
#include "game/consent/AgreeScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzsupport;
    Init();
    ResetEngine();
    auto& files = engine::FileUtils::instance();
    static std::vector<std::string> assets = files.getSearchPaths();
    static const std::string own = Dir() + "terms-assets/";
    static bool made = files.createDirectory(own + "res/agree");
    Expect(made, "cannot make the terms folder");
    std::vector<std::string> paths = {own};
    paths.insert(paths.end(), assets.begin(), assets.end());
    files.setSearchPaths(paths);
    WriteFile(own + AgreeScene::kAgreeFile, data, size);

    const std::string xml(reinterpret_cast<const char*>(data), size);
    engine::StringDictionary a, b;
    const bool okA = engine::PlistReader::parseStringDictionary(xml, a);
    const bool okB = engine::PlistReader::readStringDictionary(AgreeScene::kAgreeFile, b);
    Expect(okA == okB && a == b, "the same document read two ways gave two results");
    if (!okA) Expect(a.empty(), "a refused document left values");

    engine::Director& director = engine::Director::instance();
    director.runWithScene(AgreeScene::createScene());
    director.applyPendingScene();
    engine::headless::stepFrame();
    engine::RenderQueue queue;
    director.buildDrawList(queue);
    ResetEngine();
    return 0;
}

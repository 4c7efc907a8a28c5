// Fuzz target: the cross-promotion content document. The manager asks for it
// (connect_cdn) and the answer, the input, goes to setMoreJson; the pictures it
// then asks for are answered by the in-memory content server with real
// pictures, so the validation and, when ready, the panel run too. The
// platform, layout, image type and country come from the input's length.
// Promises: every local picture lies directly in the pictures' folder and ends
// in its picture suffix; no file of the player's (the profile, the saved
// matches, the key-value store) changes by a byte and the profile still parses;
// a ready manager has at least twelve games and six decorations on disk; the
// panel builds and draws.
#include <cstddef>
#include <cstdint>
#include <map>

#include "engine/core/render.h"
#include "engine/services/web_client.h"
#include "fuzz/fuzz_support.h"
#include "game/promo/MoreManager.h"
#include "game/promo/MoreScene.h"
#include "tests/reliability/file_checks.h"
#include "tests/reliability/local_server.h"

namespace {

constexpr const char* kDocument = "http://content.test/fuzz/more.json";

void CheckLocal(const std::string& path, int state, const std::string& suffix) {
    using fuzzsupport::Expect;
    if (state != 1) return;
    const std::string dir = fuzzsupport::Dir() + MoreManager::kPictureFolder;
    Expect(path.compare(0, dir.size(), dir) == 0, "a picture outside the pictures' folder: " + path);
    const std::string name = path.substr(dir.size());
    Expect(name.size() > suffix.size() && name.find('/') == std::string::npos &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0,
           "a picture name that leaves the folder or does not end in its suffix: " + path);
}

// The player's files in the writable folder (not the pictures' folder), with their bytes.
std::map<std::string, std::string> PlayerFiles() {
    std::map<std::string, std::string> files;
    for (const std::string& name : reliability::ListDir(fuzzsupport::Dir()))
        if (name + "/" != MoreManager::kPictureFolder) files[name] = reliability::Slurp(fuzzsupport::Dir() + name);
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzsupport;
    Init();
    ResetEngine();
    WipeFiles();
    std::error_code ec;
    std::filesystem::remove_all(Dir() + MoreManager::kPictureFolder, ec);
    // The player's files, as a player who has played has them.
    hDatahandler::getInstance()->init();
    for (const char* name : {"vsComData.json", "offlineData.json", "UserDefault.json"}) {
        const std::string text = std::string("{\"of\" : \"") + name + "\"}\n";
        WriteFile(Dir() + name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    const auto before = PlayerFiles();
    static const char* kCountries[] = {"kr", "JP", "", "us"};
    reliability::server::ServePictures(true);
    reliability::server::Serve(kDocument, 200, std::string(reinterpret_cast<const char*>(data), size));

    MoreManager& mm = *MoreManager::getInstance();
    mm.installedList = {"com.quovant.game2"};
    mm.connect_cdn(static_cast<uint8_t>(size % 2), (size / 4) % 2 ? "png" : "webp",
                   static_cast<uint8_t>((size / 2) % 2), "com.quovant.zirk", kCountries[(size / 8) % 4], kDocument,
                   (size / 32) % 2 == 1);
    engine::WebClient::instance().settle(10);
    engine::headless::stepFrame();

    for (const _IconInfo& i : mm.iconList) {
        Expect(!i.package.empty(), "a kept game without an id");
        CheckLocal(i.path, i.state, mm.imageSuffix);
    }
    for (const _EtcInfo& e : mm.g_etcInfo) CheckLocal(e.path, e.state, mm.imageSuffix);
    Expect(mm.iconList.size() <= static_cast<size_t>(MoreManager::kMaxGames), "more games kept than the cap");
    const auto after = PlayerFiles();
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        Expect(found != after.end() && found->second == bytes, "the document changed the player's " + name);
    }
    Expect(after.size() == before.size(), "the document left a file beside the player's");
    Expect(reliability::CheckProfileText(after.at("zirkdata.json")).empty(), "the profile no longer parses");
    if (std::getenv("FUZZ_VERBOSE"))
        std::fprintf(stderr, "games kept %zu, icons %d, decorations %d, ready %d\n", mm.iconList.size(),
                     mm.iconReadyCount, mm.etcReadyCount, mm.isReady ? 1 : 0);
    if (mm.isReady) {
        Expect(mm.iconList.size() >= 12 && mm.etcReadyCount == 6, "ready without every picture");
        _IconInfo icons[MoreManager::kPanelIcons];
        _MoreEtcImgInfo etc;
        Expect(mm.getIconlist(icons, etc), "a ready manager gave no list");
        mm.isMoreViewOk();
        engine::Director& director = engine::Director::instance();
        director.runWithScene(MoreScene::scene());
        director.applyPendingScene();
        engine::headless::advanceFrames(2);
        engine::RenderQueue queue;
        director.buildDrawList(queue);
    }
    ResetEngine();
    return 0;
}

// Fuzz target: the profile file "zirkdata.json" as the data store finds it at
// start, then the main menu and the two set-up popups that show what it holds.
// Promises: the start never fails, leaves a complete profile on disk (the
// loaded one or a fresh one), and writing it again changes no byte; the saved
// matches beside it keep every byte and still parse.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "game/ui/MainMenuScene.h"
#include "game/ui/OffLinePopup.h"
#include "game/ui/VSCOMPopup.h"
#include "tests/reliability/file_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzsupport;
    Init();
    ResetEngine();
    WipeFiles();
    const std::string path = Dir() + "zirkdata.json";
    WriteFile(path, data, size);
    // Saved matches as the game writes them: whatever the profile holds, they stay as they are.
    static const std::string kSaved = "{\n   \"gamecost\" : 0,\n   \"gamemode\" : 100,\n   \"mapkind\" : 1\n}\n";
    for (const char* name : {"vsComData.json", "offlineData.json"})
        WriteFile(Dir() + name, reinterpret_cast<const uint8_t*>(kSaved.data()), kSaved.size());
    auto savedMatchesUnchanged = [] {
        for (const char* name : {"vsComData.json", "offlineData.json"}) {
            const std::string text = reliability::Slurp(Dir() + name);
            Json::Value root;
            std::string why;
            Expect(text == kSaved && reliability::ParseObject(text, root, why),
                   std::string("the start changed ") + name);
        }
    };

    hDatahandler& dh = *hDatahandler::getInstance();
    dh.init();
    const std::string first = reliability::Slurp(path);
    Json::Value root;
    const std::string why = reliability::CheckProfileText(first, &root, /*allowNegativeGold=*/true);
    Expect(why.empty(), "the profile after a start is not whole: " + why);
    Expect(root["currentgold"].asInt() == dh.GetGold(), "the profile on disk holds other gold than the store");
    // The identity is kept when the file holds a short one, else made anew. It
    // is read as jsoncpp reads a string: a number or true is its text, while
    // null, an array or an object holds none.
    Json::Value input;
    std::string ignored;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool parsed = reliability::ParseObject(bytes, input, ignored);
    static constexpr char kKey[] = "shortuuid";
    const Json::Value* kept = parsed ? input.find(kKey, kKey + sizeof kKey - 1) : nullptr;
    std::string keptText;
    if (kept && !kept->isArray() && !kept->isObject()) keptText = kept->asString();
    if (!keptText.empty()) {
        Expect(root["shortuuid"].asString() == AsWrittenAndRead(keptText),
               "a start changed a stored identity: " + Printable(keptText) + " became " +
                   Printable(root["shortuuid"].asString()));
    } else {
        const std::string uuid = root["uuid"].asString();
        Expect(uuid.size() == 36 && root["shortuuid"].asString() == uuid.substr(24), "the start made no new identity");
    }

    // A second start reads what the first wrote and must write it back unchanged.
    dh.init();
    Expect(reliability::Slurp(path) == first, "a second start rewrote the profile differently");

    savedMatchesUnchanged();
    // A file that was refused leaves the start values, which the seeds show already.
    if (reliability::Exists(path + ".bad")) return 0;
    engine::Director& director = engine::Director::instance();
    director.runWithScene(MainMenuScene::CreateScene());
    director.applyPendingScene();
    engine::headless::stepFrame();
    if (engine::Scene* scene = director.getRunningScene()) {
        scene->addChild(VSCOMPopup::create(), 100);
        engine::headless::stepFrame();
        scene->addChild(OffLinePopup::create(), 101);
        engine::headless::advanceFrames(3);
    }
    savedMatchesUnchanged();
    Expect(reliability::CheckProfileText(reliability::Slurp(path), nullptr, true).empty(),
           "the profile no longer parses after the menu");
    ResetEngine();
    return 0;
}

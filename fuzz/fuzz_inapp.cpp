// Fuzz target: the in-app price list "t0|t1|..." the host hands over
// (doneInappList), then the gold shop that shows the six texts.
// Promises: six texts, none empty, none holding a separator, each a piece of
// the list or the previous text; the shop builds and draws them.
#include <cstddef>
#include <cstdint>

#include "engine/core/render.h"
#include "fuzz/fuzz_support.h"
#include "game/host/HostCallbacks.h"
#include "game/host/hNetworkMessage.h"
#include "game/ui/ShopPopup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzsupport;
    Init();
    ResetEngine();
    hNetworkMessage* net = hNetworkMessage::getInstance();
    net->inappList.fill("BUY");
    // The first byte splits the input into two lists delivered one after the other.
    const size_t cut = size ? data[0] % (size + 1) : 0;
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::string lists[2] = {all.substr(size ? 1 : 0, cut), all.substr(std::min(size, cut + 1))};
    for (const std::string& list : lists) {
        const auto before = net->inappList;
        zirk::host::doneInappList(list);
        for (size_t i = 0; i < net->inappList.size(); ++i) {
            const std::string& t = net->inappList[i];
            Expect(!t.empty(), "an empty price text");
            Expect(t.find('|') == std::string::npos, "a price text holds a separator");
            Expect(t == before[i] || t == "BUY" || list.find(t) != std::string::npos,
                   "a price text that was never sent");
        }
        if (list.empty()) Expect(net->inappList == before, "an empty list changed the prices");
    }

    engine::Director& director = engine::Director::instance();
    engine::Scene* scene = engine::Scene::create();
    director.runWithScene(scene);
    director.applyPendingScene();
    scene->addChild(ShopPopup::create(), 100);
    engine::headless::stepFrame();
    engine::RenderQueue queue;
    director.buildDrawList(queue);
    ResetEngine();
    return 0;
}

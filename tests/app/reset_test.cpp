// The one reset of every singleton (tests/support/singletons.h): each one,
// made dirty the way a case leaves it, is back to what a new process has.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/core/render.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "engine/services/key_value_store.h"
#include "engine/services/random.h"
#include "engine/services/vm_bridge.h"
#include "engine/services/web_client.h"
#include "game/consent/GdprManager.h"
#include "game/data/hDatahandler.h"
#include "game/host/hNetworkMessage.h"
#include "game/promo/MoreManager.h"
#include "game/sound/hSound.h"
#include "tests/support/singletons.h"

namespace {

// Reports its destruction.
class Counted : public engine::Node {
public:
    // The flag belongs to the caller and must outlive the node, because the destructor writes
    // through this pointer.
    explicit Counted(bool* freed) : freed_(freed) {}
    ~Counted() override { *freed_ = true; }
    bool* freed_;
};

// Makes each engine service dirty, resets once, then checks them one by one. The references and
// backend pointers taken before the reset are used again after it, so the reset has to clean these
// objects in place and not replace them.
TEST(ResetSingletons, EveryEngineSingletonIsAsInANewProcess) {
    auto& director = engine::Director::instance();
    auto& files = engine::FileUtils::instance();
    auto& store = engine::KeyValueStore::instance();
    auto& random = engine::Random::instance();
    auto& web = engine::WebClient::instance();
    const std::string dir = files.getWritablePath();

    bool sceneFreed = false, pooledFreed = false;
    director.runWithScene(engine::Scene::create());
    engine::Scene* scene = director.getRunningScene();
    auto* sceneWatch = new Counted(&sceneFreed);
    scene->addChild(sceneWatch);
    // Gives up the creator's reference, which leaves the scene as the owner. The flag then turns
    // true when the scene itself is freed.
    sceneWatch->release();
    (new Counted(&pooledFreed))->autorelease();
    director.pause();
    engine::headless::stepFrame();
    engine::Image image;
    image.width = image.height = 1;
    // One RGBA pixel: 1 x 1 x 4 = 4 bytes, matching the width and height set above.
    image.rgba.assign(4, 255);
    engine::TextureCache::instance().add("dirty", std::move(image));
    engine::TextureCache::instance().setKeepPixelsAfterUpload(false);
    files.setWriteBehind(true);
    // With write-behind on, this is queued. The reset has to finish the queue and not drop it,
    // which the read of late.txt checks below.
    files.writeLater(dir + "late.txt", std::string("written"));
    files.failNthWrite(5);
    // Left without a flush on purpose: the key exists only in memory, so it must be gone once the
    // store is reset.
    store.setIntegerForKey("unflushed", 7);
    // Nothing in this test draws a number, so the rigged values are still waiting when the reset
    // comes.
    random.rig({1, 2, 3});
    auto* audio = dynamic_cast<engine::RecordingAudioBackend*>(engine::AudioEngine::instance().backend());
    ASSERT_NE(audio, nullptr);
    engine::AudioEngine::instance().playBackgroundMusic("sound/ogg/9.ogg");
    auto* vm = dynamic_cast<engine::RecordingVmBackend*>(engine::VmBridge::instance().backend());
    ASSERT_NE(vm, nullptr);
    // The key is the class and the method joined by a dot, the same form the start-up fixture uses
    // for the country answer.
    vm->answers["a.b"] = "c";
    engine::VmBridge::instance().callStaticVoid("a", "b", "()V");
    engine::WebLimits tight;
    tight.maxRedirects = 0;
    web.setLimits(tight);
    bool answered = false;
    // The callback holds a reference to a local variable, and the request is not waited for. The
    // reset must therefore discard both the request and its answer.
    web.get("http://127.0.0.1:9/", [&](const engine::WebResponse&) { answered = true; });

    testsupport::ResetSingletons();

    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_TRUE(sceneFreed);
    EXPECT_TRUE(pooledFreed);
    EXPECT_FALSE(director.isPaused());
    EXPECT_EQ(director.frames(), 0u);
    EXPECT_EQ(engine::AutoreleasePool::instance().size(), 0u);
    EXPECT_EQ(engine::TextureCache::instance().count(), 0u);
    EXPECT_TRUE(engine::TextureCache::instance().keepsPixelsAfterUpload());
    EXPECT_FALSE(files.writesBehind());
    EXPECT_EQ(files.getStringFromFile(dir + "late.txt"), "written") << "a queued write lands";
    // Zero even though late.txt has just been written, so the counters are cleared after the queue
    // is emptied. This has to be read before the next line, which writes a file itself.
    EXPECT_EQ(files.writeCounts().done, 0);
    EXPECT_TRUE(files.writeFileAtomic(dir + "now.txt", "x")) << "no write is set to fail";
    EXPECT_EQ(files.getWritablePath(), dir) << "the folder stays";
    EXPECT_FALSE(store.hasKey("unflushed"));
    EXPECT_EQ(random.riggedLeft(), 0u);
    EXPECT_TRUE(audio->calls.empty());
    EXPECT_FALSE(audio->playing);
    EXPECT_TRUE(vm->calls.empty());
    EXPECT_TRUE(vm->answers.empty());
    EXPECT_EQ(web.limits().maxRedirects, engine::WebLimits{}.maxRedirects);
    EXPECT_EQ(web.outstanding(), 0u);
    EXPECT_EQ(web.requestCount(), 0u);
    EXPECT_TRUE(web.settle(1));
    // Runs one more frame after the reset, so that an answer still queued would have a chance to
    // reach the callback before the flag is checked.
    engine::headless::stepFrame();
    EXPECT_FALSE(answered) << "an answer of before never arrives";
}

// Here each object is fetched again through getInstance() after the reset. Pointers taken before
// it, such as data and more, must not be used any more, because the objects are replaced.
TEST(ResetSingletons, EveryGameSingletonIsMadeAnew) {
    hDatahandler* data = hDatahandler::getInstance();
    // Read at run time because this test does not wipe the files first, so the starting amount
    // depends on what the data handler loads.
    const int startGold = data->gold;
    data->gold = 12345;  // not saved
    data->isInGame = true;
    hSound::getInstance()->bgmName = "sound/ogg/9.ogg";
    hNetworkMessage::getInstance()->inappList[0] = "$0.99";
    MoreManager* more = MoreManager::getInstance();
    more->isReady = true;
    more->installedList.push_back("com.quovant.other");
    GdprManager::getInstance()->isShowGdpr = true;

    testsupport::ResetSingletons();

    // The files survive the reset, so this holds only because 12345 was left in memory and the new
    // handler loads the same data as the first one.
    EXPECT_EQ(hDatahandler::getInstance()->gold, startGold);
    EXPECT_FALSE(hDatahandler::getInstance()->isInGame);
    EXPECT_EQ(hSound::getInstance()->bgmName, "");
    EXPECT_EQ(hNetworkMessage::getInstance()->inappList[0], "BUY");
    EXPECT_FALSE(MoreManager::getInstance()->isReady);
    EXPECT_TRUE(MoreManager::getInstance()->installedList.empty());
    EXPECT_FALSE(GdprManager::getInstance()->isShowGdpr);
}

}  // namespace

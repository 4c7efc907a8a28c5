// hSound on the audio service, and hNetworkMessage's messages to the host.
#include <memory>

#include "data_fixture.h"
#include "engine/services/audio.h"
#include "game/host/hNetworkMessage.h"
#include "game/sound/hSound.h"

namespace {

using datatest::DataTest;

// The size test comes first because the subtraction is unsigned: with a tail longer than s it
// would wrap round to a huge position and compare would throw. Matching only the end lets the
// recorded path carry any directory in front of the asset's name.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class SoundTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The cast gives null when the engine runs any other backend. The fatal assertion below
        // then ends SetUp, and gtest skips the test body, so no test reaches a null audio.
        audio = dynamic_cast<engine::RecordingAudioBackend*>(engine::AudioEngine::instance().backend());
        ASSERT_NE(audio, nullptr);
        dh = &Start();
        sound = hSound::getInstance();
        // The backend belongs to the engine's singleton and outlives this fixture, so whatever it
        // recorded during start-up must go before a test counts calls.
        audio->calls.clear();
    }
    // Counts by call name alone, whatever the file, and over everything since the last clear, so
    // the expected numbers in a test add up from step to step.
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& c : audio->calls) n += c.what == what;
        return n;
    }
    engine::RecordingAudioBackend* audio = nullptr;
    hDatahandler* dh = nullptr;
    hSound* sound = nullptr;
};

TEST_F(SoundTest, InitPreloadsMusicThenEffectsInOrder) {
    // A stale name, to show that init resets it.
    sound->bgmName = "old";
    sound->init();
    EXPECT_EQ(sound->bgmName, "");
    // 9.ogg appears twice, once as music and once as the first effect, which makes ten calls for
    // nine files.
    const char* expected[][2] = {
        {"preloadMusic", "sound/ogg/9.ogg"},  {"preloadEffect", "sound/ogg/9.ogg"},
        {"preloadEffect", "sound/ogg/1.ogg"}, {"preloadEffect", "sound/ogg/2.ogg"},
        {"preloadEffect", "sound/ogg/3.ogg"}, {"preloadEffect", "sound/ogg/4.ogg"},
        {"preloadEffect", "sound/ogg/5.ogg"}, {"preloadEffect", "sound/ogg/6.ogg"},
        {"preloadEffect", "sound/ogg/7.ogg"}, {"preloadEffect", "sound/ogg/8.ogg"},
    };
    // Fatal, because the loop indexes calls by the expected table's length.
    ASSERT_EQ(audio->calls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(audio->calls[i].what, expected[i][0]);
        EXPECT_TRUE(EndsWith(audio->calls[i].file, expected[i][1])) << audio->calls[i].file;
    }
}

TEST_F(SoundTest, EffectsObeyTheOption) {
    sound->Sound_Effect("sound/ogg/1.ogg");
    sound->Sound_Effect("sound/ogg/1.ogg");  // effects overlap
    EXPECT_EQ(Count("playEffect"), 2);
    EXPECT_FALSE(audio->calls.back().loop);
    dh->effectSound = false;
    sound->Sound_Effect("sound/ogg/1.ogg");
    sound->Sound_Effect("sound/ogg/10.ogg");
    // Still the two from before the option went off: neither the file already played nor a new one
    // got through.
    EXPECT_EQ(Count("playEffect"), 2);
}

TEST_F(SoundTest, MusicStartsOnceAndRestartsAfterPauseOrStop) {
    sound->Sound_StartBg("sound/ogg/9.ogg");
    sound->Sound_StartBg("sound/ogg/9.ogg");  // still playing: no restart
    EXPECT_EQ(Count("playMusic"), 1);
    EXPECT_TRUE(audio->calls.back().loop);
    EXPECT_EQ(sound->bgmName, "sound/ogg/9.ogg");

    hSound::Sound_PauseBg();  // a paused tune is not playing
    sound->Sound_StartBg("sound/ogg/9.ogg");
    EXPECT_EQ(Count("playMusic"), 2);

    hSound::Sound_StopBg();                   // entering a match
    sound->Sound_StartBg("sound/ogg/9.ogg");  // back in the menu: from the beginning
    EXPECT_EQ(Count("playMusic"), 3);

    sound->Sound_StartBg("sound/ogg/5.ogg");  // another tune replaces the playing one
    EXPECT_EQ(Count("playMusic"), 4);
    // The newest call is playMusic, so the entry before it shows that the old tune was stopped
    // first.
    EXPECT_EQ(audio->calls[audio->calls.size() - 2].what, "stopMusic");
    EXPECT_EQ(sound->bgmName, "sound/ogg/5.ogg");
}

TEST_F(SoundTest, MusicOptionOffStartsNothing) {
    dh->bgmSound = false;
    sound->Sound_StartBg("sound/ogg/9.ogg");
    EXPECT_EQ(Count("playMusic"), 0);
    // A refused tune leaves no name behind, so it cannot pass for the current one when the option
    // comes back on.
    EXPECT_EQ(sound->bgmName, "");
    dh->bgmSound = true;  // the options switch turns it on and starts at once
    sound->Sound_StartBg("sound/ogg/9.ogg");
    EXPECT_EQ(Count("playMusic"), 1);
}

TEST_F(DataTest, HostMessagesCallNetworkJni) {
    hDatahandler& dh = Start();
    hNetworkMessage* net = hNetworkMessage::getInstance();
    EXPECT_EQ(net->inappList[5], "BUY");
    // Drops what starting up sent, so that the indexes below match the messages of this test.
    vm->calls.clear();

    using V = std::vector<engine::VmValue>;
    hNetworkMessage::JniMessage(80, 0);
    // The character goes out as its code: '2' arrives as 50, and 'x' below as 120. The host method
    // takes three ints, and the third arrives as 0.
    hNetworkMessage::JniMessage('2', 5);
    hNetworkMessage::SendStringMessage('x', dh.shortUuid);
    hNetworkMessage::SetToastMsg("Success");
    hNetworkMessage::MoreGameCall("com.quovant.other");
    hNetworkMessage::GooSavedGame_Save("/w/zirkdata.json");  // not signed in: not sent
    hNetworkMessage::GooSavedGame_Load("/w/zirkdata.json");  // sent whatever the state
    dh.SetIsSignIn(true);
    hNetworkMessage::GooSavedGame_Save("/w/zirkdata.json");

    // The signature is in JNI notation: (III)V takes three ints and returns nothing. Java finds a
    // method by name and signature together, so both are compared.
    struct Expect {
        const char* method;
        const char* signature;
        V args;
    };
    // Eight calls were made but seven are expected. The first save was dropped, so the load comes
    // before the only save.
    const std::vector<Expect> expected = {
        {"doJniMessage", "(III)V", {80, 0, 0}},
        {"doJniMessage", "(III)V", {50, 5, 0}},
        {"doStringMessage", "(ILjava/lang/String;)V", {120, dh.shortUuid}},
        {"doMsgToast", "(Ljava/lang/String;)V", {std::string("Success")}},
        {"doGameCall", "(Ljava/lang/String;)V", {std::string("com.quovant.other")}},
        {"doSavedGame_Load",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         {std::string("quovantZirkData"), std::string("/w/zirkdata.json")}},
        {"doSavedGame_Save",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         {std::string("quovantZirkData"), std::string("/w/zirkdata.json")}},
    };
    ASSERT_EQ(vm->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].method);
        EXPECT_EQ(vm->calls[i].className, "com/quovant/zirk/NetworkJNI");
        EXPECT_EQ(vm->calls[i].method, expected[i].method);
        EXPECT_EQ(vm->calls[i].signature, expected[i].signature);
        EXPECT_EQ(vm->calls[i].args, expected[i].args);
    }
}

// Texts are cut at 127 bytes, but a path is dropped whole. The toast's 126 letters plus a
// three-byte character would make 129, so the cut falls back to 126, and the tail after it goes
// too.
TEST_F(DataTest, HostTextLimits) {
    Start();
    vm->calls.clear();
    // 126 ASCII bytes and a three-byte character: the character does not fit and is not split.
    const std::string toast = std::string(126, 'a') + "\xE2\x82\xAC" + "tail";
    hNetworkMessage::SetToastMsg(toast);
    hNetworkMessage::MoreGameCall(std::string(200, 'p'));
    hNetworkMessage::GooSavedGame_Load("/" + std::string(255, 'd'));  // 256 bytes: another file if cut
    // Two calls from three messages: the overlong path sent nothing.
    ASSERT_EQ(vm->calls.size(), 2u);
    EXPECT_EQ(std::get<std::string>(vm->calls[0].args[0]), std::string(126, 'a'));
    EXPECT_EQ(std::get<std::string>(vm->calls[1].args[0]), std::string(127, 'p'));
}

TEST_F(DataTest, HostMessagesWithoutHostDoNothing) {
    hDatahandler& dh = Start();
    // Saves go to the host only when signed in, so without this the hand-off below would not be
    // tried.
    dh.SetIsSignIn(true);
    engine::VmBridge::instance().setBackend(std::make_shared<engine::HandlerVmBackend>());  // knows no method
    hNetworkMessage::JniMessage(80, 0);
    dh.SaveData(true);  // the cloud hand-off finds no host; the file is still written
    EXPECT_TRUE(datatest::Exists(Profile()));
    // The second way to have no host: no backend at all, rather than one that lacks the methods.
    engine::VmBridge::instance().setBackend(nullptr);
    hNetworkMessage::SetToastMsg("Fail");
    EXPECT_TRUE(vm->calls.empty());
}

}  // namespace

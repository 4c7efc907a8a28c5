// hSound: effects and the menus' background tune on the engine's audio service.
#include "game/sound/hSound.h"

#include <utility>

#include "engine/services/audio.h"
#include "game/data/hDatahandler.h"

namespace {
constexpr const char* kMenuMusic = "sound/ogg/9.ogg";
// The menu tune is preloaded here as an effect as well as music in init(). A file missing from
// this list, such as sound/ogg/10.ogg, can still be passed to Sound_Effect; it is just not loaded
// ahead.
constexpr const char* kPreloadedEffects[] = {
    "sound/ogg/9.ogg", "sound/ogg/1.ogg", "sound/ogg/2.ogg", "sound/ogg/3.ogg", "sound/ogg/4.ogg",
    "sound/ogg/5.ogg", "sound/ogg/6.ogg", "sound/ogg/7.ogg", "sound/ogg/8.ogg",
};
}  // namespace

namespace {
hSound* gPlayer = nullptr;
}

// Every sound effect asks for the player: the making of it stays out of line.
[[gnu::noinline]] hSound* hSound::createInstance() {
    // The pointer is stored before init() runs, so a getInstance() reached from inside init()
    // would return this object instead of making a second one.
    gPlayer = new hSound();
    gPlayer->init();
    return gPlayer;
}

hSound* hSound::getInstance() {
    return gPlayer ? gPlayer : createInstance();
}

void hSound::reset() {
    // The pointer is cleared before the release, so a getInstance() made while the old player goes
    // away cannot hand it out.
    if (hSound* old = std::exchange(gPlayer, nullptr)) old->release();
}

bool hSound::init() {
    bgmName.clear();
    auto& audio = engine::AudioEngine::instance();
    audio.preloadBackgroundMusic(kMenuMusic);
    audio.setBackgroundMusicVolume(0.2f);
    for (const char* file : kPreloadedEffects) audio.preloadEffect(file);
    return true;
}

void hSound::Sound_Effect(const std::string& file) {
    Sound_Effect(file.c_str());
}

void hSound::Sound_Effect(const char* file) {
    // The setting is read on each call, so switching effects off takes hold with the next sound.
    if (!hDatahandler::getInstance()->effectSound) return;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    // Without a backend the request is dropped silently.
    if (audio.backend()) audio.playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void hSound::Sound_StartBg(const std::string& file) {
    if (!hDatahandler::getInstance()->bgmSound) return;
    auto& audio = engine::AudioEngine::instance();
    // The name alone cannot show that a tune is sounding, because bgmName keeps its value after a
    // pause or a stop. So the names are compared only while music plays: after Sound_StopBg the
    // same file starts again.
    if (audio.isBackgroundMusicPlaying()) {
        if (bgmName == file) return;
        audio.stopBackgroundMusic();
    }
    bgmName = file;
    audio.playBackgroundMusic(file, true);
}

void hSound::Sound_PauseBg() {
    engine::AudioEngine::instance().pauseBackgroundMusic();
}

void hSound::Sound_StopBg() {
    engine::AudioEngine::instance().stopBackgroundMusic();
}

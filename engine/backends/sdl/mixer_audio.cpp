#include "engine/backends/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {
int toMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

MixerAudioBackend::MixerAudioBackend(bool openNow) {
    if (openNow) open();
}

bool MixerAudioBackend::open() {
    if (tried_) return open_;
    tried_ = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        ownsAudioSubsystem_ = true;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
        return false;
    }
    Mix_AllocateChannels(16);
    open_ = true;
    Mix_Volume(-1, toMixVolume(effectsVolume_));
    if (musicVolume_ >= 0) Mix_VolumeMusic(toMixVolume(musicVolume_));
    return true;
}

MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [p, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    for (auto& [p, m] : music_)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunk(const std::string& path) {
    if (path.empty() || !open()) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());  // decodes Ogg Vorbis too
    chunks_[path] = c;
    return c;
}

Mix_Music* MixerAudioBackend::music(const std::string& path) {
    if (path.empty() || !open()) return nullptr;
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    music_[path] = m;
    return m;
}

void MixerAudioBackend::preloadEffect(const std::string& fullPath) { chunk(fullPath); }
void MixerAudioBackend::preloadMusic(const std::string& fullPath) { music(fullPath); }

int MixerAudioBackend::playEffect(const std::string& fullPath, bool loop, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return -1;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return -1;
    Mix_Volume(channel, toMixVolume(gain * effectsVolume_));
    pan = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1.0f)));
    const auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1.0f)));
    Mix_SetPanning(channel, left, right);
    return channel;
}

void MixerAudioBackend::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void MixerAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    Mix_Music* m = music(fullPath);
    if (m) Mix_PlayMusic(m, loop ? -1 : 1);
}

void MixerAudioBackend::pauseMusic() {
    if (open_) Mix_PauseMusic();
}
void MixerAudioBackend::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}
void MixerAudioBackend::stopMusic() {
    if (open_) Mix_HaltMusic();
}
bool MixerAudioBackend::isMusicPlaying() const { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }
void MixerAudioBackend::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(toMixVolume(musicVolume_));
}
void MixerAudioBackend::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (open_) Mix_Volume(-1, toMixVolume(effectsVolume_));
}

std::unique_ptr<MixerAudioBackend> createMixerAudio(bool openNow) { return std::make_unique<MixerAudioBackend>(openNow); }

}  // namespace engine::sdl

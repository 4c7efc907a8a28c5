// The audio backend of the desktop window: effects and music through SDL_mixer.
//
// When no audio device can be opened the backend stays silent: every call
// does nothing and the game plays on. Decoded effects and music are kept
// until the backend is destroyed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/services/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::sdl {

class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    bool isOpen() const { return open_; }

    void preloadEffect(const std::string& fullPath) override;
    void preloadMusic(const std::string& fullPath) override;
    // Returns the mixer channel playing the effect, or -1. Pitch is not supported.
    int playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void playMusic(const std::string& fullPath, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float v) override;
    void setEffectsVolume(float v) override;

private:
    Mix_Chunk* chunk(const std::string& path);
    Mix_Music* music(const std::string& path);

    bool open_ = false;
    bool ownsAudioSubsystem_ = false;
    float effectsVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
};

// A mixer backend (silent when audio cannot open).
std::unique_ptr<AudioBackend> createMixerAudio();

}  // namespace engine::sdl

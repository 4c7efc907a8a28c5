// The audio backend of the desktop window: effects and music through SDL_mixer.
//
// When no audio device can be opened the backend stays silent: every call
// does nothing and the game plays on. Decoded effects and music are kept
// until the backend is destroyed.
//
// Opening the device can wait (the window opens it right after its first
// frame, so that start-up does not pay for it): a backend made with
// openNow = false opens on open() or on the first call that needs the device,
// and applies the volumes it was given in the meantime.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/services/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::sdl {

struct MixerLibrary;  // SDL_mixer's functions, loaded on first open

class MixerAudioBackend : public AudioBackend {
public:
    explicit MixerAudioBackend(bool openNow = true);
    ~MixerAudioBackend() override;
    // Opens the device unless that was tried already; true when it is open.
    bool open();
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

    const MixerLibrary* mix_ = nullptr;  // set once the device was tried
    bool tried_ = false;
    bool open_ = false;
    bool ownsAudioSubsystem_ = false;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = -1.0f;  // below 0: never set
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
};

// A mixer backend (silent when audio cannot open); see openNow above.
std::unique_ptr<MixerAudioBackend> createMixerAudio(bool openNow = true);

}  // namespace engine::sdl

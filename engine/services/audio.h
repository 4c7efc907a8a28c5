// The audio player: effects and one background tune. The work is done by a
// backend (SDL_mixer in the window, a recorder in tests and headless runs);
// without a backend every call is a silent no-op.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadEffect(const std::string& fullPath) = 0;
    virtual void preloadMusic(const std::string& fullPath) = 0;
    virtual int playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void setEffectsVolume(float v) = 0;
    // Silence and forget what was played (AudioEngine::reset): every effect and the tune stopped.
    virtual void reset() {
        stopAllEffects();
        stopMusic();
    }
};

class AudioEngine {
public:
    static AudioEngine& instance();
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }
    // Back to the state of a new process as far as the game can tell: nothing
    // playing (the backend reset). The backend stays: the platform installed it.
    void reset() {
        if (backend_) backend_->reset();
    }

    // File names are resolved through the search paths.
    void preloadEffect(const std::string& file);
    void preloadBackgroundMusic(const std::string& file);
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float v);
    void setEffectsVolume(float v);

private:
    std::unique_ptr<AudioBackend> backend_;
};

// Records every call (file names as the game gave them, resolved or not).
class RecordingAudioBackend : public AudioBackend {
public:
    struct Call {
        std::string what, file;
        bool loop = false;
    };
    void preloadEffect(const std::string& f) override { calls.push_back({"preloadEffect", f}); }
    void preloadMusic(const std::string& f) override { calls.push_back({"preloadMusic", f}); }
    int playEffect(const std::string& f, bool loop, float, float, float) override {
        calls.push_back({"playEffect", f, loop});
        return static_cast<int>(calls.size());
    }
    void stopAllEffects() override { calls.push_back({"stopAllEffects", ""}); }
    void playMusic(const std::string& f, bool loop) override {
        calls.push_back({"playMusic", f, loop});
        playing = true;
        paused = false;
    }
    void pauseMusic() override {
        calls.push_back({"pauseMusic", ""});
        paused = true;
    }
    void resumeMusic() override {
        calls.push_back({"resumeMusic", ""});
        paused = false;
    }
    void stopMusic() override {
        calls.push_back({"stopMusic", ""});
        playing = false;
        paused = false;
    }
    bool isMusicPlaying() const override { return playing && !paused; }
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    void reset() override {
        calls.clear();
        playing = paused = false;
    }

    std::vector<Call> calls;
    bool playing = false, paused = false;
};

}  // namespace engine

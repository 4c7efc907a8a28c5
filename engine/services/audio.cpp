// The audio player: resolves file names and forwards to the backend.
#include "engine/services/audio.h"

#include <unordered_map>
#include <vector>

#include "engine/services/file_utils.h"

namespace engine {

namespace {
// A name that cannot be resolved is passed on as given: the backend then fails
// to load it quietly, and recorders still see what the game asked for.
// Sounds are assets: a relative name found once stays where it was found for
// as long as the search paths stay the same, so a click costs no file lookups.
std::string resolve(const std::string& file) {
    static std::vector<std::string> searched;
    static std::unordered_map<std::string, std::string> found;
    const std::vector<std::string>& paths = FileUtils::instance().getSearchPaths();
    if (paths != searched) {
        searched = paths;
        found.clear();
    }
    const bool relative = !file.empty() && file[0] != '/';
    if (relative) {
        auto it = found.find(file);
        if (it != found.end()) return it->second;
    }
    std::string full = FileUtils::instance().fullPathForFilename(file);
    if (full.empty()) return file;
    if (relative) found.emplace(file, full);
    return full;
}
}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (backend_) backend_->preloadEffect(resolve(file));
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (backend_) backend_->preloadMusic(resolve(file));
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    return backend_ ? backend_->playEffect(resolve(file), loop, pitch, pan, gain) : 0;
}

void AudioEngine::stopAllEffects() {
    if (backend_) backend_->stopAllEffects();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (backend_) backend_->playMusic(resolve(file), loop);
}

void AudioEngine::pauseBackgroundMusic() {
    if (backend_) backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (backend_) backend_->resumeMusic();
}

void AudioEngine::stopBackgroundMusic() {
    if (backend_) backend_->stopMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend_ && backend_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    if (backend_) backend_->setMusicVolume(v);
}

void AudioEngine::setEffectsVolume(float v) {
    if (backend_) backend_->setEffectsVolume(v);
}

}  // namespace engine

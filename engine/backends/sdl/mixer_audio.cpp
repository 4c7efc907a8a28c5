/*
 * Plays sound through function pointers looked up at run time, so every SDL_mixer call goes
 * through `mix_` and may run only once open() has succeeded. Loading by path leads to chunk() or
 * music(), which open the device if needed and keep one entry per path in a map; the play and
 * preload calls build on those two. Volumes are stored as floats even while the device is closed
 * and are pushed to the mixer by open(). The stop, pause and volume calls test `open_` and never
 * open the device themselves.
 */
#include "engine/backends/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/media_internal.h"

namespace engine::sdl {

namespace {
// Clamps to 0..1 before scaling to the mixer's 0..128 range, so 0.5 gives 64 and a gain of 3 gives
// 128.
int toMixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

// SDL_mixer, loaded when the device is first opened rather than with the
// program: the library and the decoders it pulls in (two dozen shared objects
// the program does not need otherwise) would be mapped and linked before the
// first frame, for sound that only the main menu plays. Loaded once, never
// unloaded.
// clang-format off
#define ZIRK_MIXER_FUNCTIONS(X) \
    X(Mix_Init) \
    X(Mix_Quit) \
    X(Mix_OpenAudio) \
    X(Mix_CloseAudio) \
    X(Mix_AllocateChannels) \
    X(Mix_Volume) \
    X(Mix_VolumeMusic) \
    X(Mix_HaltChannel) \
    X(Mix_HaltMusic) \
    X(Mix_FreeChunk) \
    X(Mix_FreeMusic) \
    X(Mix_LoadWAV_RW) \
    X(Mix_LoadMUS_RW) \
    X(Mix_PlayChannelTimed) \
    X(Mix_SetPanning) \
    X(Mix_PlayMusic) \
    X(Mix_PauseMusic) \
    X(Mix_ResumeMusic) \
    X(Mix_PlayingMusic) \
    X(Mix_PausedMusic)
// clang-format on

struct MixerLibrary {
// The pointer type comes from SDL_mixer's own header, so it follows the declared signature;
// decltype does not evaluate its operand, so the program needs no link to the library for it.
#define ZIRK_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    ZIRK_MIXER_FUNCTIONS(ZIRK_MIXER_POINTER)
#undef ZIRK_MIXER_POINTER
};

namespace {

// Null when the library (or a function of it) is missing: the backend stays silent.
const MixerLibrary* mixerLibrary() {
    // The lambda runs once per process, so a failed load is remembered as null and not tried
    // again.
    static const MixerLibrary* library = []() -> const MixerLibrary* {
        void* object = nullptr;
        for (const char* name :
             {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so", "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"})
            if ((object = SDL_LoadObject(name))) break;
        if (!object) return nullptr;
        static MixerLibrary m;
        bool all = true;
// `all` short-circuits: after the first function that is not found the rest stay null, and the
// table is then not handed out.
#define ZIRK_MIXER_LOAD(name) \
    all = all && (m.name = reinterpret_cast<decltype(&::name)>(SDL_LoadFunction(object, #name))) != nullptr;
        ZIRK_MIXER_FUNCTIONS(ZIRK_MIXER_LOAD)
#undef ZIRK_MIXER_LOAD
        return all ? &m : nullptr;
    }();
    return library;
}
}  // namespace

MixerAudioBackend::MixerAudioBackend(bool openNow) {
    if (openNow) open();
}

bool MixerAudioBackend::open() {
    // One attempt only: after a failure later calls return false at once instead of trying the
    // device again for each sound.
    if (tried_) return open_;
    tried_ = true;
    mix_ = mixerLibrary();
    if (!mix_) return false;
    // Audio that was already running is left to whoever started it; only a subsystem started here
    // is shut down here.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        ownsAudioSubsystem_ = true;
    }
    mix_->Mix_Init(MIX_INIT_OGG);
    if (mix_->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        mix_->Mix_Quit();
        if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
        return false;
    }
    mix_->Mix_AllocateChannels(16);
    open_ = true;
    // Channel -1 means all channels, so this comes after they are allocated.
    mix_->Mix_Volume(-1, toMixVolume(effectsVolume_));
    // A negative volume was never set, and the mixer then keeps its own default.
    if (musicVolume_ >= 0) mix_->Mix_VolumeMusic(toMixVolume(musicVolume_));
    return true;
}

MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    // Playback stops before the sounds it reads from are freed, and these are freed before the
    // device and the library shut down.
    mix_->Mix_HaltChannel(-1);
    mix_->Mix_HaltMusic();
    for (auto& [p, c] : chunks_)
        if (c) mix_->Mix_FreeChunk(c);
    for (auto& [p, m] : music_)
        if (m) mix_->Mix_FreeMusic(m);
    mix_->Mix_CloseAudio();
    mix_->Mix_Quit();
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunk(const std::string& path) {
    if (path.empty() || !open()) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = mix_->Mix_LoadWAV_RW(openAsset(path), 1);  // decodes Ogg Vorbis too
    // A failed load is stored too, as null, so a missing file is opened once and not at each play.
    chunks_[path] = c;
    return c;
}

Mix_Music* MixerAudioBackend::music(const std::string& path) {
    if (path.empty() || !open()) return nullptr;
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    // The music streams from its file while it plays: the stream stays open with it.
    SDL_RWops* rw = openAsset(path);
    Mix_Music* m = rw ? mix_->Mix_LoadMUS_RW(rw, 1) : nullptr;
    music_[path] = m;
    return m;
}

void MixerAudioBackend::preloadEffect(const std::string& fullPath) {
    chunk(fullPath);
}
void MixerAudioBackend::preloadMusic(const std::string& fullPath) {
    music(fullPath);
}

int MixerAudioBackend::playEffect(const std::string& fullPath, bool loop, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return -1;
    // The loop argument counts extra repeats: 0 plays once, -1 repeats without end. The first -1
    // picks a free channel, and the call fails when all are busy.
    const int channel = mix_->Mix_PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
    if (channel < 0) return -1;
    mix_->Mix_Volume(channel, toMixVolume(gain * effectsVolume_));
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, pan 0 leaves both at
    // 255.
    const auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1.0f)));
    const auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1.0f)));
    mix_->Mix_SetPanning(channel, left, right);
    return channel;
}

void MixerAudioBackend::stopAllEffects() {
    if (open_) mix_->Mix_HaltChannel(-1);
}

void MixerAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    Mix_Music* m = music(fullPath);
    // Unlike for effects, the number here counts whole plays, so once is 1 and not 0.
    if (m) mix_->Mix_PlayMusic(m, loop ? -1 : 1);
}

void MixerAudioBackend::pauseMusic() {
    if (open_) mix_->Mix_PauseMusic();
}
void MixerAudioBackend::resumeMusic() {
    if (open_) mix_->Mix_ResumeMusic();
}
void MixerAudioBackend::stopMusic() {
    if (open_) mix_->Mix_HaltMusic();
}
bool MixerAudioBackend::isMusicPlaying() const {
    // Paused music still counts as playing for the mixer, hence the second test.
    return open_ && mix_->Mix_PlayingMusic() && !mix_->Mix_PausedMusic();
}
void MixerAudioBackend::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (open_) mix_->Mix_VolumeMusic(toMixVolume(musicVolume_));
}
void MixerAudioBackend::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (open_) mix_->Mix_Volume(-1, toMixVolume(effectsVolume_));
}

std::unique_ptr<MixerAudioBackend> createMixerAudio(bool openNow) {
    return std::make_unique<MixerAudioBackend>(openNow);
}

}  // namespace engine::sdl

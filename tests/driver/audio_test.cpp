// The SDL_mixer audio backend: effects and music on the dummy device, and a
// silent backend when no device opens.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backends/sdl/mixer_audio.h"
#include "engine/services/file_utils.h"

namespace {

TEST(DriverAudio, PlaysEffectsAndMusicAndStaysSilentWithoutADevice) {
    // The backend is handed resolved paths. An empty one means the asset was not found, and the
    // assertions below stop the test there instead of blaming the decoder.
    const std::string effect = engine::FileUtils::instance().fullPathForFilename("sound/ogg/1.ogg");
    const std::string music = engine::FileUtils::instance().fullPathForFilename("sound/ogg/9.ogg");
    ASSERT_FALSE(effect.empty());
    ASSERT_FALSE(music.empty());

    {
        // SDL reads this variable when audio is opened, so it has to be set before the backend is
        // constructed. The block destroys the silent backend before the next one opens.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        engine::sdl::MixerAudioBackend silent;
        EXPECT_FALSE(silent.isOpen());
        EXPECT_EQ(silent.playEffect(effect, false, 1, 0, 1), -1);
        silent.playMusic(music, true);
        EXPECT_FALSE(silent.isMusicPlaying());
        silent.pauseMusic();
        silent.stopAllEffects();
        silent.setEffectsVolume(0.5f);
    }

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::sdl::MixerAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    // Channel 0 is a valid answer, and -1 means that nothing plays.
    const int channel = audio.playEffect(effect, false, 1.5f, -0.5f, 0.8f);
    EXPECT_GE(channel, 0) << "Ogg Vorbis effects decode";
    EXPECT_NE(audio.playEffect(effect, true, 1, 1, 1), channel) << "a second effect gets its own channel";
    EXPECT_EQ(audio.playEffect(effect + ".missing", false, 1, 0, 1), -1);
    audio.stopAllEffects();

    audio.playMusic(music, true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    // SDL_mixer itself still reports paused music as playing, so the backend has to take the pause
    // into account.
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic(music + ".missing", true);
    EXPECT_FALSE(audio.isMusicPlaying());
}

}  // namespace

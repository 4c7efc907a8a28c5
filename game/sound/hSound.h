// hSound: the game's sound player, on the engine's audio service.
//
// Effects ("sound/ogg/1.ogg" the click ... "sound/ogg/10.ogg") play only while
// the data store's effectSound is on; the one looping background tune only
// while bgmSound is on. Starting the tune that is already playing does not
// restart it; a paused tune counts as not playing, so the next start plays it
// from the beginning. Saves nothing itself.
//
// Lifetime: a process-wide singleton created by the first getInstance()
// (which preloads the sounds) and never destroyed while the program runs
// (reset() starts it over, for tests). Main thread only.
#pragma once

#include <string>

#include "engine/core/object.h"

class hSound : public engine::Object {
public:
    static hSound* getInstance();
    // Back to the state of a new process: the player is released, and the next
    // getInstance() makes a new one (which preloads the sounds again);
    // nothing may keep the old pointer (test programs call it between cases, through testsupport::ResetSingletons).
    static void reset();

    // Forgets the last tune, preloads the music and the effects, sets the music volume 0.2.
    bool init();

    // Plays `file` once (pitch 1, centre, gain 1) when effects are on.
    void Sound_Effect(const std::string& file);
    // The same for a name held as text: no string is made while nothing would play it.
    void Sound_Effect(const char* file);
    // Starts `file` as looping music when music is on, unless it is already playing.
    void Sound_StartBg(const std::string& file);
    static void Sound_PauseBg();
    static void Sound_StopBg();

    std::string bgmName;  // file of the tune last started

private:
    hSound() = default;
    static hSound* createInstance();  // the first getInstance(), out of line
};

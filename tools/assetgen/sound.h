// sound.h - mono sound synthesis at 44.1 kHz for the game's effects and music.
//
//   Sound s(0.4);                                   // 0.4 s of silence
//   s.tone(0.0, 0.3, 880, 660, 0.5, Envelope::pluck(0.08));  // falling sine blip
//   s.noise(0.0, 0.05, 0.3, Envelope::pluck(0.01), 4000);    // click of noise
//   out.ogg("sound/ogg/1.ogg", s);                  // normalised, peak below -3 dBFS
//
// Times in seconds, frequencies in Hz, amplitudes linear (1 = full scale).
// `wrap` writes past the end into the start, for seamless loops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Envelope {
    double attack = 0.005;  // linear rise
    double decay = 0.0;     // exponential time constant after the attack (0 = none)
    double release = 0.02;  // linear fade at the end of the note
    static Envelope pluck(double tau) { return {0.003, tau, 0.01}; }
    static Envelope pad(double attack, double release) { return {attack, 0.0, release}; }
    double at(double t, double duration) const;  // gain 0..1 at time t into a note
};

class Sound {
public:
    static constexpr int kRate = 44100;
    explicit Sound(double seconds);

    std::vector<float>& samples() { return s_; }
    const std::vector<float>& samples() const { return s_; }
    double duration() const { return double(s_.size()) / kRate; }

    // A tone gliding exponentially from f0 to f1, with optional harmonics
    // (relative amplitudes of partials 1, 2, 3, ...).
    void tone(double start, double dur, double f0, double f1, float amp, const Envelope& env,
              const std::vector<float>& harmonics = {1.0f}, bool wrap = false);
    // White noise through a one-pole low-pass (cutoff Hz) and high-pass (Hz).
    void noise(double start, double dur, float amp, const Envelope& env, double lowpassHz = 12000,
               double highpassHz = 40, uint32_t seed = 1, bool wrap = false);
    void mix(const Sound& other, double at, float gain = 1, bool wrap = false);

    float peak() const;
    void normalize(float peakDb);  // scale so the peak sits at peakDb dBFS
    void fadeOut(double seconds);  // linear fade of the last `seconds`

    // Ogg Vorbis mono 44.1 kHz, quality 0..1.
    std::vector<uint8_t> encodeOgg(float quality = 0.5f, uint32_t serial = 1) const;

private:
    std::vector<float> s_;
};

}  // namespace assetgen

// The game's sounds, "sound/ogg/1.ogg" .. "sound/ogg/10.ogg": short synthesised
// effects and the calm menu loop (9), which is rendered circularly so its end
// runs straight into its start.
#include <cmath>
#include <string>

#include "tools/assetgen/assetgen.h"

namespace assetgen {
namespace {

double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12);
}

const std::vector<float> kMarimba = {1.0f, 0.0f, 0.0f, 0.22f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.05f};
const std::vector<float> kBell = {1.0f, 0.35f, 0.18f, 0.1f, 0.05f};
const std::vector<float> kSoft = {1.0f, 0.18f, 0.06f};

// 1: button click, a short wooden tock.
Sound click() {
    Sound s(0.09);
    s.tone(0, 0.08, 1400, 900, 0.6f, Envelope::pluck(0.012), kSoft);
    s.noise(0, 0.02, 0.35f, Envelope::pluck(0.004), 7000, 1500, 11);
    return s;
}

// 2: a soft two-note pop.
Sound pop() {
    Sound s(0.22);
    s.tone(0, 0.1, midiHz(79), midiHz(79), 0.5f, Envelope::pluck(0.03), kMarimba);
    s.tone(0.07, 0.14, midiHz(84), midiHz(84), 0.5f, Envelope::pluck(0.04), kMarimba);
    return s;
}

// 3: the die rattling in a cup and rolling out: wooden knocks that thin out.
Sound diceRattle() {
    Sound s(0.5);
    double t = 0;
    uint32_t seed = 3;
    for (int i = 0; t < 0.42; ++i) {
        seed = seed * 1103515245u + 12345u;
        double jitter = ((seed >> 16) & 0xFF) / 255.0;
        float amp = float(0.55 - 0.9 * t) * float(0.7 + 0.3 * jitter);
        double f = 700 + 900 * jitter;
        s.tone(t, 0.05, f, f * 0.8, amp * 0.7f, Envelope::pluck(0.008), kSoft);
        s.noise(t, 0.03, amp * 0.5f, Envelope::pluck(0.005), 5000, 900, seed);
        t += 0.028 + 0.03 * t * 3 + 0.012 * jitter;
    }
    return s;
}

// 4: one step of a piece, a light hop.
Sound step() {
    Sound s(0.13);
    s.tone(0, 0.12, 520, 780, 0.6f, Envelope::pluck(0.035), kMarimba);
    s.noise(0, 0.015, 0.15f, Envelope::pluck(0.003), 6000, 2000, 4);
    return s;
}

// 5: win fanfare, a rising major arpeggio ending on a ringing chord.
Sound winTune() {
    Sound s(2.0);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        s.tone(i * 0.13, 0.5, midiHz(notes[i]), midiHz(notes[i]), 0.35f, Envelope::pluck(0.18), kBell);
    for (double n : {72.0, 76.0, 79.0, 84.0, 88.0})
        s.tone(0.55, 1.4, midiHz(n), midiHz(n), 0.16f, Envelope{0.01, 0.45, 0.3}, kBell);
    s.tone(0.55, 1.4, midiHz(48), midiHz(48), 0.25f, Envelope{0.01, 0.5, 0.3}, kSoft);
    for (int i = 0; i < 6; ++i)  // sparkle
        s.tone(0.6 + i * 0.07, 0.25, midiHz(96 + (i % 3) * 2), midiHz(96 + (i % 3) * 2), 0.06f, Envelope::pluck(0.06),
               {1.0f});
    return s;
}

// 6: loss tune, a gentle falling phrase.
Sound lossTune() {
    Sound s(1.7);
    const double notes[] = {76, 74, 71, 67};
    for (int i = 0; i < 4; ++i)
        s.tone(i * 0.22, 0.6, midiHz(notes[i]), midiHz(notes[i]), 0.35f, Envelope::pluck(0.22), kMarimba);
    for (double n : {55.0, 62.0, 65.0})
        s.tone(0.88, 0.8, midiHz(n), midiHz(n), 0.16f, Envelope{0.02, 0.35, 0.3}, kSoft);
    return s;
}

// 7: item bought, a sparkling rising chime.
Sound itemChime() {
    Sound s(0.8);
    const double notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        s.tone(i * 0.06, 0.55, midiHz(notes[i]), midiHz(notes[i]), 0.28f, Envelope::pluck(0.15), kBell);
    s.noise(0, 0.4, 0.05f, Envelope{0.05, 0.1, 0.2}, 14000, 7000, 7);
    return s;
}

// 8: a piece captured and sent home: a bonk and a falling whistle.
Sound capture() {
    Sound s(0.6);
    s.tone(0, 0.09, 260, 160, 0.7f, Envelope::pluck(0.03), kSoft);
    s.noise(0, 0.04, 0.35f, Envelope::pluck(0.01), 3000, 200, 8);
    s.tone(0.06, 0.5, 900, 180, 0.32f, Envelope{0.02, 0.2, 0.12}, kSoft);
    return s;
}

// 10: a piece leaving the yard: a springy rising jump.
Sound leaveYard() {
    Sound s(0.5);
    s.tone(0, 0.32, 260, 880, 0.5f, Envelope{0.005, 0.15, 0.08}, kSoft);
    s.tone(0.18, 0.28, midiHz(88), midiHz(88), 0.18f, Envelope::pluck(0.08), kBell);
    s.noise(0, 0.03, 0.2f, Envelope::pluck(0.006), 5000, 600, 10);
    return s;
}

// 9: the menu loop: 16 beats at 80 bpm (12 s), I-vi-IV-V in F, marimba melody
// over soft pad chords and bass. Every note is written circularly, so tails
// that run past the end sound at the start, as they will when it loops.
Sound menuLoop() {
    const double beat = 60.0 / 80.0;
    Sound s(16 * beat);
    const int chords[4][3] = {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}};
    const int bass[4] = {41, 38, 34, 36};
    for (int bar = 0; bar < 4; ++bar) {
        double t0 = bar * 4 * beat;
        for (int k = 0; k < 3; ++k)
            s.tone(t0, 4 * beat + 0.6, midiHz(chords[bar][k]), midiHz(chords[bar][k]), 0.06f, Envelope::pad(0.6, 0.9),
                   kSoft, true);
        s.tone(t0, 2 * beat, midiHz(bass[bar]), midiHz(bass[bar]), 0.22f, Envelope{0.01, 0.9, 0.2}, kSoft, true);
        s.tone(t0 + 2 * beat, 2 * beat, midiHz(bass[bar] + 7), midiHz(bass[bar] + 7), 0.16f, Envelope{0.01, 0.9, 0.2},
               kSoft, true);
    }
    // melody: (beat position, note, length in beats)
    struct N {
        double at;
        int note;
        double len;
    };
    const N melody[] = {{0, 77, 1},    {1, 76, 0.5},    {1.5, 77, 0.5}, {2, 81, 1.5}, {3.5, 79, 0.5}, {4, 77, 1},
                        {5, 74, 1},    {6, 72, 1.5},    {7.5, 74, 0.5}, {8, 70, 1},   {9, 72, 0.5},   {9.5, 74, 0.5},
                        {10, 77, 1.5}, {11.5, 74, 0.5}, {12, 76, 1},    {13, 72, 1},  {14, 79, 1},    {15, 76, 1}};
    for (const N& n : melody)
        s.tone(n.at * beat, n.len * beat + 0.5, midiHz(n.note), midiHz(n.note), 0.2f, Envelope::pluck(0.35), kMarimba,
               true);
    // soft off-beat shaker
    for (int i = 0; i < 16; ++i)
        s.noise(i * beat + beat / 2, 0.06, 0.025f, Envelope::pluck(0.015), 9000, 4000, 90 + i, true);
    return s;
}

void makeSounds(AssetWriter& out) {
    const std::pair<int, Sound (*)()> sounds[] = {{1, click},    {2, pop},       {3, diceRattle}, {4, step},
                                                  {5, winTune},  {6, lossTune},  {7, itemChime},  {8, capture},
                                                  {9, menuLoop}, {10, leaveYard}};
    for (const auto& [n, make] : sounds) out.ogg("sound/ogg/" + std::to_string(n) + ".ogg", make());
}

}  // namespace

ZIRK_ASSET_GROUP("sounds", makeSounds);

}  // namespace assetgen

// Sound synthesis and the Ogg Vorbis encoder.
#include "tools/assetgen/sound.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace assetgen {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// The three stages multiply. With pluck(0.08) and a 0.3 s note, t = 0.083 is one time constant
// past the attack and gives about 0.37; in the last 0.01 s the release pulls what is left down to
// 0, so the note ends without a click.
double Envelope::at(double t, double duration) const {
    if (t < 0 || t > duration) return 0;
    // An attack of 0 starts at full gain and avoids dividing by zero.
    double g = attack > 0 && t < attack ? t / attack : 1.0;
    if (decay > 0 && t > attack) g *= std::exp(-(t - attack) / decay);
    double left = duration - t;
    if (release > 0 && left < release) g *= left / release;
    return g;
}

// Adding 0.5 rounds to the nearest sample; negative lengths give an empty sound.
Sound::Sound(double seconds) : s_(size_t(std::max(0.0, seconds) * kRate + 0.5), 0.0f) {}

void Sound::tone(double start, double dur, double f0, double f1, float amp, const Envelope& env,
                 const std::vector<float>& harmonics, bool wrap) {
    long n = long(dur * kRate), first = long(start * kRate), len = long(s_.size());
    // The glide multiplies the frequency by a constant factor per sample, so f0 and f1 must both
    // be above zero.
    double phase = 0, ratio = f1 / f0;
    for (long i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double f = f0 * std::pow(ratio, t / dur);
        // Phase is summed sample by sample because the frequency moves; computing it from f * t
        // would bend the glide.
        phase += kTwoPi * f / kRate;
        double v = 0;
        // Partials at or above about 20045 Hz are left out, since those past half the sample rate
        // would fold back as false tones. At f = 2093 the tenth partial, 20930 Hz, is dropped.
        for (size_t h = 0; h < harmonics.size(); ++h)
            if ((h + 1) * f < kRate / 2.2) v += harmonics[h] * std::sin(phase * double(h + 1));
        long idx = first + i;
        // % keeps the sign in C++, so len is added before the second one: index -3 with length 10
        // becomes 7. Wrapping needs a non-empty buffer.
        if (wrap) idx = ((idx % len) + len) % len;
        if (idx < 0 || idx >= len) continue;
        s_[size_t(idx)] += float(v * amp * env.at(t, dur));
    }
}

void Sound::noise(double start, double dur, float amp, const Envelope& env, double lowpassHz, double highpassHz,
                  uint32_t seed, bool wrap) {
    long n = long(dur * kRate), first = long(start * kRate), len = long(s_.size());
    // One-pole smoothing factor for the cutoff; 4000 Hz gives about 0.43.
    double lp = 1 - std::exp(-kTwoPi * lowpassHz / kRate);
    double hp = 1 - std::exp(-kTwoPi * highpassHz / kRate);
    double y = 0, low = 0;
    // Scrambles the seed so that neighbouring seeds start far apart; the same seed repeats the
    // same noise.
    uint32_t state = seed * 747796405u + 2891336453u;
    for (long i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        double white = (state / 4294967295.0) * 2 - 1;
        y += lp * (white - y);
        // low follows the slow part of y, and subtracting it below makes the high-pass.
        low += hp * (y - low);
        double v = (y - low) * amp * env.at(double(i) / kRate, dur);
        long idx = first + i;
        if (wrap) idx = ((idx % len) + len) % len;
        if (idx < 0 || idx >= len) continue;
        s_[size_t(idx)] += float(v);
    }
}

void Sound::mix(const Sound& other, double at, float gain, bool wrap) {
    long first = long(at * kRate), len = long(s_.size());
    for (size_t i = 0; i < other.s_.size(); ++i) {
        long idx = first + long(i);
        if (wrap) idx = ((idx % len) + len) % len;
        if (idx < 0 || idx >= len) continue;
        s_[size_t(idx)] += other.s_[i] * gain;
    }
}

float Sound::peak() const {
    float p = 0;
    for (float v : s_) p = std::max(p, std::fabs(v));
    return p;
}

void Sound::normalize(float peakDb) {
    float p = peak();
    // Silence has no peak to scale by and stays as it is.
    if (p <= 0) return;
    float k = std::pow(10.0f, peakDb / 20) / p;
    for (float& v : s_) v *= k;
}

void Sound::fadeOut(double seconds) {
    size_t n = std::min(s_.size(), size_t(seconds * kRate));
    // Counts back from the end: the last sample gets 0, and the gain rises towards the start of
    // the fade.
    for (size_t i = 0; i < n; ++i) s_[s_.size() - 1 - i] *= float(i) / float(n);
}

std::vector<uint8_t> Sound::encodeOgg(float quality, uint32_t serial) const {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // The library's structs have no destructors, so vi is cleared by hand before throwing.
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "zirk assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(serial));
    ogg_page og;
    ogg_packet op;
    // Page pointers refer to the stream's own memory, so the bytes are copied before the next ogg
    // call.
    auto writePage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    {
        // The three header packets must come first. Flushing them closes their page, so audio
        // starts on a fresh one, as Vorbis in Ogg requires.
        ogg_packet h, hc, hcode;
        vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
        ogg_stream_packetin(&os, &h);
        ogg_stream_packetin(&os, &hc);
        ogg_stream_packetin(&os, &hcode);
        while (ogg_stream_flush(&os, &og)) writePage(og);
    }
    // Takes every block that is ready, and writes pages only once they are full.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) writePage(og);
            }
        }
    };
    const size_t chunk = 4096;
    for (size_t pos = 0; pos < s_.size(); pos += chunk) {
        size_t n = std::min(chunk, s_.size() - pos);
        float** buf = vorbis_analysis_buffer(&vd, int(n));
        std::memcpy(buf[0], s_.data() + pos, n * sizeof(float));
        vorbis_analysis_wrote(&vd, int(n));
        drain();
    }
    // Zero samples marks the end of the stream; the drain then brings out the last blocks, and the
    // flush writes the page still partly filled.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og)) writePage(og);
    // Block and dsp state go before vi, which the dsp state refers to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace assetgen

// Generated microphone signals for the whistle detector, the voice analysis
// and the parrot: sines, glides, gapped tones, noise and a pulse train that
// stands for a voiced sound. Float samples, 1.0 full scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zbtest {

inline std::vector<float> micSilence(int count) { return std::vector<float>(size_t(count), 0.0f); }

inline std::vector<float> micSine(double hz, double amplitude, int count, double rate = 16000.0, double phase = 0.0) {
    std::vector<float> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) v[size_t(i)] = float(amplitude * std::sin(phase + 2.0 * M_PI * hz * i / rate));
    return v;
}

// A tone whose pitch moves exponentially from `fromHz` to `toHz`.
inline std::vector<float> micGlide(double fromHz, double toHz, double amplitude, int count, double rate = 16000.0) {
    std::vector<float> v(static_cast<size_t>(count));
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double hz = fromHz * std::pow(toHz / fromHz, double(i) / double(count));
        v[size_t(i)] = float(amplitude * std::sin(phase));
        phase += 2.0 * M_PI * hz / rate;
    }
    return v;
}

// `on` samples of a sine, then `off` of silence, repeated `times`.
inline std::vector<float> micGappedTone(double hz, double amplitude, int on, int off, int times,
                                        double rate = 16000.0) {
    std::vector<float> v;
    for (int t = 0; t < times; ++t) {
        const std::vector<float> tone = micSine(hz, amplitude, on, rate, 2.0 * M_PI * hz * double(v.size()) / rate);
        v.insert(v.end(), tone.begin(), tone.end());
        v.insert(v.end(), size_t(off), 0.0f);
    }
    return v;
}

// Uniform white noise from a fixed seed.
inline std::vector<float> micNoise(double amplitude, int count, uint32_t seed = 1) {
    std::vector<float> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        v[size_t(i)] = float(amplitude * (double(seed >> 8) / double(1u << 24) * 2.0 - 1.0));
    }
    return v;
}

// A voice: a pulse train at `hz` through a short decaying resonance, so that
// it is periodic but far from a pure tone.
inline std::vector<float> micPulseVoice(double hz, double amplitude, int count, double rate = 16000.0) {
    std::vector<float> v(static_cast<size_t>(count));
    const double period = rate / hz;
    double ring = 0.0, ring2 = 0.0;
    const double r = 0.97, w = 2.0 * M_PI * 700.0 / rate;
    double next = 0.0;
    for (int i = 0; i < count; ++i) {
        double x = 0.0;
        if (i >= next) {
            x = 1.0;
            next += period;
        }
        const double y = x + 2.0 * r * std::cos(w) * ring - r * r * ring2;
        ring2 = ring;
        ring = y;
        v[size_t(i)] = float(y);
    }
    double peak = 1e-9;
    for (float s : v) peak = std::max(peak, double(std::fabs(s)));
    for (float& s : v) s = float(double(s) / peak * amplitude);
    return v;
}

inline std::vector<float> micJoin(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace zbtest

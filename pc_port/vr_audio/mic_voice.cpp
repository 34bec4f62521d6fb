// The microphone's block sink and the voice analysis behind it. Everything
// here belongs to the thread that delivers the samples; the main thread
// reads only the published snapshot (single atomic words, so a reader may
// see two hops' values mixed, never a torn one).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/hooks/vr_quirks.h"
#include "pc_port/vr_audio/mic_input.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_voice.h"
#include "pc_port/vr_audio/mic_whistle.h"
#include "pc_port/vr_audio/parrot.h"

using pcvr::audio::Biquad;
using pcvr::audio::kVoiceHistory;
using pcvr::audio::kVoiceHop;
using pcvr::audio::LevelResult;
using pcvr::audio::LevelStage;
using pcvr::audio::VoiceAnalysis;
using pcvr::audio::VoiceReport;

namespace {

// Analyses the microphone's samples as they arrive and publishes whether the player speaks,
// shouts, sings or whispers. bw_audio_mic_analysis_start clears the state for a new stream;
// bw_audio_mic_analyze_block then gathers samples into hops for the voice analysis, feeds the
// whistle detector and measures the input level. For each hop the level stage decides whether it
// rises above room noise and the game's own sound, a correlation looks for a pitch, and runs and
// holds of hops turn that into steady flags and counts. bw_audio_mic_hand_over passes the result
// on to the game.
constexpr double kMicVoiceFresh = 1.0;
constexpr double kMicVoiceReportAge = 0.5;
constexpr int kHalfHop = kVoiceHop / 2;
// The correlation takes 206 samples from 320 and the same length up to 114 later, so it reads the
// history up to index 639.
constexpr int kCorrStart = 320;
constexpr int kCorrLength = 206;
// Lags in samples at 8000 Hz: 13 is about 615 Hz and 114 about 70 Hz, the range in which a pitch
// can be found.
constexpr int kLagMin = 13, kLagMax = 114;

// The stamp starts far in the past, so the snapshot reads as stale until the first hop is
// published.
struct VoiceSnapshot {
    std::atomic<uint8_t> voice{0}, shout{0}, sing{0}, whisper{0};
    std::atomic<float> level{-120.0f}, loudness{0.0f}, sungPitch{0.0f};
    std::atomic<int32_t> shouts{0}, songs{0}, whispers{0};
    std::atomic<double> stamp{-1e9};
};

struct MicVoiceState {
    VoiceAnalysis analysis;
    bool analysisMade = false;
    float hop[kVoiceHop] = {};
    int hopFill = 0;
    VoiceSnapshot snapshot;
    double meterSum = 0.0;
    uint64_t meterCount = 0;
    double lastReference = -1e9;
    double startTime = 0.0;
    bool trace = false;
    void (*hopObserver)(double) = nullptr;
};

MicVoiceState& micVoiceState() {
    static MicVoiceState* s = [] {
        PcHostHeapScope heap;
        return new MicVoiceState;
    }(); // never destroyed, as the worker may outlive exit
    return *s;
}

// One step of a second-order filter with two state words. a1 and a2 are subtracted, so
// coefficients must come with that sign and already divided by a0.
float biquadStep(Biquad& f, float x) {
    const float y = f.b0 * x + f.z1;
    f.z1 = f.b1 * x - f.a1 * y + f.z2;
    f.z2 = f.b2 * x - f.a2 * y;
    return y;
}

// In silence the state words decay towards denormal numbers, which many processors handle slowly;
// cutting them to 0 far above that size avoids it.
void flush(Biquad& f) {
    if (std::fabs(f.z1) < 1e-15f) f.z1 = 0.0f;
    if (std::fabs(f.z2) < 1e-15f) f.z2 = 0.0f;
}

Biquad constantBiquad(float b0, float b1, float b2, float a1, float a2) { return Biquad{b0, b1, b2, a1, a2, 0, 0}; }

// A second-order high-pass with a flat (Butterworth) response: 1.4142 is twice its Q of 0.7071.
// The numerator sums to 0, so a constant offset is removed.
Biquad highPass(double hz, double rate) {
    const double w = 2.0 * M_PI * hz / rate;
    const double alpha = std::sin(w) / 1.4142;
    const double c = std::cos(w), a0 = 1.0 + alpha;
    return Biquad{float((1.0 + c) / 2.0 / a0),
                  float(-(1.0 + c) / a0),
                  float((1.0 + c) / 2.0 / a0),
                  float(-2.0 * c / a0),
                  float((1.0 - alpha) / a0),
                  0.0f,
                  0.0f};
}

float smallestOf(const float* v, int n, float also) {
    float m = also;
    for (int i = 0; i < n; ++i) m = std::min(m, v[i]);
    return m;
}

void shiftIn(float* slots, float value) {
    std::memmove(slots, slots + 1, sizeof(float) * 3);
    slots[3] = value;
}

// The floor is the lowest level of the last four blocks of 25 hops. Within a block it can fall at
// once, but it rises only when a block closes and an old minimum drops out, so a long sentence
// does not lift it quickly.
void trackFloor(LevelStage& s, float level) {
    s.blockMin = std::min(level, s.blockMin);
    if (++s.blockCount > 24) {
        shiftIn(s.slot, s.blockMin);
        s.blockMin = 1000.0f;
        s.blockCount = 0;
        s.floor = smallestOf(s.slot, 4, 1000.0f);
    } else {
        s.floor = std::min(level, s.floor);
    }
    // speechTest waits for 15 here, so the floor has seen some levels before it is used.
    s.warmup = std::min(15, s.warmup + 1);
}

// Learns how much quieter the game's sound arrives at the microphone than it was played, from the
// smallest gap between the two, since speech can only widen that gap. Level -50 with bleed -20
// gives -30, and with the 2 dB margin a coupling of -28.
void trackCoupling(LevelStage& s, float level, float bleed) {
    if (bleed > -60.0f) s.ratioMin = std::min(level - bleed, s.ratioMin);
    const float c = smallestOf(s.ratioSlot, 4, s.ratioMin);
    if (c < 999.0f) s.coupling = std::min(-3.0f, std::max(-50.0f, c + 2.0f));
    if (++s.ratioCount > 49) {
        // A block without game sound has measured nothing; skipping it keeps the earlier estimates
        // instead of pushing them out.
        if (s.ratioMin < 999.0f) shiftIn(s.ratioSlot, s.ratioMin);
        s.ratioMin = 1000.0f;
        s.ratioCount = 0;
    }
}

void speechTest(LevelResult& out, LevelStage& s, float level) {
    if (s.warmup <= 14) {
        s.activeRun = 0;
        return;
    }
    // With a floor of -60 and sensitivity 0.5, speech starts above -48 dB and goes on above -52.
    // The 4 dB gap keeps a voice near the limit from flickering.
    const float threshold = s.floor + 18.0f - 12.0f * s.sensitivity - (s.inSpeech ? 4.0f : 0.0f);
    // Three bars must all be passed: the room's floor, an absolute -62 dB for very quiet rooms,
    // and 6 dB over the expected echo of the game.
    const bool passes = level > threshold && level > -62.0f && level > out.echo + 6.0f;
    if (passes) {
        out.active = 1;
        ++s.activeRun;
        if (s.inSpeech)
            s.speechHold = 20;
        else if (s.activeRun >= 2) {
            s.inSpeech = 1;
            s.speechHold = 20;
        }
    } else {
        s.activeRun = 0;
        // The hold is refilled by each passing hop, so speech ends at the twentieth failing hop in
        // a row and short pauses do not break it.
        if (s.inSpeech && --s.speechHold <= 0) s.inSpeech = 0;
    }
}

// A hold counts down and its flag follows it.
void countDown(int32_t& hold, uint8_t& flag) {
    if (hold > 0) {
        --hold;
        flag = hold != 0;
    } else {
        flag = 0;
    }
}

void singCountDown(VoiceAnalysis& v) {
    countDown(v.singHold, v.sing);
    // The pitch is cleared together with the flag, as singTest takes 0 to mean that a new note
    // begins.
    if (!v.sing) v.sungPitch = 0.0f;
}

void songHolds(VoiceAnalysis& v) {
    // Must look at the hold before it is refilled: a note that is still held counts as the same
    // song.
    if (v.singHold <= 0) ++v.songs;
    v.singHold = 20;
    v.sing = 1;
}

// The normalised correlation of 206 samples against the same length `lag`
// samples later.
double normalisedCorrelation(const float* s, const float* r) {
    double sr = 0.0, rr = 0.0, ss = 0.0;
    for (int i = 0; i < kCorrLength; ++i) {
        sr += double(s[i]) * double(r[i]);
        rr += double(r[i]) * double(r[i]);
        ss += double(s[i]) * double(s[i]);
    }
    // The result lies between -1 and 1 whatever the loudness. The tiny lower bound makes pure
    // silence give 0 instead of a division by zero.
    return sr / std::sqrt(std::max(1e-18, rr * ss));
}

// Takes the first peak within 90 percent of the best, not the best itself: a tone with a period of
// 40 samples also matches at 80, which would read an octave low.
float pitchLag(const double* c, double clarity) {
    // c is indexed by lag; c[12] reads as 0.
    for (int k = kLagMin; k < kLagMax; ++k) {
        if (c[k] < 0.9 * clarity || c[k] < c[k - 1] || c[k] < c[k + 1]) continue;
        double lag = k;
        const double d = c[k - 1] - 2.0 * c[k] + c[k + 1];
        // A parabola through three points finds the peak between samples: 0.8, 0.95 and 0.9 at
        // lags 39 to 41 give 40.25, or 198.8 Hz. Lag 13 is left out because its lower neighbour
        // was not measured.
        if (k >= 14 && d < 0.0) lag = k + 0.5 * (c[k - 1] - c[k + 1]) / d;
        return float(lag);
    }
    // Reached when no lag below 114 qualifies, for instance when the best match is at 114 itself.
    return float(kLagMax);
}

// Learns the player's normal level from pitched hops, so noise and whispers do not shift it. The
// first 24 move it by a fifth of the difference, -30 towards -20 giving -28; after that by a
// hundredth, so a shout barely changes it.
void learnUsual(VoiceAnalysis& v, float level) {
    if (!v.usualLearnt && ++v.learnCount <= 24) {
        v.usual += 0.2f * (level - v.usual);
        return;
    }
    v.usualLearnt = 1;
    v.usual += 0.01f * (level - v.usual);
}

void loudTest(VoiceAnalysis& v, float level) {
    // The fixed -14 dB limit works before the usual level is learnt, and for a player whose usual
    // level is already high.
    const bool loud = (v.usualLearnt && level > v.usual + 9.0f) || level > -14.0f;
    if (!loud) {
        v.loudRun = 0;
        countDown(v.shoutHold, v.shout);
        return;
    }
    ++v.loudRun;
    // The third loud hop in a row makes a shout, so a click or a hard consonant does not. It
    // counts as a new one only if the previous hold has run out.
    if (v.loudRun == 3) {
        if (v.shoutHold <= 0) ++v.shouts;
        v.shoutHold = 25;
        v.shout = 1;
    } else if (v.loudRun > 3) {
        // While it stays loud the hold is not counted down, so the flag lasts the whole shout and
        // 25 hops run from its end.
        v.shout = v.shoutHold > 0;
    } else {
        countDown(v.shoutHold, v.shout);
    }
}

void singTest(VoiceAnalysis& v, float pitch) {
    // Half a semitone from the last hop: after 220 Hz, 226 still matches (0.47) and 227 does not
    // (0.54). The comparison is with the previous hop, not the first, so a slow glide stays
    // steady.
    if (v.lastPitch > 0.0f && std::fabs(12.0f * std::log2(pitch / v.lastPitch)) < 0.5f) {
        v.lastPitch = pitch;
        v.gapRun = 0;
        // Twenty matches in a row are needed, which ordinary speech with its moving pitch rarely
        // gives.
        if (++v.steadyRun > 19) {
            songHolds(v);
            // The first value is taken as it is, then each hop moves it by 30 percent, which
            // smooths vibrato and small errors.
            v.sungPitch = v.sungPitch == 0.0f ? pitch : v.sungPitch + 0.3f * (pitch - v.sungPitch);
        }
        return;
    }
    v.lastPitch = pitch;
    v.steadyRun = 0;
    v.gapRun = 0;
    singCountDown(v);
}

void periodicHop(VoiceAnalysis& v, float level, float pitch) {
    // Comes before loudTest, which compares with the level learnt here.
    learnUsual(v, level);
    v.voice = 1;
    v.voiceHold = 12;
    loudTest(v, level);
    singTest(v, pitch);
    v.whisperRun = 0;
    countDown(v.whisperHold, v.whisper);
}

void whisperTest(VoiceAnalysis& v, bool candidate) {
    if (!candidate) {
        v.whisperRun = 0;
        countDown(v.whisperHold, v.whisper);
        return;
    }
    ++v.whisperRun;
    // Fifteen breathy, quiet hops in a row make a whisper. Hold and count work as in loudTest.
    if (v.whisperRun == 15) {
        if (v.whisperHold <= 0) ++v.whispers;
        v.whisperHold = 25;
        v.whisper = 1;
    } else if (v.whisperRun > 15) {
        v.whisper = v.whisperHold > 0;
    } else {
        countDown(v.whisperHold, v.whisper);
    }
}

void pitchlessHop(VoiceAnalysis& v, bool active, float level, double high, double total) {
    // An active hop skips this, because bw_audio_voice_analyze_hop has already set its voice flag
    // and counted the shout down.
    if (!active) {
        if (v.voiceHold > 0) --v.voiceHold;
        v.voice = v.voiceHold > 0;
        v.loudRun = 0;
        countDown(v.shoutHold, v.shout);
    }
    ++v.gapRun;
    // Up to two hops without pitch are bridged in a note that is already steady, as at a
    // consonant; the third ends the run.
    if (v.gapRun <= 2 && v.steadyRun > 19)
        songHolds(v);
    else if (v.gapRun <= 2)
        singCountDown(v);
    else {
        v.steadyRun = 0;
        v.lastPitch = 0.0f;
        singCountDown(v);
    }
    // Before the usual level is known a fixed -40 dB stands in for it.
    const bool quiet = v.usualLearnt ? level < v.usual - 6.0f : level < -40.0f;
    // More than 0.3 of the energy must pass the high filter: breath lies high, while a voiced
    // sound has most of its energy low.
    whisperTest(v, active && high / std::max(1e-12, total) > 0.3 && quiet);
}

void loudnessOf(VoiceAnalysis& v, bool active, float level) {
    if (active || v.voiceHold > 0) {
        const float ref = v.usualLearnt ? v.usual : -30.0f;
        // The usual level gives 0.5, 9 dB above it 1 and 9 dB below it 0.
        v.loudness = std::min(1.0f, std::max(0.0f, (level - ref) / 18.0f + 0.5f));
    } else {
        v.loudness *= 0.8f;
    }
}

// A sample that is not a number would stay in every filter for good.
float micVoiceFinite(float x) { return std::isfinite(x) ? x : 0.0f; }

void publish(MicVoiceState& s, const VoiceAnalysis& v, bool whistling) {
    VoiceSnapshot& p = s.snapshot;
    p.voice.store(v.voice, std::memory_order_relaxed);
    p.shout.store(v.shout, std::memory_order_relaxed);
    p.whisper.store(v.whisper, std::memory_order_relaxed);
    // A whistle is a steady pitch too, so singing is withheld while the detector reports one, and
    // the published song count stands still.
    p.sing.store(whistling ? 0 : v.sing, std::memory_order_relaxed);
    p.level.store(v.level, std::memory_order_relaxed);
    p.loudness.store(v.loudness, std::memory_order_relaxed);
    p.sungPitch.store(whistling ? 0.0f : v.sungPitch, std::memory_order_relaxed);
    p.shouts.store(v.shouts, std::memory_order_relaxed);
    p.whispers.store(v.whispers, std::memory_order_relaxed);
    if (!whistling) p.songs.store(v.songs, std::memory_order_relaxed);
    // Written last and with full ordering, so a reader that sees the new stamp sees values at
    // least as new as this hop's.
    p.stamp.store(bw_audio_now());
}

void traceVoice(const MicVoiceState& s, const VoiceAnalysis& v, double t) {
    if (!s.trace || !(v.shout || v.sing || v.whisper)) return;
    std::printf("[VR audio] voice at %.2f s: %s%s%s level %.1f dBFS (usual %.1f), pitch %.0f Hz, clarity %.2f\n",
                t - s.startTime, v.shout ? "SHOUT " : "", v.sing ? "SING " : "", v.whisper ? "WHISPER " : "",
                double(v.level), v.usualLearnt ? double(v.usual) : -120.0, double(v.sungPitch), double(v.clarity));
    std::fflush(stdout);
}

// Blocks need not match the hop length: a remainder stays in s.hop until the next call completes
// it.
void voiceHops(MicVoiceState& s, const MicState& m, const float* samples, int count, double startTime) {
    VoiceAnalysis& v = bw_audio_voice_analysis();
    for (int i = 0; i < count; ++i) {
        s.hop[s.hopFill++] = micVoiceFinite(samples[i]);
        if (s.hopFill < kVoiceHop) continue;
        s.hopFill = 0;
        // The time at which the hop's last sample ended. A hop completed by sample 159 of the
        // block ends 10 ms after startTime.
        const double t = startTime + double(i + 1) / 16000.0;
        if (s.hopObserver) s.hopObserver(t);
        bw_audio_voice_analyze_hop(v, s.hop, bw_audio_mic_bleed_level(t));
        if (m.wantParrot.load())
            bw_audio_parrot_hear(s.hop, kVoiceHop, v.voice != 0);
        else
            bw_audio_parrot_idle();
        publish(s, v, m.whistling.load());
        traceVoice(s, v, t);
    }
}

void meter(MicVoiceState& s, MicState& m, const float* samples, int count) {
    for (int i = 0; i < count; ++i) {
        const double x = double(micVoiceFinite(samples[i]));
        s.meterSum += x * x;
    }
    s.meterCount += uint64_t(count);
    // At 16000 Hz, 4000 samples are a quarter second, so the shown level changes about four times
    // a second. It covers whole blocks and may span a little more.
    if (s.meterCount > 3999) {
        m.inputLevel = float(10.0 * std::log10(std::max(1e-14, s.meterSum / double(s.meterCount))));
        s.meterSum = 0.0;
        s.meterCount = 0;
    }
}

void dropWhistle(MicState& m) {
    pcvr::audio::WhistleDetector& d = bw_audio_whistle_detector();
    bw_audio_whistle_reset(d);
    // Set again after the reset, so the detector has its callback whatever the reset does to that
    // field.
    d.report = bw_audio_whistle_report_cb;
    m.whistling = false;
    m.whistleLevel = 0.0f;
}

uint64_t nanosSince(std::chrono::steady_clock::time_point t0) {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count());
}

} // namespace

VoiceAnalysis& bw_audio_voice_analysis() {
    MicVoiceState& s = micVoiceState();
    if (!s.analysisMade) {
        s.analysisMade = true;
        bw_audio_voice_init(s.analysis);
    }
    return s.analysis;
}

// rate must be set before the call, as the 90 Hz filters are worked out from it. 1000 stands for
// "nothing measured yet": it lies above any real level, so the first minimum replaces it.
void bw_audio_voice_stage_design(LevelStage& s) {
    s.section[0] = s.section[1] = highPass(90.0, double(s.rate));
    s.blockMin = s.floor = s.ratioMin = 1000.0f;
    for (int i = 0; i < 4; ++i) s.slot[i] = s.ratioSlot[i] = 1000.0f;
    s.blockCount = s.ratioCount = 0;
    s.coupling = -30.0f;
    s.warmup = 0;
    s.inSpeech = 0;
    s.activeRun = s.speechHold = 0;
}

// The event counts and the sensitivity are set here and not in bw_audio_voice_reset, so a
// restarted capture does not make the counts run backwards.
void bw_audio_voice_init(VoiceAnalysis& v) {
    v.stage.rate = 16000;
    v.stage.hop = kVoiceHop;
    v.shouts = v.songs = v.whispers = 0;
    v.stage.sensitivity = 0.5f;
    bw_audio_voice_reset(v);
}

void bw_audio_voice_reset(VoiceAnalysis& v) {
    bw_audio_voice_stage_design(v.stage);
    std::fill(std::begin(v.history), std::end(v.history), 0.0f);
    // Numerator and denominator both sum to about 0.908, so the low-pass leaves slow signals at
    // full strength. Run twice, it removes the high part before every second sample is dropped.
    v.lowA = v.lowB = constantBiquad(0.22711708f, 0.45423415f, 0.22711708f, -0.27666354f, 0.18513182f);
    v.highC = constantBiquad(0.56903374f, -1.13806748f, 0.56903374f, -0.94280601f, 0.33332905f);
    v.usual = -30.0f;
    v.usualLearnt = 0;
    v.learnCount = 0;
    v.loudRun = v.shoutHold = v.steadyRun = v.gapRun = v.singHold = 0;
    v.lastPitch = 0.0f;
    v.whisperRun = v.whisperHold = v.voiceHold = 0;
    v.voice = v.shout = v.sing = v.whisper = 0;
    v.level = -120.0f;
    v.loudness = v.sungPitch = v.clarity = 0.0f;
}

// Filters the caller's samples in place. Floor and coupling are updated before the speech test, so
// the test already uses this hop's values.
void bw_audio_voice_level_stage(LevelResult& out, LevelStage& s, float* samples, float bleedLevel) {
    out = LevelResult{};
    double sum = 0.0;
    for (int i = 0; i < kVoiceHop; ++i) {
        const float y = biquadStep(s.section[1], biquadStep(s.section[0], samples[i]));
        samples[i] = y;
        sum += double(y) * double(y);
    }
    for (Biquad& b : s.section) flush(b);
    const float level = float(10.0 * std::log10(std::max(1e-12, sum / kVoiceHop)));
    out.level = level;
    trackFloor(s, level);
    out.floor = s.floor;
    trackCoupling(s, level, bleedLevel);
    // A bleed of -100 dB or less means no game sound, and the echo bar then drops out of reach.
    // Bleed -20 with the starting coupling of -30 expects an echo of -50.
    out.echo = bleedLevel > -100.0f ? bleedLevel + s.coupling : -120.0f;
    speechTest(out, s, level);
    out.inSpeech = s.inSpeech;
}

void bw_audio_voice_analyze_hop(VoiceAnalysis& v, const float* hop, float bleedLevel) {
    float x[kVoiceHop];
    for (int i = 0; i < kVoiceHop; ++i) x[i] = micVoiceFinite(hop[i]);
    LevelResult stage;
    bw_audio_voice_level_stage(stage, v.stage, x, bleedLevel);
    v.level = stage.level;
    const bool active = stage.active != 0;

    double total = 0.0, high = 0.0;
    float narrow[kHalfHop];
    for (int n = 0; n < kVoiceHop; ++n) {
        total += double(x[n]) * double(x[n]);
        const float h = biquadStep(v.highC, x[n]);
        high += double(h) * double(h);
        const float b = biquadStep(v.lowB, biquadStep(v.lowA, x[n]));
        // Keeping the odd samples halves the rate to 8000 Hz, which is what the lags and the pitch
        // formula count in.
        if (n & 1) narrow[n / 2] = b;
    }
    flush(v.lowA);
    flush(v.lowB);
    flush(v.highC);
    // Done for silent hops too, so the history stays one unbroken stretch of sound when speech
    // begins.
    std::memmove(v.history, v.history + kHalfHop, sizeof(float) * (kVoiceHistory - kHalfHop));
    std::memcpy(v.history + kVoiceHistory - kHalfHop, narrow, sizeof narrow);
    v.clarity = 0.0f;

    if (active) {
        // Two entries longer than the last lag, so pitchLag can read a neighbour on either side;
        // those not measured stay 0.
        double c[kLagMax + 2] = {};
        double best = 0.0;
        for (int lag = kLagMin; lag <= kLagMax; ++lag) {
            c[lag] = normalisedCorrelation(v.history + kCorrStart, v.history + kCorrStart + lag);
            best = std::max(best, c[lag]);
        }
        v.clarity = float(best);
        if (v.clarity > 0.55f) {
            // Samples per second over samples per period: a lag of 40 is 200 Hz.
            periodicHop(v, stage.level, 8000.0f / pitchLag(c, best));
            loudnessOf(v, active, stage.level);
            return;
        }
        // Loud enough but without a clear pitch, such as an "s": it still counts as voice, but
        // breaks a run of loud hops.
        v.voice = 1;
        v.voiceHold = 12;
        v.loudRun = 0;
        countDown(v.shoutHold, v.shout);
    }
    pitchlessHop(v, active, stage.level, high, total);
    loudnessOf(v, active, stage.level);
}

float bw_audio_mic_bleed_level(double t) {
    const MicState& m = bw_audio_mic_state();
    if (!m.bleedOn.load() || !bw_audio_bleed_ready(m)) return -120.0f;
    double sum = 0.0;
    int steps = 0;
    // Averages the game's sound from 50 ms before to 20 ms after t, about 2240 samples, so a small
    // error in either clock still catches the matching sound. Times outside the ring add 0.
    for (double u = t - 0.05; u < t + 0.02; u += 1.0 / 32000.0, ++steps) {
        const double x = bw_audio_bleed_heard_at(m, u);
        sum += x * x;
    }
    return float(10.0 * std::log10(std::max(1e-12, sum / double(std::max(1, steps)))));
}

void bw_audio_mic_analysis_start(BwMicInput) {
    MicVoiceState& s = micVoiceState();
    MicState& m = bw_audio_mic_state();
    pcvr::audio::WhistleDetector& d = bw_audio_whistle_detector();
    bw_audio_whistle_reset(d);
    d.report = bw_audio_whistle_report_cb;
    bw_audio_bleed_spectrum_clear();
    s.meterSum = 0.0;
    s.meterCount = 0;
    // Far in the past, so the first block of a new stream refreshes the bleed spectrum at once.
    s.lastReference = -1e9;
    s.startTime = bw_audio_now();
    bw_audio_capture_resampler_clear();
    bw_audio_voice_reset(bw_audio_voice_analysis());
    // Drops a half-filled hop of the previous stream, which would otherwise be joined to sound
    // from another time.
    s.hopFill = 0;
    const char* trace = std::getenv("ZIBBET_VR_MIC_TRACE");
    s.trace = trace && trace[0] == '1';
    bw_audio_whistle_set_trace(s.trace);
    m.whistling = false;
    m.whistleLevel = 0.0f;
    m.whistlePitch = 0.0f;
}

uint64_t bw_audio_mic_analyze_block(const float* samples, int count, double startTime) {
    const auto t0 = std::chrono::steady_clock::now();
    MicVoiceState& s = micVoiceState();
    MicState& m = bw_audio_mic_state();
    // A null or negative block is treated as empty but still counted, and a whistle that is no
    // longer wanted is still dropped.
    if (!samples || count < 0) count = 0;
    const bool fresh = bw_audio_now() - m.tickTime.load() < kMicVoiceFresh;
    // Runs before the whistle feed below, so the voice is published with the whistling flag as it
    // stood before this block reached the detector.
    if (m.wantVoice.load() && fresh) voiceHops(s, m, samples, count, startTime);
    pcvr::audio::WhistleDetector& d = bw_audio_whistle_detector();
    d.sensitivity = std::clamp(m.sensitivity.load(), 0.0f, 1.0f);
    const bool whistle = m.wantWhistle.load() && fresh;
    if (whistle && m.bleedOn.load()) {
        const double end = startTime + double(count) / 16000.0;
        // The spectrum is refreshed at most once per 16 ms of sound, however small the blocks are;
        // the detector gets the latest one each time.
        if (end - s.lastReference >= 0.016) {
            bw_audio_bleed_spectrum_update(end);
            s.lastReference = end;
        }
        bw_audio_whistle_set_reference(d, bw_audio_bleed_spectrum());
    }
    meter(s, m, samples, count);
    if (whistle)
        bw_audio_whistle_feed(d, samples, count);
    else if (m.whistling.load())
        dropWhistle(m);
    const uint64_t nanos = nanosSince(t0);
    bw_audio_mic_count_block(nanos);
    return nanos;
}

// The observer runs on the analysing thread just before each hop is analysed and gets the time of
// the hop's end; null turns it off.
void bw_audio_mic_set_hop_observer(void (*observer)(double)) { micVoiceState().hopObserver = observer; }

VoiceReport bw_audio_mic_voice_report() {
    VoiceReport r;
    const MicState& m = bw_audio_mic_state();
    if (!m.wantVoice.load() || !bw_audio_mic_open()) return r;
    const VoiceSnapshot& p = micVoiceState().snapshot;
    // The snapshot keeps its last values when the samples stop, so its age decides. The stamp is
    // read before the other words, matching the order in publish.
    r.fresh = bw_audio_now() - p.stamp.load() < kMicVoiceReportAge;
    if (!r.fresh) return r;
    r.voice = p.voice.load(std::memory_order_relaxed);
    r.shout = p.shout.load(std::memory_order_relaxed);
    r.sing = p.sing.load(std::memory_order_relaxed);
    r.whisper = p.whisper.load(std::memory_order_relaxed);
    r.level = p.level.load(std::memory_order_relaxed);
    r.loudness = p.loudness.load(std::memory_order_relaxed);
    r.sungPitch = p.sungPitch.load(std::memory_order_relaxed);
    r.shouts = p.shouts.load(std::memory_order_relaxed);
    r.songs = p.songs.load(std::memory_order_relaxed);
    r.whispers = p.whispers.load(std::memory_order_relaxed);
    return r;
}

void bw_audio_mic_hand_over(bool hear, bool whistle) {
    // Without hearing a default report is passed on, so both calls below are made each time and
    // the game also learns that nothing is heard. A pitch of 0 means no whistle.
    const VoiceReport r = hear ? bw_audio_mic_voice_report() : VoiceReport{};
    bw_quirks_hear_voice(r.fresh, r.shouts, r.sing, r.whisper);
    bw_quirks_hear_whistle(whistle && bw_audio_mic_whistle_now() ? bw_audio_mic_whistle_pitch() : 0.0f);
}

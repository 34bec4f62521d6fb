// 3D Sound: every placed sound effect's voice is mixed centred into two
// scratch buffers and then written into the main sums binaurally, with an
// interaural delay, per-ear level and head-shadow gains and a high-band tilt
// for sounds above, below and behind. Everything here runs on the audio
// thread except the parameter function, which the parrot shares, and the
// placements the VR audio layer pushes down once a frame.
#include "pc_port/bramlow_stubs/audio/pc_dsp_spatial.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

using pcvr::audio::kSpatialBlock;
using pcvr::audio::kSpatialHistory;
using pcvr::audio::Placement;
using pcvr::audio::SpatialParams;
using pcvr::audio::SpatialState;

constexpr int kVoices = 64;
constexpr int kSlots = pcvr::audio::kPlacementSlots;
// Sizes the scratch buffers; slotUsable refuses a longer pass, so such a voice is not spatialised.
constexpr uint32_t kMaxPassFrames = 1024;
// A slot told more than this many passes ago no longer counts.
constexpr uint64_t kSlotPassesValid = 2;

constexpr float kHeadSeconds = 0.00025510203f; // head radius 0.0875 m over 343 m/s
constexpr float kItdScale = 0.85f;
constexpr float kRate = 32000.0f;
// headShadowAlpha at 90 degrees: 1.05 + 0.95 * cos(108 degrees) = 0.7564. Dividing by it makes
// headShadow exactly neutral for a sound straight ahead.
constexpr float kAlphaAt90 = 0.7564338f;
constexpr float kPreLowCoef = 0.42292255f; // one pole near 2800 Hz
constexpr float kEarLowCoef = 0.21729547f; // one pole near 1248 Hz
// At the least delay, 2, the newest of the four points is the sample being rendered; a smaller
// delay would read past it.
constexpr float kBaseDelay = 2.0f;         // what the 4-point read needs
// Moves the delay at most 6.4 samples in a full block, so going from 2 to 19.84 samples takes
// three blocks.
constexpr float kMaxDelayStep = 0.08f;     // samples per sample: no audible pitch jumps
constexpr float kDenormalFloor = 1e-9f;

struct SpatialMix {
    Placement copy[kSlots];
    SpatialParams params[kSlots];
    // The generation each params entry was worked out for; 0 means not yet.
    uint32_t paramGeneration[kSlots] = {};
    SpatialState voices[kVoices];
    int16_t voiceSlot[kVoices];
    // The pass count when the voice was last told its slot, which slotUsable uses to drop stale
    // ones.
    uint64_t voiceSlotPass[kVoices] = {};
    int16_t lastSlot[kVoices];
    uint64_t lastPass[kVoices] = {};
    uint64_t pass = 0;
    bool slotsInitialised = false;
    bool pass3d = false;
    bool passBegun = false;
    // Set by bw_audio_voice_begin and cleared by bw_audio_voice_spatialize; -1 while no voice is
    // open.
    int32_t currentVoice = -1;
    int32_t currentSlot = -1;
    BwResetBlock resetNext = BwResetBlock::Keep;
    int32_t passVoices = 0;
    uint64_t passStartNs = 0;
    // One pair serves the voices in turn, so a voice has to be spatialised before the next one
    // begins.
    int32_t scratchLeft[kMaxPassFrames];
    int32_t scratchRight[kMaxPassFrames];
};

// Nothing here is locked, so the pass functions must all run on one thread.
SpatialMix& mix() {
    static SpatialMix m;
    return m;
}

// What the VR audio layer pushed down: the main thread writes it, each mix
// pass copies it.
struct PushedPlacements {
    std::mutex mutex;
    Placement slots[kSlots];
    std::atomic<bool> placing{false};
};

PushedPlacements& pushed() {
    static PushedPlacements p;
    return p;
}

uint64_t steadyNs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

float headShadowAlpha(float phi) { return 1.05f + 0.95f * std::cos(phi / 2.617994f * 3.1415927f); }

// The cosine is between the sound and the ear's outward axis. Gives about 1.41 for a sound right
// at the ear, 1 at 90 degrees and about 0.55 on the far side; the smaller exponent above 1 keeps
// the boost milder than the cut.
float headShadow(float cosine) {
    const float a = std::max(0.02f, headShadowAlpha(std::acos(std::clamp(cosine, -1.0f, 1.0f)))) / kAlphaAt90;
    return a < 1.0f ? std::pow(a, 0.6f) : std::pow(a, 0.35f);
}

// Filter memories decay towards zero in silence, and arithmetic on denormal floats can be very
// slow.
float flushDenormal(float v) { return std::fabs(v) < kDenormalFloor ? 0.0f : v; }

// Counts from k + 1 so the last sample lands on the target and the next block goes on from there
// without repeating a value. From 1 to 0.83 over 80 samples, the first is 0.997875 and the last
// 0.83.
float ramp(float from, float to, int k, int n) { return from + (to - from) * float(k + 1) / float(n); }

// A bare cast would cut towards zero; this gives 3 for 2.5 and -3 for -2.5.
int32_t roundAway(float v) { return int32_t(v < 0.0f ? v - 0.5f : v + 0.5f); }

float catmullRom(const float* h, float t) {
    // h points at the sample before the read position's floor.
    const float hm = h[0], h0 = h[1], h1 = h[2], h2 = h[3];
    return h0 + t * (0.5f * (h1 - hm) +
                     t * ((hm - 2.5f * h0 + 2.0f * h1 - 0.5f * h2) + t * (1.5f * (h0 - h1) + 0.5f * (h2 - hm))));
}

// Stores the values the next block's ramps start from, so it must run only after the current block
// has used the old ones.
void takeParams(SpatialState& s, const SpatialParams& p) {
    s.itd = p.itd;
    s.gain[0] = p.gainL;
    s.gain[1] = p.gainR;
    s.shadow[0] = p.shadowL;
    s.shadow[1] = p.shadowR;
    s.highBand = p.highBand;
}

// Sets the old parameters and delays to the new ones as well, so a new sound starts at its place
// instead of gliding from where the voice's last sound was.
void resetState(SpatialState& s, const SpatialParams& p, const float targets[2]) {
    std::fill(std::begin(s.history), std::end(s.history), 0.0f);
    s.preLow = 0.0f;
    s.earLow[0] = s.earLow[1] = 0.0f;
    takeParams(s, p);
    s.delay[0] = targets[0];
    s.delay[1] = targets[1];
    s.initialised = 1;
}

// Writes the new samples behind the 32 kept ones. Only the part above the low pass is scaled, so a
// tilt of 1 passes the input through and the bass keeps its level at other tilts.
void splitInput(SpatialState& s, const int32_t* mono, int n, float newHighBand) {
    for (int i = 0; i < n; ++i) {
        const float x = float(mono[i]);
        s.preLow += (x - s.preLow) * kPreLowCoef;
        s.history[kSpatialHistory + i] = s.preLow + (x - s.preLow) * ramp(s.highBand, newHighBand, i, n);
    }
    s.preLow = flushDenormal(s.preLow);
}

struct EarRamp {
    float gainFrom, gainTo, shadowFrom, shadowTo, masterFrom, masterTo;
};

void renderEar(SpatialState& s, int ear, float target, const EarRamp& r, int n, int32_t* sum) {
    float& delay = s.delay[ear];
    float& low = s.earLow[ear];
    const float diff = target - delay;
    float step = 0.0f;
    // Snapping a tiny difference ends the glide and lets the block take the cheaper fixed-delay
    // path.
    if (std::fabs(diff) < 0.001f)
        delay = target;
    else
        step = std::clamp(diff / float(n), -kMaxDelayStep, kMaxDelayStep);

    float w[4] = {};
    int base = 0;
    // With a fixed delay the fraction is the same for the whole block, so the catmullRom weights
    // are worked out once. A delay of 2 gives position 30, fraction 0 and weights 0, 1, 0, 0:
    // sample k then reads history[30 + k], two before the newest.
    if (step == 0.0f) {
        const float pos = float(kSpatialHistory) - delay;
        base = int(std::floor(pos));
        const float t = pos - float(base);
        w[0] = ((1.0f - 0.5f * t) * t - 0.5f) * t;
        w[1] = (1.5f * t - 2.5f) * t * t + 1.0f;
        w[2] = ((2.0f - 1.5f * t) * t + 0.5f) * t;
        w[3] = (0.5f * t - 0.5f) * t * t;
    }
    for (int k = 0; k < n; ++k) {
        float y;
        if (step != 0.0f) {
            delay += step;
            // The longest delay, about 19.84, puts the first position near 12, so the read starts
            // around index 11 and stays inside the kept history.
            const float p = float(k + kSpatialHistory) - delay;
            const int i0 = int(std::floor(p));
            y = catmullRom(&s.history[i0 - 1], p - float(i0));
        } else {
            const float* h = &s.history[base + k - 1];
            y = w[0] * h[0] + w[1] * h[1] + w[2] * h[2] + w[3] * h[3];
        }
        // Splits the delayed signal at the ear's low pass; the head shadow scales only what lies
        // above it, as low sounds bend round the head.
        low += (y - low) * kEarLowCoef;
        const float shadow = ramp(r.shadowFrom, r.shadowTo, k, n);
        const float out =
            (low + (y - low) * shadow) * ramp(r.gainFrom, r.gainTo, k, n) * ramp(r.masterFrom, r.masterTo, k, n);
        sum[k] += roundAway(out);
    }
    low = flushDenormal(low);
}

bool slotUsable(const SpatialMix& m, uint32_t voice, uint32_t frames) {
    if (!m.pass3d || frames < 1 || frames > kMaxPassFrames || voice >= uint32_t(kVoices)) return false;
    const int32_t slot = m.voiceSlot[voice];
    if (slot < 0 || slot >= kSlots) return false;
    // A slot told during pass 10 still counts in passes 10, 11 and 12 and is refused in 13.
    if (m.pass - m.voiceSlotPass[voice] > kSlotPassesValid) return false;
    return m.copy[slot].placed != 0;
}

// Voices on the same slot share one result. A moved placement must come with a new generation, or
// the old direction stays in use; an entry at generation 0 is worked out afresh on each call.
const SpatialParams& paramsOfSlot(SpatialMix& m, int32_t slot) {
    const Placement& e = m.copy[slot];
    if (m.paramGeneration[slot] == 0 || m.paramGeneration[slot] != e.generation) {
        m.params[slot] = bw_audio_spatial_params(e.x, e.y, e.z, e.ratio);
        m.paramGeneration[slot] = e.generation;
    }
    return m.params[slot];
}

// A chunk of a slot a self-test follows: the kernel writes into zeroed
// buffers of its own, which are measured and then added into the sums.
void spatializeMeasured(SpatialState& s, const int32_t* mono, int n, const SpatialParams& p, BwResetBlock reset,
                        const Placement& where, int32_t slot, int32_t* mainLeft, int32_t* mainRight) {
    // Zeroed because the kernel adds to its outputs; the measurement must see this voice alone,
    // not what is already in the sums.
    int32_t left[kSpatialBlock] = {}, right[kSpatialBlock] = {};
    bw_audio_spatialize_block_s16(s, mono, n, p, 1.0f, 1.0f, reset, left, right);
    bw_audio_self_test_measure(slot, where, mono, left, right, n);
    for (int i = 0; i < n; ++i) {
        mainLeft[i] += left[i];
        mainRight[i] += right[i];
    }
}

} // namespace

SpatialParams bw_audio_spatial_params(float x, float y, float z, float ratio) {
    const float d = std::sqrt(x * x + y * y + z * z);
    // A sound at the listener's own position has no direction and is taken as straight ahead,
    // which also avoids dividing by zero.
    if (d <= 1e-6f) {
        x = 0.0f;
        y = 0.0f;
        z = -1.0f;
    } else {
        x /= d;
        y /= d;
        z /= d;
    }
    SpatialParams p;
    const float theta = std::asin(std::clamp(x, -1.0f, 1.0f));
    const float a = std::fabs(theta);
    // Woodworth's spherical-head formula, angle plus its sine. Fully right gives (1.5708 + 1) *
    // 6.9388 = about 17.84 samples.
    p.itd = (theta < 0.0f ? -1.0f : 1.0f) * (a + std::sin(a)) * kHeadSeconds * kItdScale * kRate;
    if (theta == 0.0f) p.itd = 0.0f;
    // The left ear's axis is -x and the right ear's +x, so x itself is the cosine for the right
    // ear.
    p.shadowL = headShadow(-x);
    p.shadowR = headShadow(x);
    // The level difference grows as the sound comes nearer: 0.17 from ratio 1 upwards, 0.42 from
    // 0.3 down. Fully right at 0.3 gives gains of 0.58 left and 1.42 right. A ratio of zero or
    // less takes 0.17.
    const float k = ratio > 0.0f ? 0.17f + 0.25f * std::clamp((1.0f - ratio) / 0.7f, 0.0f, 1.0f) : 0.17f;
    p.gainL = 1.0f - k * x;
    p.gainR = 1.0f + k * x;
    // Directly above gives 1.19, below 0.78 and behind 0.35; z is positive behind the head.
    p.highBand = (y >= 0.0f ? 1.0f + 0.19f * y : 1.0f + 0.22f * y) * (1.0f - 0.65f * std::max(z, 0.0f));
    return p;
}

void bw_audio_spatialize_block_s16(SpatialState& s, const int32_t* mono, int count, const SpatialParams& p,
                                   float masterStart, float masterEnd, BwResetBlock reset, int32_t* left,
                                   int32_t* right) {
    const int n = std::min(count, kSpatialBlock);
    if (n <= 0 || !mono) return;
    // Only the ear farther from the sound waits longer than the base delay: a sound on the right
    // delays the left ear.
    const float targets[2] = {kBaseDelay + std::max(p.itd, 0.0f), kBaseDelay + std::max(-p.itd, 0.0f)};
    if (reset == BwResetBlock::Reset || !s.initialised) resetState(s, p, targets);
    // Must come before both ears, which read the new samples from the shared history; it also
    // still needs the old high-band value for its ramp.
    splitInput(s, mono, n, p.highBand);
    const float newGain[2] = {p.gainL, p.gainR};
    const float newShadow[2] = {p.shadowL, p.shadowR};
    int32_t* sums[2] = {left, right};
    for (int ear = 0; ear < 2; ++ear) {
        const EarRamp r{s.gain[ear], newGain[ear], s.shadow[ear], newShadow[ear], masterStart, masterEnd};
        renderEar(s, ear, targets[ear], r, n, sums[ear]);
    }
    // Keeps the last 32 samples for the next block's delayed reads. The ranges overlap when n is
    // under 32, hence memmove: with n = 20, samples 20 to 51 move to 0 to 31.
    std::memmove(s.history, s.history + n, sizeof(float) * kSpatialHistory);
    takeParams(s, p);
}

void bw_audio_mix_begin(uint32_t) {
    SpatialMix& m = mix();
    BwAudioCounters& c = bw_audio_counters();
    m.passStartNs = steadyNs();
    m.passBegun = true;
    if (!m.slotsInitialised) {
        std::fill(std::begin(m.voiceSlot), std::end(m.voiceSlot), int16_t(-1));
        std::fill(std::begin(m.lastSlot), std::end(m.lastSlot), int16_t(-1));
        m.slotsInitialised = true;
    }
    ++m.pass;
    bw_audio_self_test_pass_begin();
    // passVoices still holds the previous pass's count here, so it is recorded before being
    // cleared.
    bw_audio_raise_to(c.maxVoices, m.passVoices);
    m.passVoices = 0;
    // Read once, so a switch during the pass takes effect only at the next one.
    m.pass3d = bw_audio_placement_on();
    if (m.pass3d) {
        // One copy per pass gives its voices the same table and holds the lock only briefly.
        bw_audio_placement_copy(m.copy);
        c.passes3d.fetch_add(1, std::memory_order_relaxed);
    }
}

int bw_audio_voice_begin(uint32_t voice, int started, uint32_t frames, int32_t** left, int32_t** right) {
    SpatialMix& m = mix();
    if (!slotUsable(m, voice, frames)) return 0;
    const int32_t slot = m.voiceSlot[voice];
    std::fill_n(m.scratchLeft, frames, 0);
    std::fill_n(m.scratchRight, frames, 0);
    *left = m.scratchLeft;
    *right = m.scratchRight;
    // The kernel state carries on only if the voice played this slot in the pass just before;
    // after a gap or a change of slot its history belongs to other audio.
    const bool continues = m.lastSlot[voice] == slot && m.lastPass[voice] + 1 == m.pass;
    m.resetNext = started || !continues ? BwResetBlock::Reset : BwResetBlock::Keep;
    m.lastSlot[voice] = int16_t(slot);
    m.lastPass[voice] = m.pass;
    m.currentVoice = int32_t(voice);
    m.currentSlot = slot;
    return 1;
}

void bw_audio_center_pan(int32_t* leftStart, int32_t* leftEnd, int32_t* rightStart, int32_t* rightEnd) {
    // Keeps the power of the pair: 8000 and 0 become 5656 on both sides, while equal values stay
    // as they are. The squares are taken in double because they can overflow 32 bits.
    const auto centre = [](int32_t a, int32_t b) { return int32_t(std::sqrt((double(a) * a + double(b) * b) / 2.0)); };
    const int32_t start = centre(*leftStart, *rightStart);
    const int32_t end = centre(*leftEnd, *rightEnd);
    *leftStart = *rightStart = start;
    *leftEnd = *rightEnd = end;
}

void bw_audio_voice_spatialize(uint32_t voice, uint32_t frames, int32_t* mainLeft, int32_t* mainRight) {
    SpatialMix& m = mix();
    // Does nothing unless bw_audio_voice_begin has just accepted this same voice.
    if (m.currentSlot < 0 || int32_t(voice) != m.currentVoice) return;
    const uint64_t start = steadyNs();
    const SpatialParams& p = paramsOfSlot(m, m.currentSlot);
    SpatialState& s = m.voices[voice];
    int32_t mono[kSpatialBlock];
    BwResetBlock reset = m.resetNext;
    const uint32_t n = std::min(frames, kMaxPassFrames);
    const bool measured = bw_audio_self_test_watches(m.currentSlot);
    for (uint32_t b = 0; b < n; b += kSpatialBlock) {
        const int chunk = int(std::min<uint32_t>(kSpatialBlock, n - b));
        // With the pan centred both sides carry the same signal, so halving the sum keeps its
        // level.
        for (int i = 0; i < chunk; ++i) mono[i] = (m.scratchLeft[b + i] + m.scratchRight[b + i]) / 2;
        if (measured)
            spatializeMeasured(s, mono, chunk, p, reset, m.copy[m.currentSlot], m.currentSlot, mainLeft + b,
                               mainRight + b);
        else
            bw_audio_spatialize_block_s16(s, mono, chunk, p, 1.0f, 1.0f, reset, mainLeft + b, mainRight + b);
        // Only the first chunk may reset; clearing the history every 80 samples would break up the
        // sound.
        reset = BwResetBlock::Keep;
    }
    ++m.passVoices;
    m.currentVoice = m.currentSlot = -1;
    BwAudioCounters& c = bw_audio_counters();
    c.voices3d.fetch_add(1, std::memory_order_relaxed);
    const uint64_t spent = steadyNs() - start;
    c.nanos3d.fetch_add(spent, std::memory_order_relaxed);
    c.spatialNanosSincePush.fetch_add(spent, std::memory_order_relaxed);
}

void bw_audio_mix_end() {
    SpatialMix& m = mix();
    // Without a matching begin there is no start time to measure from, and a second end would
    // count the pass twice.
    if (!m.passBegun) return;
    m.passBegun = false;
    BwAudioCounters& c = bw_audio_counters();
    c.dspNanosSincePush.fetch_add(steadyNs() - m.passStartNs, std::memory_order_relaxed);
    bw_audio_raise_to(c.maxVoicesSincePush, m.passVoices);
}

void bw_audio_voice_set_slot(uint32_t voice, int32_t slot) {
    if (voice >= uint32_t(kVoices)) return;
    SpatialMix& m = mix();
    m.voiceSlot[voice] = int16_t(slot);
    m.voiceSlotPass[voice] = m.pass;
}

// The flag is separate from the table, so a pass may see it on while the table is still that of an
// earlier push.
void bw_audio_mix_set_placing(bool on) { pushed().placing.store(on, std::memory_order_release); }

bool bw_audio_placement_on() { return pushed().placing.load(std::memory_order_acquire); }

// Reads exactly kPlacementSlots entries, so the caller's table must be that long.
void bw_audio_mix_take_placements(const Placement* slots) {
    PushedPlacements& p = pushed();
    std::lock_guard<std::mutex> lock(p.mutex);
    std::copy(slots, slots + kSlots, p.slots);
}

void bw_audio_placement_copy(Placement* out) {
    PushedPlacements& p = pushed();
    std::lock_guard<std::mutex> lock(p.mutex);
    std::copy(std::begin(p.slots), std::end(p.slots), out);
}

BwAudioCounters& bw_audio_counters() {
    static BwAudioCounters c;
    return c;
}

void bw_audio_raise_to(std::atomic<int32_t>& word, int32_t value) {
    int32_t seen = word.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so a larger value from the other thread ends the loop:
    // raising 3 to 5 while the other stores 7 leaves 7.
    while (seen < value && !word.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {}
}

// Clears slotsInitialised too, so the next bw_audio_mix_begin sets the slots to -1 again. The
// pushed placements and the counters are left as they are.
void bw_audio_spatial_reset_for_tests() { mix() = SpatialMix{}; }

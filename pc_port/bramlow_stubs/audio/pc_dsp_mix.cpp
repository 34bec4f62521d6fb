// The DSP's mixer: gains and ramps per 80-frame block, the four aux buses and
// the conversion into the 16-bit output; and the DSP frames the audio library
// runs as seven subframes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_spatial.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_internal.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_level.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_voice.h"

namespace {

constexpr uint32_t kBlock = 80;
constexpr uint32_t kPcDspMixLogEvery = 57;
constexpr uint32_t kTracedVoices = 12;
// The pan gains of a spatialised voice: those of pan 64 without surround.
constexpr int32_t kVrLeft = 23025, kVrRight = 23311;

// A gain setting from the environment: default 1, within 0..4; a value that
// is not a number takes the default rather than slipping past the clamps.
double gain_setting(const PcEnvValue& value) {
    const double g = value.number(1.0);
    if (std::isnan(g)) return 1.0;
    return std::clamp(g, 0.0, 4.0);
}

// Gains at the two ends of one block, where 32768 stands for 1.0. The send arrays are indexed like
// the aux buses; sends stays false when the block has nothing for them, so mix_block can skip all
// four.
struct Ramp {
    int32_t left_start = 0, left_end = 0, right_start = 0, right_end = 0;
    int32_t send_start[4] = {}, send_end[4] = {};
    bool sends = false;
};

struct MixState {
    PcEnvSwitch audio_log{"ZIBBET_AUDIO_LOG", PcEnvRule::Present};
    PcEnvValue fx_gain_env{"ZIBBET_FX_GAIN"};
    PcEnvValue se_gain_env{"ZIBBET_SE_GAIN"};
    bool gains_read = false;
    double fx_gain = 1.0, se_gain = 1.0;
    // Raised by pc_dsp_mix_planar for the length of one call; convert reads it to choose the
    // sample layout.
    bool planar = false;
    uint32_t calls = 0;
    uint32_t voices_traced = 0;
    // It runs from g(0) = 0 to g(127) = 32767. Taking g[127 - x] and g[x] as a pair gives sine and
    // cosine, so the two squares add up to about the same power at every x.
    int32_t pan_gain[128] = {}; // g(x) = int(sin(x (pi/2) / 127) x 32767)
    bool pan_ready = false;
    // The registered DSP frame.
    QASDsp::TChannel* frame_channels = nullptr;
    int16_t* frame_out = nullptr;
    uint32_t frames_per_plane = 0;
    uint32_t subframes = 1;
    // Room for one subframe in two planes, which is why pc_dsp_run_subframe refuses more than
    // kPcDspMaxSubframe frames.
    int16_t scratch[2 * kPcDspMaxSubframe] = {};
};

MixState& mix_state() {
    static MixState s;
    return s;
}

// Runs its body once, so later changes to the settings have no effect. It also fills the pan table
// and must therefore come before the first vol_pan_ramp.
void read_settings(MixState& m) {
    if (m.gains_read) return;
    m.fx_gain = gain_setting(m.fx_gain_env);
    m.se_gain = gain_setting(m.se_gain_env);
    for (int x = 0; x < 128; ++x) m.pan_gain[x] = int32_t(std::sin(x * (M_PI / 2) / 127) * 32767);
    m.gains_read = true;
}

// The arithmetic shift rounds down, also for negative values: 100 gives 75, -1 gives -1.
int32_t three_quarters(int32_t v) { return (v * 3) >> 2; }
int16_t clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }
// A done of 1 makes mix_voice skip the rest of its blocks and pc_dsp_mix pass over the channel in
// later calls.
void mark_done(QASDsp::TChannel& ch) { ch.done = ch.end_mark = 1; }

// Returns the index into PcDspState::aux, or -1 for an id that is no aux bus; entry_ramp then
// drops the entry.
int aux_index(uint16_t id) {
    switch (id) {
    case kPcBusAux0: return 0;
    case kPcBusAux1: return 1;
    case kPcBusAux2: return 2;
    case kPcBusAux3: return 3;
    default: return -1;
    }
}

// Builds the block's gains from the six mix entries. Levels are halved first (0x7fff becomes
// 16383), and entries that name the same bus add up. The entries are left unchanged here:
// mix_voice moves current to target after the block. Because mix_voice tests done after this call,
// the block that sees an end request is no longer rendered.
Ramp entry_ramp(QASDsp::TChannel& ch, bool vr) {
    Ramp r;
    bool aux_audible = false;
    for (const QASDsp::TMixEntry& e : ch.mix) {
        const int32_t c = int32_t(e.current) >> 1, t = int32_t(e.target) >> 1;
        switch (e.bus_id) {
        case kPcBusLeft: r.left_start += c, r.left_end += t; break;
        case kPcBusLeftRear: r.left_start += three_quarters(c), r.left_end += three_quarters(t); break;
        case kPcBusRight: r.right_start += c, r.right_end += t; break;
        case kPcBusRightRear: r.right_start += three_quarters(c), r.right_end += three_quarters(t); break;
        default: {
            const int m = aux_index(e.bus_id);
            if (m < 0) break;
            r.send_start[m] += c;
            r.send_end[m] += t;
            if ((uint16_t(e.current | e.target) >> 1) != 0) aux_audible = true;
        }
        }
    }
    r.sends = aux_audible;
    if (vr) bw_audio_center_pan(&r.left_start, &r.left_end, &r.right_start, &r.right_end);
    // A release in this mode is immediate: no fade.
    if (ch.end_request) mark_done(ch);
    return r;
}

// Derives four corner gains as products of a left/right and a front/rear factor, then scales them
// by the volume at both ends of the block. Pan 0 with surround 0 gives front_left = (32767 x
// 32767) >> 15 = 32766 and 0 elsewhere. It moves current_volume on, so it has to run exactly once
// per block.
Ramp vol_pan_ramp(QASDsp::TChannel& ch, bool vr, const int32_t* g) {
    Ramp r;
    const uint32_t pan = (ch.vol_pan >> 8) & 127, surround = ch.vol_pan & 127;
    const int32_t b = g[127 - pan], d = g[pan], a = g[127 - surround], c = g[surround];
    int32_t front_left = (b * a) >> 15, front_right = (d * a) >> 15;
    int32_t rear_left = (b * c) >> 15, rear_right = (c * d) >> 15;
    int32_t left, right;
    if (vr) {
        // These equal what the table gives for pan 64: g[63] = 23026 and g[64] = 23312, each
        // scaled by g[127], become 23025 and 23311. The channel's own pan is ignored, as
        // bw_audio_voice_spatialize is called for the voice afterwards.
        left = front_left = kVrLeft;
        right = front_right = kVrRight;
        rear_left = rear_right = 0;
    } else {
        left = front_left + three_quarters(rear_left);
        right = front_right + three_quarters(rear_right);
    }
    // Each block ramps from the volume the previous one ended on, so the level has no step between
    // blocks. After a release 100 goes 50, 25, 12, 6, 3, 1, 0 and the voice is done in the seventh
    // block. That last block is not rendered, but a volume of 1 or 0 already halves to a gain of
    // 0.
    const uint32_t cur = ch.current_volume;
    const uint32_t next = ch.end_request ? cur >> 1 : ch.target_volume;
    ch.current_volume = uint16_t(next);
    const int32_t cs = int32_t(cur >> 1), es = int32_t(next >> 1);
    // left and right stay below about 1.25 x 32767 and the halved volumes below 32768, so these
    // products fit 32 bits.
    r.left_start = (left * cs) >> 15;
    r.left_end = (left * es) >> 15;
    r.right_start = (right * cs) >> 15;
    r.right_end = (right * es) >> 15;
    if (const uint32_t fx = QASDsp::effect_send(ch)) {
        // A send of 64 gives 32768, a gain of 1.0, and 255 gives nearly 4.0. At such gains the
        // products below exceed 32 bits, hence the 64-bit steps.
        const int32_t f = int32_t(fx * 512);
        // Buses 0 to 3 receive rear left, rear right, front left and front right, in that order.
        // For a vr voice the rear pair is 0.
        const int32_t source[4] = {rear_left, rear_right, front_left, front_right};
        for (int m = 0; m < 4; ++m) {
            const int32_t s = int32_t((int64_t(source[m]) * f) >> 15);
            r.send_start[m] = int32_t((int64_t(s) * cs) >> 15);
            r.send_end[m] = int32_t((int64_t(s) * es) >> 15);
            if (r.send_start[m] || r.send_end[m]) r.sends = true;
        }
    }
    // The volume halves every block after a release until it reaches 0.
    if (ch.end_request && next == 0) mark_done(ch);
    return r;
}

// The level the library asked for, apart from pan and ramps, for the voice statistics. With
// vol_pan_mode a target of 0x7fff gives (16383 x 23170) >> 15 = 11584; otherwise it is the larger
// magnitude of the left and right entries, without the rear and aux ones.
int32_t requested_level(const QASDsp::TChannel& ch) {
    if (ch.vol_pan_mode) return ((int32_t(ch.target_volume) >> 1) * 0x5A82) >> 15;
    int32_t r = 0;
    for (const QASDsp::TMixEntry& e : ch.mix)
        if (e.bus_id == kPcBusLeft || e.bus_id == kPcBusRight) r = std::max(r, std::abs(int32_t(e.target) >> 1));
    return r;
}

void trace_voice(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t index) {
    std::fprintf(stderr,
                 "[PC DSP] voice ch=%u src=%u base=0x%x rem=%u pos=%u ratio=%u loop=%u endReq=%u const=%u mix:", index,
                 ch.format, ch.base, ch.working_end, ch.position, ch.pitch, ch.loop, ch.end_request, ch.constant_mode);
    for (const QASDsp::TMixEntry& e : ch.mix)
        std::fprintf(stderr, " [%04x cur=%d tgt=%d]", e.bus_id, int(e.current), int(e.target));
    std::fprintf(stderr, " s0=%d s1=%d\n", pc_dsp_read_sample(&ch, &v, ch.position),
                 pc_dsp_read_sample(&ch, &v, ch.position + 1));
}

// What one voice's mix call leaves for the statistics.
struct VoiceResult {
    uint32_t mixed = 0;
    int32_t max_gain = 0;
    double energy = 0;
    int32_t peak = 0;
};

// A linear ramp over a block of n frames: start + ((end - start) x k) / n,
// truncated toward zero, stepped without a division per frame.
class RampStep {
public:
    // Divides the magnitude of the difference and restores the sign in value(), so falling ramps
    // truncate like rising ones. From 0 to 10 over 4 frames whole_ and rest_ are both 2, and the
    // values are 0, 2, 5, 7. The end value itself is where the next block starts. n must not be 0.
    RampStep(int32_t start, int32_t end, uint32_t n) : start_(start), negative_(end < start), n_(int32_t(n)) {
        const int32_t d = negative_ ? start - end : end - start;
        whole_ = d / n_;
        rest_ = d % n_;
    }
    int32_t value() const { return negative_ ? start_ - done_ : start_ + done_; }
    void next() {
        done_ += whole_;
        carry_ += rest_;
        // carry_ and rest_ are both below n_, so one subtraction is enough to bring the carry back
        // into range.
        if (carry_ >= n_) carry_ -= n_, ++done_;
    }

private:
    int32_t start_;
    bool negative_;
    int32_t n_;
    int32_t whole_ = 0, rest_ = 0, done_ = 0, carry_ = 0;
};

// The destinations of one block whose gains hold steady within 16 bits
// (nearly every voice's main pair and sends): they are added in one pass
// that reads the block once.
struct SteadyAdds {
    static constexpr uint32_t kMax = 6; // left, right and the four sends
    int32_t* dst[kMax];
    int16_t gain[kMax];
    uint32_t count = 0;
};

// dst[j] += x x gain[j] >> 15 for 16-bit x and gains: the products are exact
// 32-bit values from their low and high halves. Each destination takes one
// add, so the pass leaves every sum as adding them one by one does.
void add_steady(const SteadyAdds& adds, const int16_t* x, uint32_t count) {
    uint32_t k = 0;
#if defined(__SSE2__)
    __m128i gv[SteadyAdds::kMax];
    for (uint32_t j = 0; j < adds.count; ++j) gv[j] = _mm_set1_epi16(adds.gain[j]);
    // Takes eight frames at a time, ten passes for a full block. k carries on into the plain loop
    // below, which handles a remainder, or everything without SSE2. Both shift the exact product
    // arithmetically, so they round alike.
    for (; k + 8 <= count; k += 8) {
        const __m128i xv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k));
        for (uint32_t j = 0; j < adds.count; ++j) {
            const __m128i lo = _mm_mullo_epi16(xv, gv[j]), hi = _mm_mulhi_epi16(xv, gv[j]);
            auto* d = reinterpret_cast<__m128i*>(adds.dst[j] + k);
            _mm_storeu_si128(d, _mm_add_epi32(_mm_loadu_si128(d), _mm_srai_epi32(_mm_unpacklo_epi16(lo, hi), 15)));
            _mm_storeu_si128(d + 1,
                             _mm_add_epi32(_mm_loadu_si128(d + 1), _mm_srai_epi32(_mm_unpackhi_epi16(lo, hi), 15)));
        }
    }
#endif
    for (; k < count; ++k)
        for (uint32_t j = 0; j < adds.count; ++j) adds.dst[j][k] += (int32_t(x[k]) * adds.gain[j]) >> 15;
}

// Adds x x gain >> 15 over a block, `count` frames of a ramp over a block of
// n. A steady gain that fits 16 bits joins `steady`, added later in one
// pass; another steady one keeps the products in 32 bits so the loop
// vectorises.
void add_gained(SteadyAdds& steady, int32_t* dst, const int16_t* x, uint32_t count, int32_t start, int32_t end,
                uint32_t n) {
    if (start == 0 && end == 0) return; // adds nothing; most sends are off
    if (start == end && start >= -32768 && start <= 32767) {
        // There is no bounds check: mix_block calls this at most six times for one SteadyAdds,
        // which is just kMax.
        steady.dst[steady.count] = dst;
        steady.gain[steady.count++] = int16_t(start);
        return;
    }
    // The limit is what 32 bits can hold: 32768 x 65535 is 2147450880, just below 2^31.
    if (start == end && start >= -65535 && start <= 65535) {
        for (uint32_t k = 0; k < count; ++k) dst[k] += (int32_t(x[k]) * start) >> 15;
        return;
    }
    // The slope follows the block length n, not count, so a voice that stops producing inside the
    // block keeps its ramp up to that point.
    RampStep g(start, end, n);
    for (uint32_t k = 0; k < count; ++k, g.next()) dst[k] += int32_t((int64_t(x[k]) * g.value()) >> 15);
}

// Renders up to n samples of the voice once and adds them to each destination at its own gain. p
// and q are references, so the read position carries over to the next block. Just the first
// `produced` samples of x are used.
void mix_block(QASDsp::TChannel& ch, pc_dsp_voice& v, const Ramp& r, uint32_t b, uint32_t n, int32_t* left,
               int32_t* right, bool drops, uint32_t step, uint32_t& p, uint32_t& q, VoiceResult& out) {
    PcDspState& s = pc_dsp_state();
    int16_t x[kBlock];
    const uint32_t produced = pc_dsp_voice_render(ch, v, p, q, step, n, x);
    if (drops) {
        // The voice's own contribution, for the level taps.
        RampStep lg(r.left_start, r.left_end, n), rg(r.right_start, r.right_end, n);
        for (uint32_t k = 0; k < produced; ++k, lg.next(), rg.next()) {
            const int64_t lv = (int64_t(x[k]) * lg.value()) >> 15, rv = (int64_t(x[k]) * rg.value()) >> 15;
            out.energy += (double(lv) * lv + double(rv) * rv) / 2.0;
            out.peak = std::max({out.peak, int32_t(std::abs(lv)), int32_t(std::abs(rv))});
        }
    }
    SteadyAdds steady;
    add_gained(steady, left + b, x, produced, r.left_start, r.left_end, n);
    add_gained(steady, right + b, x, produced, r.right_start, r.right_end, n);
    // The test for `on` is required: prepare_call sizes the input of buses that are on, and the
    // others have no buffer to add into.
    if (r.sends)
        for (int m = 0; m < 4; ++m)
            if (s.aux[m].on)
                add_gained(steady, s.aux[m].input.data() + b, x, produced, r.send_start[m], r.send_end[m], n);
    // Steady gains were so far merely noted, so this call has to follow the last add_gained and
    // come while x still holds the block.
    add_steady(steady, x, produced);
    out.mixed += produced;
}

void mix_voice(QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t index, uint32_t frames, bool drops, MixState& m) {
    PcDspState& s = pc_dsp_state();
    // Read before the work begins, because the request is cleared at the end of this function and
    // a voice must start just once per request.
    const bool started = ch.start_request != 0;
    if (started) {
        pc_dsp_voice_start(ch, v);
        if (drops) pc_audio_voice_open(v.measure);
    }
    int32_t* left = s.acc_left.data();
    int32_t* right = s.acc_right.data();
    // Receives the addresses of both pointers and may redirect them; mix_block adds to wherever
    // they point afterwards. The spatialize call below is given the real accumulators again.
    const bool vr = bw_audio_voice_begin(index, started, frames, &left, &right) != 0;
    // The count runs over the whole session, not per call, and one voice can use up several of the
    // twelve. Tracing comes before the first block, so it shows the values this call starts from.
    if (m.audio_log.on() && m.voices_traced < kTracedVoices) {
        ++m.voices_traced;
        trace_voice(ch, v, index);
    }

    uint32_t p = ch.position, q = ch.fraction;
    const uint32_t step = pc_dsp_voice_step(ch);
    VoiceResult res;
    // 100 frames make one block of 80 and one of 20; the short block runs its full ramp over its
    // 20 frames.
    for (uint32_t b = 0; b < frames; b += kBlock) {
        const uint32_t n = std::min(kBlock, frames - b);
        // Evaluated before the done test, since the ramp functions are what complete a release. A
        // voice that is already done still passes through here for its remaining blocks.
        const Ramp r = ch.vol_pan_mode ? vol_pan_ramp(ch, vr, m.pan_gain) : entry_ramp(ch, vr);
        v.end_gain_left = r.left_end;
        v.end_gain_right = r.right_end;
        // A linear ramp is largest at one of its ends, so the four end values suffice for the peak
        // gain.
        res.max_gain = std::max({res.max_gain, std::abs(r.left_start), std::abs(r.left_end), std::abs(r.right_start),
                                 std::abs(r.right_end)});
        if (!ch.done) mix_block(ch, v, r, b, n, left, right, drops, step, p, q, res);
        // The levels have now reached their targets, so any further block in this call is steady
        // unless the entries change.
        if (!ch.vol_pan_mode)
            for (QASDsp::TMixEntry& e : ch.mix) e.current = e.target;
    }

    if (vr) bw_audio_voice_spatialize(index, frames, s.acc_left.data(), s.acc_right.data());
    ++ch.mix_counter;
    ch.position = p;
    ch.fraction = uint16_t(q);
    ch.start_request = 0;
    PcVoiceMeasure& meas = v.measure;
    // Stands ahead of the early return below, so a voice that ends without producing a frame is
    // still closed. An end request decides which reason is recorded.
    if (meas.measuring) {
        meas.frames_played += res.mixed;
        meas.peak_gain = std::max(meas.peak_gain, res.max_gain);
        meas.peak_level = std::max(meas.peak_level, requested_level(ch));
        if (ch.done) pc_audio_voice_close(meas, ch.end_request ? PcVoiceClose::GameStopped : PcVoiceClose::SampleEnded);
    }
    if (res.mixed == 0) return;
    ++s.voices_mixed;
    if (drops) {
        const uint32_t tap = ch.vol_pan_mode ? kTapEffects3D : kTapMusic2D;
        pc_audio_level_add(tap, res.energy, res.peak, res.mixed, 0);
        // Reports the gain as heard after the output level: 16383 at a level of 1.2 becomes (16383
        // x 39321) >> 15 = 19659.
        pc_audio_level_gain(tap, int32_t((int64_t(res.max_gain) * int32_t(pc_dsp_output_level() * 32768)) >> 15));
    }
}

// The bus's filter over one block: y[k] = clamp16(sum of taps[j] x s[k + j]
// >> 15), c0 on the oldest sample. Taps whose magnitudes sum below 2^16 keep
// every sum within 32 bits.
void aux_filter(const int16_t* taps, const int16_t* s, int32_t* y) {
    int32_t bound = 0;
    for (int j = 0; j < 8; ++j) bound += std::abs(int32_t(taps[j]));
    // The 64-bit path also takes the one case in which _mm_madd_epi16 overflows: two neighbouring
    // taps of -32768 already sum to 65536.
    if (bound > 65535) {
        for (uint32_t k = 0; k < kBlock; ++k) {
            int64_t sum = 0;
            for (int j = 0; j < 8; ++j) sum += int32_t(taps[j]) * s[k + j];
            y[k] = clamp16(sum >> 15);
        }
        return;
    }
#if defined(__SSE2__)
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(taps));
    for (uint32_t k = 0; k < kBlock; ++k) {
        // Yields four sums of two products each; the two shuffled additions fold them into the
        // lowest lane.
        __m128i m = _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k)), t);
        m = _mm_add_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
        m = _mm_add_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
        y[k] = clamp16(_mm_cvtsi128_si32(m) >> 15);
    }
#else
    for (uint32_t k = 0; k < kBlock; ++k) {
        int32_t sum = 0;
        for (int j = 0; j < 8; ++j) sum += int32_t(taps[j]) * s[k + j];
        y[k] = clamp16(sum >> 15);
    }
#endif
}

// A return path adds the bus's output at its level into the left or the
// right (the rear ones at 3/4); other ids go nowhere.
void add_return(int32_t* left, int32_t* right, uint16_t id, int16_t level, const int32_t* v) {
    if (id == 0 || level == 0) return;
    // Aux ids end up as nullptr too, so one bus cannot feed another or itself.
    int32_t* dst = id == kPcBusLeft || id == kPcBusLeftRear     ? left
                   : id == kPcBusRight || id == kPcBusRightRear ? right
                                                                : nullptr;
    if (!dst) return;
    const bool rear = id == kPcBusLeftRear || id == kPcBusRightRear;
    for (uint32_t k = 0; k < kBlock; ++k) {
        const int32_t value = int32_t((int64_t(v[k]) * level) >> 15);
        dst[k] += rear ? three_quarters(value) : value;
    }
}

// Uses the ring as a delay line: each block plays what was stored ring_blocks blocks earlier and
// puts the new input in its place. A ring of 3 blocks delays by 240 frames, plus the filter's 1 to
// 8. Whole blocks alone are processed, and a bus that fails the first test keeps its ring and
// history as they are.
void run_aux_bus(pc_dsp_aux_bus& bus, uint32_t frames, int32_t r, int32_t* left, int32_t* right) {
    if (!bus.on || bus.input.size() < frames || bus.ring.empty() || frames < kBlock) return;
    for (uint32_t b = 0; b + kBlock <= frames; b += kBlock) {
        int16_t* block = &bus.ring[size_t(bus.ring_position) * kBlock];
        int16_t s[8 + kBlock];
        std::copy(std::begin(bus.history), std::end(bus.history), s);
        for (uint32_t k = 0; k < kBlock; ++k) {
            // The old sample has to be taken out before the new one overwrites it. The input is a
            // 32-bit sum of many voices and is limited to 16 bits on storing.
            s[8 + k] = block[k];
            block[k] = clamp16(bus.input[b + k]);
        }
        int32_t v[kBlock];
        aux_filter(bus.taps, s, v);
        // The effect gain applies to the output, not to what the ring stores.
        for (uint32_t k = 0; k < kBlock; ++k) v[k] = int32_t((int64_t(v[k]) * r) >> 15);
        for (int i = 0; i < 2; ++i) add_return(left + b, right + b, bus.return_id[i], bus.return_level[i], v);
        // The last eight samples become the next block's history, so the filter runs on without a
        // seam.
        std::copy(s + kBlock, s + kBlock + 8, bus.history);
        bus.ring_position = (bus.ring_position + 1) % bus.ring_blocks;
    }
}

// Applies one factor to voices and bus returns alike. A level of 1.2 gives g = 39321, and a sum of
// 10000 comes out as 11999. Energy, peak and the count of samples outside the 16-bit range are
// taken before clamping; left and right count separately.
void convert(const PcDspState& s, MixState& m, int16_t* out, uint32_t frames, bool drops) {
    const double factor = std::clamp(pc_dsp_output_level() * m.se_gain, 0.0, 4.0);
    const int64_t g = int64_t(factor * 32768);
    double energy = 0;
    int64_t peak = 0;
    uint32_t outside = 0;
    for (uint32_t f = 0; f < frames; ++f) {
        const int64_t l = (int64_t(s.acc_left[f]) * g) >> 15, r = (int64_t(s.acc_right[f]) * g) >> 15;
        if (m.planar) {
            out[f] = clamp16(r);
            out[frames + f] = clamp16(l);
        } else {
            out[2 * f] = clamp16(l);
            out[2 * f + 1] = clamp16(r);
        }
        if (drops) {
            energy += (double(l) * l + double(r) * r) / 2.0;
            peak = std::max({peak, std::abs(l), std::abs(r)});
            outside += (l < -32768 || l > 32767) + (r < -32768 || r > 32767);
        }
    }
    if (drops) pc_audio_level_add(kTapDspOut, energy, int32_t(std::min<int64_t>(peak, 0x7FFF)), frames, outside);
}

// Clears the accumulators and the inputs of active buses for this call. The voice vector grows but
// never shrinks here, so voices keep their state between calls. host_heap comes first so that it
// is alive while the vectors allocate.
void prepare_call(PcDspState& s, uint32_t count, uint32_t frames) {
    PcHostHeapScope host_heap;
    if (s.voices.size() < count) s.voices.resize(count);
    s.acc_left.assign(frames, 0);
    s.acc_right.assign(frames, 0);
    for (pc_dsp_aux_bus& bus : s.aux)
        if (bus.on) bus.input.assign(frames, 0);
    s.voices_mixed = 0;
}

// Needs at least one channel and voice, which pc_dsp_mix ensures by returning early on an empty
// list. The peak includes the bus returns but not the output factor.
void log_call(const PcDspState& s, const QASDsp::TChannel* channels, uint32_t frames) {
    int32_t bus_peak = 0;
    for (uint32_t f = 0; f < frames; ++f)
        bus_peak = std::max({bus_peak, std::abs(s.acc_left[f]), std::abs(s.acc_right[f])});
    const QASDsp::TChannel& c0 = channels[0];
    std::fprintf(stderr,
                 "[PC DSP] mixed voices=%u buspeak=%d first: auto=%u volPan=%04x fx=%04x cur=%d lvl=%d endL=%d "
                 "endR=%d\n",
                 s.voices_mixed, bus_peak, c0.vol_pan_mode, c0.vol_pan, c0.effect, int(c0.current_volume),
                 int(c0.target_volume), s.voices[0].end_gain_left, s.voices[0].end_gain_right);
}

} // namespace

// Runs one call in a fixed order: settings and buffers, voices into the accumulators and bus
// inputs, buses into the accumulators, then conversion. out must hold 2 x frames samples. A null
// out or zero frames returns before any state is touched.
void pc_dsp_mix(QASDsp::TChannel* channels, uint32_t count, int16_t* out, uint32_t frames) {
    if (!out || frames == 0) return;
    PcDspState& s = pc_dsp_state();
    MixState& m = mix_state();
    read_settings(m);
    if (!s.ready) pc_dsp_init();
    prepare_call(s, count, frames);
    bw_audio_mix_begin(frames);
    // Without channels the output is silence, which looks the same in both layouts. The aux buses
    // do not advance, and the begin and end calls stay paired.
    if (!channels || count == 0) {
        std::fill(out, out + size_t(frames) * 2, int16_t(0));
        bw_audio_mix_end();
        return;
    }
    const bool drops = pc_audio_drops_enabled();
    const bool buslog = pc_dsp_bus_stats_enabled();
    const bool log = m.audio_log.on();
    if (log && m.calls % kPcDspMixLogEvery == 0) {
        uint32_t enabled = 0, done = 0;
        for (uint32_t i = 0; i < count; ++i) enabled += channels[i].enabled != 0, done += channels[i].done != 0;
        std::fprintf(stderr, "[PC DSP] enabled=%u done=%u\n", enabled, done);
    }
    ++m.calls;

    // Comes after prepare_call, which has made a voice for every channel, and before the first
    // voice reads a sample.
    pc_dsp_decode_ahead(channels, count, frames);
    for (uint32_t i = 0; i < count; ++i) {
        QASDsp::TChannel& ch = channels[i];
        pc_dsp_voice& v = s.voices[i];
        // A skipped channel still has its measurement closed, so a voice switched off between
        // calls does not stay open in the statistics.
        if (ch.enabled == 0 || ch.done == 1) {
            pc_audio_voice_close(v.measure, PcVoiceClose::ChannelOff);
            continue;
        }
        if (buslog) pc_dsp_bus_stats_add(&ch);
        mix_voice(ch, v, i, frames, drops, m);
    }
    pc_dsp_forget_ahead();

    // Buses run once all voices have added their sends. With a gain of 0 they are skipped entirely
    // and their rings stand still.
    if (m.fx_gain > 0) {
        const int32_t r = int32_t(m.fx_gain * 32768);
        for (pc_dsp_aux_bus& bus : s.aux) run_aux_bus(bus, frames, r, s.acc_left.data(), s.acc_right.data());
    }
    if (buslog) pc_dsp_bus_stats_tick();
    if (log && s.voices_mixed) log_call(s, channels, frames);
    convert(s, m, out, frames, drops);
    bw_audio_mix_end();
}

// The layout travels through the shared MixState rather than a parameter, so the flag must be
// lowered again or later pc_dsp_mix calls would write planes.
void pc_dsp_mix_planar(QASDsp::TChannel* channels, uint32_t count, int16_t* out, uint32_t frames) {
    MixState& m = mix_state();
    m.planar = true;
    pc_dsp_mix(channels, count, out, frames);
    m.planar = false;
}

// Replaces the whole bus, including ring, history and position, so an echo still sounding is cut
// off. Null taps become zeros, which makes the bus silent. An index above 3 is ignored.
void pc_dsp_set_aux_bus(uint32_t index, uint32_t flags, uint32_t ring_blocks, uint16_t return_id1, uint16_t return_id2,
                        int16_t return_level1, int16_t return_level2, const int16_t taps[8]) {
    if (index > 3) return;
    PcHostHeapScope host_heap;
    pc_dsp_aux_bus& bus = pc_dsp_state().aux[index];
    bus.on = (flags & 1) && ring_blocks != 0;
    bus.ring_blocks = ring_blocks;
    bus.return_id[0] = return_id1;
    bus.return_id[1] = return_id2;
    bus.return_level[0] = return_level1;
    bus.return_level[1] = return_level2;
    for (int j = 0; j < 8; ++j) bus.taps[j] = taps ? taps[j] : 0;
    std::fill(std::begin(bus.history), std::end(bus.history), int16_t(0));
    bus.ring_position = 0;
    bus.ring.assign(bus.on ? size_t(ring_blocks) * kBlock : 0, 0);
    // Left empty until prepare_call sizes it in the next mix call; run_aux_bus skips a bus whose
    // input is too short.
    bus.input.clear();
}

void pc_dsp_configure_aux_bus(uint32_t index, uint32_t flags, uint32_t ring_blocks, uint16_t return_id1,
                              uint16_t return_id2, int16_t return_level1, int16_t return_level2,
                              const int16_t taps[8]) {
    pc_dsp_set_aux_bus(index, flags, ring_blocks, return_id1, return_id2, return_level1, return_level2, taps);
}

void pc_dsp_start(const int16_t* resample, const int16_t* adpcm) {
    pc_audio_ensure_started();
    pc_dsp_set_tables(resample, adpcm);
}

// Stores the pointers without copying, so both buffers must stay valid for as long as subframes
// are run. channels has to point to 64 blocks.
int pc_dsp_set_output(QASDsp::TChannel* channels, int16_t* out, uint32_t frames_per_plane, uint32_t subframes) {
    MixState& m = mix_state();
    m.frame_channels = channels;
    m.frame_out = out;
    m.frames_per_plane = frames_per_plane;
    m.subframes = subframes ? subframes : 1;
    return 1;
}

// Mixes one slice of the registered frame. With 560 frames per plane and 7 subframes n is 80, and
// subframe 2 fills out[160..239] and out[720..799]. The scratch buffer is needed because the mixer
// puts its planes n samples apart, while the frame keeps them frames_per_plane apart.
void pc_dsp_run_subframe(uint32_t i) {
    MixState& m = mix_state();
    if (!m.frame_out || i >= m.subframes) return;
    pc_audio_ensure_started();
    const uint32_t n = m.frames_per_plane / m.subframes;
    if (m.frames_per_plane < m.subframes || i * n + n > m.frames_per_plane || n > kPcDspMaxSubframe) return;
    pc_dsp_mix_planar(m.frame_channels, kPcDspChannels, m.scratch, n);
    std::copy(m.scratch, m.scratch + n, m.frame_out + i * n);
    std::copy(m.scratch + n, m.scratch + 2 * n, m.frame_out + m.frames_per_plane + i * n);
    // Ticks once per frame, with the last subframe.
    if (i + 1 == m.subframes) pc_audio_stats_tick();
}

// Mixes a whole frame straight into out, without scratch buffer or registered output, so
// kPcDspMaxSubframe does not apply.
void pc_dsp_mix_frame(QASDsp::TChannel* channels, int16_t* out, uint32_t frames) {
    pc_audio_ensure_started();
    pc_dsp_mix_planar(channels, kPcDspChannels, out, frames);
    pc_audio_stats_tick();
}

// The DSP's voices: reading and decoding sample data from auxiliary RAM, the
// fetch window, interpolation, pitch, loops and the end of a voice.
#include <algorithm>
#include <cstring>
#include <functional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/audio/pc_adpcm.h"
#include "pc_port/bramlow_stubs/audio/pc_aram.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_internal.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_voice.h"
#include "pc_port/platform/bytes.h"

namespace {
constexpr uint32_t kNoFetch = 0xFFFFFFFFu;
constexpr uint32_t kReservedFrames = 560;
} // namespace

PcDspState& pc_dsp_state() {
    static PcDspState s;
    return s;
}

void pc_dsp_init() {
    PcDspState& s = pc_dsp_state();
    pc_aram_ensure();
    if (s.ready) return;
    PcHostHeapScope host_heap;
    s.voices.assign(kPcDspChannels, pc_dsp_voice{});
    s.acc_left.reserve(kReservedFrames);
    s.acc_right.reserve(kReservedFrames);
    s.voices_mixed = 0;
    s.ready = true;
}

bool pc_dsp_is_ready() { return pc_dsp_state().ready; }

void pc_dsp_shutdown() {
    PcDspState& s = pc_dsp_state();
    PcHostHeapScope host_heap;
    std::vector<pc_dsp_voice>().swap(s.voices);
    std::vector<int32_t>().swap(s.acc_left);
    std::vector<int32_t>().swap(s.acc_right);
    std::vector<pc_dsp_ahead_range>().swap(s.ahead);
    std::vector<std::array<int16_t, 16>>().swap(s.ahead_frames);
    s.resample = nullptr;
    s.adpcm = nullptr;
    s.voices_mixed = 0;
    s.ready = false;
}

void pc_dsp_set_tables(const int16_t* resample, const int16_t* adpcm) {
    pc_dsp_state().resample = resample;
    pc_dsp_state().adpcm = adpcm;
}

void pc_dsp_set_pitch_unit(uint32_t unit) { pc_dsp_state().pitch_unit = unit ? unit : 2048; }
uint32_t pc_dsp_pitch_unit() { return pc_dsp_state().pitch_unit; }
uint32_t pc_dsp_voices_mixed() { return pc_dsp_state().voices_mixed; }

pc_dsp_voice* pc_dsp_voice_state(uint32_t i) {
    PcDspState& s = pc_dsp_state();
    return i < s.voices.size() ? &s.voices[i] : nullptr;
}

namespace {

using AdpcmFrame = std::array<int16_t, kPcAdpcmFrameSamples>;

// A run's place in the frames decoded ahead for its voice: the voice's
// cached frame while the voice's own decoded frame is not filled from it
// yet (a run copies only its last frame there), and how many of the
// voice's frames decoded ahead follow it.
struct AheadCursor {
    const AdpcmFrame* frame = nullptr;
    uint32_t left = 0;
};

// The frame decoded ahead for this voice, when it was decoded from the same
// bytes with the same history; `left` becomes the count of its frames that
// follow it.
const AdpcmFrame* decoded_ahead(const QASDsp::TChannel& ch, const pc_dsp_voice& v, uint32_t frame, int16_t newest,
                                int16_t older, uint32_t& left) {
    const PcDspState& s = pc_dsp_state();
    const std::less<const pc_dsp_voice*> before;
    if (s.ahead.empty() || before(&v, s.voices.data()) || !before(&v, s.voices.data() + s.ahead.size())) return nullptr;
    const pc_dsp_ahead_range& r = s.ahead[size_t(&v - s.voices.data())];
    if (r.count == 0 || r.base != ch.base || frame < r.first || frame - r.first >= r.count) return nullptr;
    const uint32_t j = frame - r.first;
    int16_t in_newest = r.newest, in_older = r.older;
    if (j > 0) {
        const AdpcmFrame& previous = s.ahead_frames[r.offset + j - 1];
        in_newest = previous[15];
        in_older = previous[14];
    }
    if (in_newest != newest || in_older != older) return nullptr;
    left = r.count - j - 1;
    return &s.ahead_frames[r.offset + j];
}

// Where `frame`'s 16 samples are, once it is the voice's cached frame as the
// hardware's decoder would reach it: the voice's decoded frame, or the frame
// decoded ahead for it (then `cursor` holds it, and the voice's decoded frame
// is not filled yet). Null when its bytes lie outside auxiliary RAM (counted
// as a drop, the cache left as it was).
const int16_t* locate_adpcm_frame(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t frame, AheadCursor& cursor) {
    if (int32_t(frame) == v.cached_frame) return cursor.frame ? cursor.frame->data() : v.decoded;
    // Only the next frame continues the predictor; a loop back or a start in
    // the middle takes the history the library stored for it.
    const bool next = int64_t(frame) == int64_t(v.cached_frame) + 1;
    const AdpcmFrame* ahead = nullptr;
    if (next && cursor.frame && cursor.left) {
        // The store's next frame was decoded from the history this one left.
        ahead = cursor.frame + 1;
        --cursor.left;
    } else {
        const int16_t newest = next ? v.history_new : ch.loop_history1;
        const int16_t older = next ? v.history_old : ch.loop_history2;
        ahead = decoded_ahead(ch, v, frame, newest, older, cursor.left);
        if (!ahead) {
            const uint8_t* bytes = pc_aram_get_pointer(ch.base + kPcAdpcmFrameBytes * frame, kPcAdpcmFrameBytes);
            if (!bytes) {
                pc_audio_count_drop(kDropOutsideAram);
                return nullptr;
            }
            int16_t h1 = newest, h2 = older;
            pc_adpcm_decode_frame(bytes, pc_dsp_state().adpcm, h1, h2, v.decoded);
            v.history_new = h1;
            v.history_old = h2;
            v.cached_frame = int32_t(frame);
            cursor = AheadCursor{};
            return v.decoded;
        }
    }
    v.history_new = (*ahead)[15];
    v.history_old = (*ahead)[14];
    v.cached_frame = int32_t(frame);
    cursor.frame = ahead;
    return ahead->data();
}

// The voice's decoded frame made to hold its cached frame.
void settle_adpcm_frame(pc_dsp_voice& v, AheadCursor& cursor) {
    if (cursor.frame) std::copy_n(cursor.frame->data(), kPcAdpcmFrameSamples, v.decoded);
    cursor = AheadCursor{};
}

// Makes `frame` the voice's decoded frame; false when its bytes lie outside
// auxiliary RAM.
bool load_adpcm_frame(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t frame) {
    AheadCursor cursor;
    if (!locate_adpcm_frame(ch, v, frame, cursor)) return false;
    settle_adpcm_frame(v, cursor);
    return true;
}

uint32_t adpcm_frame_of(uint32_t s) { return (s / kPcAdpcmFrameSamples) & 0x0FFFFFFFu; }

int16_t read_adpcm(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t s) {
    return load_adpcm_frame(ch, v, adpcm_frame_of(s)) ? v.decoded[s % kPcAdpcmFrameSamples] : int16_t(0);
}

} // namespace

int16_t pc_dsp_read_sample(const QASDsp::TChannel* ch, pc_dsp_voice* v, uint32_t s) {
    switch (ch->format) {
    case kPcDspFormatPcm16: {
        const uint8_t* b = pc_aram_get_pointer(ch->base + 2 * s, 2);
        return b ? pcplat::read_be16s(b) : 0;
    }
    case kPcDspFormatPcm8: {
        const uint8_t* b = pc_aram_get_pointer(ch->base + s, 1);
        return b ? int16_t(int8_t(b[0]) * 256) : 0;
    }
    case kPcDspFormatAdpcm: return read_adpcm(*ch, *v, s);
    default: return ch->constant_value;
    }
}

void pc_dsp_voice_start(QASDsp::TChannel& ch, pc_dsp_voice& v) {
    ch.working_end = ch.end;
    v.cached_frame = -1;
    v.history_new = v.history_old = 0;
    v.next_fetch = kNoFetch;
}

namespace {

// The cached ADPCM frame answers without the reader.
inline int16_t read_fast(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t s) {
    if (ch.format == kPcDspFormatAdpcm && int32_t((s / kPcAdpcmFrameSamples) & 0x0FFFFFFFu) == v.cached_frame)
        return v.decoded[s % kPcAdpcmFrameSamples];
    return pc_dsp_read_sample(&ch, &v, s);
}

inline int16_t window_sample(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t n) {
    const uint32_t e = ch.working_end;
    if (n <= e - 1) return read_fast(ch, v, n);
    if (ch.loop && ch.loop_start < e) return pc_dsp_read_sample(&ch, &v, n + ch.loop_start - e);
    return 0;
}

inline void fill_window(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t p) {
    const uint32_t t = p + 3;
    uint32_t n = v.next_fetch;
    if (n == kNoFetch || t < n || n + 4 < t) {
        std::fill(std::begin(v.window), std::end(v.window), int16_t(0));
        n = p == 0 ? 0 : p - 1;
    }
    for (; n < t; ++n) {
        v.window[0] = v.window[1];
        v.window[1] = v.window[2];
        v.window[2] = v.window[3];
        v.window[3] = window_sample(ch, v, n);
    }
    v.next_fetch = n;
}

inline int16_t interpolate(const int16_t* w, uint32_t q, const int16_t* table) {
    if (!table) return int16_t(w[1] + ((int64_t(w[2] - w[1]) * q) >> 16));
    const int16_t* t = table + 4 * (q >> 10);
    const int32_t sum = int32_t(t[0]) * w[0] + int32_t(t[1]) * w[1] + int32_t(t[2]) * w[2] + int32_t(t[3]) * w[3];
    return int16_t(std::clamp(sum >> 15, -32768, 32767));
}

inline bool advance(QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t& p, uint32_t& q, uint32_t step) {
    q += step;
    p += q >> 16;
    q &= 0xFFFF;
    const uint32_t e = ch.working_end;
    if (!(e - 1 < p)) return true; // unsigned: an end of 0 never ends a voice
    if (ch.loop) {
        if (v.next_fetch != kNoFetch && ch.loop_start < e) v.next_fetch += ch.loop_start - e;
        p += ch.loop_start - e;
        return true;
    }
    ch.end_mark = 1;
    ch.done = 1;
    return false;
}

// Samples s .. s + count - 1 into `out`, leaving them and the voice's decode
// state exactly as reading them one by one through the cache does.
void read_run(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t s, uint32_t count, int16_t* out) {
    if (ch.format == kPcDspFormatAdpcm) {
        // Frames decoded ahead go from the store straight into the run.
        AheadCursor cursor;
        while (count) {
            const uint32_t offset = s % kPcAdpcmFrameSamples;
            const uint32_t take = std::min(count, kPcAdpcmFrameSamples - offset);
            if (const int16_t* frame = locate_adpcm_frame(ch, v, adpcm_frame_of(s), cursor)) {
                // The frames between a run's first and last are whole: a copy
                // of a fixed size, without a call.
                if (take == kPcAdpcmFrameSamples)
                    std::memcpy(out, frame, sizeof(int16_t) * kPcAdpcmFrameSamples);
                else
                    std::copy_n(frame + offset, take, out);
            } else {
                settle_adpcm_frame(v, cursor);
                out[0] = 0; // each sample of a frame outside the store is a drop of its own
                for (uint32_t k = 1; k < take; ++k) out[k] = read_adpcm(ch, v, s + k);
            }
            s += take, out += take, count -= take;
        }
        settle_adpcm_frame(v, cursor);
        return;
    }
    const uint32_t width = ch.format == kPcDspFormatPcm16 ? 2 : ch.format == kPcDspFormatPcm8 ? 1 : 0;
    if (width == 0) {
        std::fill_n(out, count, ch.constant_value);
        return;
    }
    const uint32_t address = ch.base + width * s;
    const uint8_t* bytes = uint64_t(address) + uint64_t(width) * count <= 0x100000000ull
                               ? pc_aram_get_pointer(address, width * count)
                               : nullptr;
    if (!bytes) { // partly outside the store, or wrapping: sample by sample
        for (uint32_t k = 0; k < count; ++k) out[k] = pc_dsp_read_sample(&ch, &v, s + k);
        return;
    }
    if (width == 2)
        for (uint32_t k = 0; k < count; ++k) out[k] = pcplat::read_be16s(bytes + 2 * k);
    else
        for (uint32_t k = 0; k < count; ++k) out[k] = int16_t(int8_t(bytes[k]) * 256);
}

constexpr uint32_t kMaxRun = 80;
// At most four samples a frame: the window then never has to be refilled.
constexpr uint32_t kMaxSteadyStep = 4u << 16;

// The four-tap filter at one output: the phase's taps over the window, as
// the per-sample interpolation does it.
inline int16_t filtered(const int16_t* w, uint32_t phase, const int16_t* table) {
    const int16_t* t = table + 4 * phase;
    const int32_t sum = int32_t(t[0]) * w[0] + int32_t(t[1]) * w[1] + int32_t(t[2]) * w[2] + int32_t(t[3]) * w[3];
    return int16_t(std::clamp(sum >> 15, -32768, 32767));
}

#if defined(__SSE2__)
// Four outputs at once: each window and its phase's taps are four adjacent
// 16-bit values, so one multiply-add gives two half sums per output; the
// saturating pack is the clamp.
inline void filtered4(const int16_t* src, const uint32_t* at, const uint32_t* phase, const int16_t* table,
                      int16_t* out) {
    auto quad = [](const int16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    const __m128i m01 = _mm_madd_epi16(_mm_unpacklo_epi64(quad(src + at[0]), quad(src + at[1])),
                                       _mm_unpacklo_epi64(quad(table + 4 * phase[0]), quad(table + 4 * phase[1])));
    const __m128i m23 = _mm_madd_epi16(_mm_unpacklo_epi64(quad(src + at[2]), quad(src + at[3])),
                                       _mm_unpacklo_epi64(quad(table + 4 * phase[2]), quad(table + 4 * phase[3])));
    const __m128 a = _mm_castsi128_ps(m01), b = _mm_castsi128_ps(m23);
    const __m128i sum = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                      _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
    const __m128i y = _mm_srai_epi32(sum, 15);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(y, y));
}
#endif

// n outputs from `src`, whose element 0 is the window's first sample at
// position `origin`. Each output's position is worked out from the start, so
// the outputs do not wait on one another.
void interpolate_run(const int16_t* src, uint32_t origin, uint32_t& p, uint32_t& q, uint32_t step, uint32_t n,
                     int16_t* out, const int16_t* table) {
    const uint32_t first = p - origin;
    uint32_t k = 0;
    if (table) {
#if defined(__SSE2__)
        for (; k + 4 <= n; k += 4) {
            uint32_t at[4], phase[4];
            for (uint32_t j = 0; j < 4; ++j) {
                const uint32_t r = q + (k + j) * step;
                at[j] = first + (r >> 16);
                phase[j] = (r & 0xFFFF) >> 10;
            }
            filtered4(src, at, phase, table, out + k);
        }
#endif
        for (; k < n; ++k) {
            const uint32_t r = q + k * step;
            out[k] = filtered(src + first + (r >> 16), (r & 0xFFFF) >> 10, table);
        }
    } else {
        for (; k < n; ++k) {
            const uint32_t r = q + k * step;
            const int16_t* w = src + first + (r >> 16);
            out[k] = int16_t(w[1] + ((int64_t(w[2] - w[1]) * (r & 0xFFFF)) >> 16));
        }
    }
    const uint32_t r = q + n * step;
    p += r >> 16;
    q = r & 0xFFFF;
}

// n frames from (p, q) when none of them meets the end, a loop jump or a
// window refill: every sample the window would fetch is read in one go, then
// interpolated from that buffer. False, with nothing done, otherwise.
bool render_clear_run(QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t& p, uint32_t& q, uint32_t step, uint32_t n,
                      int16_t* out, const int16_t* table) {
    const uint32_t next = v.next_fetch;
    if (n == 0 || n > kMaxRun || step > kMaxSteadyStep || next == kNoFetch) return false;
    const uint64_t last = p + ((uint64_t(q) + uint64_t(n - 1) * step) >> 16); // position of the last frame
    const uint64_t after = p + ((uint64_t(q) + uint64_t(n) * step) >> 16);
    // Below the working end (unsigned: an end of 0 is none), with room for the
    // window's arithmetic to stay unwrapped.
    const uint64_t limit = uint32_t(ch.working_end - 1);
    if (after > limit || last + 8 > limit) return false;
    const uint32_t t = p + 3;
    if (t < next || next + 4 < t) return false; // the first frame would refill
    int16_t src[4 + 4 * kMaxRun + 8];
    std::copy(std::begin(v.window), std::end(v.window), src);
    const uint32_t fetch_end = uint32_t(last) + 3;
    read_run(ch, v, next, fetch_end - next, src + 4);
    // src[i] is the sample the window calls next - 4 + i; the window at p
    // starts at p - 1.
    const uint32_t origin = next - 3;
    const uint32_t last_window = uint32_t(last) - origin;
    interpolate_run(src, origin, p, q, step, n, out, table);
    std::copy_n(src + last_window, 4, v.window);
    v.next_fetch = fetch_end;
    return true;
}

} // namespace

int16_t pc_dsp_voice_sample(const QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t p, uint32_t q) {
    if (ch.constant_mode) return ch.constant_value;
    fill_window(ch, v, p);
    return interpolate(v.window, q, pc_dsp_state().resample);
}

uint32_t pc_dsp_voice_step(const QASDsp::TChannel& ch) {
    // A pitch of 0 is the unit itself: one sample a frame. A 16-bit pitch
    // times 65536 fits 32 bits, so the division need not be a 64-bit one.
    if (ch.pitch == 0) return 65536u;
    return uint32_t(ch.pitch) * 65536u / pc_dsp_state().pitch_unit;
}

bool pc_dsp_voice_advance(QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t& p, uint32_t& q, uint32_t step) {
    return advance(ch, v, p, q, step);
}

uint32_t pc_dsp_voice_render(QASDsp::TChannel& ch, pc_dsp_voice& v, uint32_t& p, uint32_t& q, uint32_t step, uint32_t n,
                             int16_t* out) {
    const int16_t* table = pc_dsp_state().resample;
    if (ch.constant_mode) {
        for (uint32_t k = 0; k < n; ++k) {
            out[k] = ch.constant_value;
            if (!advance(ch, v, p, q, step)) return k + 1;
        }
        return n;
    }
    for (uint32_t k = 0; k < n; ++k) {
        // Most runs stay clear of the end and of window refills: those take
        // the batched reading; the frames near an end, a loop or a jump go
        // one by one.
        if (render_clear_run(ch, v, p, q, step, n - k, out + k, table)) return n;
        fill_window(ch, v, p);
        out[k] = interpolate(v.window, q, table);
        if (!advance(ch, v, p, q, step)) return k + 1;
    }
    return n;
}

namespace {

constexpr uint32_t kAheadFrames = 48; // per voice and call: 80 frames at 4 samples need 22

// The frames a voice's window will read in a call of `frames` outputs, as far
// as the voice stays clear of its end, and the history the first is decoded
// with; count 0 when the guess is not worth making.
pc_dsp_ahead_range guess_range(const QASDsp::TChannel& ch, const pc_dsp_voice& v, uint32_t frames) {
    pc_dsp_ahead_range r;
    if (ch.enabled == 0 || ch.done == 1 || ch.constant_mode || ch.format != kPcDspFormatAdpcm || frames == 0) return r;
    const uint32_t step = pc_dsp_voice_step(ch);
    if (step > kMaxSteadyStep) return r;
    // A start request empties the cache before the voice renders.
    const bool start = ch.start_request != 0;
    const int64_t cached = start ? -1 : v.cached_frame;
    const uint32_t next = start ? kNoFetch : v.next_fetch;
    const uint32_t end = start ? ch.end : ch.working_end;
    const uint32_t p = ch.position, t = p + 3;
    const uint64_t from = (next == kNoFetch || t < next || next + 4 < t) ? (p == 0 ? 0 : p - 1) : next;
    uint64_t last = p + ((uint64_t(ch.fraction) + uint64_t(frames - 1) * step) >> 16) + 2;
    last = std::min<uint64_t>(last, uint32_t(end - 1));
    if (last < from || (last >> 4) >= 0x0FFFFFFFu) return r;
    uint64_t first = from / kPcAdpcmFrameSamples;
    const uint64_t final_frame = last / kPcAdpcmFrameSamples;
    r.newest = ch.loop_history1;
    r.older = ch.loop_history2;
    if (int64_t(first) == cached || int64_t(first) == cached + 1) {
        first += int64_t(first) == cached;
        r.newest = start ? 0 : v.history_new;
        r.older = start ? 0 : v.history_old;
    }
    if (first > final_frame) return r;
    const uint32_t count = uint32_t(std::min<uint64_t>(final_frame - first + 1, kAheadFrames));
    if (uint64_t(ch.base) + kPcAdpcmFrameBytes * (first + count) > 0xFFFFFFFFull) return r;
    r.bytes = pc_aram_get_pointer(ch.base + kPcAdpcmFrameBytes * uint32_t(first), kPcAdpcmFrameBytes * count);
    if (!r.bytes) return r;
    r.base = ch.base;
    r.first = uint32_t(first);
    r.count = count;
    return r;
}

// One lane's place in a voice's range.
struct AheadLane {
    uint32_t voice = 0, next = 0;
    int16_t newest = 0, older = 0;
    bool busy = false;
    const uint8_t* bytes = nullptr; // the voice's first frame
};

} // namespace

void pc_dsp_decode_ahead(const QASDsp::TChannel* channels, uint32_t count, uint32_t frames) {
    PcDspState& s = pc_dsp_state();
    count = std::min<uint32_t>(count, uint32_t(s.voices.size()));
    {
        PcHostHeapScope host_heap;
        s.ahead.assign(count, pc_dsp_ahead_range{});
        if (s.ahead_frames.size() < size_t(count) * kAheadFrames) s.ahead_frames.resize(size_t(count) * kAheadFrames);
    }
    uint32_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
        s.ahead[i] = guess_range(channels[i], s.voices[i], frames);
        s.ahead[i].offset = used;
        used += s.ahead[i].count;
    }
    // Each lane works through one voice's frames in order, since each frame's
    // history is the one before it; a lane that finishes takes the next voice.
    AheadLane lanes[kPcAdpcmLanes];
    uint32_t waiting = 0;
    for (;;) {
        PcAdpcmJob jobs[kPcAdpcmLanes];
        uint32_t working[kPcAdpcmLanes];
        uint32_t n = 0;
        for (uint32_t l = 0; l < kPcAdpcmLanes; ++l) {
            AheadLane& lane = lanes[l];
            while (!lane.busy && waiting < count) {
                const pc_dsp_ahead_range& r = s.ahead[waiting];
                if (r.count) lane = AheadLane{waiting, 0, r.newest, r.older, true, r.bytes};
                ++waiting;
            }
            if (!lane.busy) continue;
            const pc_dsp_ahead_range& r = s.ahead[lane.voice];
            jobs[n] = PcAdpcmJob{lane.bytes + kPcAdpcmFrameBytes * lane.next, lane.newest, lane.older,
                                 s.ahead_frames[r.offset + lane.next].data()};
            working[n++] = l;
        }
        if (n == 0) break;
        pc_adpcm_decode_lanes(jobs, n, s.adpcm);
        for (uint32_t j = 0; j < n; ++j) {
            AheadLane& lane = lanes[working[j]];
            lane.newest = jobs[j].newest;
            lane.older = jobs[j].older;
            if (++lane.next == s.ahead[lane.voice].count) lane.busy = false;
        }
    }
}

void pc_dsp_forget_ahead() { pc_dsp_state().ahead.clear(); }

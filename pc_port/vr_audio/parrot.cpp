// The parrot. The capture thread's recorder hands a finished phrase over
// under the phrase lock (moved, not shared); the main thread's tick picks a
// creature, shifts the pitch outside every lock and hands the squeak to the
// player; the audio thread mixes it under the player's lock, which nests
// inside the host's output lock and is never taken the other way round.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <random>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr_audio/mic_whistle.h"
#include "pc_port/vr_audio/parrot.h"

using pcvr::audio::ParrotCreature;
using pcvr::audio::ParrotPlayer;
using pcvr::audio::ParrotWorld;

namespace {

constexpr int kParrotHop = 320;
constexpr size_t kRecordMax = 64000; // 4 s at 16 kHz
constexpr double kPhraseMin = 9599.0;
constexpr int kFade = 400;
constexpr int kShiftTail = 480;
constexpr int kDelayLine = 8192;
constexpr float kPhaseStep = 0.0006975832f;
constexpr float kShiftRatio = 1.33484f;
constexpr float kMinus3dB = 0.70710677f;
constexpr int kMixChunk = 2048;
constexpr int kNearbyMax = 64;

const char* const kParrotColours[] = {"blue", "red", "yellow", "purple", "white", "gloamlet", "carrot"};

struct ParrotRecorder {
    bool recording = false;
    std::vector<float> buffer;
    double lastHear = -1e9;
    double phraseLength = 0.0, pieceStart = 0.0;
    float tonality = -1.0f;
    int analyses = 0, analysesLogged = 0;
    float window[kParrotHop] = {};
    bool windowMade = false;
    std::mt19937 random{std::random_device{}()};
};

struct ParrotHandOver {
    std::mutex phraseMutex;
    bool pending = false;
    std::vector<float> phrase;
    double time = 0.0, length = 0.0, start = 0.0;
    std::atomic<bool> hearCalled{false};
};

struct ParrotTickState {
    bool squeakInPlay = false;
    double squeakStart = 0.0;
    pcvr::Vec3 squeakPos;
    double nextAllowed = -1.0;
    double parrotStart = 0.0;
    uint32_t squeakCount = 0;
    std::mt19937 random{std::random_device{}()};
    ParrotWorld world;
};

struct ParrotFileState {
    ParrotRecorder recorder;
    ParrotHandOver handOver;
    ParrotTickState tick;
};

// Each phrase let go and why: the rules drop a phrase without a word, which
// leaves a run that never squeaks mute on the reason.
constexpr PcEnvSwitch kParrotTrace("ZIBBET_VR_PARROT_TRACE", PcEnvRule::FirstIsOne);

ParrotFileState& parrotState() {
    static ParrotFileState* s = [] {
        PcHostHeapScope heap;
        return new ParrotFileState;
    }(); // never destroyed, as the worker may outlive exit
    return *s;
}

[[gnu::format(printf, 1, 2)]] void traceParrot(const char* format, ...) {
    if (!kParrotTrace.on()) return;
    std::printf("[VR audio] parrot trace: ");
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

double uniformDraw(std::mt19937& g) {
    for (;;) {
        const double m = double(g()) * (1.0 / 4294967296.0);
        if (m < 1.0) return m;
    }
}

// --- recording and the phrase's analysis (capture thread) ------------------

double hopMeanPower(const float* hop) {
    double s = 0.0;
    for (int i = 0; i < kParrotHop; ++i) s += double(hop[i]) * double(hop[i]);
    return s / kParrotHop;
}

bool hopIsTonal(const ParrotRecorder& r, const float* hop) {
    float re[512] = {}, im[512] = {};
    for (int i = 0; i < kParrotHop; ++i) re[i] = hop[i] * r.window[i];
    bw_audio_fft(re, im, 512);
    double power[257];
    for (int k = 0; k < 257; ++k) power[k] = double(re[k]) * re[k] + double(im[k]) * im[k];
    int peak = 16;
    for (int k = 17; k <= 128; ++k)
        if (power[k] > power[peak]) peak = k;
    double band = 0.0, total = 0.0;
    for (int k = peak - 2; k <= peak + 2; ++k) band += power[k];
    for (int k = 4; k <= 252; ++k) total += power[k];
    return band > 0.6 * total;
}

float pieceTonality(ParrotRecorder& r, const float* piece, size_t length) {
    const size_t hops = length / kParrotHop;
    double most = 0.0;
    for (size_t h = 0; h < hops; ++h) most = std::max(most, hopMeanPower(piece + h * kParrotHop));
    int tested = 0, tonal = 0;
    for (size_t h = 0; h < hops; ++h) {
        if (hopMeanPower(piece + h * kParrotHop) < 0.01 * most) continue;
        ++tested;
        tonal += hopIsTonal(r, piece + h * kParrotHop) ? 1 : 0;
    }
    ++r.analyses;
    return tested ? float(tonal) / float(tested) : 0.0f;
}

void normalise(std::vector<float>& piece) {
    double power = 0.0;
    float peak = 0.0f;
    for (float x : piece) {
        power += double(x) * x;
        peak = std::max(peak, std::fabs(x));
    }
    const double rms = std::sqrt(std::max(1e-12, power / double(piece.size())));
    float g = float(std::min(10.0, 0.1 / rms));
    if (peak * g > 0.9f) g = 0.9f / peak;
    const size_t n = piece.size();
    for (size_t k = 0; k < n; ++k) {
        float fade = 1.0f;
        if (k < size_t(kFade)) fade = float(0.5 - 0.5 * std::cos(M_PI * double(k) / kFade));
        if (n - k - 1 < size_t(kFade)) fade *= float(0.5 - 0.5 * std::cos(M_PI * double(n - k - 1) / kFade));
        piece[k] *= fade * g;
    }
}

void analysePhrase(ParrotFileState& s, double m) {
    ParrotRecorder& r = s.recorder;
    const size_t hops = r.buffer.size() / kParrotHop;
    double loudest = 0.0;
    std::vector<double> rms(hops);
    for (size_t h = 0; h < hops; ++h) {
        rms[h] = std::sqrt(hopMeanPower(r.buffer.data() + h * kParrotHop));
        loudest = std::max(loudest, rms[h]);
    }
    size_t kept = hops;
    while (kept > 0 && rms[kept - 1] < 0.0316 * loudest) --kept;
    const size_t keptSamples = kept * kParrotHop;
    r.phraseLength = double(keptSamples) / 16000.0;
    if (double(keptSamples) <= kPhraseMin || loudest < 0.0001) {
        traceParrot("a phrase of %.2f s (loudest hop %.5f) is too short or too quiet", r.phraseLength, loudest);
        return;
    }
    const size_t length = size_t(((std::min(r.phraseLength, 1.5) - 0.6) * m + 0.6) * 16000.0);
    r.pieceStart = double(keptSamples - length) / 16000.0;
    const float* from = r.buffer.data() + (keptSamples - length);
    r.tonality = pieceTonality(r, from, length);
    if (r.tonality >= 0.5f) {
        std::printf("[VR audio] parrot: a whistle, not talk (%.2f of it one tone): nobody parrots it\n",
                    double(r.tonality));
        std::fflush(stdout);
        r.analysesLogged = r.analyses;
        return;
    }
    std::vector<float> piece(from, from + length);
    normalise(piece);
    std::lock_guard<std::mutex> lock(s.handOver.phraseMutex);
    s.handOver.phrase = std::move(piece);
    s.handOver.time = bw_audio_now();
    s.handOver.pending = true;
    s.handOver.length = r.phraseLength;
    s.handOver.start = r.pieceStart;
}

// --- choosing, shifting and starting (main thread) ------------------------

float smoothstep(float x) { return (3.0f - 2.0f * x) * x * x; }

struct ParrotPick {
    ParrotCreature creature;
    bool idle = false;
    float fromCaptain = 0.0f;
};

// The captain's place, where the world can be asked about him and his
// neighbours.
bool captainAt(ParrotTickState& t, float captain[3]) {
    return t.world.captain && t.world.nearby && t.world.captain(captain);
}

bool pickCreature(ParrotTickState& t, float u, ParrotPick& pick) {
    float captain[3];
    if (!captainAt(t, captain)) return false;
    ParrotCreature found[kNearbyMax];
    const int n = std::min(kNearbyMax, t.world.nearby(captain[0], captain[2], 5.0f * u, found, kNearbyMax));
    std::vector<int> idle, squad;
    for (int i = 0; i < n; ++i) {
        const ParrotCreature& c = found[i];
        if (!(c.available[0] || c.available[1]) || std::fabs(c.pos[1] - captain[1]) > 3.0f * u) continue;
        if (c.role == 2)
            idle.push_back(i);
        else if (c.role == 1)
            squad.push_back(i);
    }
    const std::vector<int>& from = idle.empty() ? squad : idle;
    if (from.empty()) return false;
    const int chosen = from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(t.random)];
    pick.creature = found[chosen];
    pick.idle = !idle.empty();
    pick.fromCaptain = std::hypot(found[chosen].pos[0] - captain[0], found[chosen].pos[2] - captain[2]) / u;
    return true;
}

// How far the nearest Zibbi stands from the captain, in metres (-1 when
// none is within 40 m), for the trace of a phrase nobody was near enough for.
double nearestZibbet(ParrotTickState& t, float u) {
    float captain[3];
    if (!captainAt(t, captain)) return -1.0;
    ParrotCreature found[kNearbyMax];
    const int n = std::min(kNearbyMax, t.world.nearby(captain[0], captain[2], 40.0f * u, found, kNearbyMax));
    double nearest = -1.0;
    for (int i = 0; i < n; ++i) {
        const double d = std::hypot(found[i].pos[0] - captain[0], found[i].pos[2] - captain[2]) / u;
        if (nearest < 0.0 || d < nearest) nearest = d;
    }
    return nearest;
}

// The source relative to the head: unit direction in head space and the
// distance in world units.
struct HeadRelative {
    pcvr::Vec3 dir{0.0f, 0.0f, -1.0f};
    float distance = 0.0f;
};

HeadRelative fromHead(const pcvr::Vec3& world) {
    pcvr::Mat34 head = pcvr::kIdentity34;
    bw_vr_head_world_pose(&head);
    const float d[3] = {world.x - head.m[0][3], world.y - head.m[1][3], world.z - head.m[2][3]};
    HeadRelative h;
    h.distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    float local[3];
    for (int c = 0; c < 3; ++c) local[c] = head.m[0][c] * d[0] + head.m[1][c] * d[1] + head.m[2][c] * d[2];
    const float len = std::sqrt(local[0] * local[0] + local[1] * local[1] + local[2] * local[2]);
    if (len > 1e-6f) h.dir = {local[0] / len, local[1] / len, local[2] / len};
    return h;
}

float unitsPerMetre() {
    const pcvr::WorldMapping* m = bw_vr_world_mapping();
    return m && m->mapped && m->unitsPerMetre > 1.0f ? m->unitsPerMetre : 15.625f;
}

void squeakOver(ParrotTickState& t, ParrotPlayer& p) {
    t.squeakInPlay = false;
    if (!p.playing) std::vector<float>().swap(p.samples);
    std::printf("[VR audio] parrot %u played: %.2f s in the game's mix, its peak %.1f dBFS there\n", p.number,
                double(p.played) / 32000.0, 20.0 * std::log10(std::max(1e-6, double(p.peak))));
    std::fflush(stdout);
}

void followSqueak(ParrotTickState& t, bool on, bool place, float u, double now) {
    ParrotPlayer& p = bw_audio_parrot_player();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.finished && p.finishedNumber == t.squeakCount) {
        squeakOver(t, p);
        return;
    }
    const double length = p.step > 0.0 ? double(p.samples.size()) / p.step / 32000.0 : 0.0;
    if (!p.finished && now - t.squeakStart > length + 3.0) {
        p.playing = 0;
        std::vector<float>().swap(p.samples);
        t.squeakInPlay = false;
        std::printf("[VR audio] parrot %u: not heard (the game's mix never took it)\n", p.number);
        std::fflush(stdout);
        return;
    }
    const HeadRelative h = fromHead(t.squeakPos);
    if (h.distance > 1e-4f) {
        p.direction[0] = h.dir.x;
        p.direction[1] = h.dir.y;
        p.direction[2] = h.dir.z;
        p.direction[3] = h.distance / u;
    }
    p.spatial = place && bw_vr_active();
    p.targetGain = on || p.playing ? bw_audio_parrot_level(h.distance / u) : 0.0f;
}

bool takePhrase(ParrotHandOver& h, BwParrotPhrase& out) {
    std::lock_guard<std::mutex> lock(h.phraseMutex);
    if (!h.pending) return false;
    h.pending = false;
    out.pending = true;
    out.samples = std::move(h.phrase);
    h.phrase.clear();
    out.length = h.length;
    out.start = h.start;
    out.time = h.time;
    return true;
}

void logSqueak(const ParrotTickState& t, const ParrotPick& pick, const BwParrotPhrase& phrase, size_t pieceLength,
               float pace, bool placed, const HeadRelative& h, float u, double now) {
    const int colour = pick.creature.colour;
    const char* name = colour >= 0 && colour < 7 ? kParrotColours[colour] : "?";
    const double piece = double(pieceLength) / 16000.0;
    const double azimuth = std::fabs(std::atan2(h.dir.x, -h.dir.z)) * 180.0 / M_PI;
    std::printf(
        "[VR audio] parrot %u at %.1f s: a %s Zibbet (%s) %.1f m from your captain squeaks %.2f s of your "
        "%.2f s phrase back (from %.2f s), x%.2f pace, +%.1f semitones (%.2f s long); %s %.1f m from your "
        "head, %.0f deg %s; the next one not before %.0f s from now\n",
        t.squeakCount, now - t.parrotStart, name, pick.idle ? "idle" : "of your squad", double(pick.fromCaptain), piece,
        phrase.length, phrase.start, double(pace), 12.0 * std::log2(double(pace) * kShiftRatio), piece / pace,
        placed ? "3D:" : "centred:", double(h.distance / u), azimuth, h.dir.x >= 0.0f ? "right" : "left",
        t.nextAllowed - now);
    std::fflush(stdout);
}

void startSqueak(ParrotTickState& t, BwParrotPhrase& phrase, const ParrotPick& pick, bool place, float u, double now) {
    const pcvr::Vec3 source{pick.creature.head[0], pick.creature.head[1] - 2.0f, pick.creature.head[2]};
    const HeadRelative h = fromHead(source);
    if (h.distance / u > 25.0f) return;
    const float pace = 1.6f + 0.2f * float(uniformDraw(t.random));
    const size_t pieceLength = phrase.samples.size();
    phrase.samples.resize(pieceLength + kShiftTail, 0.0f);
    bw_audio_parrot_pitch_shift(phrase.samples);
    {
        ParrotPlayer& p = bw_audio_parrot_player();
        std::lock_guard<std::mutex> lock(p.mutex);
        p.samples = std::move(phrase.samples);
        p.playing = !p.samples.empty();
        p.position = 0.0;
        p.resetKernel = 1;
        p.targetGain = p.gain = 0.0f;
        p.step = 16000.0 * pace / 32000.0;
        p.number = ++t.squeakCount;
        p.finishedNumber = 0;
        p.played = 0;
        p.peak = 0.0f;
        p.finished = 0;
    }
    t.squeakInPlay = true;
    t.squeakStart = now;
    t.squeakPos = source;
    t.nextAllowed = now + 20.0 + 20.0 * uniformDraw(t.random);
    logSqueak(t, pick, phrase, pieceLength, pace, place && bw_vr_active(), h, u, now);
}

// --- mixing (audio thread) -------------------------------------------------

float catmullRomAt(const std::vector<float>& s, double position) {
    const int64_t i = int64_t(position);
    const float f = float(position - double(i));
    const int64_t last = int64_t(s.size()) - 1;
    const auto at = [&](int64_t k) { return s[size_t(std::clamp<int64_t>(k, 0, last))]; };
    const float hm = at(i - 1), h0 = at(i), h1 = at(i + 1), h2 = at(i + 2);
    return h0 + f * (0.5f * (h1 - hm) +
                     f * ((hm - 2.5f * h0 + 2.0f * h1 - 0.5f * h2) + f * (1.5f * (h0 - h1) + 0.5f * (h2 - hm))));
}

int resampleChunk(ParrotPlayer& p, float* out, int frames) {
    int made = 0;
    for (; made < frames; ++made) {
        if (p.position >= double(p.samples.size()) - 1.0) {
            p.playing = 0;
            break;
        }
        out[made] = catmullRomAt(p.samples, p.position);
        p.position += p.step;
    }
    std::fill(out + made, out + frames, 0.0f);
    return made;
}

int32_t roundToInt(float v) { return int32_t(std::lround(v)); }

void spatialLanes(ParrotPlayer& p, const float* mono, int frames, float g0, float g1, int32_t* left, int32_t* right) {
    const pcvr::audio::SpatialParams params =
        bw_audio_spatial_params(p.direction[0], p.direction[1], p.direction[2], p.direction[3]);
    int32_t ints[kMixChunk];
    for (int i = 0; i < frames; ++i) ints[i] = roundToInt(mono[i] * 32767.0f);
    for (int at = 0; at < frames; at += pcvr::audio::kSpatialBlock) {
        const int n = std::min(pcvr::audio::kSpatialBlock, frames - at);
        const float a = g0 + (g1 - g0) * float(at) / float(frames);
        const float b = g0 + (g1 - g0) * float(at + n) / float(frames);
        bw_audio_spatialize_block_s16(p.state, ints + at, n, params, a * kMinus3dB, b * kMinus3dB,
                                      p.resetKernel ? BwResetBlock::Reset : BwResetBlock::Keep, left + at, right + at);
        p.resetKernel = 0;
    }
}

void centredLanes(ParrotPlayer& p, const float* mono, int frames, float g0, float g1, int32_t* left, int32_t* right) {
    for (int i = 0; i < frames; ++i) {
        const float g = g0 + (g1 - g0) * float(i + 1) / float(frames);
        left[i] = right[i] = roundToInt(mono[i] * 32767.0f * kMinus3dB * g);
    }
    p.resetKernel = 1;
}

int16_t saturate(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

void mixChunk(ParrotPlayer& p, int16_t* block, int frames) {
    float mono[kMixChunk];
    const int made = resampleChunk(p, mono, frames);
    const float g0 = p.gain, g1 = p.targetGain;
    p.gain = p.targetGain;
    int32_t left[kMixChunk] = {}, right[kMixChunk] = {};
    if (p.spatial)
        spatialLanes(p, mono, frames, g0, g1, left, right);
    else
        centredLanes(p, mono, frames, g0, g1, left, right);
    int32_t most = 0;
    for (int i = 0; i < frames; ++i) {
        block[2 * i] = saturate(block[2 * i] + left[i]);
        block[2 * i + 1] = saturate(block[2 * i + 1] + right[i]);
        most = std::max({most, std::abs(left[i]), std::abs(right[i])});
    }
    p.peak = std::max(p.peak, float(most) / 32768.0f);
    p.played += uint32_t(made);
    p.finishedNumber = p.number;
    if (!p.playing) p.finished = 1;
}

} // namespace

ParrotPlayer& bw_audio_parrot_player() {
    static ParrotPlayer* p = [] {
        PcHostHeapScope heap;
        return new ParrotPlayer;
    }();
    return *p;
}

void bw_audio_parrot_set_world(const ParrotWorld& world) { parrotState().tick.world = world; }

void bw_audio_parrot_hear(const float* hop, int count, bool voiced) {
    ParrotFileState& s = parrotState();
    ParrotRecorder& r = s.recorder;
    if (!r.windowMade) {
        r.windowMade = true;
        for (int k = 0; k < kParrotHop; ++k) r.window[k] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * k / 319.0));
        r.buffer.reserve(kRecordMax + kParrotHop); // the capture path allocates nothing per hop
    }
    const double now = bw_audio_now();
    if (now - r.lastHear > 0.5) {
        if (r.recording)
            traceParrot("%.2f s without a hop: the %.2f s recorded are forgotten", now - r.lastHear,
                        double(r.buffer.size()) / 16000.0);
        r.buffer.clear();
        r.recording = false;
        r.tonality = -1.0f;
    }
    r.lastHear = now;
    s.handOver.hearCalled = true;
    const double m = uniformDraw(r.random);
    if (voiced && hop && count > 0) {
        r.recording = true;
        r.buffer.insert(r.buffer.end(), hop, hop + count);
        if (r.buffer.size() > kRecordMax) r.buffer.erase(r.buffer.begin(), r.buffer.end() - kRecordMax);
        return;
    }
    if (!r.recording) return;
    r.recording = false;
    if (!r.buffer.empty()) analysePhrase(s, m);
    r.buffer.clear();
}

void bw_audio_parrot_idle() {
    ParrotHandOver& h = parrotState().handOver;
    if (!h.hearCalled.exchange(false)) return;
    std::lock_guard<std::mutex> lock(h.phraseMutex);
    h.pending = false;
}

float bw_audio_parrot_level(float metres) {
    if (metres <= 2.0f) return 0.8f;
    if (metres >= 35.0f) return 0.0f;
    const float s = smoothstep(std::max(0.0f, (metres - 22.0f) / 13.0f));
    return 0.8f * (1.0f - s * s * s) * std::pow(10.0f, -(12.0f * std::log10(metres / 2.0f) + 30.0f * s) / 20.0f);
}

void bw_audio_parrot_pitch_shift(std::vector<float>& phrase) {
    std::vector<float> line(kDelayLine, 0.0f);
    float phase = 0.0f;
    const auto tap = [&](size_t written, float delay) {
        const float back = float(written) - delay;
        if (back < 0.0f) return 0.0f;
        const size_t i = size_t(back);
        const float f = back - float(i);
        const float a = line[i % kDelayLine], b = line[(i + 1) % kDelayLine];
        return a + f * (b - a);
    };
    for (size_t n = 0; n < phrase.size(); ++n) {
        line[n % kDelayLine] = phrase[n];
        const float other = phase + 0.5f >= 1.0f ? phase - 0.5f : phase + 0.5f;
        const float w1 = std::sin(float(M_PI) * phase), w2 = std::sin(float(M_PI) * other);
        phrase[n] = tap(n, (1.0f - phase) * 480.0f + 1.0f) * w1 * w1 + tap(n, (1.0f - other) * 480.0f + 1.0f) * w2 * w2;
        phase += kPhaseStep;
        if (phase >= 1.0f) phase -= 1.0f;
    }
}

void bw_audio_parrot_tick(bool on, bool place) {
    ParrotFileState& s = parrotState();
    ParrotTickState& t = s.tick;
    const double now = bw_audio_now();
    const float u = unitsPerMetre();
    if (on && t.nextAllowed < 0.0) {
        t.nextAllowed = now + 8.0 + 7.0 * uniformDraw(t.random);
        t.parrotStart = now;
    }
    if (t.squeakInPlay) followSqueak(t, on, place, u, now);
    BwParrotPhrase phrase;
    if (!takePhrase(s.handOver, phrase)) return;
    if (!on || t.squeakInPlay || now < t.nextAllowed || now - phrase.time > 1.5) {
        traceParrot(
            "a phrase dropped (on %.0f, a squeak in play %.0f, %.2f s before the next is allowed, "
            "the phrase %.2f s old)",
            on ? 1.0 : 0.0, t.squeakInPlay ? 1.0 : 0.0, t.nextAllowed - now, now - phrase.time);
        return;
    }
    float captain[3];
    if (!captainAt(t, captain)) {
        traceParrot("a phrase dropped: no captain to squeak near");
        return;
    }
    ParrotPick pick;
    if (!pickCreature(t, u, pick)) {
        traceParrot(
            "a phrase dropped: no Zibbet within 5.0 m of the captain (the nearest %.1f m off, %.2f units a metre)",
            nearestZibbet(t, u), double(u));
        return;
    }
    startSqueak(t, phrase, pick, place, u, now);
}

void bw_audio_parrot_mix(int16_t* block, uint32_t frames, int rate) {
    if (frames == 0 || rate != 32000 || !block) return;
    ParrotPlayer& p = bw_audio_parrot_player();
    std::lock_guard<std::mutex> lock(p.mutex);
    for (uint32_t at = 0; at < frames && p.playing;) {
        const int n = int(std::min<uint32_t>(kMixChunk, frames - at));
        mixChunk(p, block + 2 * at, n);
        at += uint32_t(n);
    }
}

BwParrotPhrase bw_audio_parrot_peek_phrase() {
    ParrotHandOver& h = parrotState().handOver;
    std::lock_guard<std::mutex> lock(h.phraseMutex);
    BwParrotPhrase p;
    p.pending = h.pending;
    p.samples = h.phrase;
    p.length = h.length;
    p.start = h.start;
    p.time = h.time;
    return p;
}

void bw_audio_parrot_reset_for_tests() {
    ParrotFileState& s = parrotState();
    s.recorder.recording = false;
    s.recorder.buffer.clear();
    s.recorder.lastHear = -1e9;
    s.recorder.tonality = -1.0f;
    {
        std::lock_guard<std::mutex> lock(s.handOver.phraseMutex);
        s.handOver.pending = false;
        s.handOver.phrase.clear();
    }
    s.handOver.hearCalled = false;
    const ParrotWorld world = s.tick.world;
    s.tick.squeakInPlay = false;
    s.tick.nextAllowed = -1.0;
    s.tick.squeakCount = 0;
    s.tick.world = world;
    ParrotPlayer& p = bw_audio_parrot_player();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.samples.clear();
    p.position = 0.0;
    p.step = 0.5;
    p.playing = p.spatial = p.finished = 0;
    p.targetGain = p.gain = 0.0f;
    p.resetKernel = 1;
    p.number = p.finishedNumber = p.played = 0;
    p.peak = 0.0f;
}

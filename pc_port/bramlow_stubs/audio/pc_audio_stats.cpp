/*
 * Gathers what the audio path reports about itself and prints it to standard error as text lines.
 * Drop causes are atomic counters, while the level taps and the bus statistics are plain structs,
 * each under a mutex of its own. Callers add numbers as sound is made; a tick call then decides
 * when a summary is due, prints it and empties what it covered. Per-voice measurements reach the
 * same drop counters when a voice closes. Drops and levels hang on one switch, the bus statistics
 * on another.
 */
#include "pc_port/bramlow_stubs/audio/pc_audio_stats.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_channel.h"

namespace {

// Indexed by PcAudioDrop, so a new cause needs its name at the same place. A name too few still
// compiles and leaves a null pointer at the end, which would reach a %s.
constexpr const char* kCauseNames[kDropCauseCount] = {
    "se-pedidos",
    "se-cancelados",
    "se-prioridad",
    "se-sin-objeto",
    "notas",
    "sin-banco",
    "sin-instrumento",
    "sin-region",
    "sin-banco-ondas",
    "sin-onda",
    "sin-info-onda",
    "onda-no-cargada",
    "sin-QASChannel",
    "sin-canal-DSP",
    "carga-aw-fallida",
    "lectura-fuera-ARAM",
    "voces-iniciadas",
    "voces-cortas<40ms",
    "voces-inaudibles",
    "corta:fin-muestra",
    "corta:juego-la-para",
    "corta:canal-apagado",
    "inaudible:volumen-del-juego",
    "inaudible:DSP",
};
constexpr const char* kTapNames[kTapCount] = {"efectos3D", "musica/2D", "salidaDSP", "stream", "final"};

constexpr uint32_t kPairCapacity = 48;
constexpr uint32_t kTicksPerSummary = 285; // 285 x 560 frames: about 5 s at 32,000 Hz
constexpr uint32_t kShortFrames = 1280;    // 40 ms at 32,000 Hz
// 104 / 32768 is about 0.0032, or roughly -50 dB; a voice whose peak gain stays below it counts as
// inaudible.
constexpr int32_t kAudibleGain = 104;      // Q15

// The library's bus-id table; anything else lands in the last bucket.
constexpr uint16_t kBusIds[12] = {0,      0x0D00, 0x0D60, 0x0DC0, 0x0E20, 0x0E80,
                                  0x0EE0, 0x0CA0, 0x0F40, 0x0FA0, 0x0B00, 0x09A0};
constexpr int kOtherBus = 12;
constexpr uint32_t kBusPrintEvery = 400;

// What one tap gathered since the last summary. `energy` is a sum of squares and `samples` its
// divisor, so the two must grow together; `reports` counts the calls that added to it.
struct Tap {
    double energy = 0;
    int32_t peak = 0;
    uint32_t samples = 0;
    uint32_t saturated = 0;
    uint32_t reports = 0;
    int32_t max_gain = 0;
};

struct BusStats {
    uint64_t voices = 0;
    uint64_t vol_pan_voices = 0;
    uint64_t vol_pan_target_sum = 0;
    uint64_t effect_sum = 0;
    uint32_t surround[4] = {};
    uint32_t count[13] = {};
    uint64_t level_sum[13] = {};
    uint32_t calls = 0;
};

struct State {
    PcEnvSwitch drops{"ZIBBET_AUDIO_DROPS", PcEnvRule::NonEmptyFirstNotZero};
    PcEnvSwitch buslog{"ZIBBET_AUDIO_BUSLOG", PcEnvRule::NonEmptyFirstNotZero};
    std::atomic<uint32_t> window[kDropCauseCount] = {};
    std::atomic<uint32_t> total[kDropCauseCount] = {};
    std::atomic<uint32_t> pair_count{0};
    std::atomic<uint32_t> pairs[kPairCapacity] = {};
    std::atomic<uint32_t> ticks{0};
    std::atomic<bool> final_told{false};
    std::mutex tap_mutex;
    Tap taps[kTapCount];
    std::mutex bus_mutex;
    BusStats bus;
};

// Built on the first call, so counting works however early it starts, and C++ makes that first
// construction thread-safe.
State& pcAudioStatsState() {
    static State s;
    return s;
}

// Full scale, 32768, gives 0 dB and 3276.8 gives -20 dB. Zero has no logarithm, so it is shown as
// -99.
double dbfs(double value) { return value > 0 ? 20.0 * std::log10(value / 32768.0) : -99.0; }

// `span`: "5s" for the summaries every five seconds of sound, "end" for the
// last one at the sound's shutdown.
void print_drops(State& s, const char* span) {
    std::fprintf(stderr, "[audio-drops] %s:", span);
    for (uint32_t c = 0; c < kDropCauseCount; ++c) {
        // Reading and clearing are one atomic step: a drop counted while this prints falls into
        // this summary or the next, never into neither. The totals below are only read and keep
        // growing.
        uint32_t n = s.window[c].exchange(0);
        if (n) std::fprintf(stderr, " %s=%u", kCauseNames[c], n);
    }
    std::fprintf(stderr, " | total:");
    for (uint32_t c = 0; c < kDropCauseCount; ++c) {
        uint32_t n = s.total[c].load();
        if (n) std::fprintf(stderr, " %s=%u", kCauseNames[c], n);
    }
    // pair_count may exceed the array, so it is clamped before it bounds the loop.
    uint32_t stored = std::min(s.pair_count.load(), kPairCapacity);
    if (stored) {
        std::fprintf(stderr, " | ondas:");
        for (uint32_t i = 0; i < stored; ++i) {
            uint32_t pair = s.pairs[i].load();
            uint32_t cause = pair >> 16;
            std::fprintf(stderr, " %s:%u", cause < kDropCauseCount ? kCauseNames[cause] : "?", pair & 0xFFFF);
        }
    }
    std::fprintf(stderr, "\n");
}

void print_levels(State& s, const char* span) {
    // Held through the printing, so no report can slip in between reading a tap and clearing it;
    // callers that feed a tap wait meanwhile.
    std::lock_guard<std::mutex> lock(s.tap_mutex);
    std::fprintf(stderr, "[audio-levels] %s (dBFS):", span);
    for (uint32_t t = 0; t < kTapCount; ++t) {
        Tap& tap = s.taps[t];
        if (tap.samples == 0) {
            std::fprintf(stderr, " %s=silencio", kTapNames[t]);
        } else {
            double rms = std::sqrt(tap.energy / tap.samples);
            std::fprintf(stderr, " %s rms=%.1f pico=%.1f", kTapNames[t], dbfs(rms), dbfs(tap.peak));
            if (t == kTapEffects3D || t == kTapMusic2D)
                std::fprintf(stderr, " voces~%.1f gananciaMax=%.2f", tap.reports / 1995.0, tap.max_gain / 32768.0);
            if (tap.saturated) std::fprintf(stderr, " SATURA=%u", tap.saturated);
        }
        std::fprintf(stderr, ";");
        tap = Tap{};
    }
    std::fprintf(stderr, "\n");
}

int bus_bucket(uint16_t id) {
    for (int i = 0; i < 12; ++i)
        if (kBusIds[i] == id) return i;
    return kOtherBus;
}

} // namespace

bool pc_audio_drops_enabled() { return pcAudioStatsState().drops.on(); }

void pc_audio_count_drop(uint32_t cause) {
    State& s = pcAudioStatsState();
    if (!s.drops.on() || cause >= kDropCauseCount) return;
    s.window[cause].fetch_add(1);
    s.total[cause].fetch_add(1);
}

void pc_audio_count_wave_drop(uint32_t cause, uint32_t wave_id) {
    State& s = pcAudioStatsState();
    if (!s.drops.on() || cause >= kDropCauseCount) return;
    // Counted before the search for duplicates: a repeated pair still raises the counters, it is
    // just not listed again.
    pc_audio_count_drop(cause);
    // Cause in the upper half, the wave's low 16 bits in the lower: cause 9 with wave 300 becomes
    // 590124 and prints as "sin-onda:300". Waves that differ only above bit 15 share an entry.
    const uint32_t pair = cause << 16 | (wave_id & 0xFFFF);
    const uint32_t seen = std::min(s.pair_count.load(), kPairCapacity);
    for (uint32_t i = 0; i < seen; ++i)
        if (s.pairs[i].load() == pair) return;
    // The count keeps growing past the capacity; only the first 48 are kept.
    const uint32_t slot = s.pair_count.fetch_add(1);
    if (slot < kPairCapacity) s.pairs[slot].store(pair);
}

uint32_t pc_audio_drop_total(uint32_t cause) {
    return cause < kDropCauseCount ? pcAudioStatsState().total[cause].load() : 0;
}

void pc_audio_level_add(uint32_t tap, double energy, int32_t peak, uint32_t samples, uint32_t saturated) {
    State& s = pcAudioStatsState();
    if (!s.drops.on() || tap >= kTapCount || samples == 0) return;
    std::lock_guard<std::mutex> lock(s.tap_mutex);
    Tap& t = s.taps[tap];
    t.energy += energy;
    t.samples += samples;
    t.saturated += saturated;
    if (peak > t.peak) t.peak = peak;
    ++t.reports;
}

void pc_audio_level_gain(uint32_t tap, int32_t gain) {
    State& s = pcAudioStatsState();
    if (!s.drops.on() || tap >= kTapCount) return;
    std::lock_guard<std::mutex> lock(s.tap_mutex);
    if (gain > s.taps[tap].max_gain) s.taps[tap].max_gain = gain;
}

void pc_audio_level_add_block(uint32_t tap, const int16_t* samples, uint32_t frames) {
    if (!pc_audio_drops_enabled() || !samples || frames == 0) return;
    double energy = 0;
    int32_t peak = 0;
    uint32_t saturated = 0;
    for (uint32_t f = 0; f < frames; ++f) {
        // Widened to 32 bits first, since the magnitude of -32768 does not fit in 16.
        const int32_t l = samples[2 * f], r = samples[2 * f + 1];
        // A frame adds the mean of its two squares: 3000 and 1000 add 5,000,000, an RMS of about
        // 2236. That is why the frame count goes in as `samples`, while `saturated` can rise by
        // two a frame.
        energy += (double(l) * l + double(r) * r) / 2.0;
        peak = std::max({peak, std::abs(l), std::abs(r)});
        saturated += (l == -32768 || l == 32767) + (r == -32768 || r == 32767);
    }
    pc_audio_level_add(tap, energy, peak, frames, saturated);
}

void pc_audio_stats_tick() {
    State& s = pcAudioStatsState();
    if (!s.drops.on()) return;
    // fetch_add returns the old value, so the 285th call sees 284 and prints.
    if (s.ticks.fetch_add(1) % kTicksPerSummary == kTicksPerSummary - 1) pc_audio_stats_print_summary();
}

void pc_audio_stats_print_summary() {
    State& s = pcAudioStatsState();
    print_drops(s, "5s");
    print_levels(s, "5s");
}

// A run shorter than a summary's five seconds of sound, or the sounds of its
// last seconds, would otherwise never be told.
void pc_audio_stats_print_final() {
    State& s = pcAudioStatsState();
    // The exchange lets only the first caller through. With the switch off it is not reached and
    // the flag stays unset.
    if (!s.drops.on() || s.final_told.exchange(true)) return;
    print_drops(s, "end");
    print_levels(s, "end");
}

void pc_audio_voice_open(PcVoiceMeasure& m) {
    // The old measurement must be judged before the next line wipes its numbers.
    if (m.measuring) pc_audio_voice_close(m, PcVoiceClose::ChannelOff);
    m = PcVoiceMeasure{};
    m.measuring = true;
    pc_audio_count_drop(kDropVoiceStarted);
}

// Short and inaudible are judged apart, each adding its own count and one reason. A voice stopped
// by the game after 640 frames, with peak level 2000 and peak gain 50, raises causes 17, 20, 18
// and 23. Closing a voice that is not being measured does nothing.
void pc_audio_voice_close(PcVoiceMeasure& m, PcVoiceClose how) {
    if (!m.measuring) return;
    m.measuring = false;
    if (m.frames_played < kShortFrames) {
        pc_audio_count_drop(kDropVoiceShort);
        pc_audio_count_drop(how == PcVoiceClose::SampleEnded   ? kDropShortSampleEnd
                            : how == PcVoiceClose::GameStopped ? kDropShortGameStopped
                                                               : kDropShortChannelOff);
    }
    if (m.peak_gain < kAudibleGain) {
        pc_audio_count_drop(kDropVoiceInaudible);
        // The game asked for sound but the DSP made it inaudible, or the game's
        // own volume was already too low.
        pc_audio_count_drop(m.peak_level >= kAudibleGain ? kDropInaudibleDsp : kDropInaudibleGameVolume);
    }
}

// Adding and ticking do not look at this switch themselves, so a caller that wants them off has to
// ask here first.
bool pc_dsp_bus_stats_enabled() { return pcAudioStatsState().buslog.on(); }

void pc_dsp_bus_stats_add(const QASDsp::TChannel* ch) {
    if (!ch) return;
    State& s = pcAudioStatsState();
    std::lock_guard<std::mutex> lock(s.bus_mutex);
    BusStats& b = s.bus;
    ++b.voices;
    if (ch->vol_pan_mode) {
        ++b.vol_pan_voices;
        b.vol_pan_target_sum += ch->target_volume;
        b.effect_sum += QASDsp::effect_send(*ch);
        ++b.surround[(ch->vol_pan >> 5) & 3];
        // A volume/pan voice is done here; its mix entries are not counted.
        return;
    }
    for (const QASDsp::TMixEntry& e : ch->mix) {
        if (e.target == 0) continue;
        const int i = bus_bucket(e.bus_id);
        ++b.count[i];
        // Magnitudes are summed, so targets of opposite sign do not cancel out in the mean.
        b.level_sum[i] += uint64_t(std::abs(int32_t(e.target)));
    }
}

void pc_dsp_bus_stats_print() {
    State& s = pcAudioStatsState();
    std::lock_guard<std::mutex> lock(s.bus_mutex);
    BusStats& b = s.bus;
    std::fprintf(stderr, "[PC DSP bus] voices/frame=%.1f auto=%.1f", double(b.voices) / kBusPrintEvery,
                 double(b.vol_pan_voices) / kBusPrintEvery);
    if (b.vol_pan_voices)
        std::fprintf(stderr, " autoLvl=%llu fx=%llu surr=[%u %u %u %u]",
                     (unsigned long long)(b.vol_pan_target_sum / b.vol_pan_voices),
                     (unsigned long long)(b.effect_sum / b.vol_pan_voices), b.surround[0], b.surround[1], b.surround[2],
                     b.surround[3]);
    for (int i = 0; i <= kOtherBus; ++i) {
        // Skips unused buses and keeps the mean below from dividing by zero.
        if (!b.count[i]) continue;
        std::fprintf(stderr, " %04x:%u/%llu", i == kOtherBus ? 0xFFFFu : unsigned(kBusIds[i]), b.count[i],
                     (unsigned long long)(b.level_sum[i] / b.count[i]));
    }
    std::fprintf(stderr, "\n");
    // The call count outlives the reset, so a print asked for between ticks does not shift the
    // 400-call rhythm.
    const uint32_t calls = b.calls;
    b = BusStats{};
    b.calls = calls;
}

void pc_dsp_bus_stats_tick() {
    State& s = pcAudioStatsState();
    bool due;
    {
        // The lock ends with this block because the print takes the same mutex, which is not
        // recursive; calling it from inside would deadlock.
        std::lock_guard<std::mutex> lock(s.bus_mutex);
        due = ++s.bus.calls % kBusPrintEvery == 0;
    }
    if (due) pc_dsp_bus_stats_print();
}

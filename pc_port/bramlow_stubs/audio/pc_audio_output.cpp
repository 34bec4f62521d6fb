#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/audio/pc_ai.h"
#include "pc_port/bramlow_stubs/audio/pc_aram.h"
#include "pc_port/bramlow_stubs/audio/pc_ast.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_stats.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp.h"
#include "pc_port/bramlow_stubs/movie/pc_thp.h"

namespace {

constexpr uint32_t kRetryMs = 2000;
constexpr uint32_t kMaxFrames = 1073741823;
constexpr uint32_t kLogEvery = 57;
constexpr uint32_t kNonzeroEvery = 30;

struct WavDump {
    PcEnvValue path{"ZIBBET_AUDIO_WAV"};
    FILE* file = nullptr;
    bool tried = false;
    size_t frames = 0;
};

// What a recording device is fed in a run whose sound goes by the frames
// (ZIBBET_AUDIO_FRAME_CLOCK). SDL's own queue plays silence whenever it runs
// short, at the device's pace: on a machine slower than the clock its
// recording would hold silence between the frames' buffers, and a sound's
// place in it would follow the machine's speed. The device's thread takes
// only whole buffers from here instead, waiting until the frames have made
// one, so the recording holds exactly what the frames made, in order.
struct RecordingFeed {
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<int16_t> samples; // stereo, oldest first
    // Closing or pausing: the device's thread takes what there is and plays
    // silence after it instead of waiting (SDL holds its device lock over
    // the wait, and its close and pause take that lock).
    bool released = false;
    bool waiting = false; // the device's thread waits for the frames' next buffer
    size_t wanted = 0;    // the samples of a buffer it asks for
};

struct Output {
    std::recursive_mutex mutex;
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    uint64_t submitted = 0;
    bool enabled = false;
    uint32_t next_attempt = 0;
    uint32_t attempts = 0;
    bool told_silent = false; // the one line that says the game plays without a device
    pc_audio_ticks_source ticks = SDL_GetTicks;
    bool sdl_audio_ours = false;
    int16_t* scratch = nullptr;
    size_t scratch_frames = 0;
    PcEnvSwitch audio_log{"ZIBBET_AUDIO_LOG", PcEnvRule::Present};
    bool fed_by_frames = false; // the open device takes its buffers from `feed`
    // Never destroyed: a run that ends without the audio's shutdown leaves the
    // device's thread waiting in it while the statics go.
    RecordingFeed& feed = *new RecordingFeed;
    uint32_t submits = 0;
    uint64_t made = 0; // every frame given to the output, device or none
    uint32_t nonzero = 0;
    WavDump wav;
    pc_audio_output_tap tap = nullptr;
    void (*quit_notes[kPcAudioQuitNotes])() = {};
    int quit_note_count = 0;
};

Output& output() {
    static Output o;
    return o;
}

// Taken off the list before each runs, so a shutdown called again from a
// note runs none twice.
void run_quit_notes(Output& o) {
    while (o.quit_note_count > 0) {
        void (*note)() = o.quit_notes[0];
        std::copy(o.quit_notes + 1, o.quit_notes + o.quit_note_count, o.quit_notes);
        o.quit_notes[--o.quit_note_count] = nullptr;
        note();
    }
}

void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put_u16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void wav_append(WavDump& w, const int16_t* buffer, uint32_t frames) {
    if (!w.file && !w.tried) {
        w.tried = true;
        w.file = std::fopen(w.path.text(), "wb");
        if (!w.file) return;
        const uint8_t zeros[44] = {};
        std::fwrite(zeros, 1, sizeof zeros, w.file);
    }
    if (!w.file) return;
    // The samples are little-endian already on this host, as a WAV file wants.
    std::fwrite(buffer, 4, frames, w.file);
    w.frames += frames;
}

// Writes the RIFF header over the placeholder and closes the dump.
void wav_finish(WavDump& w) {
    if (!w.file) return;
    const uint32_t data = uint32_t(4 * w.frames);
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    put_u32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_u32(h + 16, 16);
    put_u16(h + 20, 1);
    put_u16(h + 22, 2);
    put_u32(h + 24, kPcAudioRate);
    put_u32(h + 28, kPcAudioRate * 4);
    put_u16(h + 32, 4);
    put_u16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put_u32(h + 40, data);
    std::fseek(w.file, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, w.file);
    std::fclose(w.file);
    w.file = nullptr;
    std::printf("[PC Audio] WAV dump written: %s (%zu frames)\n", w.path.text(), w.frames);
    std::fflush(stdout);
}

// Without a sound device the sound library behind SDL reports each failed
// open in many lines of its own; the player is told once, in one line.
void tell_silent(Output& o, const char* reason) {
    if (o.told_silent) return;
    o.told_silent = true;
    std::printf("[PC Port] Audio: no sound device (%s): playing silent\n", reason && *reason ? reason : "none found");
    std::fflush(stdout);
}

// After a failed open the retry asks the driver again only once it lists an
// output device (a card plugged in, a sound server started): the count is
// read without a word, where an open without a device logs again.
bool worth_opening(const Output& o) { return !o.told_silent || SDL_GetNumAudioDevices(0) != 0; }

void release_feed(RecordingFeed& feed, bool released) {
    {
        std::lock_guard<std::mutex> lock(feed.mutex);
        feed.released = released;
    }
    feed.ready.notify_all();
}

// The device's thread: a whole buffer once the frames have made one; when
// released, what there is and silence after it.
void SDLCALL play_what_the_frames_made(void* userdata, Uint8* stream, int len) {
    auto& feed = *static_cast<RecordingFeed*>(userdata);
    const size_t wanted = size_t(len) / sizeof(int16_t);
    std::unique_lock<std::mutex> lock(feed.mutex);
    feed.wanted = wanted;
    const auto fed = [&] { return feed.released || feed.samples.size() >= wanted; };
    feed.waiting = !fed();
    feed.ready.wait(lock, fed);
    feed.waiting = false;
    const size_t taken = std::min(wanted, feed.samples.size());
    if (taken) std::memcpy(stream, feed.samples.data(), taken * sizeof(int16_t));
    std::memset(stream + taken * sizeof(int16_t), 0, size_t(len) - taken * sizeof(int16_t));
    feed.samples.erase(feed.samples.begin(), feed.samples.begin() + std::ptrdiff_t(taken));
}

void feed_frames(RecordingFeed& feed, const int16_t* buffer, uint32_t frames) {
    {
        std::lock_guard<std::mutex> lock(feed.mutex);
        feed.samples.insert(feed.samples.end(), buffer, buffer + 2 * size_t(frames));
        if (feed.samples.size() >= feed.wanted) feed.waiting = false;
    }
    feed.ready.notify_all();
}

uint32_t frames_fed(RecordingFeed& feed) {
    std::lock_guard<std::mutex> lock(feed.mutex);
    return uint32_t(feed.samples.size() / 2);
}

void clear_feed(RecordingFeed& feed) {
    std::lock_guard<std::mutex> lock(feed.mutex);
    feed.samples.clear();
}

// SDL's disk driver writes what its devices play to a file.
bool driver_records() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::strcmp(driver, "disk") == 0;
}

// A device that records is fed by the frames where the sound goes by them.
bool records_by_frames() { return pc_ai_sound_by_play_clock() && driver_records(); }

void close_device(Output& o) {
    if (o.device) {
        // Released first: the device's thread must not wait in its buffer
        // while the close waits for it. What is left is played out.
        if (o.fed_by_frames) release_feed(o.feed, true);
        SDL_CloseAudioDevice(o.device);
    }
    o.device = 0;
    o.submitted = 0;
    o.fed_by_frames = false;
    clear_feed(o.feed);
    release_feed(o.feed, false);
}

int32_t buffer_peak(const int16_t* buffer, uint32_t frames) {
    int32_t peak = 0;
    for (uint32_t i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(int32_t(buffer[i])));
    return peak;
}

void trace_submit(Output& o, const int16_t* buffer, uint32_t frames) {
    const int32_t peak = buffer && frames ? buffer_peak(buffer, frames) : 0;
    // The frames made before this buffer place the line in the WAV dump
    // (which holds every one), whatever the machine's speed.
    if (o.submits++ % kLogEvery == 0) {
        std::printf("[PC Audio] voices=%u peak=%d aram=%zu bytes made=%llu frames\n", pc_dsp_voices_mixed(), peak,
                    size_t(pc_aram_bytes_loaded()), (unsigned long long)o.made);
        std::fflush(stdout);
    }
    if (peak != 0 && o.nonzero++ % kNonzeroEvery == 0)
        std::printf("[PC Audio] NONZERO peak=%d voices=%u\n", peak, pc_dsp_voices_mixed());
}

} // namespace

void pc_audio_ensure_started() {
    pc_aram_ensure();
    if (!pc_dsp_is_ready()) pc_dsp_init();
    pc_dsp_set_pitch_unit(4096);
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (o.enabled) return;
    const uint32_t now = o.ticks();
    // Signed difference: the tick counter may wrap.
    if (o.next_attempt != 0 && int32_t(o.next_attempt - now) > 0) return;
    o.next_attempt = now + kRetryMs;
    ++o.attempts;
    if (o.next_attempt == 0) o.next_attempt = 1;
    if (!pc_audio_open(kPcAudioRate)) return;
    o.enabled = true;
    SDL_PauseAudioDevice(o.device, 0);
    std::printf("[PC Port] QAS software DSP output enabled\n");
    std::fflush(stdout);
}

void pc_audio_set_ticks_source(pc_audio_ticks_source ticks) {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    o.ticks = ticks ? ticks : SDL_GetTicks;
}

uint32_t pc_audio_open_attempts() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    return o.attempts;
}

int pc_audio_open(int rate) {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    PcHostHeapScope host_heap;
    close_device(o);
    if (rate <= 0) return 0;
    if (!o.sdl_audio_ours) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            tell_silent(o, SDL_GetError());
            return 0;
        }
        o.sdl_audio_ours = true;
    }
    if (!worth_opening(o)) return 0;
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    o.fed_by_frames = records_by_frames();
    if (o.fed_by_frames) {
        want.callback = play_what_the_frames_made;
        want.userdata = &o.feed;
    }
    o.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!o.device) {
        o.submitted = 0;
        tell_silent(o, SDL_GetError());
        return 0;
    }
    o.told_silent = false; // a device that goes away later is told of again
    o.rate = rate;
    std::fprintf(stderr, "[qaudio] RoriVA DSP, SDL2 S16 stereo %d Hz\n", rate);
    return 1;
}

int pc_audio_queue(const int16_t* buffer, uint32_t frames) {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (!o.device || !buffer || frames == 0 || frames > kMaxFrames) return 0;
    if (o.scratch_frames < frames) {
        auto* grown = static_cast<int16_t*>(std::realloc(o.scratch, size_t(frames) * 4));
        if (!grown) return 0;
        o.scratch = grown;
        o.scratch_frames = frames;
    }
    std::memcpy(o.scratch, buffer, size_t(frames) * 4);
    pc_ast_mix(o.scratch, frames, o.rate);
    pc_thp_mix_into_output(o.scratch, frames, o.rate);
    pc_audio_level_add_block(kTapFinal, o.scratch, frames);
    const uint32_t queued_before = pc_audio_frames_queued();
    if (o.tap) o.tap(o.scratch, frames, o.rate, queued_before);
    if (o.fed_by_frames)
        feed_frames(o.feed, o.scratch, frames);
    else if (SDL_QueueAudio(o.device, o.scratch, frames * 4) != 0)
        return 0;
    o.submitted += frames;
    return 1;
}

void pc_audio_submit(const int16_t* buffer, uint32_t frames) {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (o.enabled && buffer && frames) pc_audio_queue(buffer, frames);
    if (o.audio_log.on()) trace_submit(o, buffer, frames);
    if (buffer) o.made += frames;
    if (!o.wav.path.set()) return;
    if (buffer && frames)
        wav_append(o.wav, buffer, frames);
    else
        wav_finish(o.wav);
}

int pc_audio_resume() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (!o.device) return 0;
    release_feed(o.feed, false);
    SDL_PauseAudioDevice(o.device, 0);
    return 1;
}

void pc_audio_pause() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (!o.device) return;
    if (o.fed_by_frames) release_feed(o.feed, true);
    SDL_PauseAudioDevice(o.device, 1);
}

bool pc_audio_known_without_device() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    return !o.device && !worth_opening(o);
}

bool pc_audio_is_open() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    return o.device != 0;
}

bool pc_audio_device_records() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    return o.device && driver_records();
}

bool pc_audio_device_waits_for_frames() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (!o.fed_by_frames) return false;
    std::lock_guard<std::mutex> feedLock(o.feed.mutex);
    return o.feed.waiting;
}

bool pc_audio_device_playing() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    return o.device && SDL_GetAudioDeviceStatus(o.device) == SDL_AUDIO_PLAYING;
}

uint32_t pc_audio_frames_queued() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (!o.device) return 0;
    return o.fed_by_frames ? frames_fed(o.feed) : SDL_GetQueuedAudioSize(o.device) / 4;
}

uint64_t pc_audio_frames_submitted() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    return o.submitted;
}

uint64_t pc_audio_frames_played() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    const uint64_t queued = pc_audio_frames_queued();
    return queued > o.submitted ? 0 : o.submitted - queued;
}

bool pc_audio_queue_empty() { return pc_audio_frames_queued() == 0; }

void pc_audio_drop_queued() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    // What is dropped counts as played: played is what was submitted less
    // what the device still holds.
    if (o.fed_by_frames) clear_feed(o.feed);
    if (o.device && !o.fed_by_frames) SDL_ClearQueuedAudio(o.device);
}

int pc_audio_get_counts(uint64_t* submitted, uint64_t* played) {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (!o.device) return 0;
    if (submitted) *submitted = o.submitted;
    if (played) *played = pc_audio_frames_played();
    return 1;
}

int pc_audio_device_rate() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    return o.device ? o.rate : 0;
}

void pc_audio_close() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    close_device(o);
}

void pc_audio_set_output_tap(pc_audio_output_tap tap) {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    o.tap = tap;
}

bool pc_audio_add_quit_note(void (*note)()) {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (!note || o.quit_note_count >= kPcAudioQuitNotes) return false;
    o.quit_notes[o.quit_note_count++] = note;
    return true;
}

void pc_audio_shutdown() {
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    run_quit_notes(o);
    pc_audio_stats_print_final();
    // The DMA path never submits an empty buffer, so the dump is finished here
    // or it would keep its zero header.
    wav_finish(o.wav);
    close_device(o);
    if (o.sdl_audio_ours) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        o.sdl_audio_ours = false;
    }
}

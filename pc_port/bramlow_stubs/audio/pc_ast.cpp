/*
 * Holds one stream, decoded whole to 16-bit stereo, and adds it into output buffers. A load reads
 * the disc entry, parses and decodes its blocks, and then hands the samples to the single shared
 * player, which starts stopped at frame 0. From there the position moves in one of two ways: the
 * mix steps it for each output frame, or, while no device is open, the finished query moves it by
 * the play clock. Both go through the same wrap step, which loops the stream or marks it finished.
 * The player's mutex covers its state, and code holding it must not call into the audio output.
 */
#include "pc_port/bramlow_stubs/audio/pc_ast.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/audio/pc_adpcm.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_stats.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/platform/bytes.h"

namespace {

constexpr size_t kHeaderSize = 64;
constexpr size_t kBlockHeader = 32;

// The mutex guards every field; only the finished flag is also read without it, hence the atomic.
// The position is fractional because the stream and device rates may differ.
struct Player {
    std::mutex mutex;
    std::vector<int16_t> samples;
    uint32_t frames = 0;
    uint32_t rate = 32000;
    uint32_t loop_start = 0, loop_end = 0;
    bool loop = false;
    bool playing = false, paused = false;
    std::atomic<bool> finished{false};
    double position = 0;
    float volume_left = 1.0f, volume_right = 1.0f;
    uint32_t clock_ms = 0; // where the play clock stood when the stream last advanced
    PcEnvSwitch audio_log{"ZIBBET_AUDIO_LOG", PcEnvRule::Present};
};

Player& player() {
    static Player p;
    return p;
}

// Returns false so that a caller can record its reason and leave in one statement; the reason is
// optional.
bool fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

// The block at `offset` when it is whole: its per-channel size, else false.
bool block_at(const uint8_t* data, size_t size, size_t offset, uint32_t channels, uint32_t* per_channel) {
    // The subtraction cannot wrap: parsing starts with room for one block header, and each later
    // offset is the end of a block already found to lie within the data.
    if (size - offset < kBlockHeader || std::memcmp(data + offset, "BLCK", 4) != 0) return false;
    const uint32_t s = pcplat::read_be32(data + offset + 4);
    // 64 bits: a huge per-channel size must not wrap past the end check.
    const uint64_t end = uint64_t(offset) + kBlockHeader + uint64_t(channels) * s;
    if (end > size) return false;
    *per_channel = s;
    return true;
}

// ADPCM packs 16 samples into 9 bytes and a partial frame at the end counts for nothing: 20 bytes
// give 2 * 16 = 32 frames. PCM16 takes 2 bytes a sample, so 7 bytes give 3.
uint32_t block_frames(uint32_t format, uint32_t s) { return format == 1 ? s / 2 : (s / 9) * 16; }

// Appends one channel's part of a block. The two history samples belong to the caller because
// ADPCM prediction runs on across blocks: each channel needs its own pair, and its blocks must be
// decoded in file order.
void decode_channel(const uint8_t* p, uint32_t s, uint32_t format, int16_t hist[2], std::vector<int16_t>& out) {
    if (format == 1) {
        for (uint32_t i = 0; i < s / 2; ++i) out.push_back(pcplat::read_be16s(p + 2 * size_t(i)));
        return;
    }
    int16_t decoded[16];
    for (uint32_t f = 0; f < s / kPcAdpcmFrameBytes; ++f) {
        pc_adpcm_decode_frame(p + f * kPcAdpcmFrameBytes, kPcAdpcmCoefficients, hist[0], hist[1], decoded);
        out.insert(out.end(), decoded, decoded + 16);
    }
}

} // namespace

// Walks the blocks twice: first to find where the whole ones end and whether they hold any frame,
// then to decode them. Every failure returns before the first write to the result, so a rejected
// file leaves it untouched.
bool pc_ast_parse(const uint8_t* data, size_t size, PcAstStream* out, std::string* why) {
    if (!data || size < kHeaderSize) return fail(why, "shorter than its header");
    if (std::memcmp(data, "STRM", 4) != 0) return fail(why, "no STRM magic");
    const uint32_t format = pcplat::read_be16(data + 0x08);
    const uint32_t channels = pcplat::read_be16(data + 0x0C);
    const uint32_t rate = pcplat::read_be32(data + 0x10);
    if (channels < 1 || channels > 6) return fail(why, "channel count outside 1..6");
    if (format > 1) return fail(why, "unknown format");
    if (rate == 0) return fail(why, "sample rate 0");
    // The 64-byte header and one 32-byte block header need 96 bytes.
    if (size <= 95) return fail(why, "no room for a block");

    uint64_t counted = 0;
    uint32_t s = 0;
    size_t blocks_end = kHeaderSize;
    // A block with a per-channel size of 0 still moves the walk on by its header, so the loop
    // ends.
    for (; block_at(data, size, blocks_end, channels, &s); blocks_end += kBlockHeader + size_t(channels) * s)
        counted += block_frames(format, s);
    if (counted == 0) return fail(why, "no complete block");

    std::vector<int16_t> left, right;
    int16_t hist_left[2] = {}, hist_right[2] = {};
    for (size_t offset = kHeaderSize; block_at(data, size, offset, channels, &s);
         offset += kBlockHeader + size_t(channels) * s) {
        // Channels lie one after another in a block, each of the same size, so left and right grow
        // to equal lengths. Further channels are stepped over.
        const uint8_t* block = data + offset + kBlockHeader;
        decode_channel(block, s, format, hist_left, left);
        if (channels >= 2) decode_channel(block + s, s, format, hist_right, right);
    }
    uint32_t frames = uint32_t(std::min<size_t>(left.size(), 0xFFFFFFFFu));
    const uint32_t limit = pcplat::read_be32(data + 0x14);
    // A header count of 0 sets no limit. With 960 decoded frames, a count of 1000 leaves 960 and
    // reports 40 missing, while a count of 900 cuts the stream to 900.
    out->missing_frames = limit > frames ? limit - frames : 0;
    if (limit) frames = std::min(frames, limit);
    out->unread_bytes = size - blocks_end;

    out->format = format;
    out->channels = channels;
    out->rate = rate;
    out->loop_flag = pcplat::read_be16(data + 0x0E) != 0;
    out->loop_start = pcplat::read_be32(data + 0x18);
    out->loop_end = pcplat::read_be32(data + 0x1C);
    out->frames = frames;
    out->samples.resize(size_t(frames) * 2);
    // A mono stream plays its one channel on both sides.
    const std::vector<int16_t>& r = channels >= 2 ? right : left;
    for (uint32_t f = 0; f < frames; ++f) {
        out->samples[2 * f] = left[f];
        out->samples[2 * f + 1] = r[f];
    }
    return true;
}

namespace {

void clear_stream(Player& p) {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // The finished flag is left as it was.
    std::vector<int16_t>().swap(p.samples);
    p.frames = 0;
    p.playing = p.paused = false;
    p.position = 0;
}

bool read_entry(int entry, std::vector<uint8_t>& bytes) {
    pc_dvd_file_record file;
    if (!pc_dvd_open_entry(entry, &file)) return false;
    // The read takes a signed 32-bit length, so larger files are refused along with empty ones.
    bool ok = file.length > 0 && file.length <= 0x7FFFFFFFu;
    if (ok) {
        bytes.resize(file.length);
        ok = pc_dvd_read(&file, bytes.data(), int32_t(file.length), 0) == int32_t(file.length);
    }
    pc_dvd_close(&file);
    return ok;
}

// Brings a position past the end back into the loop (one loop length back,
// more when a step spans several); false when a stream without a loop is done.
bool wrap(Player& p) {
    const uint32_t end = p.loop ? p.loop_end : p.frames;
    if (p.position < end) return true;
    if (!p.loop) {
        p.playing = false;
        p.finished = true;
        return false;
    }
    const double length = p.loop_end - p.loop_start;
    p.position -= length;
    // With a loop of 100..300, position 350 becomes 150 by the subtraction alone. Position 750
    // becomes 550, still past the end, and lands on 100 + fmod(450, 200) = 150.
    if (p.position >= end) p.position = p.loop_start + std::fmod(p.position - p.loop_start, length);
    return true;
}

// Steps the position by `step_frames`; false when a stream without a loop ran
// out (it is finished then).
bool advance(Player& p, double step_frames) {
    p.position += step_frames;
    return wrap(p);
}

// Without an open device nothing mixes the stream, so it follows the play
// clock instead: a stream that does not loop still comes to its end, and in
// an unpaced run at the same frame however long the frames took.
void follow_clock(Player& p) {
    const uint32_t now = pc_os_play_millis();
    const uint32_t elapsed = now - p.clock_ms;
    // Moved on even when nothing plays, so idle time is not added to a later step.
    p.clock_ms = now;
    if (!p.playing || p.paused || p.frames == 0) return;
    // 250 ms at 32000 Hz is 8000 frames.
    advance(p, double(elapsed) / 1000.0 * p.rate);
}

// What a damaged stream file loses, in one line per load naming the file.
void note_damage(int entry, const PcAstStream& stream) {
    if (stream.unread_bytes)
        std::fprintf(stderr, "[PC AST] %s: the %llu bytes after its last whole block are not played\n",
                     pc_dvd_entry_host_path(entry).c_str(), (unsigned long long)stream.unread_bytes);
    else if (stream.missing_frames)
        std::fprintf(stderr, "[PC AST] %s: its header counts %u frames more than its blocks hold; ignored\n",
                     pc_dvd_entry_host_path(entry).c_str(), stream.missing_frames);
}

} // namespace

int pc_ast_load(int entry) {
    PcHostHeapScope host_heap;
    // The old stream goes first, so a failed load leaves nothing to play. This call takes the
    // player's mutex itself, which is not recursive, so it must come before the lock below;
    // decoding also stays outside that lock and does not hold up the mix.
    pc_ast_stop();
    std::vector<uint8_t> bytes;
    PcAstStream stream;
    std::string why = "it could not be read";
    if (!read_entry(entry, bytes) || !pc_ast_parse(bytes.data(), bytes.size(), &stream, &why)) {
        std::fprintf(stderr, "[PC AST] no se pudo cargar el stream %s (entry %d): %s\n",
                     pc_dvd_entry_host_path(entry).c_str(), entry, why.c_str());
        return 0;
    }
    note_damage(entry, stream);
    Player& p = player();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.samples = std::move(stream.samples);
    p.frames = stream.frames;
    p.rate = stream.rate;
    p.loop_start = stream.loop_start;
    p.loop_end = std::min(stream.frames, stream.loop_end);
    // An empty or reversed loop range is played as no loop, since wrapping needs a length above 0.
    // Loop 500..400 plays straight through to the last frame.
    p.loop = stream.loop_flag && p.loop_start < p.loop_end;
    p.playing = p.paused = false;
    p.finished = false;
    p.position = 0;
    if (p.audio_log.on())
        std::fprintf(stderr, "[PC AST] fmt=%u ch=%u rate=%u frames=%u loop=%d [%u..%u]\n", stream.format,
                     stream.channels, p.rate, p.frames, int(p.loop), p.loop_start, p.loop_end);
    return 1;
}

void pc_ast_start() {
    Player& p = player();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.frames == 0) return;
    p.playing = true;
    p.paused = false;
    p.finished = false;
    // Time before the start must not count as played when the stream follows the clock.
    p.clock_ms = pc_os_play_millis();
}

void pc_ast_stop() {
    PcHostHeapScope host_heap;
    Player& p = player();
    std::lock_guard<std::mutex> lock(p.mutex);
    clear_stream(p);
}

void pc_ast_set_paused(bool paused) {
    Player& p = player();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Only a real change from paused to running restarts the clock; a repeated unpause must not
    // discard time that has passed since the last step.
    if (!paused && p.paused) p.clock_ms = pc_os_play_millis();
    p.paused = paused;
}

void pc_ast_set_volume(float left, float right) {
    Player& p = player();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Up to 2.0 amplifies, which is why the mix saturates its sums.
    p.volume_left = std::clamp(left, 0.0f, 2.0f);
    p.volume_right = std::clamp(right, 0.0f, 2.0f);
}

// Without a device this call is what moves the stream, so the end is reached only if somebody
// keeps asking. The output queue holds the device mutex while the mix takes the player's; asking
// for the device under the player's mutex would reverse that order and could deadlock.
bool pc_ast_is_finished() {
    // The device mutex comes before the stream mutex, never inside it.
    if (!pc_audio_is_open()) {
        Player& p = player();
        std::lock_guard<std::mutex> lock(p.mutex);
        follow_clock(p);
    }
    return player().finished.load();
}

bool pc_ast_is_playing() {
    Player& p = player();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.playing;
}

double pc_ast_position() {
    Player& p = player();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.position;
}

// Adds to what the buffer already holds and saturates each side. When a stream without a loop ends
// midway, the remaining frames keep their earlier content.
void pc_ast_mix(int16_t* buffer, uint32_t frames, int output_rate) {
    Player& p = player();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Set before the early return, so if the device closes later, the clock takes over from this
    // moment and does not replay time already mixed.
    p.clock_ms = pc_os_play_millis();
    if (!buffer || !p.playing || p.paused || p.frames == 0 || output_rate <= 0) return;
    // Stream frames per output frame: 48000 Hz into 32000 Hz gives 1.5, which reads frames 0, 1,
    // 3, 4.
    const double step = double(p.rate) / output_rate;
    const double end = p.loop ? p.loop_end : p.frames;
    const bool drops = pc_audio_drops_enabled();
    double energy = 0;
    int32_t peak = 0;
    uint32_t mixed = 0;
    for (uint32_t f = 0; f < frames; ++f) {
        // Checked before the read, so the index stays below the end and inside the samples. The
        // step after the last frame may leave the position past the end; the next call then wraps
        // it or finishes the stream.
        if (p.position >= end && !wrap(p)) break;
        const uint32_t i = uint32_t(p.position);
        const int32_t l = int32_t(p.samples[2 * size_t(i)] * p.volume_left);
        const int32_t r = int32_t(p.samples[2 * size_t(i) + 1] * p.volume_right);
        buffer[2 * f] = int16_t(std::clamp(buffer[2 * f] + l, -32768, 32767));
        buffer[2 * f + 1] = int16_t(std::clamp(buffer[2 * f + 1] + r, -32768, 32767));
        if (drops) {
            // Measures the stream alone, after its volume and before the sum: the mean of the two
            // sides' squares for each frame.
            energy += (double(l) * l + double(r) * r) / 2.0;
            peak = std::max({peak, std::abs(l), std::abs(r)});
            ++mixed;
        }
        p.position += step;
    }
    if (drops) pc_audio_level_add(kTapStream, energy, peak, mixed, 0);
}

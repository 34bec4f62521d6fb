/*
 * Plays THP movies from the disc folder. Opening reads the header and component table, preparing
 * decodes the first frame, and each draw while playing brings the decoder up to the clock before
 * the newest picture is handed to the graphics side. Each frame carries the size of the one after
 * it, so frames are read strictly in order and a late one saves only its picture decoding. Sound
 * goes to an SDL device of the movie's own or into a ring that is mixed into the game output. One
 * static record holds the whole state, and its mutex guards just the ring.
 */
#include "pc_port/bramlow_stubs/movie/pc_thp.h"

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <mutex>
#include <string>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/hooks/movie_draw.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/platform/bytes.h"

namespace {

constexpr uint32_t kVersionLongRecords = 0x00011000;
constexpr uint32_t kMinFrameSize = 16;
constexpr uint32_t kMaxFrameSize = 67108864;
constexpr size_t kRingSamples = 512000; // 256,000 stereo frames
// Offset of the second channel and sample count (8 bytes), 32 bytes of coefficients for each of
// two channels, then two 16-bit history samples for each: 8 + 64 + 8.
constexpr uint32_t kAudioHeader = 80;
constexpr int kReadTriesPerFrame = 3;
constexpr int kReportedDecodeFailures = 4;
constexpr uint64_t kMaxPicturePixels = 4096 * 4096;

enum State { kStopped = 0, kPlaying = 1, kPaused = 2, kFinished = 3 };

struct Movie {
    std::mutex mutex; // the ring, shared with the audio thread
    FILE* file = nullptr;
    bool open = false;
    std::string path;
    float frame_rate = 0;
    uint32_t frame_count = 0, width = 0, height = 0;
    uint32_t channels = 0, frequency = 0, tracks = 0;
    bool has_audio = false;
    uint32_t first_offset = 0, first_size = 0;
    // Place and size of the next frame to read. The size is known only from the frame before it,
    // or from the file header for the first, so there is no jumping to an arbitrary frame.
    uint64_t cursor_offset = 0;
    uint32_t cursor_size = 0;
    uint32_t next_frame = 0;
    int failed_tries = 0; // reads of the next frame that failed
    bool unreadable = false;
    std::vector<uint8_t> picture;
    uint32_t picture_w = 0, picture_h = 0;
    // Index of the frame that `picture` holds, -1 while there is none; it can lag behind
    // next_frame when pictures were skipped or failed to decode.
    int shown = -1;
    bool loop = false;
    int track = 0;
    int state = kStopped;
    // Movie time is the clock minus play_start, counted from start_frame; pause_time is the clock
    // reading when the pause began.
    uint32_t play_start = 0, pause_time = 0, start_frame = 0;
    float volume = 1.0f;
    SDL_AudioDeviceID own_device = 0;
    // Set only when the movie itself started SDL's audio subsystem, so that closing does not shut
    // it down under another user.
    bool sdl_audio_ours = false;
    // Read by the audio thread's mix without the ring's lock, so atomic.
    std::atomic<bool> ring_mode{false};
    std::atomic<bool> muted{true};
    std::vector<int16_t> ring;
    // Both count single samples, not stereo pairs. Pushes and reads move them by whole pairs, so
    // ring_read rests on a left sample.
    size_t ring_read = 0, ring_count = 0;
    double ring_fraction = 0;
    // These three are scratch buffers reused from frame to frame, which saves an allocation for
    // each.
    std::vector<uint8_t> frame;
    std::vector<uint8_t> jpeg;
    std::vector<int16_t> audio;
    PcEnvValue pcm_path{"ZIBBET_THP_PCM"};
    FILE* pcm = nullptr;
    bool pcm_tried = false;
    int decode_failures = 0;
};

// The movie's clock: SDL's milliseconds in a paced run; in an unpaced one
// the play clock, so the movie's time is the frames shown times their game
// time and a scripted run sees the same movie frame on the same game frame.
// A test may give its own.
uint32_t defaultMovieTicks() { return pc_os_play_clock_by_frames() ? pc_os_play_millis() : SDL_GetTicks(); }

struct MovieClock {
    pc_thp_ticks_source ticks = defaultMovieTicks;
};

MovieClock& movieClock() {
    static MovieClock clock;
    return clock;
}

uint32_t movieTicks() { return movieClock().ticks(); }

Movie& movie() {
    static Movie m;
    return m;
}

void empty_ring(Movie& m) {
    std::lock_guard<std::mutex> lock(m.mutex);
    m.ring_read = m.ring_count = 0;
    m.ring_fraction = 0;
}

void push_ring(Movie& m, const int16_t* samples, size_t count) {
    std::lock_guard<std::mutex> lock(m.mutex);
    // The ring gets its memory at the first push, so a movie that plays on its own device needs
    // none.
    if (m.ring.size() != kRingSamples) m.ring.assign(kRingSamples, 0);
    for (size_t i = 0; i < count; ++i) {
        m.ring[(m.ring_read + m.ring_count) % kRingSamples] = samples[i];
        if (m.ring_count < kRingSamples)
            ++m.ring_count;
        else
            m.ring_read = (m.ring_read + 1) % kRingSamples; // the oldest sample makes room
    }
}

bool read_at(FILE* f, uint64_t offset, void* out, size_t n) {
    return std::fseek(f, long(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

void rewind_cursor(Movie& m) {
    m.cursor_offset = m.first_offset;
    m.cursor_size = m.first_size;
    m.next_frame = 0;
    m.failed_tries = 0;
    m.unreadable = false;
}

// Decodes one channel of 8-byte ADPCM frames into every other sample of `out`.
void decode_channel(const uint8_t* data, uint32_t n, const uint8_t* pairs, int16_t newest, int16_t older,
                    int16_t* out) {
    // Every 8 bytes hold one header byte and 14 four-bit codes. Sample 17 therefore lies in the
    // second group (17 / 14 = 1) at k = 3, the low half of that group's byte 2.
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* f = data + (i / 14) * 8;
        const uint32_t k = i % 14;
        const int index = (f[0] >> 4) & 7, shift = f[0] & 15;
        const int32_t c1 = pcplat::read_be16s(pairs + 4 * index), c2 = pcplat::read_be16s(pairs + 4 * index + 2);
        const uint8_t byte = f[1 + k / 2];
        // Moves the code to the top of a signed byte and shifts it back to extend its sign: byte
        // 0x7F gives 7 for even k and -1 for odd k.
        const int32_t code = int32_t(int8_t(uint8_t((k & 1) ? byte << 4 : byte & 0xF0))) >> 4;
        // Coefficients have 11 fraction bits, hence the factor 2048, the rounding 1024 and the
        // final shift. Code 3, shift 4, c1 = 2048, c2 = 0 and newest = 100 give 48 + 100 = 148.
        // The two products together can exceed 32 bits, so the sum is made in 64.
        const int64_t s =
            (int64_t(code) * (int64_t(1) << shift) * 2048 + int64_t(c1) * newest + int64_t(c2) * older + 1024) >> 11;
        // The history must move before `newest` is replaced. The clamped value is what feeds the
        // next prediction.
        older = newest;
        newest = int16_t(std::clamp<int64_t>(s, -32768, 32767));
        out[2 * size_t(i)] = newest;
    }
}

void dump_pcm(Movie& m, const int16_t* samples, size_t count) {
    if (!m.pcm_path.set()) return;
    if (!m.pcm_tried) {
        // Marked before the open, so a path that cannot be opened is tried once and not again for
        // every audio block.
        m.pcm_tried = true;
        m.pcm = std::fopen(m.pcm_path.text(), "wb");
    }
    if (m.pcm) std::fwrite(samples, 2, count, m.pcm);
}

void deliver_audio(Movie& m, const uint8_t* block, uint32_t size) {
    if (!pc_thp_decode_audio(block, size, m.volume, m.audio)) return;
    if (m.own_device)
        SDL_QueueAudio(m.own_device, m.audio.data(), uint32_t(m.audio.size() * 2));
    else if (m.ring_mode)
        push_ring(m, m.audio.data(), m.audio.size());
    // The dump receives the samples after the volume was applied, whichever output is in use and
    // even if there is none.
    dump_pcm(m, m.audio.data(), m.audio.size());
}

void decode_picture(Movie& m, const uint8_t* video, uint32_t size, uint32_t index) {
    // A picture that cannot be rebuilt or decoded leaves the former picture and its index in
    // place; the caller still moves on to the next frame.
    if (!pc_thp_rebuild_jpeg(video, size, m.jpeg)) return;
    int w = 0, h = 0, comp = 0;
    // A damaged header must not make the decoder allocate gigabytes.
    if (stbi_info_from_memory(m.jpeg.data(), int(m.jpeg.size()), &w, &h, &comp) &&
        uint64_t(w) * uint64_t(h) > kMaxPicturePixels) {
        // Both failure paths share this counter and opening another movie does not reset it, so at
        // most four such lines appear in a run.
        if (m.decode_failures++ < kReportedDecodeFailures)
            std::printf("[PC THP] JPEG decode failed: %s\n", "picture too large");
        return;
    }
    uint8_t* pixels = stbi_load_from_memory(m.jpeg.data(), int(m.jpeg.size()), &w, &h, &comp, 4);
    if (!pixels) {
        if (m.decode_failures++ < kReportedDecodeFailures)
            std::printf("[PC THP] JPEG decode failed: %s\n", stbi_failure_reason());
        return;
    }
    m.picture.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    m.picture_w = uint32_t(w);
    m.picture_h = uint32_t(h);
    m.shown = int(index);
}

// A frame that will not read leaves the cursor where it is so that the next
// draw tries again; after three tries on one frame the movie is given up.
bool frame_failed(Movie& m) {
    if (++m.failed_tries >= kReadTriesPerFrame) m.unreadable = true;
    return false;
}

// Reads the frame at the cursor, passes on its parts and steps to the next one. The cursor moves
// only on success, so a failed call can be repeated on the same frame.
bool decode_frame(Movie& m, bool with_picture) {
    if (!m.file || m.next_frame >= m.frame_count || m.unreadable) return false;
    const uint32_t size = m.cursor_size;
    if (size < kMinFrameSize || size > kMaxFrameSize) {
        std::printf("[PC THP] read error at frame %u\n", m.next_frame);
        return frame_failed(m);
    }
    m.frame.resize(size);
    if (!read_at(m.file, m.cursor_offset, m.frame.data(), size)) {
        std::printf("[PC THP] read error at frame %u\n", m.next_frame);
        return frame_failed(m);
    }
    // The frame begins with the next frame's size, a word not used here and the video size; the
    // audio size follows only in movies with sound. The minimum frame size of 16 keeps all these
    // reads inside the buffer.
    const uint32_t header = m.has_audio ? 16 : 12;
    const uint32_t video = pcplat::read_be32(&m.frame[8]);
    const uint32_t audio = m.has_audio ? pcplat::read_be32(&m.frame[12]) : 0;
    // 64 bits: sizes from the file must not wrap past the check.
    if (uint64_t(header) + video + audio > size) {
        std::printf("[PC THP] frame %u: bad sizes (%u/%u/%u)\n", m.next_frame, header, video, audio);
        return frame_failed(m);
    }
    if (with_picture) decode_picture(m, &m.frame[header], video, m.next_frame);
    // Sound is decoded even when the picture is skipped, else catching up would leave gaps in it;
    // with no output to receive it, it is passed over.
    if (m.has_audio && audio >= kAudioHeader && (m.own_device || m.ring_mode))
        deliver_audio(m, &m.frame[header + video], audio);
    ++m.next_frame;
    m.failed_tries = 0;
    // This frame's size moves the offset before cursor_size takes the next frame's size. A bad
    // next size is noticed by the following call.
    m.cursor_offset += size;
    m.cursor_size = pcplat::read_be32(&m.frame[0]);
    return true;
}

bool audio_drained(Movie& m, bool game_output_open) {
    if (m.own_device) return SDL_GetQueuedAudioSize(m.own_device) == 0;
    if (m.ring_mode) {
        // Nothing drains the ring while the game output is closed.
        if (!game_output_open) return true;
        std::lock_guard<std::mutex> lock(m.mutex);
        // The mixer takes samples in pairs and stops below two, so a single leftover sample must
        // count as empty.
        return m.ring_count <= 1;
    }
    return true;
}

void advance_playback(Movie& m, uint32_t now, bool game_output_open) {
    const uint32_t target = pc_thp_target_frame(now - m.play_start, m.frame_rate, m.start_frame, m.frame_count);
    // Catches up by decoding every frame through the target. At 30 fps and 110 ms the target is 3:
    // with next_frame at 1, frames 1 and 2 go without a picture and 3 gets one. The last frame
    // always gets its picture, since a target past the end matches no frame.
    while (m.next_frame <= target && m.next_frame < m.frame_count) {
        const bool wanted = m.next_frame == target || m.next_frame + 1 == m.frame_count;
        if (!decode_frame(m, wanted)) break;
    }
    if (m.unreadable) {
        m.state = kFinished;
        return;
    }
    // The target reaches frame_count only when the last frame has had its full time on screen, so
    // decoding that frame is not yet the end.
    if (m.next_frame < m.frame_count || target < m.frame_count) return;
    if (m.loop) {
        rewind_cursor(m);
        m.start_frame = 0;
        m.play_start = now;
    } else if (audio_drained(m, game_output_open)) {
        m.state = kFinished;
    }
}

void close_own_device(Movie& m) {
    if (m.own_device) SDL_CloseAudioDevice(m.own_device);
    m.own_device = 0;
}

// Opens the movie's own device, or falls back to the ring in the game output.
void start_audio(Movie& m) {
    if (!m.has_audio || m.frequency == 0) return;
    // The ring serves a silent run too: audio_drained treats it as empty while the game output is
    // closed, so the movie can still finish.
    if (pc_audio_known_without_device()) {
        m.ring_mode = true; // the game output has said it plays silent
        return;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::printf("[PC THP] SDL audio init failed: %s\n", SDL_GetError());
            return;
        }
        m.sdl_audio_ours = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = int(m.frequency);
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    // With no changes allowed, SDL converts to the device's own format itself, so `have` needs no
    // look and the decoded stereo samples can be queued as they are.
    m.own_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m.own_device) {
        SDL_ClearQueuedAudio(m.own_device);
        // SDL opens a device paused; nothing would be heard without this.
        SDL_PauseAudioDevice(m.own_device, 0);
        return;
    }
    std::printf("[PC THP] own audio device unavailable (%s): mixing into the game output\n", SDL_GetError());
    m.ring_mode = true;
}

// Clears the fields for a new movie but closes neither file nor device, so pc_thp_close must have
// run first.
void reset_fields(Movie& m) {
    m.path.clear();
    m.frame_rate = 0;
    m.frame_count = m.width = m.height = 0;
    m.channels = m.frequency = m.tracks = 0;
    m.has_audio = false;
    m.first_offset = m.first_size = 0;
    m.cursor_offset = m.cursor_size = 0;
    rewind_cursor(m);
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<uint8_t>().swap(m.picture);
    m.picture_w = m.picture_h = 0;
    m.shown = -1;
    m.loop = false;
    m.state = kStopped;
    m.play_start = m.pause_time = m.start_frame = 0;
    m.volume = 1.0f;
    std::vector<int16_t>().swap(m.audio);
    empty_ring(m);
}

bool read_components(Movie& m, uint32_t version, uint32_t table) {
    uint8_t head[20];
    // An unreadable table leaves width and height at 0, and THPPlayerOpen then refuses the movie
    // as an unsupported layout.
    if (!read_at(m.file, table, head, sizeof head)) return true;
    const uint32_t count = pcplat::read_be32(head);
    const bool long_records = version >= kVersionLongRecords;
    m.tracks = 1;
    // The records follow the 20-byte head in the order of its type bytes, so the reads below
    // continue from where read_at left the file.
    for (uint32_t i = 0; i < count && i < 16; ++i) {
        uint8_t rec[16];
        if (head[4 + i] == 0) {
            // Newer versions add four bytes to each record; they must be consumed even where
            // unused, or the next record would be read from the wrong place.
            if (std::fread(rec, 1, long_records ? 12 : 8, m.file) != (long_records ? 12u : 8u)) break;
            m.width = pcplat::read_be32(rec);
            m.height = pcplat::read_be32(rec + 4);
        } else if (head[4 + i] == 1) {
            if (std::fread(rec, 1, long_records ? 16 : 12, m.file) != (long_records ? 16u : 12u)) break;
            m.channels = pcplat::read_be32(rec);
            m.frequency = pcplat::read_be32(rec + 4);
            m.tracks = long_records ? pcplat::read_be32(rec + 12) : 1;
            m.has_audio = true;
        }
    }
    return true;
}

} // namespace

// Makes an ordinary JPEG of a THP picture, whose scan data lacks the zero byte that JPEG requires
// after each 0xFF. Marker segments are copied unchanged up to the start of scan; false means that
// their structure is broken.
bool pc_thp_rebuild_jpeg(const uint8_t* v, size_t size, std::vector<uint8_t>& jpeg) {
    jpeg.clear();
    jpeg.reserve(size + size / 32 + 2);
    size_t at = 0;
    if (size >= 2) {
        // At least two bytes remain at the top of each pass, so the marker can be read; the breaks
        // below keep it so.
        for (;;) {
            if (v[at] != 0xFF) return false;
            const uint8_t marker = v[at + 1];
            if (marker == 0xD8) {
                jpeg.push_back(0xFF);
                jpeg.push_back(0xD8);
                at += 2;
                if (size - at < 2) break;
                continue;
            }
            if (size - at < 4) return false;
            const size_t length = pcplat::read_be16(v + at + 2);
            // The stored length counts its own two bytes but not the marker's two, hence the + 2.
            if (length + 2 > size - at) return false;
            jpeg.insert(jpeg.end(), v + at, v + at + length + 2);
            at += length + 2;
            if (marker == 0xDA || size - at < 2) break;
        }
    }
    size_t end = size;
    while (end > at && v[end - 1] == 0) --end;
    // An end marker already present is cut off, since the loop below would take its 0xFF for scan
    // data; a fresh one is added at the end.
    if (end - at >= 2 && v[end - 2] == 0xFF && v[end - 1] == 0xD9) end -= 2;
    for (size_t i = at; i < end; ++i) {
        jpeg.push_back(v[i]);
        // Scan bytes 12 FF 34 come out as 12 FF 00 34.
        if (v[i] == 0xFF) jpeg.push_back(0x00);
    }
    jpeg.push_back(0xFF);
    jpeg.push_back(0xD9);
    return true;
}

bool pc_thp_decode_audio(const uint8_t* block, size_t size, float volume, std::vector<int16_t>& stereo) {
    if (size < kAudioHeader) return false;
    const uint32_t offset = pcplat::read_be32(block);
    const uint32_t n = pcplat::read_be32(block + 4);
    // The subtraction wraps for 0, so this one test admits just 1 to 65536 samples.
    if (n - 1 > 0xFFFF) return false;
    // Rounds up to whole 8-byte groups: 15 samples need (15 + 13) / 14 = 2 groups, 16 bytes.
    const uint64_t bytes = (uint64_t(n) + 13) / 14 * 8;
    // Each channel's frames must lie inside the block.
    if (kAudioHeader + bytes > size || kAudioHeader + uint64_t(offset) + bytes > size) return false;
    stereo.assign(size_t(n) * 2, 0);
    const uint8_t* data = block + kAudioHeader;
    decode_channel(data, n, block + 8, pcplat::read_be16s(block + 72), pcplat::read_be16s(block + 74), stereo.data());
    // Offset 0 means a single channel, which is copied to the right side so that the output is
    // always stereo.
    if (offset)
        decode_channel(data + offset, n, block + 40, pcplat::read_be16s(block + 76), pcplat::read_be16s(block + 78),
                       stereo.data() + 1);
    else
        for (uint32_t i = 0; i < n; ++i) stereo[2 * size_t(i) + 1] = stereo[2 * size_t(i)];
    if (volume < 0.999f)
        for (int16_t& s : stereo) s = int16_t(s * volume);
    return true;
}

uint32_t pc_thp_target_frame(uint32_t elapsed_ms, float frame_rate, uint32_t start_frame, uint32_t frame_count) {
    // 500 ms at 30 fps from frame 10 gives 25. The negated test below also turns a NaN into 0.
    const double t = double(elapsed_ms) / 1000.0 * double(frame_rate) + start_frame;
    // An infinite or huge rate must not reach the integer conversion.
    if (!(t > 0)) return 0;
    // The cap is frame_count, one past the last index; advance_playback needs that value to see
    // that the movie's time is over.
    if (t >= double(frame_count)) return frame_count;
    return uint32_t(t);
}

int THPPlayerInit() {
    PcHostHeapScope host_heap;
    pc_thp_close();
    reset_fields(movie());
    return 1;
}

// A nominal size: the player allocates its own memory and pc_thp_set_buffer ignores the buffer it
// is given.
uint32_t pc_thp_calc_need_memory() { return 64; }
int pc_thp_set_buffer(void*) { return 1; }

int THPPlayerOpen(const char* path, int) {
    PcHostHeapScope host_heap;
    Movie& m = movie();
    pc_thp_close();
    reset_fields(m);
    std::string name = path ? path : "";
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) name.erase(0, 1);
    // The disc layer's resolver: case fallback, and nothing above assets/.
    m.path = pc_dvd_host_path(name.c_str());
    m.file = std::fopen(m.path.c_str(), "rb");
    if (!m.file) {
        std::printf("[PC THP] cannot open %s\n", m.path.c_str());
        return 0;
    }
    uint8_t h[48];
    if (std::fread(h, 1, sizeof h, m.file) != sizeof h || std::memcmp(h, "THP\0", 4) != 0) {
        std::printf("[PC THP] %s: not a THP file\n", m.path.c_str());
        pc_thp_close();
        return 0;
    }
    const uint32_t version = pcplat::read_be32(h + 4);
    const uint32_t rate_bits = pcplat::read_be32(h + 0x10);
    // The rate is stored as the bits of a float, so they are copied, not converted.
    std::memcpy(&m.frame_rate, &rate_bits, 4);
    m.frame_count = pcplat::read_be32(h + 0x14);
    m.first_size = pcplat::read_be32(h + 0x18);
    m.first_offset = pcplat::read_be32(h + 0x28);
    read_components(m, version, pcplat::read_be32(h + 0x20));
    if (!m.width || !m.height || !m.frame_count || !(m.frame_rate > 0)) {
        std::printf("[PC THP] %s: unsupported layout\n", m.path.c_str());
        pc_thp_close();
        return 0;
    }
    rewind_cursor(m);
    // Set only after every check: the closes on the failure paths above then leave the
    // post-processing switch alone.
    m.open = true;
    std::printf("[PC THP] %s: %ux%u, %u frames @ %.2f fps, audio %s (%u Hz, %u tracks)\n", m.path.c_str(), m.width,
                m.height, m.frame_count, double(m.frame_rate), m.has_audio ? "yes" : "no", m.frequency, m.tracks);
    pc_thp_set_post_suppressed(1);
    return 1;
}

// Also works with nothing open. The device is closed before the audio subsystem may be shut down;
// width, height and the audio figures stay until the next open or init.
int pc_thp_close() {
    Movie& m = movie();
    if (m.open) pc_thp_set_post_suppressed(0);
    close_own_device(m);
    m.ring_mode = false;
    m.muted = true;
    empty_ring(m);
    if (m.file) std::fclose(m.file);
    m.file = nullptr;
    std::vector<uint8_t>().swap(m.picture);
    m.picture_w = m.picture_h = 0;
    m.shown = -1;
    m.open = false;
    m.state = kStopped;
    if (m.sdl_audio_ours) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.sdl_audio_ours = false;
    }
    return 1;
}

int THPPlayerClose() { return pc_thp_close(); }

int pc_thp_get_video_info(uint32_t out[3]) {
    Movie& m = movie();
    out[0] = m.width;
    out[1] = m.height;
    out[2] = 0;
    return m.open;
}

int pc_thp_get_audio_info(uint32_t out[4]) {
    Movie& m = movie();
    out[0] = m.channels;
    out[1] = m.frequency;
    out[2] = 0;
    out[3] = m.tracks;
    return m.open;
}

int pc_thp_prepare(int, uint32_t flags, int audio_track) {
    PcHostHeapScope host_heap;
    Movie& m = movie();
    if (!m.open) return 0;
    m.loop = flags & 1;
    m.track = audio_track;
    rewind_cursor(m);
    m.start_frame = 0;
    m.shown = -1;
    // Gives the draw a picture before play is called. A failure is not reported here; a draw while
    // playing tries the frame again.
    decode_frame(m, true);
    m.state = kStopped;
    return 1;
}

void pc_thp_set_ticks_source(pc_thp_ticks_source ticks) { movieClock().ticks = ticks ? ticks : defaultMovieTicks; }

int pc_thp_play() {
    PcHostHeapScope host_heap;
    Movie& m = movie();
    if (!m.open) return 0;
    // The game asks for play every frame it shows the movie: a movie that
    // already plays keeps its clock and its sound, else the clock would
    // restart from the shown picture each frame and the movie would stand
    // still on frames shorter than its own.
    if (m.state == kPlaying) return 1;
    const uint32_t now = movieTicks();
    if (m.state == kPaused) {
        // Moves the start by the length of the pause: started at 1000, paused at 3000 and resumed
        // at 5000, play_start becomes 3000 and the elapsed time is still 2000.
        m.play_start += now - m.pause_time;
        if (m.own_device) SDL_PauseAudioDevice(m.own_device, 0);
        m.muted = false;
        m.state = kPlaying;
        return 1;
    }
    m.play_start = now;
    // A fresh start counts from the picture on show, so playing after a stop goes on from there;
    // the decoder does not rewind.
    m.start_frame = m.shown < 0 ? 0 : uint32_t(m.shown);
    if (m.own_device) {
        SDL_ClearQueuedAudio(m.own_device);
        SDL_PauseAudioDevice(m.own_device, 0);
    } else if (!m.ring_mode) {
        start_audio(m);
    }
    // Leftover samples must go before the mixer is let in again by clearing `muted`.
    empty_ring(m);
    m.muted = false;
    m.state = kPlaying;
    return 1;
}

int pc_thp_pause() {
    Movie& m = movie();
    if (m.state != kPlaying) return 0;
    m.pause_time = movieTicks();
    if (m.own_device) SDL_PauseAudioDevice(m.own_device, 1);
    m.muted = true;
    m.state = kPaused;
    return 1;
}

// Keeps the device, the file position and the picture, so that play can go on without opening
// anything again.
int pc_thp_stop() {
    Movie& m = movie();
    if (m.own_device) {
        SDL_PauseAudioDevice(m.own_device, 1);
        SDL_ClearQueuedAudio(m.own_device);
    }
    m.muted = true;
    empty_ring(m);
    if (m.open) m.state = kStopped;
    return m.open;
}

int pc_thp_set_volume(int volume) {
    // Applied while decoding, so sound already queued keeps its former level.
    movie().volume = float(std::clamp(volume, 0, 127)) / 127.0f;
    return 1;
}

float pc_thp_volume() { return movie().volume; }

int pc_thp_draw_current_frame(float x, float y, float width, float height) {
    Movie& m = movie();
    if (!m.open) return -1;
    if (m.state == kPlaying) {
        PcHostHeapScope host_heap;
        const bool game_output_open = pc_audio_is_open(); // the device mutex, never inside the movie's
        advance_playback(m, movieTicks(), game_output_open);
    }
    if (!m.picture.empty()) pc_thp_draw_picture(m.picture.data(), m.picture_w, m.picture_h, x, y, width, height);
    return m.shown;
}

void pc_thp_draw_done() {}

void pc_thp_mix_into_output(int16_t* buffer, uint32_t frames, int output_rate) {
    Movie& m = movie();
    if (!buffer || !m.ring_mode || m.muted || output_rate <= 0) return;
    std::lock_guard<std::mutex> lock(m.mutex);
    // Movie pairs used per output frame: 24000 Hz into 48000 gives 0.5, so each pair is heard
    // twice. Pairs are repeated or skipped, not interpolated, and the fraction carries over to the
    // next buffer.
    const double step = double(m.frequency) / output_rate;
    // When the ring runs dry, the rest of the buffer keeps the game's sound unchanged.
    for (uint32_t f = 0; f < frames && m.ring_count >= 2; ++f) {
        buffer[2 * f] = int16_t(std::clamp(buffer[2 * f] + m.ring[m.ring_read], -32768, 32767));
        buffer[2 * f + 1] =
            int16_t(std::clamp(buffer[2 * f + 1] + m.ring[(m.ring_read + 1) % kRingSamples], -32768, 32767));
        m.ring_fraction += step;
        while (m.ring_fraction >= 1.0 && m.ring_count >= 2) {
            m.ring_fraction -= 1.0;
            m.ring_read = (m.ring_read + 2) % kRingSamples;
            m.ring_count -= 2;
        }
    }
}

int pc_thp_state() { return movie().state; }
bool pc_thp_ring_mode() { return movie().ring_mode; }
uint32_t pc_thp_ring_count() {
    Movie& m = movie();
    // The audio thread changes the count while mixing, so even this single read takes the lock.
    std::lock_guard<std::mutex> lock(m.mutex);
    return uint32_t(m.ring_count);
}
int pc_thp_next_frame() { return int(movie().next_frame); }

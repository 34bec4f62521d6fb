// Background loading of pack textures: two reader threads share one job queue
// with the main thread under one lock and two condition variables (work: a
// job was queued; room: read-ahead memory was released). Readers touch a
// job's image, bytes and error only under the lock at hand-off; the main
// thread reads the image only after it has seen state 2. A dropped image is
// handed back to the readers to free: giving a large block back to the
// system can take milliseconds, which the main thread's frame budget has not
// got.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texpack_async.h"
#include "pc_port/texture/texpack_codecs.h"

namespace {

const PcEnvValue kAsync("BRIMWATER_TEXPACK_ASYNC");
const PcEnvValue kFullChains("BRIMWATER_TEST_FULL_CHAINS");
const PcEnvValue kTestDelay("BRIMWATER_TEST_TEXPACK_DELAY");

constexpr uint64_t kReadAheadLimit = 805306368ull; // 768 MiB
constexpr uint32_t kRgba8 = 0x8058;
constexpr uint32_t kBc7 = 0x8E8C, kBc7Srgb = 0x8E8D;

// A null text gives false, so the switches tested here stay on without one. Just the first
// character is looked at: "0" turns a switch off, and so does "0x1".
bool begins_with_zero(const PcEnvValue& v) {
    const char* t = v.text();
    return t && t[0] == '0';
}

// The lock guards the queue, the release list and the hand-off fields of the jobs. The reader list
// is handled by the main thread alone. The three atomics can be read without the lock, but stop is
// still set under it so that a waiting reader cannot miss it.
struct AsyncShared {
    std::unordered_map<std::string, std::shared_ptr<PcTexAsyncJob>> jobs; // main thread only
    std::deque<std::shared_ptr<PcTexAsyncJob>> queue;
    std::vector<PackImage> to_release; // dropped images, freed by a reader
    std::vector<std::thread> readers;
    std::mutex lock;
    std::condition_variable work;
    std::condition_variable room;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> read_ahead{0};
    std::atomic<uint64_t> reading{0};
};

struct AsyncState {
    AsyncShared* shared = nullptr; // made by the first request, on the C heap
    bool exit_handler = false;
    uint64_t limit = kReadAheadLimit;
};

AsyncState g_async;

// Creation takes no lock: it relies on the main thread making the object before start_readers
// runs, after which the readers find the pointer already set.
AsyncShared& shared() {
    if (!g_async.shared) {
        PcHostHeapScope host_heap;
        g_async.shared = new AsyncShared();
    }
    return *g_async.shared;
}

void start_readers(AsyncShared& s) {
    PcHostHeapScope host_heap;
    for (int i = 0; i < 2; ++i) s.readers.emplace_back(pc_texpack_worker);
    std::printf(
        "[PC TexPack] VR: the pack's textures are read on 2 worker threads; the game's own show until each "
        "is in\n");
    std::fflush(stdout);
    // A handler given to std::atexit cannot be taken back, so this flag survives
    // pc_texpack_reset_async and keeps a later start from registering it twice.
    if (!g_async.exit_handler) {
        g_async.exit_handler = true;
        std::atexit(pc_texpack_stop_workers);
    }
}

// The added 2 rounds to nearest, with halves going up: 1, 2, 2, 1 sum to 6, and (6 + 2) >> 2 is 2.
uint8_t average(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return static_cast<uint8_t>((a + b + c + d + 2) >> 2); }

// The output buffers are sized before they are filled, and never empty: the
// compiler's bounds warning at -O3 otherwise takes a zero size for possible.
std::vector<uint8_t> sized_buffer(size_t bytes) {
    std::vector<uint8_t> out;
    out.resize(std::max<size_t>(bytes, 1));
    return out;
}

// Box filter: an output texel is the mean of a 2 x 2 square of the source. The clamps matter once
// a side is down to 1, where both samples fall on the same row or column and the filter works
// along the other side alone. With an odd side above 1 the last row or column is not sampled: 5
// texels give 2, made from columns 0 to 3.
std::vector<uint8_t> halve(const std::vector<uint8_t>& src, uint32_t w, uint32_t h, uint32_t w2, uint32_t h2) {
    std::vector<uint8_t> out = sized_buffer(static_cast<size_t>(w2) * h2 * 4);
    for (uint32_t y = 0; y < h2; ++y) {
        const uint32_t y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (uint32_t x = 0; x < w2; ++x) {
            const uint32_t x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const uint8_t* a = &src[(static_cast<size_t>(y0) * w + x0) * 4];
            const uint8_t* b = &src[(static_cast<size_t>(y0) * w + x1) * 4];
            const uint8_t* c = &src[(static_cast<size_t>(y1) * w + x0) * 4];
            const uint8_t* d = &src[(static_cast<size_t>(y1) * w + x1) * 4];
            uint8_t* o = &out[(static_cast<size_t>(y) * w2 + x) * 4];
            for (int k = 0; k < 4; ++k) o[k] = average(a[k], b[k], c[k], d[k]);
        }
    }
    return out;
}

// Blocks are whole even when the level is not a multiple of 4, so texels past the edge repeat the
// last row or column. At width 6 there are two blocks across, and the second takes columns 4, 5,
// 5, 5. A 1 x 1 level still costs 16 bytes.
std::vector<uint8_t> encode_bc7(const std::vector<uint8_t>& px, uint32_t w, uint32_t h) {
    const uint32_t bw = (w + 3) / 4, bh = (h + 3) / 4;
    std::vector<uint8_t> out = sized_buffer(static_cast<size_t>(bw) * bh * 16);
    for (uint32_t by = 0; by < bh; ++by) {
        for (uint32_t bx = 0; bx < bw; ++bx) {
            uint8_t texels[64];
            for (uint32_t ty = 0; ty < 4; ++ty) {
                const uint32_t y = std::min(by * 4 + ty, h - 1);
                for (uint32_t tx = 0; tx < 4; ++tx) {
                    const uint32_t x = std::min(bx * 4 + tx, w - 1);
                    std::copy_n(&px[(static_cast<size_t>(y) * w + x) * 4], 4, &texels[(ty * 4 + tx) * 4]);
                }
            }
            pc_texpack_encode_bc7(texels, &out[(static_cast<size_t>(by) * bw + bx) * 16]);
        }
    }
    return out;
}

uint64_t chain_bytes(const PackImage& image) {
    uint64_t n = 0;
    for (const PackImageLevel& l : image.levels) n += l.bytes.size();
    return n;
}

void test_delay() {
    const long ms = kTestDelay.integer(0);
    // sleep_for resumes by itself when a signal interrupts it.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Frees the dropped images outside the lock; false when there were none.
bool release_dropped(AsyncShared& s, std::unique_lock<std::mutex>& hold) {
    if (s.to_release.empty()) return false;
    // Swapping the list out keeps the time under the lock short. The queue, the stop flag and the
    // list itself may change while the lock is open, so a caller that gets true has to test its
    // conditions again from the start.
    std::vector<PackImage> images;
    images.swap(s.to_release);
    hold.unlock();
    images.clear();
    hold.lock();
    return true;
}

// Takes the next job once there is work and room, freeing dropped images on
// the way; null when stopping.
std::shared_ptr<PcTexAsyncJob> take_job(AsyncShared& s) {
    std::unique_lock<std::mutex> hold(s.lock);
    for (;;) {
        // Dropped images also count as work here; otherwise their memory would stay held while the
        // queue is empty.
        s.work.wait(hold, [&] { return s.stop.load() || !s.queue.empty() || !s.to_release.empty(); });
        if (s.stop) return nullptr;
        if (release_dropped(s, hold)) continue;
        // The limit is tested before a read, when the size of the coming chain is unknown, so it
        // can be passed by what the two readers have in hand: with 700 MiB waiting, both may still
        // start a 100 MiB chain and end at 900. The job stays in the queue during this wait, so a
        // drop can still remove it unread.
        s.room.wait(hold,
                    [&] { return s.stop.load() || s.read_ahead.load() < g_async.limit || !s.to_release.empty(); });
        if (s.stop) return nullptr;
        if (release_dropped(s, hold)) continue;
        if (s.queue.empty()) continue; // the other reader took it meanwhile
        std::shared_ptr<PcTexAsyncJob> job = std::move(s.queue.front());
        s.queue.pop_front();
        s.reading.fetch_add(1);
        return job;
    }
}

void hand_back(AsyncShared& s, PcTexAsyncJob& job, bool ok, PackImage& image, std::string& error) {
    // Measured before the move below, which empties the level list.
    const uint64_t bytes = chain_bytes(image);
    {
        std::lock_guard<std::mutex> hold(s.lock);
        // For a job dropped during its read nothing is stored or counted. The image stays with the
        // reader, which frees it when its loop pass ends.
        if (!job.cancelled) {
            if (ok) {
                job.image = std::move(image);
                job.bytes = bytes;
                s.read_ahead.fetch_add(bytes);
                // The state changes last: a main thread that loads 2 without the lock must find
                // the image and its byte count already complete.
                job.state.exchange(2);
            } else {
                job.error = std::move(error);
                job.state.exchange(-1);
            }
        }
    }
    s.reading.fetch_sub(1);
}

// Taking the text out of the job is what makes this happen once: later requests find it empty and
// return early. Logging and counting are done after the lock is released.
void log_failure_once(PcTexAsyncJob& job) {
    std::string error;
    {
        std::lock_guard<std::mutex> hold(shared().lock);
        error.swap(job.error);
    }
    if (error.empty()) return;
    pc_texpack_log_once(job.name, error);
    pc_texpack_count(2);
}

} // namespace

bool pc_texpack_async_active() { return pc_texpack_is_active() && !begins_with_zero(kAsync); }

bool pc_texpack_complete_chain(PackImage& image) {
    if (image.levels.empty()) return false;
    const PackImageLevel& last = image.levels.back();
    uint32_t w = last.width, h = last.height;
    // A chain that already ends at 1 x 1 is complete whatever its format, so this test comes
    // before the format checks.
    if (w <= 1 && h <= 1) return true;
    std::vector<uint8_t> px;
    const bool bc7 = image.compressed && (image.internal_format == kBc7 || image.internal_format == kBc7Srgb);
    if (!image.compressed && image.internal_format == kRgba8 && last.bytes.size() >= static_cast<size_t>(w) * h * 4) {
        px = last.bytes;
    } else if (!bc7 ||
               !pc_texpack_decode_level(image.internal_format, w, h, last.bytes.data(), last.bytes.size(), px)) {
        return false;
    }
    // Sides halve separately and stop at 1: after an 8 x 2 level come 4 x 1, 2 x 1 and 1 x 1. The
    // reference to the last level is not used from here on, since push_back may move the levels.
    // For BC7, px stays uncompressed between steps, so encoding losses do not add up from level to
    // level.
    while (w > 1 || h > 1) {
        const uint32_t w2 = std::max(1u, w / 2), h2 = std::max(1u, h / 2);
        px = halve(px, w, h, w2, h2);
        PackImageLevel level;
        level.width = w2;
        level.height = h2;
        level.bytes = bc7 ? encode_bc7(px, w2, h2) : px;
        image.levels.push_back(std::move(level));
        w = w2;
        h = h2;
    }
    return true;
}

int pc_texpack_request(const char* name) {
    if (!pc_texpack_is_active() || !name) return 0;
    PcHostHeapScope host_heap;
    AsyncShared& s = shared();
    auto it = s.jobs.find(name);
    // A known name is answered from its job without queueing again. A failed job keeps state -1
    // until it is dropped, so a bad file is not read over and over.
    if (it != s.jobs.end()) {
        PcTexAsyncJob& job = *it->second;
        const int32_t state = job.state.load();
        if (state == -1) log_failure_once(job);
        return state;
    }
    const std::vector<std::string>* paths = pc_texpack_paths(name);
    if (!paths) {
        pc_texpack_count(1);
        return 0;
    }
    if (s.readers.empty()) start_readers(s);
    auto job = std::make_shared<PcTexAsyncJob>();
    job->name = name;
    job->paths = *paths;
    s.jobs.emplace(name, job);
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.queue.push_back(job);
    }
    s.work.notify_one();
    return 1;
}

void pc_texpack_worker() {
    // Every allocation of a reader goes to the C heap for its whole life.
    pc_set_thread_uses_malloc(true);
    AsyncShared& s = *g_async.shared;
    const bool full_chains = !begins_with_zero(kFullChains);
    for (;;) {
        std::shared_ptr<PcTexAsyncJob> job = take_job(s);
        if (!job) return;
        PackImage image;
        std::string error;
        const bool ok = pc_texpack_build_chain(job->paths, image, error);
        // The result is ignored on purpose of the flow: a chain that cannot be completed is left
        // unchanged and is still handed over.
        if (ok && full_chains) pc_texpack_complete_chain(image);
        test_delay();
        hand_back(s, *job, ok, image, error);
    }
}

void pc_texpack_drop(const char* name) {
    if (!g_async.shared || !name) return;
    PcHostHeapScope host_heap;
    AsyncShared& s = *g_async.shared;
    auto it = s.jobs.find(name);
    if (it == s.jobs.end()) return;
    // This copy keeps the job alive through the erase at the end; a reader in the middle of it
    // holds another.
    std::shared_ptr<PcTexAsyncJob> job = it->second;
    if (job->gl_texture && pc_gl.glDeleteTextures) pc_gl.glDeleteTextures(1, &job->gl_texture);
    job->gl_texture = 0;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        job->cancelled = true;
        // Only a ready job has been added to the read-ahead count, so only then are its bytes
        // taken off. In state 1 the cancelled mark is enough, because hand_back checks it under
        // the same lock.
        if (job->state.load() == 2) {
            s.read_ahead.fetch_sub(job->bytes);
            s.to_release.push_back(std::move(job->image));
            job->image = PackImage{};
        }
        s.queue.erase(std::remove(s.queue.begin(), s.queue.end(), job), s.queue.end());
    }
    // Readers can be asleep on either condition: room may have grown for those at the limit, and
    // an idle one may have an image to free.
    s.room.notify_all();
    s.work.notify_one();
    s.jobs.erase(it);
}

void pc_texpack_read_ahead(uint64_t* bytes, uint64_t* reading) {
    const AsyncShared* s = g_async.shared;
    if (bytes) *bytes = s ? s->read_ahead.load() : 0;
    if (reading) *reading = s ? s->reading.load() : 0;
}

void pc_texpack_stop_workers() {
    AsyncShared* s = g_async.shared;
    if (!s) return;
    {
        std::lock_guard<std::mutex> hold(s->lock);
        // Set under the lock so that it cannot fall between a reader's test of its condition and
        // its going to sleep, which would lose the wake-up and hang the join.
        s->stop = true;
    }
    s->work.notify_all();
    s->room.notify_all();
    // The joined threads stay in the list, so a second call finds nothing to join, and a later
    // request starts no new readers until a reset.
    for (std::thread& t : s->readers)
        if (t.joinable()) t.join();
}

void pc_texpack_set_read_ahead_limit(uint64_t bytes) {
    if (g_async.shared) {
        // Readers compare against the plain limit field inside their wait, hence the lock. Before
        // the shared state exists there are no readers to guard against.
        std::lock_guard<std::mutex> hold(g_async.shared->lock);
        g_async.limit = bytes;
    } else {
        g_async.limit = bytes;
    }
    if (g_async.shared) g_async.shared->room.notify_all();
}

size_t pc_texpack_images_to_release() {
    if (!g_async.shared) return 0;
    std::lock_guard<std::mutex> hold(g_async.shared->lock);
    return g_async.shared->to_release.size();
}

// The pointer is good until the name is dropped or the module is reset; growth of the map does not
// move the job.
PcTexAsyncJob* pc_texpack_job(const std::string& name) {
    if (!g_async.shared) return nullptr;
    auto it = g_async.shared->jobs.find(name);
    return it == g_async.shared->jobs.end() ? nullptr : it->second.get();
}

bool pc_texpack_jobs_exist() { return g_async.shared != nullptr; }

// Stopping comes first: a reader would otherwise use freed memory, and destroying a thread that is
// still joinable ends the program.
void pc_texpack_reset_async() {
    pc_texpack_stop_workers();
    PcHostHeapScope host_heap;
    delete g_async.shared;
    const bool handler = g_async.exit_handler;
    g_async = AsyncState{};
    g_async.exit_handler = handler;
}

/*
 * Carries the game's data to a finished picture of the watch in stages. bw_watch_frame stores the
 * tick's snapshot and sprays; bw_watch_update turns them, with the pokes and the needle, into a
 * WatchFaceState and asks for a repaint when it differs from the last one requested. painterMain
 * paints that request, and bw_watch_take_face gives out the result. The font has to be loaded
 * first, which bw_watch_update checks itself. TickState and FaceMain have no lock and stay on one
 * thread; whatever crosses to the painter goes through FaceHandOver.
 */
#include "pc_port/watch/watch_face.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/watch/watch_art.h"
#include "pc_port/watch/watch_canvas.h"
#include "pc_port/watch/watch_faces.h"
#include "pc_port/watch/watch_font.h"
#include "pc_port/watch/watch_poke.h"
#include "pc_port/watch/watch_testing.h"

namespace {

// When set, its text is the file path that finished pictures are dumped to, and bw_watch_poke_step
// is told that debugging is on.
constexpr PcEnvValue kDebugWatch("BRIMWATER_DEBUG_WATCH");

// ---- neighbours ----

bool noSnapshot(WatchSnapshot&) { return false; }
bool noSprays(int32_t counts[2]) {
    counts[0] = counts[1] = 0;
    return false;
}
int32_t noSprayUse(int32_t) { return 0; }
void gloveOnController(int, pcvr::Mat34* out) { *out = pcvr::kIdentity34; }
int32_t noBadge() { return 0; }

// With these defaults fillSnapshot fails, so the tick stays invalid and bw_watch_update returns
// before it asks for a picture.
WatchNeighbours defaultNeighbours() {
    WatchNeighbours n;
    n.fillSnapshot = noSnapshot;
    n.sprayState = noSprays;
    n.useSpray = noSprayUse;
    n.gloveFrame = gloveOnController;
    n.micBadgeState = noBadge;
    n.micBadgePoke = noBadge;
    return n;
}

WatchNeighbours& neighboursTable() {
    static WatchNeighbours t = defaultNeighbours();
    return t;
}

template <typename F>
void keep(F& slot, F given) {
    if (given) slot = given;
}

// ---- the tick's snapshot ----

struct TickState {
    WatchSnapshot snapshot{};
    // While false, bw_watch_update leaves the face alone; the snapshot may still hold an older
    // tick's data.
    bool valid = false;
    int32_t sprays[2] = {0, 0};
    bool spraysUsable = false;
};

TickState& tickState() {
    static TickState s;
    return s;
}

// ---- the face's hand-over (shared with the painter; never destroyed) ----

struct FaceHandOver {
    std::mutex lock;
    std::condition_variable wake;
    WatchFaceState request{};
    bool pending = false;
    bool painterStarted = false;
    // Swapped with the painter's work picture when a painting ends and with current when it is
    // taken. A second painting finished before a take replaces the first.
    std::vector<uint8_t> ready;
    bool readyFlag = false;
    std::vector<uint8_t> current;
    // Counts pictures taken, not pictures painted; 0 means none has been taken yet.
    uint32_t generation = 0;
    WatchPainterMode mode = WatchPainterMode::thread;
    // Debug: set once by the first face_available call, before any painter.
    std::string debugPath;
    bool debug = false;
    int debugLines = 0;
};

// Leaked on purpose: the detached painter may still be waiting on the lock while static objects
// are destroyed at exit.
FaceHandOver& handOver() {
    static FaceHandOver* h = new FaceHandOver;
    return *h;
}

// ---- the main thread's face state ----

struct FaceMain {
    // Set by the first attempt even if it fails, so a missing font is not looked for again on
    // later calls.
    bool settled = false;
    bool fontLoaded = false;
    bool requested = false;
    WatchFaceState lastRequested{};
    WatchNeedle needle;
    std::vector<uint8_t> markPixels;
    uint32_t markColour = 0;
};

FaceMain& faceMain() {
    static FaceMain s;
    return s;
}

// SDL_GetBasePath can return null; the path is then relative to the working directory.
std::string fontPath() {
    char* base = SDL_GetBasePath();
    std::string path = base ? base : "";
    if (base) SDL_free(base);
    return path + "vr/Fredoka.ttf";
}

// Writes a binary PPM, overwriting the previous dump. The fourth byte of each pixel is dropped:
// pixel (1, 2) is read from byte (2 x 768 + 1) x 4 = 6148, three bytes long.
void writeDump(const std::string& path, const std::vector<uint8_t>& face) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", kWatchFaceWidth, kWatchFaceHeight);
    std::vector<uint8_t> row(size_t(kWatchFaceWidth) * 3);
    for (int32_t y = 0; y < kWatchFaceHeight; ++y) {
        for (int32_t x = 0; x < kWatchFaceWidth; ++x)
            std::memcpy(&row[size_t(x) * 3], &face[(size_t(y) * kWatchFaceWidth + size_t(x)) * 4], 3);
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

// One painting: the state into the work picture, the debug line and dump,
// then the hand-over.
void paintOne(FaceHandOver& h, const WatchFaceState& state, std::vector<uint8_t>& work) {
    const uint64_t started = SDL_GetPerformanceCounter();
    bw_watch_paint_face(state, work);
    const uint64_t ended = SDL_GetPerformanceCounter();
    if (h.debug) {
        if (h.debugLines < 6) {
            ++h.debugLines;
            const double ms = double(ended - started) * 1000.0 / double(SDL_GetPerformanceFrequency());
            std::printf("[VR] watch test: face drawn in %.2f ms (%s)\n", ms,
                        state.artWanted ? "the game's art" : "plain");
            std::fflush(stdout);
        }
        // The dump has to come before the swap below, after which work holds the previous ready
        // picture instead of this one.
        writeDump(h.debugPath, work);
    }
    std::lock_guard<std::mutex> g(h.lock);
    h.readyFlag = true;
    h.ready.swap(work);
}

[[noreturn]] void painterMain() {
    pc_set_thread_uses_malloc(true);
    FaceHandOver& h = handOver();
    std::vector<uint8_t> work;
    for (;;) {
        WatchFaceState state;
        {
            std::unique_lock<std::mutex> g(h.lock);
            // The predicate covers a request made before the painter first waits, whose notify
            // would otherwise be lost, as well as spurious wake-ups.
            h.wake.wait(g, [&h] { return h.pending; });
            state = h.request;
            h.pending = false;
        }
        // Painted from a copy with the lock released, so the main thread can place a newer request
        // or take a picture meanwhile.
        paintOne(h, state, work);
    }
}

void requestRepaint(const WatchFaceState& state) {
    FaceHandOver& h = handOver();
    std::lock_guard<std::mutex> g(h.lock);
    // In any other painter mode no thread starts, and the request stays pending until
    // bw_watch_paint_pending is called.
    if (!h.painterStarted && h.mode == WatchPainterMode::thread) {
        h.painterStarted = true;
        std::thread(painterMain).detach();
    }
    h.request = state;
    h.pending = true;
    h.wake.notify_one();
}

// artWanted is part of the face state, so the change from 0 to 1 when the art arrives is itself
// enough to cause a repaint of a visible face.
bool artFaceWanted() { return bw_watch_art_loaded() && bw_watch_art_count() > kWatchArtFaceMinimum; }

// The first request goes out even while the face is hidden; later ones need shown above 0 and a
// changed state. The byte comparison works because the state is made up of 28 integers with no
// padding.
bool shouldRepaint(const FaceMain& m, const WatchFaceState& state, float shown) {
    if (!m.requested) return true;
    return shown > 0 && std::memcmp(&state, &m.lastRequested, sizeof state) != 0;
}

} // namespace

const WatchNeighbours& bw_watch_neighbours() { return neighboursTable(); }

void bw_watch_set_neighbours(const WatchNeighbours* table) {
    WatchNeighbours& t = neighboursTable();
    // Starts from the defaults rather than the table in use, so an entry set by an earlier call
    // does not linger when the new table leaves it null.
    t = defaultNeighbours();
    if (!table) return;
    keep(t.fillSnapshot, table->fillSnapshot);
    keep(t.sprayState, table->sprayState);
    keep(t.useSpray, table->useSpray);
    keep(t.gloveFrame, table->gloveFrame);
    keep(t.micBadgeState, table->micBadgeState);
    keep(t.micBadgePoke, table->micBadgePoke);
}

void bw_watch_frame() {
    PcHostHeapScope heap;
    TickState& s = tickState();
    const int32_t mode = bw_vr_mode();
    if (!bw_vr_active() || (mode != 2 && mode != 4)) {
        s.valid = false;
        return;
    }
    WatchSnapshot snap{};
    bool filled = false;
    {
        // The record is filled on the game's heaps; the scope closes before the rest of the step
        // goes back to the host heap.
        PcGameHeapScope game;
        filled = bw_watch_neighbours().fillSnapshot(snap);
    }
    if (filled) s.snapshot = snap;
    s.valid = filled;
    s.spraysUsable = bw_watch_neighbours().sprayState(s.sprays);
}

bool bw_watch_face_available() {
    PcHostHeapScope heap;
    FaceMain& m = faceMain();
    if (!m.settled) {
        m.settled = true;
        m.fontLoaded = bw_watch_load_font(fontPath());
        FaceHandOver& h = handOver();
        const char* debug = kDebugWatch.text();
        h.debug = debug != nullptr;
        h.debugPath = debug ? debug : "";
        bw_watch_start_art_loader();
    }
    return m.fontLoaded;
}

void bw_watch_step_needle(WatchNeedle& n, const WatchSnapshot& s, float dt, double now) {
    // Makes the easing independent of the frame rate: at 1/30 s the needle covers 0.1 of the way
    // to its target, at 1/90 s about 0.035. Frames longer than 0.1 s count as 0.1 s, which gives
    // 0.27 at most.
    float k = 1.0f - std::pow(0.9f, std::min(dt, 0.1f) * 30.0f);
    float target = -90;
    if (s.reading == 3 || s.reading == 4) {
        // A disturbed needle gets a new random target every quarter second, or sooner once it is
        // within 15 degrees of the present one, so it does not come to rest.
        if (now >= n.nextJitter || std::fabs(n.angle - n.jitterTarget) < 15) {
            n.jitterTarget = float(pc_rand() % 181 - 90);
            n.nextJitter = now + 0.25;
        }
        target = n.jitterTarget;
        k = std::min(4 * k, 1.0f);
    } else if (s.reading == 1 || s.reading == 2) {
        // Nearer treasure pushes the needle up along a square curve: 450 units gives t = 0.5, then
        // 0.2875 x 180 - 90 = -38.25 degrees. At 900 or beyond it rests at -81, just above the -90
        // used for readings 0 and 5.
        const float t = 1.0f - s.distance / 900.0f;
        target = t >= 1 ? 90.0f : t > 0 ? (t * t * 0.95f + 0.05f) * 180.0f - 90.0f : -81.0f;
    }
    n.angle += (target - n.angle) * k;
}

WatchFaceState bw_watch_build_state(const WatchSnapshot& s, const WatchFaceInputs& in) {
    WatchFaceState f{};
    f.artWanted = in.artWanted ? 1 : 0;
    f.clockMinutes = int32_t(std::max(0.0f, s.timeOfDay) * 60.0f);
    // The negated test also sends a NaN ratio to 0. A ratio of 0.5 gives 300.
    f.sun = !(s.sunRatio > 0) ? 0 : s.sunRatio >= 1 ? 600 : int32_t(std::floor(s.sunRatio * 600.0f));
    f.inCave = s.inCave;
    f.day = s.day;
    f.caveFloor = s.caveFloor;
    f.lastFloor = s.lastFloor;
    f.caveMoney = s.inCave ? s.money : -1;
    f.activeCaptain = s.activeCaptain > 0 ? 1 : 0;
    for (int c = 0; c < 2; ++c) {
        f.model[c] = s.model[c];
        f.health[c] = int32_t(std::lround(std::clamp(s.health[c], 0.0f, 1.0f) * 100.0f));
        f.down[c] = s.down[c];
        f.sprays[c] = std::max(0, in.sprays[c]);
        f.sprayPressed[c] = in.pressed[c] ? 1 : 0;
    }
    f.nextZibbi = s.nextZibbi;
    // Indexed with the value already narrowed to 0 or 1 above, not with the snapshot's own number,
    // which could lie outside the array.
    f.squad = s.following[f.activeCaptain];
    f.field = s.field;
    f.total = s.total;
    f.spraysUsable = in.spraysUsable ? 1 : 0;
    f.detectorOwned = s.detectorOwned;
    f.gaugeMode = s.reading == 3 || s.reading == 4 ? 2 : s.reading == 0 ? 1 : 0;
    // Rounding the half angle and doubling it gives even degrees: 37.3 becomes 18.65, 19, then 38.
    // Without this the easing needle would change the state on nearly every frame.
    f.needle = 2 * int32_t(std::lround(in.needle * 0.5f));
    f.micBadge = in.micBadge;
    return f;
}

void bw_watch_update(const pcvr::Mat34& pose, float shown, bool on, float dt) {
    PcHostHeapScope heap;
    if (!bw_watch_face_available()) return;
    if (!on) {
        bw_watch_poke_reset();
        return;
    }
    TickState& tick = tickState();
    if (!tick.valid) return;
    FaceMain& m = faceMain();
    const double now = bw_vr_frame()->time;
    // Stepped before bw_watch_spray_pressed is read below, so that a poke made in this frame can
    // show in this frame's state.
    bw_watch_poke_step(pose, shown, dt, now, handOver().debug);
    if (tick.snapshot.detectorOwned) bw_watch_step_needle(m.needle, tick.snapshot, dt, now);
    WatchFaceInputs in;
    in.artWanted = artFaceWanted();
    in.sprays[0] = tick.sprays[0];
    in.sprays[1] = tick.sprays[1];
    in.spraysUsable = tick.spraysUsable;
    in.pressed[0] = bw_watch_spray_pressed(0, now);
    in.pressed[1] = bw_watch_spray_pressed(1, now);
    in.needle = m.needle.angle;
    in.micBadge = bw_watch_neighbours().micBadgeState();
    const WatchFaceState state = bw_watch_build_state(tick.snapshot, in);
    if (!shouldRepaint(m, state, shown)) return;
    m.lastRequested = state;
    m.requested = true;
    requestRepaint(state);
}

bool bw_watch_take_face(uint32_t* seenGeneration, const uint8_t** pixels) {
    FaceHandOver& h = handOver();
    {
        std::lock_guard<std::mutex> g(h.lock);
        if (h.readyFlag) {
            h.readyFlag = false;
            ++h.generation;
            h.ready.swap(h.current);
        }
    }
    // Read after the lock is released because the painter touches neither current nor generation.
    // A caller whose number is behind gets the current picture even if nothing new was painted.
    if (h.generation == 0 || h.generation == *seenGeneration || h.current.size() < kWatchFaceBytes) return false;
    *seenGeneration = h.generation;
    if (pixels) *pixels = h.current.data();
    return true;
}

bool bw_watch_colour_mark(uint32_t colour, const uint8_t** pixels) {
    PcHostHeapScope heap;
    FaceMain& m = faceMain();
    // The empty test makes the first call paint even for colour 0, which markColour starts with.
    // On false, *pixels is left unchanged.
    if (!m.markPixels.empty() && m.markColour == colour) return false;
    m.markColour = colour;
    bw_watch_paint_colour_mark(colour, m.markPixels);
    if (pixels) *pixels = m.markPixels.data();
    return true;
}

// ---- tests ----

void bw_watch_set_painter_mode(WatchPainterMode mode) { handOver().mode = mode; }

// Does one round of the painter's work on the calling thread; false means no request was waiting.
bool bw_watch_paint_pending() {
    FaceHandOver& h = handOver();
    WatchFaceState state;
    {
        std::lock_guard<std::mutex> g(h.lock);
        if (!h.pending) return false;
        state = h.request;
        h.pending = false;
    }
    static std::vector<uint8_t>* work = new std::vector<uint8_t>;
    paintOne(h, state, *work);
    return true;
}

// painterStarted and the mode are left as they are: a running painter still waits on this object,
// and clearing the flag would start a second one.
void bw_watch_forget_for_tests() {
    faceMain() = FaceMain{};
    tickState() = TickState{};
    FaceHandOver& h = handOver();
    std::lock_guard<std::mutex> g(h.lock);
    h.pending = false;
    h.readyFlag = false;
    h.ready.clear();
    h.current.clear();
    h.generation = 0;
    bw_watch_poke_forget_all();
}

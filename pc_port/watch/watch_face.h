// The watch face's life: the game's snapshot taken on every VR tick, the face
// state built at every headset present, one painter thread that turns a
// changed state into a 768 x 960 picture, and the hand-over of finished
// pictures to the main thread, which uploads them. Also the glove's colour
// mark picture.
//
// Threads: the main thread builds states and takes pictures; the painter
// (started on the first repaint, never ending) paints outside the lock. One
// mutex guards the request, the ready and current pictures and the
// generation; three vectors rotate by swapping, so the painter never writes
// the picture being uploaded and an unconsumed request is simply replaced.
// Everything the painter touches lives in objects never destroyed.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/watch/watch_face_state.h"

// What the game's watch record gives, in its order.
struct WatchSnapshot {
    int32_t filled;
    float timeOfDay; // hours
    float sunRatio;  // 0..1 of the day clock
    int32_t day;
    int32_t inCave;
    int32_t caveFloor;
    int32_t activeCaptain;
    int32_t playFlag; // not read by the watch
    float health[2];  // ratios
    int32_t down[2];
    int32_t following[2];
    int32_t field;
    int32_t total;
    int32_t storyFlags[2]; // not read by the watch
    int32_t model[2];
    int32_t nextZibbi;
    int32_t detectorOwned;
    int32_t reading; // 0 no treasure left, 1 none in range, 2 one in range, 3 and 4 disturbed, 5 not measured
    float distance;  // to the nearest treasure in range, game units (900 none)
    int32_t money;
    int32_t lastFloor;
};
static_assert(sizeof(WatchSnapshot) == 26 * 4);

// What the watch asks of its neighbours. The game program puts in the game's
// record, the hand play's sprays and glove frame and the VR audio's badge;
// tests script them.
struct WatchNeighbours {
    // The game's record (runs on the game's heaps); false when there is no play.
    bool (*fillSnapshot)(WatchSnapshot& out);
    // Spicy and bitter counts; true when a spray can be used now.
    bool (*sprayState)(int32_t counts[2]);
    // 1 when the spray (0 spicy, 1 bitter) was requested for use.
    int32_t (*useSpray)(int32_t kind);
    // The glove (palm) frame of a hand in its controller's space.
    void (*gloveFrame)(int hand, pcvr::Mat34* out);
    // The microphone badge: 0 none, 1 listening, 2 muted, 3 waiting or refused.
    int32_t (*micBadgeState)();
    // Pokes the badge; the new state (0 when the microphone is not in use).
    int32_t (*micBadgePoke)();
};
const WatchNeighbours& bw_watch_neighbours();
// Replaces the table (null entries keep their defaults); null restores them.
void bw_watch_set_neighbours(const WatchNeighbours* table);

// The VR tick's step: the snapshot and the sprays in play, else invalid.
void bw_watch_frame();
// True once the font is loaded; the first call settles the font, the debug
// switch and the art loader.
bool bw_watch_face_available();
// The present's step with the face's pose (tracking space), its fade, whether
// the watch is worn this frame and the frame time.
void bw_watch_update(const pcvr::Mat34& pose, float shown, bool on, float dt);
// The newest picture since the caller's generation, valid until the next call.
bool bw_watch_take_face(uint32_t* seenGeneration, const uint8_t** pixels);
// The 96 x 96 colour mark, when (re)painted for a new colour.
bool bw_watch_colour_mark(uint32_t colour, const uint8_t** pixels);

// The face state from a snapshot and the poke and needle state of this frame.
struct WatchFaceInputs {
    bool artWanted = false;
    int32_t sprays[2] = {0, 0};
    bool spraysUsable = false;
    bool pressed[2] = {false, false};
    float needle = -90;
    int32_t micBadge = 0;
};
WatchFaceState bw_watch_build_state(const WatchSnapshot& snapshot, const WatchFaceInputs& inputs);
// The needle one frame on toward its target for the reading.
struct WatchNeedle {
    float angle = -90;
    double nextJitter = 0;
    float jitterTarget = 0;
};
void bw_watch_step_needle(WatchNeedle& needle, const WatchSnapshot& snapshot, float dt, double now);

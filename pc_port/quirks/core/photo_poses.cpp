// Photo poses: a hand camera held steady on the squad makes the ones in the
// picture strike a pose (salute, wave, bow, a twirl, a cheer), again every
// 3.5 s while it stays photoSteady, and once more right after a photo is taken.
// Once a frame while Zibbet Quirks is on; the test switch "photo" takes the
// head and gaze for a held camera.
#include <cmath>
#include <cstring>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr float kSteadyMetres = 0.06f;
constexpr float kSteadyCosine = 0.9945219f; // 6 degrees
// A hold must last 0.6 s, then bursts come 3.5 s apart; a photo counts while under 1 s old and at
// least 2 s after the last burst.
constexpr double kSteadyHold = 0.6, kPoseRest = 3.5, kSnapFresh = 1.0, kSnapAfterPose = 2.0;
constexpr float kPhotoPoseSeconds = 2.2f;
constexpr float kPhotoTestLens = 60.0f;
constexpr int kPictureList = 16;
constexpr double kPoseCooldown = 4.0, kPhotoTouchRest = 1.5;
constexpr float kPhotoNearTimeNeeded = 0.2f;
constexpr int kPhotoColourGloamlet = 5;
constexpr int kCallVoiceOdd = 10289, kCallVoiceEven = 10297;

struct Camera {
    pcvr::Vec3 point, direction, up;
    float lens;
    bool selfie;
};

// A 3x4 pose's point, its viewing direction (the negated third axis) and up.
void photoCameraOfPose(const float pose[3][4], float lens, bool selfie, Camera& c) {
    for (int i = 0; i < 3; ++i) {
        c.point[i] = pose[i][3];
        c.direction[i] = -pose[i][2];
        c.up[i] = pose[i][1];
    }
    c.lens = lens;
    c.selfie = selfie;
}

// The head and gaze as the camera (the Gloamlet test switch: the way to the
// Gloamlet nearest the gaze).
void photoTestCamera(const QuirkState& st, Camera& c) {
    c.point = st.headPosition;
    c.direction = st.gazeDirection;
    // The test camera has no roll: up is the world's y axis, however the head is tilted.
    c.up.x = c.up.z = 0.0f;
    c.up.y = 1.0f;
    c.lens = kPhotoTestLens;
    c.selfie = false;
    const QuirkCensusEntry* g =
        st.testTargetGloamlet ? bw_quirks_entry(bw_quirks_near_gaze(-1, GazeColours::Gloamlets)) : nullptr;
    // Without a Gloamlet, or with one practically at the camera point, the direction stays the
    // plain gaze.
    if (!g) return;
    const pcvr::Vec3 d = {g->head.x - c.point.x, g->head.y - c.point.y, g->head.z - c.point.z};
    const float len = pcvr::length(d);
    if (len > 0.001f)
        for (int i = 0; i < 3; ++i) c.direction[i] = d[i] / len;
}

// The test switch takes priority over a real camera. Both callback and camera may be absent, and
// false then tells the caller to drop the hold.
bool photoHeldCamera(const QuirkState& st, Camera& c) {
    if (st.photo.testAim) {
        photoTestCamera(st, c);
        return true;
    }
    const QuirksGame& g = bw_quirks_game();
    float pose[3][4], lens = 60.0f;
    bool selfie = false;
    if (!g.cameraHeld || !g.cameraHeld(pose, &lens, &selfie)) return false;
    photoCameraOfPose(pose, lens, selfie, c);
    return true;
}

// The comparison is with the pose at the start of the hold, not the last frame, so slow drift adds
// up and ends the hold after 6 cm or 6 degrees. A negative holdStart means no hold.
bool photoSteady(const QuirkPhotoPoses& p, const Camera& c, float unitsPerMetre) {
    if (p.holdStart < 0.0) return false;
    const pcvr::Vec3 d = c.point - p.holdPosition;
    const float moved = pcvr::length(d) / unitsPerMetre;
    const float cosine =
        c.direction.x * p.holdDirection.x + c.direction.y * p.holdDirection.y + c.direction.z * p.holdDirection.z;
    return moved <= kSteadyMetres && cosine >= kSteadyCosine;
}

// The creatures in the camera's picture pose, facing the camera; the time
// of this try is kept even when nobody is in the picture.
struct Burst {
    int inPicture, posed, bows, twirls;
};
Burst photoBurst(QuirkState& st, const Camera& c) {
    int list[kPictureList];
    Burst b{bw_quirks_in_picture(list, c.point, c.direction, c.up, c.lens), 0, 0, 0};
    // Stamped even for an empty picture, so the picture search is not repeated each frame while
    // the camera points at nobody.
    st.photo.lastPoseTime = st.clock;
    if (b.inPicture > 0) b.posed = bw_quirks_strike_poses(list, b.inPicture, c.point, &b.bows, &b.twirls);
    return b;
}

void photoHeldWatch(QuirkState& st) {
    QuirkPhotoPoses& p = st.photo;
    Camera c{};
    if (!photoHeldCamera(st, c)) {
        p.holdStart = -1.0;
        return;
    }
    // Any larger movement starts a new hold here and now, so the 0.6 s count again from this
    // frame.
    if (!photoSteady(p, c, st.unitsPerMetre)) {
        p.holdStart = st.clock;
        p.holdPosition = c.point;
        p.holdDirection = c.direction;
    }
    // Held from 10.0 with no recent burst, poses come at 10.6 and again from 14.1. Travelling or
    // whistling only delays a burst; the hold goes on counting.
    if (st.clock - p.holdStart < kSteadyHold || st.clock - p.lastPoseTime < kPoseRest || st.travelling) return;
    if (st.whistling) return;
    const Burst b = photoBurst(st, c);
    const int posed = b.posed, bows = b.bows, twirls = b.twirls, n = b.inPicture;
    if (n < 1) return;
    if (posed > 0) {
        ++st.counters.poses;
        st.counters.posers += posed;
        bw_quirks_log("photo: you hold the camera on them - %d Zibbet strike a pose%s (%d bow, %d twirl)", posed,
                      c.selfie ? " for the selfie" : "", bows, twirls);
    } else if (st.log) {
        bw_quirks_log("photo: held steady - %d of ours in the picture free to pose, none did", n);
    }
}

void photoSnapWatch(QuirkState& st) {
    QuirkPhotoPoses& p = st.photo;
    const QuirksGame& g = bw_quirks_game();
    float pose[3][4], lens = 60.0f, age = 0.0f;
    int32_t id = -1;
    // The id stays the same until another photo is taken, so a photo already handled stops here
    // every frame.
    if (!g.lastShot || !g.lastShot(pose, &lens, &age, &id) || id == p.lastShotId) return;
    const int32_t previous = p.lastShotId;
    // Stored before the remaining checks, so each photo gets a single chance; one refused for its
    // age or a recent burst is not tried later.
    p.lastShotId = id;
    // The first photo seen may be older than this run: it only sets the id.
    if (previous == -1 || !(age < kSnapFresh) || st.clock - p.lastPoseTime < kSnapAfterPose) return;
    if (st.travelling || st.whistling) return;
    Camera c{};
    photoCameraOfPose(pose, lens, false, c);
    const Burst b = photoBurst(st, c);
    st.counters.posesAfterSnap += b.posed;
    if (b.posed > 0)
        bw_quirks_log("photo: snap! %d Zibbet in the picture strike a pose just after (%d bow, %d twirl)", b.posed,
                      b.bows, b.twirls);
}

// The start checks of a quirk, close to the player allowed.
bool photoMayPose(const QuirkState& st, const QuirkCensusEntry& e) {
    // Creatures driven by a quirk are accepted only in test mode, which also skips the near time
    // and the 1.5 s rest after a touch, but not the hand check.
    const QuirkRecord& r = st.records[e.index];
    const bool accepted = e.quirkFree || (st.testMode && e.quirkDriven);
    if (!accepted || bw_quirks_under_hand(e.index)) return false;
    if (st.testMode) return true;
    return r.nearTime >= kPhotoNearTimeNeeded && st.clock - r.lastTouchTime >= kPhotoTouchRest;
}

struct PoseDraw {
    int move;
    float seconds;
    bool calls, twirl, bow;
};

// Out of ten values, two salute, two wave, one bows, one twirls and four cheer; a Gloamlet bows
// and hops in place of the salute and wave. Zero seconds stands for the move's own length.
PoseDraw photoDrawPose(const QuirkCensusEntry& e, uint32_t value, bool twirled) {
    const bool gloamlet = e.kind == kPhotoColourGloamlet;
    switch (value % 10u) {
    case 0:
    case 1:
        return gloamlet ? PoseDraw{kMoveBow, kPhotoPoseSeconds, false, false, true}
                        : PoseDraw{kMoveSalute, kPhotoPoseSeconds, false, false, false};
    case 2:
    case 3:
        return gloamlet ? PoseDraw{kMoveHop, 0.0f, true, false, false}
                        : PoseDraw{kMoveWave, kPhotoPoseSeconds, true, false, false};
    case 4: return {kMoveBow, kPhotoPoseSeconds, false, false, true};
    case 5:
        // One twirl per burst: the first creature drawing 5, say from the value 25, spins, and
        // later ones drawing 5 cheer.
        if (!twirled) return {kMoveSpin, kPhotoPoseSeconds, false, true, false};
        return {kMoveCheer, 0.0f, true, false, false};
    default: return {kMoveCheer, 0.0f, true, false, false};
    }
}

bool photoStrikeOne(QuirkState& st, const QuirkCensusEntry& e, pcvr::Vec3 face, int* bows, int* twirls) {
    const uint32_t value = bw_quirks_random();
    const PoseDraw pose = photoDrawPose(e, value, *twirls > 0);
    if (!photoMayPose(st, e)) return false;
    QuirkRecord& r = st.records[e.index];
    // Another running quirk is ended before the new move starts, while an earlier pose is simply
    // replaced and keeps its startTime.
    if (r.kind != kQuirkNone && r.kind != kQuirkPose) bw_quirks_end(e.index, "something else");
    // Bows and twirls are counted after this point, so a refused move leaves the tallies alone and
    // the twirl open to the next creature.
    if (!bw_anims_start(e.index, pose.move, pose.seconds)) {
        ++st.counters.refusals;
        return false;
    }
    if (r.kind != kQuirkPose) r.startTime = st.clock;
    r.kind = kQuirkPose;
    r.move = uint8_t(pose.move);
    // A move given zero seconds, such as the cheer, takes its end time from the animation's own
    // length.
    r.endTime = st.clock + (pose.seconds > 0.0f ? double(pose.seconds) : double(bw_anims_move_seconds(pose.move)));
    // A twirling creature is not turned to the camera and does not call; the others face it.
    if (pose.twirl) {
        ++*twirls;
    } else {
        bw_anims_look_at(e.index, face);
        if (pose.bow) ++*bows;
        // The parity of the same draw picks the voice: 13 gives a wave with the odd voice, 12 a
        // wave with the even one.
        if (pose.calls)
            bw_quirks_queue_voice(e.index, (value & 1u) ? kCallVoiceOdd : kCallVoiceEven,
                                  0.05f + 0.25f * bw_quirks_uniform());
    }
    r.savedCooldown = r.cooldownUntil;
    // photoMayPose does not test this 4 s rest, so it does not itself stop a new pose 3.5 s later.
    r.cooldownUntil = st.clock + kPoseCooldown;
    return true;
}

} // namespace

// Both tallies are added to, never reset, and the twirl one also steers the draw, so the caller
// must pass valid counters set to zero for a new burst.
int bw_quirks_strike_poses(const int* creatures, int count, pcvr::Vec3 face, int* bows, int* twirls) {
    QuirkState& st = bw_quirks_state();
    int posed = 0;
    for (int i = 0; i < count; ++i) {
        const QuirkCensusEntry* e = bw_quirks_entry(creatures[i]);
        if (e && photoStrikeOne(st, *e, face, bows, twirls)) ++posed;
    }
    return posed;
}

void bw_quirks_photo_watch() {
    QuirkState& st = bw_quirks_state();
    // The held watch goes first: if it poses the squad in this frame, its fresh lastPoseTime keeps
    // a photo taken at the same moment from setting off a second burst.
    photoHeldWatch(st);
    photoSnapWatch(st);
}

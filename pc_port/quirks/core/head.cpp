// Where the player's head is and looks, which way the body faces, how fast
// head and captain move, whom the captain holds, whether the player walks
// somewhere and how long he has stood still: once a frame, before any quirk.
#include <cmath>
#include <cstring>

#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr float kStillHeadSpeed = 0.35f;   // metres a second in the room
constexpr float kStillCaptainSpeed = 6.0f; // game units a second
constexpr float kAnchorFollowSpeed = 1.5f;
constexpr float kRunningSpeed = 15.0f;
constexpr float kTravelMetres = 0.9f;
constexpr double kTravelHold = 0.8;

void normalised(pcvr::Vec3 v, pcvr::Vec3& out, float shortest) {
    const float len = pcvr::length(v);
    for (int i = 0; i < 3; ++i) out[i] = len > shortest ? v[i] / len : 0.0f;
}

// The horizontal forward: the gaze's, or the up axis's when looking nearly
// straight up or down (its top then leans the way the face points).
void chooseFacing(QuirkState& st, const QuirkVrFrame& f) {
    pcvr::Vec3 from = st.gazeDirection;
    if (std::hypot(from.x, from.z) < 0.25f) from = f.up;
    const float len = std::hypot(from.x, from.z);
    if (len <= 1e-4f) {
        st.facing.x = st.facing.y = 0.0f;
        st.facing.z = 1.0f;
        return;
    }
    st.facing.x = from.x / len;
    st.facing.y = 0.0f;
    st.facing.z = from.z / len;
}

void measureHeadSpeed(QuirkState& st, const QuirkVrFrame& f) {
    if (st.previousHeadSet && f.dt > 0.0f) {
        const float moved = std::hypot(f.headRoom.x - st.previousHeadRoom.x, f.headRoom.z - st.previousHeadRoom.z);
        st.headSpeed += (moved / f.dt - st.headSpeed) * std::fmin(1.0f, f.dt / 0.15f);
    }
    st.previousHeadRoom = f.headRoom;
    st.previousHeadSet = 1;
}

void readCaptain(QuirkState& st, const QuirkVrFrame& f) {
    Game::BwPlayerStatus s{};
    st.statusValid = bw_quirks_game().playerStatus(&s) ? 1 : 0;
    if (!st.statusValid) {
        st.heldCreature = -1;
        st.whistling = 0;
        st.previousCaptainSet = 0;
        st.captainSmoothed = st.captainSpeed = 0.0f;
        return;
    }
    st.status = bw_quirks_player_status_of(s);
    if (s.heldIndex != st.heldCreature && s.heldIndex >= 0 && st.log) bw_quirks_log("you hold Zibbet %d", s.heldIndex);
    st.heldCreature = s.heldIndex;
    st.whistling = s.whistling ? 1 : 0;
    if (st.previousCaptainSet && f.dt > 0.0f) {
        const float moved = bw_quirks_flat_distance(st.status.pos, st.previousCaptain);
        st.captainSmoothed += (moved / f.dt - st.captainSmoothed) * std::fmin(1.0f, f.dt / 0.12f);
    }
    st.previousCaptain = st.status.pos;
    st.previousCaptainSet = 1;
    st.captainSpeed = std::fmax(st.captainSmoothed, s.speed);
}

bool handBusy(const QuirkVrHand& h) { return h.tracked && (h.trigger > 0.2f || h.buttonA || h.buttonB); }

void moveAnchor(QuirkState& st) {
    st.travelAnchor[0] = st.status.pos.x;
    st.travelAnchor[1] = st.status.pos.z;
    st.anchorSet = 1;
}

void travelTest(QuirkState& st) {
    const float d = std::hypot(st.status.pos.x - st.travelAnchor[0], st.status.pos.z - st.travelAnchor[1]);
    const bool far = d > kTravelMetres * st.unitsPerMetre;
    if (st.status.speed > kRunningSpeed || far) {
        st.travelUntil = st.clock + kTravelHold;
        st.travelling = 1;
        if (far) moveAnchor(st);
        return;
    }
    st.travelling = st.clock < st.travelUntil ? 1 : 0;
}

// Travel after a calm or walking frame: anchored where the captain dawdles.
void anchorAndTravel(QuirkState& st) {
    st.travelling = 0;
    if (!st.statusValid) return;
    if (!st.anchorSet || st.captainSpeed < kAnchorFollowSpeed) moveAnchor(st);
    travelTest(st);
}

} // namespace

// Field for field, as the census rows are.
static_assert(sizeof(QuirkPlayerStatus) == sizeof(Game::BwPlayerStatus));

QuirkPlayerStatus bw_quirks_player_status_of(const Game::BwPlayerStatus& s) {
    return {pcvr::Vec3::of(s.pos),      s.speed,  s.whistling, s.dismissReady, s.holding,
            pcvr::Vec3::of(s.heldHead), s.health, s.heldIndex};
}

void bw_quirks_forget_travel() {
    QuirkState& st = bw_quirks_state();
    st.previousCaptainSet = 0;
    st.captainSmoothed = 0.0f;
    st.captainSpeed = 0.0f;
    st.anchorSet = 0;
    st.travelling = 0;
    st.stillTime = 0.0f;
}

void bw_quirks_update_head(const QuirkVrFrame& f) {
    QuirkState& st = bw_quirks_state();
    st.headPosition = f.headWorld;
    normalised(f.forward, st.gazeDirection, 1e-8f);
    chooseFacing(st, f);
    measureHeadSpeed(st, f);
    readCaptain(st, f);
    const bool busy = handBusy(f.hands[0]) || handBusy(f.hands[1]);
    if (st.headSpeed >= kStillHeadSpeed) {
        st.stillTime = 0.0f;
        anchorAndTravel(st);
        return;
    }
    if (st.statusValid && st.captainSpeed >= kStillCaptainSpeed) {
        st.stillTime = 0.0f;
        if (!st.anchorSet) moveAnchor(st);
        travelTest(st);
        return;
    }
    if (st.whistling || busy) {
        st.stillTime = 0.0f;
    } else {
        st.stillTime += f.dt;
        st.stillTotal += f.dt;
    }
    anchorAndTravel(st);
}

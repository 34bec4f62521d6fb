// The cursor record's movement and the whistle's phases.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviWhistle.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/settings.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Sphere.h"
#include "naviPeers.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game {

namespace {
// The first captain's equipment item that widens the whistle.
constexpr int kWideWhistleItem = 2;

// Shared by every whistle: the logging switch and the note of which deferral messages were
// printed.
struct WhistleLog {
    int on = -1;               // -1 until the switch is read
    uint32_t deferredSaid = 0; // a bit per colour whose Onion cutscene waits
};
WhistleLog g_log;

// Cuts off the fraction and keeps the low eight bits, so a value outside 0 to 255 would wrap. The
// callers keep their values in range.
uint8_t channel(float value) { return uint8_t(int(value)); }

// Needs a record with its captain set. update() returns early without one and start() picks the
// idle radius instead.
const NaviParmSet& parmsOf(const NaviWhistle& record) { return record.navi->mParms->naviParms; }

// The format must take exactly three floating point values.
void logLine(const char* format, float time, float radius, float middle) {
    if (!whistleLogOn()) return;
    std::printf(format, time, radius, middle);
    std::fflush(stdout);
}

// One frame of the growing circle. Once the grow time has passed, the phase turns to fading and
// the radius keeps the last value it got.
void blow(NaviWhistle& w, float dt) {
    const NaviParmSet& p = parmsOf(w);
    // Taken before the frame's time is added, so it does not pass 1 while blowing. The colour thus
    // runs from 255, 120, 0 to at most 80, 10, 255.
    const float t = w.whistleTime / p.whistleGrowTime.value;
    w.colour = {channel(255.0f - 175.0f * t), channel(120.0f - 110.0f * t), channel(255.0f * t), 120};
    w.whistleTime += dt;
    if (w.whistleTime <= p.whistleGrowTime.value) {
        const float full =
            navi_peers::ownsItem(kWideWhistleItem) ? p.wideWhistleRadius.value : p.whistleRadiusMax.value;
        // The player's percentage scales the full radius only, not the smallest one. With a
        // smallest radius of 10, a full one of 100 and 50 percent, the whistle halfway through its
        // growth has 10 + 0.5 * (50 - 10) = 30.
        const float pct = float(settings_get_whistleRadiusPct()) / 100.0f;
        w.radius = p.whistleRadiusMin.value +
                   (w.whistleTime / p.whistleGrowTime.value) * (pct * full - p.whistleRadiusMin.value);
        return;
    }
    logLine("[Brimwater] whistle: blown its full %.2f s, radius %.0f, its middle %.0f units from the captain\n",
            w.whistleTime, w.radius, w.offset.length());
    // fade() counts its own time from zero, so the clock is reset with the change of phase.
    w.whistleTime = 0.0f;
    w.whistleState = NaviWhistle::kFading;
}

void fade(NaviWhistle& w, float dt) {
    const float fadeTime = parmsOf(w).whistleFadeTime.value;
    // Uses the time before this frame's step, which keeps the factor from going below zero: the
    // alpha is 120 at the start and 60 halfway.
    w.colour.a = channel((1.0f - w.whistleTime / fadeTime) * 120.0f);
    w.whistleTime += dt;
    if (w.whistleTime > fadeTime) {
        w.whistleTime = 0.0f;
        w.whistleState = NaviWhistle::kIdle;
        w.radius = NaviWhistle::kIdleRadius;
    }
}

// Only the direction of the move counts; the speed comes from the parameters.
void moveOffset(NaviWhistle& w, const Vector3f& move, float dt) {
    const NaviParmSet& p = parmsOf(w);
    const Vector3f step = move.normalised() * p.cursorSpeed.value;
    const Vector3f next = w.offset + step * dt;
    if (next.length() < p.cursorRadiusMax.value) {
        w.offset = next;
        return;
    }
    // At the rim only the part along it moves the cursor.
    const Vector3f out = next.normalised();
    // Removes the outward part of the step and applies the rest to the old offset. With the rim
    // lying towards x, a step of (3, 0, 4) becomes (0, 0, 4), so the cursor slides along the edge
    // instead of sticking.
    w.offset = w.offset + (step - out * out.dot(step)) * dt;
}
} // namespace

bool whistleLogOn() {
    // The environment is read on the first call only and the answer kept.
    if (g_log.on < 0) g_log.on = std::getenv("BRIMWATER_LOG_WHISTLE") ? 1 : 0;
    return g_log.on == 1;
}

void whistleLogResetForTest() { g_log.on = -1; }

void onionDemoResetForTest() { g_log.deferredSaid = 0; }

// Tells whether a live Zibbi of the colour exists, so that the Onion's cutscene has its actor. The
// message about waiting is printed once per colour, though the question may be asked every frame.
bool checkOnionDemoZibbi(int colour, const char* cutscene) {
    if (zibbiMgr) {
        for (int i = 0; i < zibbiMgr->capacity; ++i) {
            Zibbi& zibbi = zibbiMgr->objects[i];
            if (zibbiMgr->freeFlags[i] == 0 && zibbi.isAlive() && zibbi.mKind == colour) return true;
        }
    }
    // The mask keeps the shift within the 32 bits of the word.
    const uint32_t bit = 1u << (colour & 31);
    if (!(g_log.deferredSaid & bit)) {
        g_log.deferredSaid |= bit;
        std::printf(
            "[Brimwater] %s deferred: no %s Zibbet yet (the Onion came with All Onions); it plays once there is "
            "one\n",
            cutscene, colour == Zibbi::Yellow ? "yellow" : "blue");
        std::fflush(stdout);
    }
    return false;
}

void NaviWhistle::start() {
    if (whistleState != kBlowing && whistleLogOn()) {
        std::printf("[Brimwater] whistle: the captain blows\n");
        std::fflush(stdout);
    }
    // Cleared even when he is already blowing, while the growth goes on undisturbed. From the
    // fading phase the whistle begins anew.
    whistleEnded = false;
    if (whistleState == kBlowing) return;
    whistleTime = 0.0f;
    whistleState = kBlowing;
    radius = navi ? parmsOf(*this).whistleRadiusMin.value : kIdleRadius;
}

void NaviWhistle::stop() {
    // A whistle blown to its full time is already fading, so letting go afterwards neither
    // restarts the fade nor sets whistleEnded.
    if (whistleState != kBlowing) return;
    logLine("[Brimwater] whistle: ended after %.2f s, radius %.0f, its middle %.0f units from the captain\n",
            whistleTime, radius, offset.length());
    whistleTime = 0.0f;
    whistleState = kFading;
    whistleEnded = true;
}

// Turns the cursor around the captain at its present distance. Angle 0 points along z and a
// quarter turn along x; the height is dropped.
void NaviWhistle::setDirection(float angle) {
    offset = Vector3f(std::sin(angle), 0.0f, std::cos(angle)) * offset.length();
}

void NaviWhistle::update(const Vector3f& move, bool keepStill) {
    if (!navi) return;
    const float dt = systemFrameTime();
    if (keepStill) {
        offset = Vector3f();
    } else {
        moveOffset(*this, move, dt);
    }
    // Comes after the move, so the cursor is put on the ground at its new place before the phase
    // is advanced.
    placeOnGround();
    switch (whistleState) {
    case kBlowing: blow(*this, dt); break;
    case kFading: fade(*this, dt); break;
    default: colour = {255, 120, 0, 120}; break;
    }
}

} // namespace Game

namespace Game {

namespace {
constexpr const char* kNaviWhistleSource = "src/plugProjectTervaneU/navi";

// The cells' extent of the circle, for the stop message.
struct SweepExtent {
    int left, top, right, bottom;
};
SweepExtent extentOf(const Sys::Sphere& circle) {
    return {int(circle.center.x - circle.radius), int(circle.center.z - circle.radius),
            int(circle.center.x + circle.radius), int(circle.center.z + circle.radius)};
}
} // namespace

// Offers the whistle to the creatures in the circle, up to a bound. A call reported as repeated
// stops the game with the circle's data; one that hit the bound is only logged, and the result is
// true either way.
bool Navi::whistleSweep() {
    const Sys::Sphere circle(whistle.worldPos, whistle.radius);
    InteractFue fue(this, false, true);
    const InteractFue::CircleCall call = fue.callCircle(circle, kWhistleSweepBound);
    if (call.repeated) {
        const SweepExtent e = extentOf(circle);
        QUTException::panic(kNaviWhistleSource, __LINE__, "infloop %d,%d:%d\n%d,%d-%d,%d\n", call.visited,
                            int(circle.radius), mIndex, e.left, e.top, e.right, e.bottom);
    }
    // A crowd beyond any the field allows ends the sweep rather than the
    // game.
    if (call.stopped) {
        std::printf("[Brimwater] whistle: the sweep stopped after %d creatures\n", kWhistleSweepBound);
        std::fflush(stdout);
    }
    return true;
}

} // namespace Game

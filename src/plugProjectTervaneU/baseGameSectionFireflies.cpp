// Fireflies drift and glow around the captain above ground in story play.
// They are only a picture: nothing reads them. Their array, texture and
// random state live for the whole process, so those of an earlier stage
// come back near the captain as soon as they are out of range.
#include <cmath>

#include "Game/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/MapMgr.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/hooks/settings.h"
#include "System.h"
#include "Viewport.h"
#include "sysMath.h"

namespace Game {

namespace {

// Keeps a fixed set of fireflies moving around a point ahead of the active captain. drawFireflies
// finds that point when the fireflies may show and hands it to stepFireflies with the frame's
// time. The first step fills the whole array; from then on stepOne moves each firefly, or lets
// respawnFirefly place it anew. Everything goes through the one static state, and its random
// numbers are drawn in a fixed order, so an added or moved draw changes all that follow.
constexpr float kSpawnRadius = 520.0f;
// Compared with a squared distance, which spares a square root. It must stay wider than the spawn
// radius: a new firefly lies at most 520 from the centre and so has 130 units to spare before it
// is recycled.
constexpr float kKeepRadiusSquared = 650.0f * 650.0f;
constexpr float kAhead = 150.0f;
constexpr uint32_t kRandomStart = 0x2545F491u;

struct FireflyState {
    Firefly flies[kFireflyCount];
    bool ready = false;
    uint32_t random = kRandomStart;
};
FireflyState sFireflies;

float nextRandom() {
    // The unsigned product wraps at 32 bits, which the sequence relies on. The top 24 bits fit a
    // float exactly, so the result runs from 0 to just below 1 and never reaches 1.
    sFireflies.random = sFireflies.random * 1664525u + 1013904223u;
    return float(sFireflies.random >> 8) * (1.0f / 16777216.0f);
}

float groundUnder(float x, float z) { return mapMgr ? mapMgr->getMinY(Vector3f(x, 0.0f, z)) : 0.0f; }

Vector3f flatDirection(float angle) { return Vector3f(tableSin(angle), 0.0f, tableCos(angle)); }

void stepOne(Firefly& f, float cx, float cz, float t) {
    f.age += t;
    const float dx = f.position.x - cx;
    const float dz = f.position.z - cz;
    if (f.age >= f.life || dx * dx + dz * dz > kKeepRadiusSquared) {
        BaseGameSection::respawnFirefly(f, cx, cz, false);
        return;
    }
    f.wanderTimer -= t;
    if (f.wanderTimer <= 0.0f) {
        f.wander = flatDirection(nextRandom() * kTwoPi);
        f.wanderTimer = nextRandom() * 2.5f + 1.0f;
    }
    // The cap keeps a long frame from turning past the wanted direction: at 0.1 seconds the share
    // is 0.08, and from 1.25 seconds on it stays 1.
    const float k = std::fmin(1.0f, 0.8f * t);
    f.heading.x += (f.wander.x - f.heading.x) * k;
    f.heading.z += (f.wander.z - f.heading.z) * k;
    const float length = std::sqrt(f.heading.x * f.heading.x + f.heading.z * f.heading.z);
    // Heading and wander can cancel out when they point opposite ways. The tiny heading is then
    // left as it is instead of being divided by almost nothing.
    if (length > 0.0001f) {
        f.heading.x /= length;
        f.heading.z /= length;
    }
    f.position.x += f.heading.x * f.speed * t;
    f.position.z += f.heading.z * f.speed * t;
    // Sampled after the horizontal move, so the height belongs to the new place. The bob is 4
    // units either way and the hover at least 8, which keeps the height aimed at 4 or more above
    // the ground.
    const float height =
        groundUnder(f.position.x, f.position.z) + f.hover + 4.0f * tableSin(1.3f * f.age + f.glowPhase);
    f.position.y += (height - f.position.y) * std::fmin(1.0f, 2.0f * t);
}

} // namespace

void BaseGameSection::respawnFirefly(Firefly& f, float cx, float cz, bool randomAge) {
    const float theta = nextRandom() * kTwoPi;
    // An even draw of the radius, not of the area, so fireflies gather more thickly towards the
    // centre.
    const float rho = nextRandom() * kSpawnRadius;
    f.position.x = cx + tableSin(theta) * rho;
    f.position.z = cz + tableCos(theta) * rho;
    f.hover = nextRandom() * 32.0f + 8.0f;
    f.position.y = groundUnder(f.position.x, f.position.z) + f.hover;
    f.heading = flatDirection(nextRandom() * kTwoPi);
    f.wander = flatDirection(nextRandom() * kTwoPi);
    f.speed = nextRandom() * 8.0f + 5.0f;
    f.wanderTimer = nextRandom() * 2.5f + 1.0f;
    f.glowPhase = nextRandom() * kTwoPi;
    f.glowRate = nextRandom() * 1.2f + 0.6f;
    f.life = nextRandom() * 8.0f + 7.0f;
    // Needs the life drawn just above. Random ages at the first fill keep the fireflies from all
    // ending close together.
    f.age = randomAge ? nextRandom() * f.life : 0.0f;
}

bool BaseGameSection::firefliesShown() {
    return settings_get_fireflies() != 0 && gameSystem && gameSystem->mMode == GAME_MODE_STORY &&
           !gameSystem->mIsInCave && naviMgr && naviMgr->getActiveNavi();
}

void BaseGameSection::stepFireflies(float cx, float cz, float frameTime) {
    if (!sFireflies.ready) {
        for (Firefly& f : sFireflies.flies) respawnFirefly(f, cx, cz, true);
        sFireflies.ready = true;
    }
    for (Firefly& f : sFireflies.flies) stepOne(f, cx, cz, frameTime);
}

// The centre lies ahead of the captain along the camera's horizontal view;
// a camera looking straight down has none, and the captain is the centre.
void BaseGameSection::drawFireflies(Viewport* viewport) {
    if (!firefliesShown() || !viewport) return;
    const Vector3f captain = naviMgr->getActiveNavi()->getPosition();
    const Matrix34f* view = viewport->getMatrix(false);
    const float a = view ? view->m[2][0] : 0.0f;
    const float b = view ? view->m[2][2] : 0.0f;
    const float n = std::sqrt(a * a + b * b);
    // The view matrix's third row points backwards from the camera, hence the minus. A row with x
    // 0.3 and z 0.4 has length 0.5 and moves the centre by -90 and -120, which is 150 in all.
    const float cx = n > 0.0001f ? captain.x - kAhead * a / n : captain.x;
    const float cz = n > 0.0001f ? captain.z - kAhead * b / n : captain.z;
    stepFireflies(cx, cz, sys ? sys->deltaTime : 0.0f);
}

// Null until the first step has filled the array, so callers must check before reading.
const Firefly* BaseGameSection::fireflies() { return sFireflies.ready ? sFireflies.flies : nullptr; }
Firefly* BaseGameSection::fireflyForTest(int index) { return &sFireflies.flies[index]; }

// Puts the random state back to its start as well, so the next fill repeats the same sequence.
void BaseGameSection::resetFirefliesForTest() { sFireflies = FireflyState{}; }

} // namespace Game

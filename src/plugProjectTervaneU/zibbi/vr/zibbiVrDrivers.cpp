// Two measuring drivers for the headset layer's developers, switched on by
// environment variables: a trace of every Zibbi being pulled out of the
// ground (how far it slid), and a probe of how much the squad around the
// captain is pushed about (zibbiVrJostle.cpp). They only read the game and
// write log lines.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "CollInfo.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "zibbiVrState.h"

namespace Game {
namespace {

using namespace zibbiVr;

constexpr int kTraceSlots = 8;
// How far the body's centre must rise above its starting height to count as popped out: from 40,
// anything above 55.
constexpr float kPopHeight = 15.0f;
constexpr float kSettleTime = 0.5f;

// One pull being followed. A null zibbi marks the slot as free, so resetting the slot to its
// defaults also releases it.
struct TraceSlot {
    Zibbi* zibbi = nullptr;
    uint32_t token = 0;
    int kind = 0;
    bool seen = false;
    float time = 0.0f;
    // 0 until it pops out, 1 for the half second after that, 2 from then on; closeTrace uses it as
    // an index into its endings.
    int phase = 0;
    float popTime = 0.0f;
    Vector3f startFeet;
    Vector3f lastFeet;
    float slide = 0.0f;
    float earlySlide = 0.0f;
    float startBody = 0.0f;
    float deepest = 0.0f;
};

struct Drivers {
    bool read = false;
    int jostle = 0;
    bool pluckTrace = false;
    TraceSlot slots[kTraceSlots];
};

Drivers g_drivers;

// The environment is read once and remembered until resetDrivers clears the flag. For the jostle
// probe, "pair" gives mode 2, a value starting with 1 gives mode 1, and the rest leave it off.
void readSwitches(Drivers& d) {
    if (d.read) return;
    d.read = true;
    const char* jostle = std::getenv("BRIMWATER_TEST_JOSTLE");
    if (jostle && std::string_view(jostle) == "pair")
        d.jostle = 2;
    else if (jostle && jostle[0] == '1')
        d.jostle = 1;
    const char* pluck = std::getenv("BRIMWATER_TEST_PLUCKLOG");
    d.pluckTrace = pluck && pluck[0] == '1';
}

Vector3f bodyCentre(Zibbi& z) {
    if (z.collTree && z.collTree->root) return z.collTree->root->center;
    return z.position;
}

// Pointer and token must both match, so an object whose token has changed gets a new slot and its
// old trace is closed as unseen.
TraceSlot* slotFor(Drivers& d, Zibbi& z, uint32_t token) {
    for (TraceSlot& s : d.slots)
        if (s.zibbi == &z && s.token == token) return &s;
    for (TraceSlot& s : d.slots) {
        if (s.zibbi) continue;
        s = TraceSlot{};
        s.zibbi = &z;
        s.token = token;
        s.kind = z.mKind;
        s.startFeet = s.lastFeet = z.position;
        s.startBody = bodyCentre(z).y;
        return &s;
    }
    // With all eight slots taken, a further Zibbi goes untraced until one is released; its
    // measurements then start from where it stands at that time.
    return nullptr;
}

void traceOne(TraceSlot& s, Zibbi& z, Navi* c, float dt) {
    s.seen = true;
    s.time += dt;
    const Vector3f body = bodyCentre(z);
    if (s.phase == 0 && body.y - s.startBody > kPopHeight) {
        s.phase = 1;
        s.popTime = s.time;
    }
    // Comes before the slide is added up, so the step of the frame that reaches the half second no
    // longer counts as early. Popped out at 1.2 s, it settles from 1.7 s on.
    if (s.phase == 1 && s.time - s.popTime >= kSettleTime) s.phase = 2;
    const float step = xzLength(z.position - s.lastFeet);
    s.slide += step;
    if (s.phase < 2) s.earlySlide += step;
    s.lastFeet = z.position;
    const Vector3f feet = z.position - s.startFeet;
    float captainFeet = 0.0f, apart = 0.0f;
    if (c) {
        captainFeet = xzLength(c->position - z.position);
        const Vector3f cb = c->collTree && c->collTree->root ? c->collTree->root->center : c->position;
        // Gap between the two body spheres, negative when they overlap: centres 12 apart with
        // radii 8 and 6 give -2, noted as a depth of 2.
        apart = (cb - body).length() - bodyRadiusOf(*c) - bodyRadiusOf(z);
        if (-apart > s.deepest) s.deepest = -apart;
    }
    std::printf(
        "[Brimwater] pluck trace (test): Zibbet %d kind %d %.3f s: feet (%+.2f %+.2f) from where it started, "
        "body (%+.1f %+.1f %+.1f) from there; velocity (%+.1f %+.1f %+.1f); the captain's feet %.1f away, his "
        "body and its %+.1f apart; pulled %d, anim %d, state %d\n",
        slotOf(z), s.kind, double(s.time), double(feet.x), double(feet.z), double(body.x - s.startFeet.x),
        double(body.y - s.startFeet.y), double(body.z - s.startFeet.z), double(z.velocity.x), double(z.velocity.y),
        double(z.velocity.z), double(captainFeet), double(apart), z.getStateID() == Zibbi::kStateNukare ? 1 : 0,
        motionOf(z), z.getStateID());
}

void closeTrace(TraceSlot& s) {
    static const char* const kEndings[] = {"it never popped out", "it ended sooner", "the rest later, landing"};
    // The straight distance from the start, while slide is the length of the path: 3 units out and
    // 3 back make a slide of 6 but 0 here.
    const float now = xzLength(s.lastFeet - s.startFeet);
    std::printf(
        "[Brimwater] pluck trace end (test): a kind %d Zibbet was pulled out in %.2f s: its feet slid %.2f "
        "units on the ground meanwhile (%.2f from where they started); it stands %.1f units from there now; "
        "the captain's body was up to %.1f units into its own; %.2f of the slide by half a second after it "
        "popped out (%s)\n",
        s.kind, double(s.time), double(s.slide), double(now), double(now), double(s.deepest), double(s.earlySlide),
        kEndings[s.phase]);
    s = TraceSlot{};
}

void pluckTrace(Drivers& d, Navi* c, float dt) {
    // Marks are cleared, set again by traceOne, and whatever stays unmarked is closed below. A
    // trace thus ends when its Zibbi dies, leaves the pulled state or changes its token.
    for (TraceSlot& s : d.slots) s.seen = false;
    for (int i = 0; i < zibbiMgr->capacity && i < kSlots; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        if (!z.isAlive() || z.getStateID() != Zibbi::kStateNukare) continue;
        if (TraceSlot* s = slotFor(d, z, tokenOf(z))) traceOne(*s, z, c, dt);
    }
    for (TraceSlot& s : d.slots)
        if (s.zibbi && !s.seen) closeTrace(s);
}

} // namespace

// Open traces are dropped without their closing line, and the switches are read afresh at the next
// use.
void zibbiVr::resetDrivers() {
    g_drivers = Drivers{};
    resetJostle();
}

int zibbiVr::jostleMode() {
    readSwitches(g_drivers);
    return g_drivers.jostle;
}

int ZibbiMgr::jostleModeForTest() { return zibbiVr::jostleMode(); }

} // namespace Game

void bw_zibbi_test_trace() {
    using namespace Game;
    Drivers& d = g_drivers;
    readSwitches(d);
    if (!d.pluckTrace && d.jostle == 0) return;
    const float dt = Creature::frameTime();
    // A frame in which no time passes adds nothing to the measurements and is left out.
    if (!zibbiVr::enter() || dt <= 0.0f) return;
    Navi* c = ZibbiMgr::getPlayerNavi();
    if (d.pluckTrace) pluckTrace(d, c, dt);
    if (d.jostle) jostleFrame(d.jostle, c, dt);
}

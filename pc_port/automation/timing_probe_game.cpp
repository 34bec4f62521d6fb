// The timing probe's side of the game: the frame's facts and the creatures
// and emitters of a frame of play, read into the core's records
// (timing_probe.h), and the probe's entry points.
#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdio>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ParticleMgr.h"
#include "QSystem/QAudio/hooks/automation.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "QSystem/QParticle/QPAResource.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "Section.h"
#include "System.h"
#include "hooks/automation.h"
#include "pc_port/automation/test_boot.h"
#include "pc_port/automation/timing_probe.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/host/pc_vi.h"
#include "pc_port/vr_view/view.h"

namespace {

using namespace timing_probe;

// The probe's run-long state; made on first use with the game's allocations
// sent to the C heap, and never freed.
struct ProbeGlobals {
    Switches switches;
    Probe probe;
    World world;
};

// Stays null until globals() first runs, so a run with the probe off never allocates it.
ProbeGlobals* g_probe = nullptr;
// Holds 1 for on and 0 for off once decided, either from the environment or by setOnForTest.
std::atomic<int> g_on{-1}; // -1 not read yet
SoundList g_sounds;
// Counts every start since the last take, including those that found the list full, so it can
// exceed the number of ids stored.
std::atomic<std::uint32_t> g_soundCount{0};

bool probeOn() {
    int on = g_on.load(std::memory_order_acquire);
    // The environment is read only while the flag is still negative. Two threads that both get
    // here work out the same answer, so the double store does no harm.
    if (on < 0) {
        on = flagOn(std::getenv("BRIMWATER_TIMING")) ? 1 : 0;
        g_on.store(on, std::memory_order_release);
    }
    return on == 1;
}

// Creation takes no lock. timing_probe_frame makes the first call inside its heap scope, and
// readWorld runs later in that same frame, so the object comes from the C heap. The switches are
// read once, here.
ProbeGlobals& globals() {
    if (!g_probe) {
        g_probe = new ProbeGlobals;
        g_probe->switches = readSwitches();
    }
    return *g_probe;
}

// The line goes through "%s" so that a percent sign in it is printed and not taken as a format.
void printProbeLine(const std::string& line) { test_boot_log("%s", line.c_str()); }

double wallSeconds() {
    const std::uint64_t f = SDL_GetPerformanceFrequency();
    return f ? double(SDL_GetPerformanceCounter()) / double(f) : 0.0;
}

FrameFacts readFacts() {
    FrameFacts f;
    // A frame that is held, or whose update is skipped, is still reported but marked as not
    // counted.
    f.counted = !frameHeld && !skipUpdate;
    f.frameTime = sys ? sys->deltaTime : 0.0f;
    f.consoleTick = frame_timing::tickDue();
    // The mode the player's input drives, the headset's own: the title,
    // menus, movies and cutscenes are not play.
    f.mode = Game::getStoryInputState();
    // True only when all three exist; the readers below still check their own manager for null.
    f.managers = Game::gameSystem && Game::naviMgr && Game::zibbiMgr;
    f.retrace = pc_vi_get_retrace_count();
    f.wallSeconds = wallSeconds();
    return f;
}

AnimReading readAnimator(const SysShape::Animator& a) { return AnimReading{Game::FakeZibbi::motionId(a), a.frame}; }

// Shared by the captain and the zibbis. The state is passed in because the callers read it from
// their own derived type. The height is left out: positions are kept on the ground plane only.
Sighting readFakeZibbi(Game::FakeZibbi& z, int state) {
    Sighting s;
    s.object = &z;
    const Vector3f at = z.getPosition();
    s.x = at.x;
    s.z = at.z;
    s.state = state;
    s.anims = 2;
    s.anim[0] = readAnimator(z.mainAnimator);
    s.anim[1] = readAnimator(z.lowerAnimator);
    return s;
}

void readZibbis(World& w) {
    // Cleared before the manager check, so a frame without a manager gives an empty list and not
    // the last frame's creatures. The other readers do the same.
    w.zibbis.clear();
    Game::ZibbiMgr* mgr = Game::zibbiMgr;
    if (!mgr) return;
    for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c)) {
        Game::Zibbi* z = mgr->getObject(c);
        if (z && z->isAlive()) w.zibbis.push_back(readFakeZibbi(*z, int(z->getStateID())));
    }
}

void readEnemies(World& w) {
    w.enemies.clear();
    if (!Game::generalEnemyMgr) return;
    for (CNode* node = Game::generalEnemyMgr->mgrNodes.child; node; node = node->next) {
        static_cast<Game::EnemyMgrNode*>(node)->mgr->visitAlive([&](Game::EnemyBase& e) {
            // An enemy without a model is left out here, though forEachLiveEnemy does visit it.
            if (!e.getModel()) return false;
            Sighting s;
            s.object = &e;
            const Vector3f at = e.getPosition();
            s.x = at.x;
            s.z = at.z;
            s.type = e.getEnemyTypeID();
            s.state = e.getStateNumber();
            // An enemy without an animator is still listed, only with no animation read.
            if (e.animator) {
                s.anims = 1;
                s.anim[0] = readAnimator(e.animator->getAnimator());
            }
            w.enemies.push_back(s);
            return false;
        });
    }
}

void readPellets(World& w) {
    w.pellets.clear();
    if (!Game::pelletMgr) return;
    for (Game::PelletIterator it; !it.isDone(); it.next()) {
        Game::Pellet* p = *it;
        Sighting s;
        s.object = p;
        const Vector3f at = p->getPosition();
        s.x = at.x;
        s.z = at.z;
        s.carried = p->getCarriers() > 0;
        // For a pellet, type holds the carriers' total power, not a kind as it does for an enemy;
        // it is 0 while nobody carries it.
        s.type = s.carried ? p->getTotalCarryPower() : 0;
        w.pellets.push_back(s);
    }
}

void readEmitters(World& w) {
    w.emitters.clear();
    // The particle manager, its emitter manager and the group array can each be missing; any of
    // them leaves the list empty.
    QPAEmitterManager* m = particleMgr ? particleMgr->emitterMgr : nullptr;
    if (!m || !m->mGroups) return;
    for (std::uint8_t g = 0; g < m->mGroupCount; ++g) {
        for (QSUPtrLink* link = m->mGroups[g].getFirstLink(); link; link = link->getNext()) {
            const auto* e = static_cast<const QPABaseEmitter*>(link->getObjectPtr());
            if (!e) continue;
            // An emitter with no resource gets 0xffff in place of a user index. The emitter's
            // address serves as its identity, as object does in a Sighting.
            w.emitters.push_back(EmitterReading{e, e->mResource ? e->mResource->mUserIndex : 0xffffu, e->mTick,
                                                e->mParticles.mCount, e->mChildren.mCount});
        }
    }
}

// Returns the one shared World, refilled in place: the reference stays good, but the next call
// overwrites what it shows.
const World& readWorld() {
    World& w = globals().world;
    Game::Navi* captain = Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr;
    w.haveCaptain = captain != nullptr;
    // Without a captain the old sighting stays in w.captain, so haveCaptain must be checked before
    // it is used.
    if (captain) w.captain = readFakeZibbi(*captain, int(captain->getStateID()));
    readZibbis(w);
    readEnemies(w);
    readPellets(w);
    readEmitters(w);
    Game::TimeMgr* clock = Game::gameSystem ? Game::gameSystem->mTimeMgr : nullptr;
    // An hour of -1 means there is no game clock to read.
    w.hour = clock ? clock->mTime : -1.0f;
    return w;
}

// The knock-back, once at its game time; then the slope and carry tests.
void flick(Probe& p, const Switches& s) {
    // A negative flickAt turns the test off. With flickAt at 12.5, it fires on the first frame
    // whose t is 12.5 or more, and flickDone then blocks every later one.
    if (s.flickAt < 0.0f || p.flickDone || p.t < double(s.flickAt)) return;
    p.flickDone = true;
    printProbeLine(test_boot_format("[rate] test knock-back at t=%.3f from %.1f,%.1f\n", p.t, double(p.captainX),
                                    double(p.captainZ)));
    bw_view_knock_back(200.0f);
}

void experiments(Probe& p, const Switches& s) {
    flick(p, s);
    runExperiments(p, s, printProbeLine);
}

} // namespace

// Walks the live managers directly and not the probe's World, so it works with the probe off and
// allocates no probe state.
void timing_probe::forEachLiveEnemy(const std::function<void(float x, float z)>& visit) {
    if (!Game::generalEnemyMgr) return;
    for (CNode* node = Game::generalEnemyMgr->mgrNodes.child; node; node = node->next) {
        static_cast<Game::EnemyMgrNode*>(node)->mgr->visitAlive([&](Game::EnemyBase& e) {
            const Vector3f at = e.getPosition();
            visit(at.x, at.z);
            return false;
        });
    }
}

// Called before the first probeOn(), this also keeps the environment from being read, since the
// flag is no longer negative.
void timing_probe::setOnForTest(bool on) { g_on.store(on ? 1 : 0, std::memory_order_release); }

std::uint32_t timing_probe::takeSoundsForTest(std::vector<std::uint32_t>& ids) {
    // Taking the count also empties the list, so the next frame will not report these sounds. The
    // returned total can be larger than ids.size() when more sounds started than the list holds.
    const std::uint32_t n = g_soundCount.exchange(0, std::memory_order_acq_rel);
    ids.assign(g_sounds.ids, g_sounds.ids + std::min(n, kSoundListSize));
    return n;
}

void timing_probe_frame() {
    if (!probeOn() || !sys) return;
    // Must come before globals(), which allocates on first use, and it also covers what the
    // readers' growing lists allocate in this frame.
    PcHostHeapScope heapScope;
    ProbeGlobals& g = globals();
    // Read and reset in one atomic step, so a start counted by another thread falls into this
    // frame or the next and is not lost between a load and a store.
    g_sounds.count = g_soundCount.exchange(0, std::memory_order_acq_rel);
    // readWorld is handed over as a function, not called here, so the walk over the creatures
    // happens only if frame() asks for it.
    frame(
        g.probe, g_sounds, readFacts(), readWorld, [&](Probe& p) { experiments(p, g.switches); }, printProbeLine);
}

void timing_count_sound(std::uint32_t id) {
    if (!probeOn()) return;
    // The index is taken atomically and stops at the list's end, so a start
    // from another thread neither lands outside the list nor shares a slot.
    const std::uint32_t at = g_soundCount.fetch_add(1, std::memory_order_acq_rel);
    if (at < kSoundListSize) g_sounds.ids[at] = id;
}

// The steepness of the ground as rise over run, from heights 6 units to either side on each axis.
// Ground that rises 3 across the 12 units in x and is level in z gives gx = 0.25, gz = 0 and a
// grade of 0.25. Level ground, or no map, gives 0.
float timing_slope_grade(float x, float z) {
    if (!Game::mapMgr) return 0.0f;
    const auto h = [](float px, float pz) { return Game::mapMgr->getMinY(Vector3f(px, 0.0f, pz)); };
    const float gx = (h(x + 6.0f, z) - h(x - 6.0f, z)) / 12.0f;
    const float gz = (h(x, z + 6.0f) - h(x, z - 6.0f)) / 12.0f;
    return std::sqrt(gx * gx + gz * gz);
}

// The timing probe's experiments: the slope creep test and the carry test.
// The searches are plain functions of the ground (timing_probe.h); the
// game's side moves the captain, the treasure and the carriers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Game/Creature.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Sys/Triangle.h"
#include "pc_port/automation/test_boot.h"
#include "pc_port/automation/timing_probe.h"

namespace timing_probe {

namespace {

// The search reaches 80 x 20 = 1600 units out. Ring r has 8 x r points, so neighbours on a ring
// stay about 15.7 units apart at every radius.
constexpr int kSlopeRings = 80;
constexpr float kSlopeRingStep = 20.0f;
constexpr float kSlopeEvenStep = 12.0f;
constexpr float kSlopeEvenness = 0.08f;
// Seconds after the placing. The first two span half a second, which the factor 2 in slopeMeasure
// relies on; the third must stay the largest, since reaching it moves the mark and ends the slide
// phase.
constexpr float kSlopeSlideFrom = 0.2f, kSlopeSlideTo = 0.7f, kSlopeSettled = 1.0f;
constexpr double kSlopeTraceEvery = 0.5, kSlopeCreepFor = 10.0;
constexpr float kOpenGrade = 0.2f;
constexpr float kOpenStep = 20.0f;
constexpr float kOpenRise = 7.0f;
// Tried in this order, so the farthest ring with open ground wins.
constexpr float kOpenRadii[] = {400.0f, 365.0f, 330.0f, 295.0f, 260.0f};
constexpr int kOpenDirections = 16;
constexpr float kCarrierRing = 10.0f;
constexpr int kTreasureKind = 3;

float probeFlat(float x0, float z0, float x1, float z1) { return std::hypot(x1 - x0, z1 - z0); }

Game::Navi* probeCaptain() { return Game::naviMgr ? Game::naviMgr->getActiveNavi() : nullptr; }

// Needs the map manager; runExperiments returns early without one, which covers this and
// slipCodeAt.
float groundAt(float x, float z) { return Game::mapMgr->getMinY(Vector3f(x, 0.0f, z)); }

// The -1 for a point without a triangle never equals a plain slip code, so findSlope passes over
// such points unless -1 itself is the wanted code.
int slipCodeAt(float x, float z) {
    Game::CurrTriInfo info;
    info.position = Vector3f(x, 0.0f, z);
    Game::mapMgr->getCurrTri(info);
    return info.triangle ? info.triangle->code.getSlipCode() : -1;
}

// No live enemy within 450 units and no live Zibbi within 200 of the point.
bool quietAt(float x, float z) {
    constexpr float kEnemyRoom = 450.0f, kZibbiRoom = 200.0f;
    if (Game::zibbiMgr) {
        Game::ZibbiMgr* mgr = Game::zibbiMgr;
        for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c)) {
            Game::Zibbi* zibbi = mgr->getObject(c);
            if (!zibbi || !zibbi->isAlive()) continue;
            const Vector3f at = zibbi->getPosition();
            if (probeFlat(x, z, at.x, at.z) < kZibbiRoom) return false;
        }
    }
    // The visitor has no way to stop the walk early, so one enemy too near clears the flag and it
    // stays cleared.
    bool quiet = true;
    forEachLiveEnemy([&](float ex, float ez) {
        if (probeFlat(x, z, ex, ez) < kEnemyRoom) quiet = false;
    });
    return quiet;
}

// Both velocities are zeroed along with the move, so that motion from before the placing doesn't
// count as slide or creep.
void placeCaptain(Game::Navi& captain, float x, float z, float lift) {
    captain.setPosition(Vector3f(x, groundAt(x, z) + lift, z), false);
    captain.velocity = Vector3f(0.0f, 0.0f, 0.0f);
    captain.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

// Runs once: it leaves state 0 either way, to 1 with the captain placed or to 3 when no slope is
// found, so the long search isn't repeated every frame.
void slopeSearch(Probe& p, const Switches& s, Game::Navi& captain, const Printer& print) {
    const Vector3f at = captain.getPosition();
    SlopeQuery q;
    q.x = at.x;
    q.z = at.z;
    q.slipGiven = s.slopeSlipGiven;
    q.slip = s.slopeSlip;
    q.grade = timing_slope_grade;
    q.slipAt = slipCodeAt;
    q.quiet = quietAt;
    SlopeTest& t = p.slope;
    float grade = 0.0f;
    if (!findSlope(q, t.x, t.z, grade)) {
        print(test_boot_format("[rate] slope: no even, quiet slope within 1600 units of %.1f,%.1f\n", double(at.x),
                               double(at.z)));
        t.state = 3;
        return;
    }
    placeCaptain(captain, t.x, t.z, 2.0f);
    t.grade = grade;
    t.placedAt = p.t;
    t.state = 1;
    print(test_boot_format(
        "[rate] slope: the captain put at %.1f,%.1f (grade %.3f, %.1f deg, slip code %d) at t=%.3f, still "
        "from here\n",
        double(t.x), double(t.z), double(grade), std::atan(double(grade)) * 180.0 / std::numbers::pi,
        q.slipGiven ? q.slip : 0, p.t));
}

// Off any ground triangle the trace shows slip -1 and a normal pointing straight up.
void slopeTrace(Probe& p, Game::Navi& captain, const Printer& print) {
    const Vector3f at = captain.getPosition();
    const Sys::Triangle* ground = captain.groundTriangle;
    const Vector3f normal = ground ? ground->trianglePlane.normal : Vector3f(0.0f, 1.0f, 0.0f);
    print(test_boot_format(
        "[rate] slope trace t=%.2f at %.1f,%.1f,%.1f vel %.2f,%.2f,%.2f target %.2f,%.2f,%.2f slip %d "
        "normal %.3f,%.3f,%.3f state %d\n",
        p.t, double(at.x), double(at.y), double(at.z), double(captain.velocity.x), double(captain.velocity.y),
        double(captain.velocity.z), double(captain.targetVelocity.x), double(captain.targetVelocity.y),
        double(captain.targetVelocity.z), ground ? ground->code.getSlipCode() : -1, double(normal.x), double(normal.y),
        double(normal.z), int(captain.getStateID())));
}

// Called each frame in states 1 and 2. State 1 takes the early slide between 0.2 and 0.7 s and
// then waits for 1 s; state 2 measures the creep for at least 10 s and ends in state 3.
void slopeMeasure(Probe& p, Game::Navi& captain, const Printer& print) {
    SlopeTest& t = p.slope;
    const Vector3f at = captain.getPosition();
    const double since = p.t - t.placedAt;
    if (t.state == 1) {
        // The mark and the slide reading are branches of one chain, so they always come from
        // different frames. A slide of -1 means not measured yet.
        if (!t.markTaken && since >= kSlopeSlideFrom) {
            t.markX = at.x, t.markZ = at.z, t.markTaken = true;
        } else if (t.markTaken && t.slide < 0.0f && since >= kSlopeSlideTo) {
            // Distance over a nominal half second, doubled to units per second: 1.5 units moved
            // gives 3.0 units/s.
            t.slide = 2.0f * probeFlat(t.markX, t.markZ, at.x, at.z);
            print(test_boot_format("[rate] slope: slide %.3f units/s in the first half second (0.2-0.7 s after)\n",
                                   double(t.slide)));
        }
        if (since >= kSlopeSettled) {
            // The mark is set anew here, so the creep leaves out the slide of the first second.
            // The first trace falls due on the next frame.
            t.markX = at.x, t.markZ = at.z, t.markT = p.t, t.nextTrace = p.t;
            t.state = 2;
        }
        return;
    }
    if (p.t >= t.nextTrace) {
        slopeTrace(p, captain, print);
        // Stepping from the due time, not from the current time, keeps the traces on a half-second
        // grid whatever the frame length.
        t.nextTrace += kSlopeTraceEvery;
    }
    const double elapsed = p.t - t.markT;
    if (elapsed >= kSlopeCreepFor) {
        // Straight-line distance from the mark, not the path walked: a captain who drifts away and
        // comes back reads as little creep. It is divided by the real elapsed time, which can run
        // slightly past 10 s.
        const float moved = probeFlat(t.markX, t.markZ, at.x, at.z);
        t.creep = float(moved / elapsed);
        t.creepTime = elapsed;
        t.state = 3;
        print(
            test_boot_format("[rate] slope: creep %.4f units/s over %.2f s (moved %.2f units; state %d; grade %.3f)\n",
                             double(t.creep), elapsed, double(moved), int(captain.getStateID()), double(t.grade)));
    }
}

// The squad: live Zibbis in the captain's formation.
std::vector<Game::Zibbi*> formationOf(Game::Navi& captain) {
    // Needs the Zibbi manager, which runExperiments checks before it starts the carry test.
    std::vector<Game::Zibbi*> squad;
    Game::ZibbiMgr* mgr = Game::zibbiMgr;
    for (void* c = mgr->getStart(); c != mgr->getEnd(); c = mgr->getNext(c)) {
        Game::Zibbi* z = mgr->getObject(c);
        if (z && z->isAlive() && z->mCaptain == &captain && z->getCurrActionID() == Game::Zibbi::kActionFormation)
            squad.push_back(z);
    }
    return squad;
}

void carryTest(Probe& p, Game::Navi& captain, Game::Onyon& ship, const Printer& print) {
    std::vector<Game::Zibbi*> squad = formationOf(captain);
    std::vector<Game::Pellet*> pellets;
    // Filled in step with `pellets`, so the index from pickTreasure is good for both lists.
    std::vector<TreasureCandidate> candidates;
    for (Game::PelletIterator it; !it.isDone(); it.next()) {
        Game::Pellet* pellet = *it;
        if (pellet->getKind() != kTreasureKind || pellet->captureMatrix || pellet->isPicked()) continue;
        pellets.push_back(pellet);
        candidates.push_back(TreasureCandidate{pellet->getPelletConfigMin(), pellet->getConfigName()});
    }
    const int pick = pickTreasure(candidates, int(squad.size()));
    if (pick < 0) {
        print(test_boot_format("[rate] carry: no loose treasure for a squad of %d\n", int(squad.size())));
        return;
    }
    const Vector3f home = ship.getPosition();
    float x = 0.0f, z = 0.0f;
    if (!findOpenGround(home.x, home.z, groundAt, timing_slope_grade, x, z)) {
        print("[rate] carry: no open ground 260-400 units from the ship\n");
        return;
    }
    Game::Pellet& treasure = *pellets[std::size_t(pick)];
    treasure.setPosition(Vector3f(x, groundAt(x, z) + 5.0f, z), false);
    const int needs = candidates[std::size_t(pick)].min;
    // pickTreasure only returns a minimum from 1 up to the squad's size, so `sent` equals `needs`
    // and the division by it below can't be by zero.
    const int sent = std::min(needs, int(squad.size()));
    for (int i = 0; i < sent; ++i) {
        // Spreads the carriers evenly round the treasure, 10 units out: four of them stand at 0,
        // 90, 180 and 270 degrees.
        const double a = 2.0 * std::numbers::pi * double(i) / double(sent);
        const float zx = x + kCarrierRing * float(std::cos(a)), zz = z + kCarrierRing * float(std::sin(a));
        Game::Zibbi& carrier = *squad[std::size_t(i)];
        carrier.setPosition(Vector3f(zx, groundAt(zx, zz), zz), false);
        ZibbiAI::ActTransportArg arg;
        carrier.initTransportArg(arg);
        // Set after initTransportArg, so that the chosen treasure is what the argument ends up
        // holding.
        arg.pellet = &treasure;
        if (carrier.mBrain) carrier.mBrain->start(ZibbiAI::ACT_Transport, &arg);
    }
    print(test_boot_format(
        "[rate] carry: %s (needs %d) set down %.0f units from the ship at %.1f,%.1f; %d of the squad of %d "
        "carry it, t=%.3f\n",
        candidates[std::size_t(pick)].name.c_str(), needs, double(probeFlat(x, z, home.x, home.z)), double(x),
        double(z), sent, int(squad.size()), p.t));
}

} // namespace

bool findSlope(const SlopeQuery& q, float& outX, float& outZ, float& outGrade) {
    // As angles, the band is about 14 to 29 degrees by default and about 7 to 50 degrees when a
    // slip code is given.
    const float lo = q.slipGiven ? 0.12f : 0.25f, hi = q.slipGiven ? 1.2f : 0.55f;
    const int wanted = q.slipGiven ? q.slip : 0;
    // Starts at ring 1, so the captain's own spot is never a candidate, and goes outward, so the
    // nearest fitting ring wins.
    for (int r = 1; r <= kSlopeRings; ++r) {
        const int points = 8 * r;
        for (int k = 0; k < points; ++k) {
            const double a = 2.0 * std::numbers::pi * double(k) / double(points);
            const float x = q.x + kSlopeRingStep * float(r) * float(std::cos(a));
            const float z = q.z + kSlopeRingStep * float(r) * float(std::sin(a));
            const float g = q.grade(x, z);
            // The grade is tested first, so the triangle lookup runs only for points inside the
            // band.
            if (g < lo || g > hi || q.slipAt(x, z) != wanted) continue;
            const float d = kSlopeEvenStep;
            const float around[4] = {q.grade(x + d, z), q.grade(x, z + d), q.grade(x - d, z), q.grade(x, z - d)};
            // With a grade of 0.40, a neighbour at 0.47 passes and one at 0.49 rejects the point.
            if (std::any_of(std::begin(around), std::end(around),
                            [g](float o) { return std::fabs(o - g) >= kSlopeEvenness; }))
                continue;
            // Asked last because it walks the creatures. The outputs are written only after it
            // passes, so a failed search leaves them untouched.
            if (!q.quiet(x, z)) continue;
            outX = x, outZ = z, outGrade = g;
            return true;
        }
    }
    return false;
}

// With a squad of 10 and minimums 12, 7, 7 and 3, the 12 is too heavy and the 7 whose name sorts
// first is taken. If the names match too, the earlier entry stays.
int pickTreasure(const std::vector<TreasureCandidate>& candidates, int squad) {
    int best = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const TreasureCandidate& c = candidates[i];
        if (c.min < 1 || c.min > squad) continue;
        const TreasureCandidate* b = best < 0 ? nullptr : &candidates[std::size_t(best)];
        if (!b || c.min > b->min || (c.min == b->min && c.name < b->name)) best = int(i);
    }
    return best;
}

bool findOpenGround(float shipX, float shipZ, const GroundFn& height, const GroundFn& grade, float& outX, float& outZ) {
    for (const float radius : kOpenRadii) {
        for (int k = 0; k < kOpenDirections; ++k) {
            // Steps of pi / 8, or 22.5 degrees; the divisor is half of kOpenDirections and must
            // change with it.
            const double a = std::numbers::pi * double(k) / 8.0;
            const float x = shipX + radius * float(std::cos(a)), z = shipZ + radius * float(std::sin(a));
            if (grade(x, z) >= kOpenGrade) continue;
            // The straight way home, sampled every 20 units, has no step.
            const int steps = int(radius / kOpenStep);
            bool even = true;
            float last = height(x, z);
            for (int i = 1; i <= steps && even; ++i) {
                // The fraction of the way to the ship. At radius 400 the 20 samples end on the
                // ship itself; at 365 the 18 samples end 5 units short of it.
                const float f = float(i) * kOpenStep / radius;
                const float h = height(x + (shipX - x) * f, z + (shipZ - z) * f);
                // Compared with the previous sample, not with the start, so a steady climb of 6
                // units per sample passes while a single step of 8 fails.
                even = std::fabs(h - last) <= kOpenRise;
                last = h;
            }
            if (!even) continue;
            outX = x, outZ = z;
            return true;
        }
    }
    return false;
}

// A negative start time leaves its test off. The slope test moves through its states over many
// frames; the carry test acts once.
void runExperiments(Probe& p, const Switches& s, const Printer& print) {
    if (!Game::mapMgr) return;
    Game::Navi* captain = probeCaptain();
    if (s.slopeAt >= 0.0f && captain) {
        if (p.slope.state == 0 && p.t >= double(s.slopeAt)) slopeSearch(p, s, *captain, print);
        // Cleared every frame while the slope test runs, so the captain's idle time doesn't build
        // up unless the idle switch asks for it.
        if ((p.slope.state == 1 || p.slope.state == 2) && !s.slopeIdle) captain->mIdleTime = 0.0f;
        if (p.slope.state == 1 || p.slope.state == 2) slopeMeasure(p, *captain, print);
    }
    // If the captain, the Zibbi manager or the ship isn't there yet when the time comes, the test
    // stays pending and is tried again on later frames.
    if (s.carryAt >= 0.0f && !p.carryDone && p.t >= double(s.carryAt) && captain && Game::zibbiMgr &&
        Game::ItemOnyon::mgr && Game::ItemOnyon::mgr->ship) {
        // Set before the attempt, so a try that finds no treasure or no open ground prints its
        // line once and isn't repeated.
        p.carryDone = true;
        carryTest(p, *captain, *Game::ItemOnyon::mgr->ship, print);
    }
}

} // namespace timing_probe

// The jostle probe of the headset test drivers: how much the squad standing
// around the captain is pushed about, every 2 seconds, and in its "pair"
// form six trials that set two standing Zibbis into each other and measure
// the push.
#include <cmath>
#include <cstdio>
#include <string>

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "Game/hooks/vr_render.h"
#include "SysShape/hooks/vr_controls.h"
#include "zibbiVrState.h"

namespace Game {
namespace {

using namespace zibbiVr;

constexpr float kReportEvery = 2.0f;
// The report's text gives this distance as 3 m, and further texts spell out the 1.5 s of a bump
// and the 1 s of a trial. Change the words along with the constants.
constexpr float kStandingRange = 48.0f;
constexpr float kBumpTime = 1.5f;
constexpr float kFirstTrial = 12.0f;
constexpr float kTrialGap = 2.0f;
constexpr float kTrialLength = 1.0f;
constexpr int kTrials = 6;
constexpr int kZibbiVrJostleColours = 6;
// Indexed by mKind, so the order has to follow the kinds' numbers. A kind of 6 or above has no
// row, and code that uses this table or the colour sums checks for that first.
constexpr const char* kColourNames[kZibbiVrJostleColours] = {"blue", "red", "yellow", "purple", "white", "gloamlet"};

// Sums between two reports. The speeds are added once per Zibbi and tick and divided by the
// matching tick count only when printed.
struct PerColour {
    float standingSpeed = 0.0f;
    int standingTicks = 0;
    int pushes = 0;
    float walkingOff = 0.0f;
    int walkingTicks = 0;
    int slides = 0;
    int bumps = 0;
    float bumpSum = 0.0f;
    float bumpFarthest = 0.0f;
};

struct Trial {
    int index = 0; // trials run so far
    // Negative times are marks: no start planned yet here, and no trial running in `startedAt`.
    // runTrial chooses its step by these two signs.
    float nextAt = -1.0f;
    float startedAt = -1.0f;
    Zibbi* stay = nullptr;
    Zibbi* moved = nullptr;
    // A trial holds plain pointers across ticks; the tokens show whether the same two Zibbis still
    // live behind them.
    uint32_t stayToken = 0, movedToken = 0;
    Vector3f stayStart, movedStart;
    // The gap starts far below any real overlap, so that the first measurement always replaces it.
    float stayFarthest = 0.0f, movedFarthest = 0.0f, widestGap = -1000.0f;
    int captures = 0;
    // Sums over the finished trials.
    float staySum = 0.0f, movedSum = 0.0f, gapSum = 0.0f;
    int finished = 0;
};

// Two lifetimes share this record. report() clears the sums of the last 2 seconds, while the
// clock, the last positions, the running bumps and the trial go on until resetJostle.
struct Jostle {
    float clock = 0.0f; // since the probe began
    float time = 0.0f;  // since the last report
    int frames = 0;
    float captainTravel = 0.0f;
    Vector3f lastCaptain;
    bool captainSeen = false;
    // Counted per Zibbi and tick: 10 Zibbis standing through 60 frames make 600, which the report
    // divides by the frames to get 10 again.
    int standingTicks = 0;
    int pushTicks = 0;
    float standingSpeed = 0.0f;
    float fastest = 0.0f;
    int pairs = 0;
    float pairDepth = 0.0f;
    float deepest = 0.0f;
    PerColour colours[kZibbiVrJostleColours];
    Vector3f lastPos[kSlots];
    bool lastValid[kSlots] = {};
    float bumpTimer[kSlots] = {};
    Vector3f bumpPoint[kSlots];
    float bumpFarthest[kSlots] = {};
    Trial trial;
};

Jostle g_jostle;

CollPart* rootOf(Creature& c) { return c.collTree ? c.collTree->root : nullptr; }

// Centre distance less both radii; positive when apart.
float gapBetween(Creature& a, Creature& b) {
    CollPart* pa = rootOf(a);
    CollPart* pb = rootOf(b);
    // A body without a collision root counts as far away, so it never makes a touching pair or a
    // bump.
    if (!pa || !pb) return 1000.0f;
    // Centres 10 apart with radii of 6 each give -2, which is 2 units into each other.
    return (pa->center - pb->center).length() - pa->radius - pb->radius;
}

float xzGap(Creature& a, Creature& b) {
    CollPart* pa = rootOf(a);
    CollPart* pb = rootOf(b);
    if (!pa || !pb) return 1000.0f;
    return xzLength(pa->center - pb->center);
}

// Works in two phases per slot: a touch by the captain starts a timer, then the farthest x/z
// distance from that spot is followed until it runs out. While it runs, further touches do not
// start a new bump.
void trackBump(Jostle& j, int i, Zibbi& z, Navi& c, float dt) {
    if (j.bumpTimer[i] > 0.0f) {
        const float away = xzLength(z.position - j.bumpPoint[i]);
        if (away > j.bumpFarthest[i]) j.bumpFarthest[i] = away;
        j.bumpTimer[i] -= dt;
        // Counted only when the time is up, so a bump still running at a report goes into a later
        // one. Kinds without a colour row are dropped here.
        if (j.bumpTimer[i] <= 0.0f && z.mKind < kZibbiVrJostleColours) {
            PerColour& pc = j.colours[z.mKind];
            ++pc.bumps;
            pc.bumpSum += j.bumpFarthest[i];
            if (j.bumpFarthest[i] > pc.bumpFarthest) pc.bumpFarthest = j.bumpFarthest[i];
        }
        return;
    }
    const bool mine = z.mCaptain == &c && z.getCurrActionID() == Zibbi::kActionFormation;
    const bool free = z.getCurrActionID() == Zibbi::kActionFree;
    if ((mine || free) && z.getStateID() == Zibbi::kStateWalk && gapBetween(z, c) < 0.0f) {
        j.bumpTimer[i] = kBumpTime;
        j.bumpPoint[i] = z.position;
        j.bumpFarthest[i] = 0.0f;
    }
}

// The squad Zibbi's tick: standing or walking, summed by colour.
bool countStanding(Jostle& j, int i, Zibbi& z, Navi& c, const Vector3f& last, float dt) {
    if (z.mCaptain != &c || z.getCurrActionID() != Zibbi::kActionFormation || !ZibbiMgr::isUntied(z)) return false;
    // A quirk puts its Zibbi in the emotion state, so the walk state alone would leave out those
    // that stand there playing one.
    if (z.getStateID() != Zibbi::kStateWalk && !quirkDriven(z, i)) return false;
    if (xzLength(z.position - c.position) > kStandingRange) return false;
    PerColour* pc = z.mKind < kZibbiVrJostleColours ? &j.colours[z.mKind] : nullptr;
    // Speed comes from the change of position, not from `velocity`, so a shove that moves the body
    // directly is seen as well.
    const float speed = xzLength(z.position - last) / dt;
    const float wanted = xzLength(z.targetVelocity);
    if (wanted > 1.0f) {
        // How far the real speed is from the wanted one, either way. Wanted 60 and moved at 45 is
        // 15 off, which is above 10 and adds one slide, the comparison counting as 1.
        const float off = std::fabs(speed - wanted);
        if (pc) {
            pc->walkingOff += off;
            ++pc->walkingTicks;
            pc->slides += off > 10.0f;
        }
        return false;
    }
    ++j.standingTicks;
    j.standingSpeed += speed;
    if (speed > j.fastest) j.fastest = speed;
    j.pushTicks += speed > 5.0f;
    if (pc) {
        pc->standingSpeed += speed;
        ++pc->standingTicks;
        pc->pushes += speed > 5.0f;
    }
    return true;
}

// Visits each pair once, as b starts after a. Depths are summed as positive numbers, so a gap of
// -1.5 adds 1.5. One pair that stays in touch counts again at each tick.
void countPairs(Jostle& j, Zibbi** standing, int n) {
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const float gap = gapBetween(*standing[a], *standing[b]);
            if (gap >= 0.0f) continue;
            ++j.pairs;
            j.pairDepth += -gap;
            if (-gap > j.deepest) j.deepest = -gap;
        }
}

const char* pushStrength(float dt) {
    // At 60 Hz 1 / dt is 60 and the push counts as limited; at 30 Hz it is not, and the half above
    // 30 leaves room for a slightly short tick. This only chooses the words and changes no push.
    const bool limited = !bw_quirks_is_skipped("push") && bw_play_in_play() && dt > 0.0f && 1.0f / dt > 30.5f;
    return limited ? "at the original 30 Hz strength" : "at the tick's strength";
}

void report(Jostle& j, float dt) {
    // `time` is at least 2 seconds here, because jostleFrame calls this only then. The other
    // divisors can be zero in a quiet stretch and are tested one by one.
    const float ticks = float(j.frames) / j.time;
    const float mean = j.standingTicks ? j.standingSpeed / float(j.standingTicks) : 0.0f;
    const float share = j.standingTicks ? 100.0f * float(j.pushTicks) / float(j.standingTicks) : 0.0f;
    const float frames = float(j.frames);
    std::printf(
        "[Brimwater] jostle (test): %.0f Hz ticks; %.1f of your squad standing within 3 m of the captain; "
        "while the game wants them still they moved %.2f units/s on average, the fastest %.1f; %.1f%% of their "
        "ticks faster than 5 units/s (a push you see); %.1f pairs touching (%.2f units into each other on "
        "average, the deepest %.2f); the captain moved %.2f units/s; push %s\n",
        double(ticks), double(float(j.standingTicks) / frames), double(mean), double(j.fastest), double(share),
        double(float(j.pairs) / frames), double(j.pairs ? j.pairDepth / float(j.pairs) : 0.0f), double(j.deepest),
        double(j.captainTravel / j.time), pushStrength(dt));
    std::string standing, bumps;
    char piece[160];
    for (int k = 0; k < kZibbiVrJostleColours; ++k) {
        const PerColour& pc = j.colours[k];
        if (pc.standingTicks || pc.walkingTicks) {
            std::snprintf(piece, sizeof piece,
                          "%s%s standing %.2f units/s (%.1f%% pushes), walking %.2f off (%.1f%% slides)",
                          standing.empty() ? "" : "; ", kColourNames[k],
                          double(pc.standingTicks ? pc.standingSpeed / float(pc.standingTicks) : 0.0f),
                          double(pc.standingTicks ? 100.0f * float(pc.pushes) / float(pc.standingTicks) : 0.0f),
                          double(pc.walkingTicks ? pc.walkingOff / float(pc.walkingTicks) : 0.0f),
                          double(pc.walkingTicks ? 100.0f * float(pc.slides) / float(pc.walkingTicks) : 0.0f));
            standing += piece;
        }
        if (pc.bumps) {
            std::snprintf(piece, sizeof piece,
                          "%s%s %d bumped, they went %.1f units on average in 1.5 s (the farthest %.1f)",
                          bumps.empty() ? "" : "; ", kColourNames[k], pc.bumps, double(pc.bumpSum / float(pc.bumps)),
                          double(pc.bumpFarthest));
            bumps += piece;
        }
    }
    std::printf("[Brimwater] jostle by colour (test): %s\n", standing.empty() ? "none near" : standing.c_str());
    std::printf("[Brimwater] jostle, your captain's body bumping Zibbet (test): %s\n",
                bumps.empty() ? "none near" : bumps.c_str());
    // Cleared last, after both texts have read the sums. Clearing `frames` together with `time`
    // keeps the rate right for the next stretch.
    j.time = j.captainTravel = j.standingSpeed = j.fastest = j.pairDepth = j.deepest = 0.0f;
    j.standingTicks = j.pushTicks = j.frames = j.pairs = 0;
    for (PerColour& pc : j.colours) pc = PerColour{};
}

// --- pair trials ---------------------------------------------------------------

void startTrial(Jostle& j, Navi& c, Zibbi** standing, int n) {
    // Needs at least two standing Zibbis, which the caller checks; otherwise no pair is found and
    // the indices stay -1.
    Trial& t = j.trial;
    int ba = -1, bb = -1;
    float best = 0.0f;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const float d = xzGap(*standing[a], *standing[b]);
            if (ba < 0 || d < best) ba = a, bb = b, best = d;
        }
    Zibbi* stay = standing[ba];
    Zibbi* moved = standing[bb];
    // The one nearer to the captain stays, and the other is set against it from its own side.
    if (xzLength(moved->position - c.position) < xzLength(stay->position - c.position)) std::swap(stay, moved);
    // Two bodies of radius 7 are put 12 apart instead of 14, so each trial starts with the same
    // overlap of 2 whatever the sizes.
    const float reach = bodyRadiusOf(*moved) + bodyRadiusOf(*stay) - 2.0f;
    Vector3f dir = moved->position - stay->position;
    dir.y = 0.0f;
    const float len = xzLength(dir);
    // With both on the same x/z spot there is no direction to keep, and dividing by the length
    // would fail, so x is taken.
    dir = len > 0.0f ? dir * (1.0f / len) : Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f at = stay->position + dir * reach;
    // The new spot can lie on other ground, so the height is taken from the map, asked from 20
    // units above.
    if (mapMgr) at.y = mapMgr->getMinY(Vector3f(at.x, at.y + 20.0f, at.z));
    moved->setPosition(at, false);
    // Speed left over from before would otherwise be measured as part of the push.
    moved->velocity = Vector3f();
    ++t.index;
    t.startedAt = j.clock;
    t.stay = stay;
    t.moved = moved;
    t.stayToken = tokenOf(*stay);
    t.movedToken = tokenOf(*moved);
    t.stayStart = stay->position;
    // Noted after the move, so that being set in place does not count as distance.
    t.movedStart = moved->position;
    t.stayFarthest = t.movedFarthest = 0.0f;
    t.widestGap = -1000.0f;
    t.captures = 0;
    std::printf(
        "[Brimwater] jostle trial %d (test): Zibbet %d (kind %d, %.1f units from the captain) and its "
        "neighbour %d (kind %d) set 2.0 units into each other\n",
        t.index, slotOf(*stay), int(stay->mKind), double(xzLength(stay->position - c.position)), slotOf(*moved),
        int(moved->mKind));
}

// The first trial's frames: at once, then at 0.2, 0.4 and 0.8 s.
void captureTrial(Trial& t, float since) {
    static constexpr float kAt[4] = {0.0f, 0.2f, 0.4f, 0.8f};
    if (t.index != 1) return;
    // A loop and not a single test, so a long tick that passes two of the times still asks for
    // both pictures.
    while (t.captures < 4 && since >= kAt[t.captures]) {
        char name[32];
        std::snprintf(name, sizeof name, "jostle_trial2_%d", t.captures++);
        bw_render_request_capture(name);
    }
}

bool stillThere(Zibbi* z, uint32_t token) {
    // slotOf works from the address alone, so the Zibbi is read only once its slot is known to be
    // in the pool and in use.
    const int slot = z ? slotOf(*z) : -1;
    return slot >= 0 && zibbiMgr->freeFlags[slot] == 0 && z->isAlive() && tokenOf(*z) == token;
}

// Goes from waiting for a squad, to waiting for the next start, to measuring for a second. The
// count is tested together with `startedAt`, so the last trial is still measured to its end.
void runTrial(Jostle& j, Navi& c, Zibbi** standing, int n, float dt) {
    Trial& t = j.trial;
    if (t.index >= kTrials && t.startedAt < 0.0f) return;
    if (t.nextAt < 0.0f) {
        // The first trial is planned once more than five stand near, 12 seconds ahead; after that
        // two are enough to start one.
        if (n > 5) t.nextAt = j.clock + kFirstTrial;
        return;
    }
    if (t.startedAt < 0.0f) {
        if (j.clock >= t.nextAt && n >= 2) startTrial(j, c, standing, n);
        if (t.startedAt < 0.0f) return;
    }
    const float since = j.clock - t.startedAt;
    captureTrial(t, since);
    // A trial that loses one of its Zibbis adds nothing to the sums. The averages therefore divide
    // by `finished` and not by the trial's number.
    if (!stillThere(t.stay, t.stayToken) || !stillThere(t.moved, t.movedToken)) {
        t.startedAt = -1.0f;
        t.nextAt = j.clock + kTrialGap;
        return;
    }
    t.stayFarthest = std::fmax(t.stayFarthest, xzLength(t.stay->position - t.stayStart));
    t.movedFarthest = std::fmax(t.movedFarthest, xzLength(t.moved->position - t.movedStart));
    t.widestGap = std::fmax(t.widestGap, gapBetween(*t.stay, *t.moved));
    if (since < kTrialLength) return;
    std::printf(
        "[Brimwater] jostle trial %d (test): within 1 s the push moved Zibbet %d %.2f units (the farthest) "
        "and %d %.2f; the gap between their bodies reached %+.2f units (%.0f Hz)\n",
        t.index, slotOf(*t.stay), double(t.stayFarthest), slotOf(*t.moved), double(t.movedFarthest),
        double(t.widestGap), double(dt > 0.0f ? 1.0f / dt : 0.0f));
    t.staySum += t.stayFarthest;
    t.movedSum += t.movedFarthest;
    t.gapSum += t.widestGap;
    ++t.finished;
    t.startedAt = -1.0f;
    t.nextAt = j.clock + kTrialGap;
    if (t.index == kTrials)
        std::printf(
            "[Brimwater] jostle trials (test): %d at %.0f Hz; two standing Zibbet set 2 units into each other "
            "- the push moved the one already there %.2f units on average (the one set into it %.2f), the gap "
            "between them reached %+.2f units\n",
            t.finished, double(dt > 0.0f ? 1.0f / dt : 0.0f), double(t.staySum / float(t.finished)),
            double(t.movedSum / float(t.finished)), double(t.gapSum / float(t.finished)));
}

} // namespace

void zibbiVr::resetJostle() { g_jostle = Jostle{}; }

float zibbiVr::bodyRadiusOf(Creature& c) { return rootOf(c) ? rootOf(c)->radius : 0.0f; }

void zibbiVr::jostleFrame(int mode, Navi* c, float dt) {
    // Nothing advances during a movie or the pause menu, the clock included, so running bumps and
    // trials wait instead of timing out.
    if (!c || moviePlays() || gameSystem->mMenuPause) return;
    Jostle& j = g_jostle;
    j.clock += dt;
    j.time += dt;
    ++j.frames;
    if (j.captainSeen) j.captainTravel += xzLength(c->position - j.lastCaptain);
    j.lastCaptain = c->position;
    j.captainSeen = true;
    Zibbi* standing[kSlots];
    int n = 0;
    for (int i = 0; i < zibbiMgr->capacity && i < kSlots; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) {
            j.lastValid[i] = false;
            continue;
        }
        Zibbi& z = zibbiMgr->objects[i];
        const bool had = j.lastValid[i];
        // The old position has to be read before it is overwritten. A slot that was empty or dead
        // at the last tick has none worth comparing, so `had` keeps a newborn from showing up as a
        // huge jump.
        const Vector3f last = j.lastPos[i];
        j.lastPos[i] = z.position;
        j.lastValid[i] = z.isAlive();
        if (!z.isAlive()) continue;
        trackBump(j, i, z, *c, dt);
        if (had && countStanding(j, i, z, *c, last, dt)) standing[n++] = &z;
    }
    // These use the list just gathered, so they come after the loop, and the report comes last
    // because it clears the sums.
    countPairs(j, standing, n);
    if (mode == 2) runTrial(j, *c, standing, n, dt);
    if (j.time >= kReportEvery) report(j, dt);
}

} // namespace Game

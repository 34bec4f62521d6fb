// The battle's balance: each team's progress towards four yellow marbles,
// how close its own marble lies to the other onion, where the live cherries
// lie; from them where and how fast cherries come, and how many enemies a
// dug treasure brings.
#include <cmath>
#include <cstring>

#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Pellets/PelletState.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "efx/Arg.h"
#include "efx/TEnemyGeneral.h"

namespace Game {

namespace {

// A pellet with a capture matrix keeps a tenth of its weight for both teams in teamWeights: one
// midway between the onions counts 0.05 to either side instead of 0.5.
constexpr float kHeldShare = 0.1f;
constexpr float kNearTreasure = 20.0f;
constexpr float kCherryDrop = 140.0f;
// The enemy type whose appear smoke a cherry comes in.
constexpr int kCherrySmokeType = 1;
constexpr float kCherrySpread = 20.0f;
constexpr float kSquadSpread = 10.0f;
constexpr int kZibbisPerHandicap = 5;
// A challenge floor's seeds: round the start within 15 to 45, 1620 to 1740
// up, falling at 2700 to 2850 a second.
constexpr float kFallRadius = 15.0f;
constexpr float kFallSpread = 30.0f;
constexpr float kVsGameBalanceFallHeight = 1620.0f;
constexpr float kVsGameBalanceFallHeightSpread = 120.0f;
constexpr float kVsGameBalanceFallSpeed = 2700.0f;
constexpr float kVsGameBalanceFallSpeedSpread = 150.0f;
constexpr const char* kVsGameBalanceSource = "plugProjectTervaneU/vsGameSection";

// Height is left out, so a pellet lifted by carriers measures the same as one lying on the ground
// beneath it.
float vsGameBalanceFlat(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// An S-curve over a share from 0 to 1 that stays strictly between the ends: share 0 gives about
// 0.007, 0.25 about 0.076, 0.5 exactly 0.5 and 1 about 0.993. Movement near the middle therefore
// changes the balance far more than movement close to an onion.
float logistic(float share) { return 1.0f / (1.0f + std::exp(-10.0f * (share - 0.5f))); }

Onyon* onion(int index) { return ItemOnyon::mgr ? ItemOnyon::mgr->getOnyon(index) : nullptr; }

// A pellet's weights for team 0 and team 1; false when it does not count.
bool teamWeights(Pellet* pellet, float (&w)[2]) {
    // The null test comes first because callers pass empty slots of yellowMarbles and cherries as
    // they stand. On false, w stays unwritten, so the caller has to skip the pellet.
    if (!pellet || !pellet->isAlive() || pellet->getStateID() != PelletState::Normal) return false;
    const float towards1 = VsGameSection::towardsOnion1(pellet->getPosition());
    // Onion 1 is team 0's home, so team 0's weight grows towards it. Before the cuts below the two
    // weights add up to 1.
    w[0] = towards1;
    w[1] = 1.0f - towards1;
    if (pellet->captureMatrix) {
        w[0] *= kHeldShare;
        w[1] *= kHeldShare;
    } else if (pellet->isPickedOrFixed()) {
        // The carry team holds the colour of the carriers' goal onion.
        if (pellet->mCarryTeam == 0) w[0] = 0.0f;
        // Onion 0 is team 1's home: a pellet carried there (carry team 0) is worth nothing to team
        // 0, while team 1 keeps its weight by position. Carry team 1 is the mirror case.
        if (pellet->mCarryTeam == 1) w[1] = 0.0f;
    }
    return true;
}

struct Band {
    float lo, hi;
};

// The calm band by how the cherries lean (C = half the pull difference).
Band calmBand(float c, bool aBelow0) {
    // The two low edges differ by one float step, the sole effect of aBelow0.
    const float lowEdge = aBelow0 ? 0.39999998f : 0.4f;
    const float a = std::fabs(c);
    // A negative c means team 0 has the larger cherry pull and moves the band to higher fractions,
    // a positive one to lower. Pulls of 1.0 and 0.4 give c = -0.3 and the band 0.5 to 0.6; the
    // opposite pulls give 0.4 to 0.5. From 1.0 on the wide middle band returns.
    if (a <= 0.1f) return {lowEdge, 0.6f};
    if (a < 0.2f) return c < 0.0f ? Band{0.45f, 0.6f} : Band{0.4f, 0.55f};
    if (a < 0.5f) return c < 0.0f ? Band{0.5f, 0.6f} : Band{0.4f, 0.5f};
    if (a < 1.0f) return c < 0.0f ? Band{0.5f, 0.7f} : Band{0.3f, 0.5f};
    return {lowEdge, 0.6f};
}

// Each captain is the foe of his rival's Zibbis: the first leads the reds,
// so the blues take him for one, and the second the other way round.
void markCaptainsFoes() {
    if (!naviMgr) return;
    const int foes[2] = {Zibbi::Blue, Zibbi::Red};
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c)) {
        Navi* captain = naviMgr->get(c);
        if (captain->mIndex == 0 || captain->mIndex == 1) captain->battleColour = foes[captain->mIndex];
    }
}

} // namespace

void VsGameSection::createFallZibbets(ZibbiContainer& zibbis, int) {
    Vector3f start(0.0f, 0.0f, 0.0f);
    // Without a captain the seeds fall round the origin; the ground height is then looked up for
    // whichever start was chosen.
    if (naviMgr && naviMgr->capacity > 0) start = naviMgr->objects[0].getPosition();
    if (mapMgr) start.y = mapMgr->getMinY(start);
    for (int colour = 0; colour < ZibbiContainer::kColours; ++colour) {
        for (int stage = 0; stage < ZibbiContainer::kStages; ++stage) {
            for (int n = zibbis.getCount(colour, stage); n > 0; --n) {
                Zibbi* z = zibbiMgr ? zibbiMgr->birth() : nullptr;
                // When no Zibbi can be born the seed is skipped, yet the countdown goes on, so the
                // loop ends even with a full pool.
                if (!z) continue;
                const float radius = kFallRadius + kFallSpread * pc_rand_fraction();
                const float angle = kTwoPi * pc_rand_fraction();
                const float height = kVsGameBalanceFallHeight + kVsGameBalanceFallHeightSpread * pc_rand_fraction();
                ZibbiInitArg arg(Zibbi::kStateTane);
                z->init(&arg);
                z->setPosition(start + Vector3f(std::sin(angle) * radius, height, std::cos(angle) * radius), false);
                z->faceDir = kTwoPi * pc_rand_fraction();
                z->changeShape(colour);
                z->changeHappa(stage);
                z->setVelocity(Vector3f(
                    0.0f, -(kVsGameBalanceFallSpeed + kVsGameBalanceFallSpeedSpread * pc_rand_fraction()), 0.0f));
                z->startMovie(false);
            }
        }
    }
    // The container is emptied, including seeds that found no Zibbi, so a second call with it
    // drops nothing.
    zibbis = ZibbiContainer();
}

void VsGameSection::setupVsStart() {
    Onyon* onions[2] = {onion(0), onion(1)};
    // Both onions must exist, since the squads and the marbles below are placed from them without
    // further tests.
    if (!onions[0] || !onions[1]) QUTException::panic(kVsGameBalanceSource, __LINE__, "Z2Assert");
    markCaptainsFoes();
    floorZibbis = ZibbiContainer();
    // getCount hands back a reference, so this writes into the container. Handicap 3 gives team 0
    // fifteen reds, all of stage 0.
    floorZibbis.getCount(Zibbi::Red, 0) = handicaps[0] * kZibbisPerHandicap;
    floorZibbis.getCount(Zibbi::Blue, 0) = handicaps[1] * kZibbisPerHandicap;
    // Colour c's squad stands round onion c (blue round onion 0, red round 1).
    for (int colour = Zibbi::Blue; colour <= Zibbi::Red; ++colour) {
        const Vector3f home = onions[colour]->getPosition();
        for (int stage = 0; stage < ZibbiContainer::kStages; ++stage) {
            for (int n = floorZibbis.getCount(colour, stage); n > 0; --n) {
                Zibbi* z = zibbiMgr ? zibbiMgr->birth() : nullptr;
                if (!z) continue;
                const float radius = kSquadSpread * pc_rand_fraction();
                const float angle = kTwoPi * pc_rand_fraction();
                z->init(nullptr);
                z->setPosition(home + Vector3f(std::sin(angle) * radius, 0.0f, std::cos(angle) * radius), false);
                z->changeShape(colour);
                z->changeHappa(stage);
            }
        }
    }
    // Every red marble before onion 1 (team 0's), every blue one before
    // onion 0, raised by half its height.
    const char* marbles[2] = {"be_dama_red_l", "be_dama_blue_l"};
    for (PelletIterator it; !it.isDone(); it.next()) {
        Pellet* pellet = *it;
        const char* name = pellet->getConfigName();
        for (int team = 0; team < 2; ++team) {
            if (!name || std::strcmp(name, marbles[team]) != 0) continue;
            // onions[1 - team] is the team's own onion, the same pairing updateBattleBalance uses
            // to measure how far a marble has strayed.
            Vector3f front = onions[1 - team]->getFrontPosition();
            front.y += pellet->getHeight() * 0.5f;
            pellet->setPosition(front, false);
        }
    }
    if (!battleStage || !naviMgr) return;
    for (int i = 0; i < naviMgr->capacity; ++i) {
        Navi& navi = naviMgr->objects[i];
        navi.vsSprays[0] = battleStage->sprayCount0;
        navi.vsSprays[1] = battleStage->sprayCount1;
    }
}

float VsGameSection::towardsOnion1(const Vector3f& at) {
    Onyon* o0 = onion(0);
    Onyon* o1 = onion(1);
    if (!o0 || !o1) return 0.5f;
    const float d0 = vsGameBalanceFlat(at, o0->getPosition());
    const float d1 = vsGameBalanceFlat(at, o1->getPosition());
    // The sum is zero just when both onions share the point's ground position; the test avoids
    // dividing zero by zero and answers the neutral 0.5.
    return d0 + d1 > 0.0f ? logistic(d0 / (d0 + d1)) : 0.5f;
}

void VsGameSection::updateBattleBalance() {
    float sums[2] = {};
    for (Pellet* marble : yellowMarbles) {
        float w[2];
        if (!teamWeights(marble, w)) continue;
        sums[0] += w[0];
        sums[1] += w[1];
    }
    for (int t = 0; t < 2; ++t) {
        // Marbles already sucked in count whole, those on the field by their weight. Two sucked
        // and one free midway give 2.5, hence progress 0.625; the cap at four keeps progress
        // within 0 to 1.
        const float total = float(yellowSucked[t]) + sums[t];
        progress[t] = (total < 4.0f ? total : 4.0f) * 0.25f;
    }
    for (int t = 0; t < 2; ++t) {
        Pellet* own = teamMarbles[t];
        Onyon* home = onion(1 - t);
        Onyon* other = onion(t);
        // With the marble or an onion gone, the threat keeps its last value.
        if (!own || !home || !other) continue;
        const float a = vsGameBalanceFlat(own->getPosition(), home->getPosition());
        const float b = vsGameBalanceFlat(own->getPosition(), other->getPosition());
        // The share is the distance from home over both distances, so the threat nears 1 as the
        // marble reaches the other onion.
        marbleThreat[t] = a + b > 0.0f ? logistic(a / (a + b)) : 0.5f;
    }
    cherryPull[0] = cherryPull[1] = 0.0f;
    for (int i = 0; i < cherryCapacity; ++i) {
        float w[2];
        if (!teamWeights(cherries[i], w)) continue;
        cherryPull[0] += w[0];
        cherryPull[1] += w[1];
    }
}

void VsGameSection::updateCherries() {
    // Positive when team 0 is worse off: its marble is nearer to being lost or its progress is
    // behind. Threats 0.5 and 0.2 with progress 0.25 and 0.5 give 0.3 + 0.25 = 0.55. The fields
    // come from updateBattleBalance, so that has to run first for fresh values.
    const float a = (marbleThreat[0] - marbleThreat[1]) - (progress[0] - progress[1]);
    const float b = std::fabs(a);
    Band band;
    int limit = 5;
    bool fast = false;
    if (b < 0.2f || (b >= 0.4f && b < 0.8f)) {
        band = calmBand((cherryPull[1] - cherryPull[0]) * 0.5f, a < 0.0f);
    } else {
        // Reached for b from 0.2 up to 0.4 and from 0.8 on. The band lies high when team 0 is
        // ahead and low when it is behind, and the field may fill to six or seven cherries.
        band = a < 0.0f ? Band{0.6f, 0.8f} : Band{0.2f, 0.4f};
        limit = b < 0.4f ? 6 : 7;
        fast = true;
    }
    liveCherries = 0;
    for (int i = 0; i < cherryCapacity; ++i)
        if (cherries[i] && cherries[i]->isAlive()) ++liveCherries;
    // With enough cherries out the timer stands still rather than running down, so the wait
    // resumes where it stopped. The calm case stops at four live cherries, since a new one needs
    // three or fewer.
    if (!(liveCherries <= 3 || (fast && liveCherries < limit))) return;
    cherryTimer -= Creature::frameTime() * (fast ? 2.0f : 1.0f);
    if (cherryTimer > 0.0f) return;
    // Set before the spawn, so a spawn that finds no dead cherry waits a full interval before the
    // next try. The fast case runs the timer down at double rate.
    cherryTimer = 10.0f + 3.0f * pc_rand_fraction();
    spawnCherry(band.lo, band.hi);
}

void VsGameSection::spawnCherry(float lo, float hi) {
    Vector3f at(0.0f, 0.0f, 0.0f);
    const float fraction = lo + (hi - lo) * pc_rand_fraction();
    // Both bounds are the same drawn fraction, so the random choice within the band is made here.
    game_cave_drop_position(at, fraction, fraction);
    const float radius = kCherrySpread * pc_rand_fraction();
    const float angle = kTwoPi * pc_rand_fraction();
    at.x += std::sin(angle) * radius;
    at.z += std::cos(angle) * radius;
    Pellet* cherry = findDeadCherry();
    if (!cherry) return;
    at.y += kCherryDrop;
    // Position and orientation matrix are built from the same raised point, so they agree.
    cherry->setPosition(at, false);
    cherryAppears(*cherry, at);
    ++liveCherries;
}

// A cherry comes in a puff of smoke, turned at random about the vertical.
void VsGameSection::cherryAppears(Pellet& cherry, const Vector3f& at) {
    efx::ArgEnemyType smoke(at, kCherrySmokeType, 1.0f);
    efx::TEnemyApsmoke().create(&smoke);
    Matrix34f turned;
    turned.makeTR(at, Vector3f(0.0f, kTwoPi * pc_rand_fraction(), 0.0f));
    cherry.setOrientation(turned);
}

Pellet* VsGameSection::findDeadCherry() {
    for (int i = 0; i < cherryCapacity; ++i) {
        Pellet* cherry = cherries[i];
        // A cherry is reused only when it is dead and back in its normal state; one still in
        // another state is passed over.
        if (!cherry || cherry->isAlive() || cherry->getStateID() != PelletState::Normal) continue;
        if (BasePelletMgr* owner = pelletMgr ? pelletMgr->getMgrByKind(uint8_t(cherry->getKind())) : nullptr)
            owner->usePellet(cherry);
        PelletInitArg arg;
        arg.name = "flower_red";
        arg.kind = uint8_t(cherry->getKind());
        arg.minimum = arg.maximum = 1;
        // init brings the pellet back, after its kind's manager has been told it is in use.
        cherry->init(&arg);
        return cherry;
    }
    return nullptr;
}

// The team whose Zibbis stand nearest gets more enemies the further ahead
// it is.
void VsGameSection::birthTekiTreasure(const Vector3f& at, int count, bool timed) {
    int near[2] = {}; // colour 0, colour 1
    if (zibbiMgr) {
        for (int i = 0; i < zibbiMgr->capacity; ++i) {
            if (zibbiMgr->freeFlags[i] != 0) continue;
            Zibbi& z = zibbiMgr->objects[i];
            // The kind test also guards the index: near has room for colours 0 and 1 alone.
            if (!z.isAlive() || z.mKind > Zibbi::Red) continue;
            if (z.getPosition().distance(at) < kNearTreasure) ++near[z.mKind];
        }
    }
    // Reds belong to team 0, blues to team 1. A tie goes to team 0, also when nobody is near.
    const int nearTeam = near[1] >= near[0] ? 0 : 1;
    const float d = progress[nearTeam] - progress[1 - nearTeam];
    float chance;
    if (d > 0.8f) {
        // The lead raises the number as well as the chance: with d = 0.6 and a count of 2, three
        // enemies come half the time. At d = 0 the count stays and the chance is 0.2.
        count += 2;
        chance = 0.8f;
    } else if (d > 0.5f) {
        count += 1;
        chance = 0.5f;
    } else if (d > -0.1f) {
        chance = 0.2f;
    } else if (d > -0.5f) {
        chance = 0.1f;
    } else if (d > -0.8f) {
        chance = 0.051f;
    } else {
        chance = 0.01f;
    }
    // Recorded before the roll, so it holds the chance even when no enemy comes.
    lastTreasureChance = chance;
    if (pc_rand_fraction() > chance || count <= 0 || !tekiList || tekiList->count() == 0) return;
    // The newest entry of the list is used for the whole group.
    for (int i = 0; i < count; ++i) tekiList->birth(tekiList->count() - 1, at, timed);
}

} // namespace Game

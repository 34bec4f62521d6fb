// The story's discoveries that start a cutscene once, the first time the
// captain comes near what is discovered; each is remembered in a play data
// flag so it never plays twice.
#include <cstdio>

#include "Game/Sections/BaseGameSection.h"
#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "src/plugProjectTervaneU/creatures/enemyWalk.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/LockableItems.h"
#include "Game/Movie/MovieList.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviWhistle.h"
#include "Game/Pellets/Pellet.h"
#include "Game/PlayData/PlayData.h"
#include "Game/PlayData/gameStages.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Sys/Sphere.h"
#include "sysMath.h"

namespace Game {
namespace {

constexpr int kRedOnionFlag = 36;
constexpr int kYellowOnionFlag = 42;
constexpr int kBlueOnionFlag = 43;
constexpr float kRedOnionReach = 125.0f;
constexpr float kYellowOnionReach = 1600.0f;
constexpr float kBlueOnionReach = 750.0f;
// These are the values handed to getOnyon. The Zibbi colours go separately, as Zibbi::Yellow and
// Zibbi::Blue, so the two sets need not agree in number.
constexpr int kOnionBlue = 0, kOnionRed = 1, kOnionYellow = 2;
constexpr int kBlueOnionEnemy = 27;
constexpr int kPomMgr = 82;
// Ties a Pom's colour to the flag that remembers its cutscene and to the cutscene itself.
// pomRowOf() picks the row.
struct PomRow {
    int colour;
    int flag;
    const char* cutscene;
};
constexpr PomRow kPomRows[2] = {{4, 25, "g38_find_whitepom"}, {3, 26, "g39_find_blackpom"}};
// Counted from the rim of the Pom's bounding sphere, not from its middle: nearBounds() adds the
// sphere's radius.
constexpr float kPomReach = 350.0f;
constexpr int kTreasureFlag = 1;
constexpr int kNaviStorySecondCaptainFlag = 24;
constexpr int kRockFlag = 9;
constexpr float kRockReach = 40.0f;
constexpr int kHoleFlag = 3;
constexpr int kGeyserFlag = 4;
constexpr int kNaviStoryTreasureKind = 3;
constexpr int kNaviStoryItemKind = 4;
// Items 10 and 11 wait for someone to come near; the others play at once.
constexpr int kNearItems[2] = {10, 11};
constexpr float kTreasureReach = 200.0f;
constexpr float kItemReach = 100.0f;
constexpr float kCaveReach = 60.0f;
constexpr float kHoleReach = 40.0f;
constexpr float kGeyserReach = 40.0f;
// A drop is found while it waits or shrinks, from this close to its rim.
constexpr float kDropReach = 40.0f;
struct DropRow {
    uint8_t kind;
    int flag;
    const char* cutscene;
};
constexpr DropRow kDropRows[2] = {{1, 16, "g2D_red_extract"}, {2, 17, "g2E_black_extract"}};

// The gate before the other checks. It holds them back outside story mode, while a camera changes,
// while another cutscene plays and for a captain with no controller. It also makes sure the play
// data exists, which the checks after it read without asking.
bool mayDiscover(const Navi& navi) {
    if (!gameSystem || gameSystem->mMode != GAME_MODE_STORY) return false;
    if (CameraMgr::isCameraChanging()) return false;
    if (moviePlays()) return false;
    return navi.mController && PlayData::hasGlobal();
}

// The subject gives the cutscene its place and heading, the target is what the movie player
// focuses on. It reports nothing back when there is no movie player, so the checks for Poms,
// caves, holes, geysers, rocks and drops test moviePlayer themselves before they set a flag.
void naviStoryStart(Creature& subject, const char* name, Creature& target, const Vector3f* follow = nullptr,
                    IDelegate* startCallback = nullptr) {
    if (!moviePlayer) return;
    moviePlayer->focusCreature = &target;
    MoviePlayArg arg(name, subject.getPosition(), subject.getFaceDir());
    // A pointer is passed on here, not a position: give it the address of a field that lives in an
    // object, as the blue Onion's call does, rather than that of a local copy.
    arg.followTarget = follow;
    arg.startCallback = startCallback;
    moviePlayer->play(arg);
}

IDelegate* sectionStartCallback() {
    return gameSystem && gameSystem->mSection ? gameSystem->mSection->mMovieStartCallback : nullptr;
}

// A cave found for the first time: its entries waiting in the movie list
// (kind 19) become playable ones (kind 11).
constexpr int kMovieWaitingCave = 19;
constexpr int kMovieCave = 11;

// The blue Onion's cutscene casts every enemy of kind 27 and every blue
// Zibbi.
void castBlueOnionActors() {
    // The walk gets -1 instead of one manager's number, so the kind is tested for each enemy
    // inside. Returning true keeps the walk going, because more than one enemy may have to join
    // the cast.
    walkEnemies(-1, [](Creature* enemy) {
        if (game_enemy_type_id(*enemy) == kBlueOnionEnemy) enemy->startMovie(false);
        return true;
    });
    // The manager is tested in the loop's condition, so without one the loop makes no turn.
    for (int i = 0; zibbiMgr && i < zibbiMgr->capacity; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        if (z.isAlive() && z.mKind == Zibbi::Blue) z.startMovie(false);
    }
}

// The first (or last) live Zibbi of the colour in the manager's order.
Zibbi* zibbiOfColour(int colour, bool last) {
    // With `last` false the loop breaks at the first match; with it true each later match
    // overwrites the one before. If slots 2, 5 and 9 hold live Zibbis of the colour, the answer is
    // slot 2 or slot 9.
    if (!zibbiMgr) return nullptr;
    Zibbi* found = nullptr;
    for (int i = 0; i < zibbiMgr->capacity; ++i) {
        // A flag other than 0 marks a slot that is not in use, so its object is passed over before
        // it is read.
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        if (!z.isAlive() || z.mKind != colour) continue;
        found = &z;
        if (!last) break;
    }
    return found;
}

// Gives the Onion only while its flag is still unset and the captain is closer than the reach; at
// exactly the reach he has not found it. The caller must have checked ItemOnyon::mgr, which is
// used here without a test.
Onyon* onionWithin(Navi& navi, int flag, int colour, float reach) {
    if (playData().isDemoFlag(flag)) return nullptr;
    Onyon* onion = ItemOnyon::mgr->getOnyon(colour);
    if (!onion || !(navi.position.distance(onion->getPosition()) < reach)) return nullptr;
    return onion;
}

void checkOnions(Navi& navi) {
    if (!ItemOnyon::mgr) return;
    // Only the captain with index 1 can discover the red Onion; the other two Onions answer to
    // either captain.
    if (navi.mIndex == 1) {
        if (Onyon* red = onionWithin(navi, kRedOnionFlag, kOnionRed, kRedOnionReach)) {
            playData().setDemoFlag(kRedOnionFlag);
            naviStoryStart(*red, "x03_find_red_onyon", *red, nullptr, sectionStartCallback());
        }
    }
    // The order matters: checkOnionDemoZibbi() prints a message when no Zibbi of the colour lives,
    // so it is asked only once the captain stands near an Onion not yet found. While it says no,
    // the flag stays unset and a later call tries again.
    if (onionWithin(navi, kYellowOnionFlag, kOnionYellow, kYellowOnionReach) &&
        checkOnionDemoZibbi(Zibbi::Yellow, "x10_find_yellow_onyon")) {
        // The cutscene is staged at a yellow Zibbi, not at the Onion: its position and heading go
        // into the play argument.
        if (Zibbi* z = zibbiOfColour(Zibbi::Yellow, false)) {
            playData().setDemoFlag(kYellowOnionFlag);
            naviStoryStart(*z, "x10_find_yellow_onyon", *z);
        }
    }
    if (onionWithin(navi, kBlueOnionFlag, kOnionBlue, kBlueOnionReach) &&
        checkOnionDemoZibbi(Zibbi::Blue, "x11_find_blue_onyon")) {
        // Takes the last live blue Zibbi, where the yellow Onion takes the first, and hands over
        // the address of its position as the point to follow.
        if (Zibbi* z = zibbiOfColour(Zibbi::Blue, true)) {
            playData().setDemoFlag(kBlueOnionFlag);
            // The cast is put into movie mode before the cutscene is started.
            castBlueOnionActors();
            naviStoryStart(*z, "x11_find_blue_onyon", *z, &z->position);
        }
    }
}

// Declared ahead because checkPoms() uses it before its definition.
bool nearBounds(Creature& object, float extra);

// Gives no row for a Pom of any other colour, nor for one whose cutscene has been remembered, so
// the caller needs just one null test.
const PomRow* pomRowOf(Creature& pom) {
    for (const PomRow& row : kPomRows)
        if (game_enemy_pom_colour(pom) == row.colour && !playData().isDemoFlag(row.flag)) return &row;
    return nullptr;
}

bool checkPoms() {
    // Without a movie player the walk must not begin, since its lambda would set the flag for a
    // cutscene that never started.
    if (!moviePlayer) return false;
    // The walk stops at the first Pom whose cutscene starts.
    return !walkEnemies(kPomMgr, [](Creature* pom) {
        const PomRow* row = pomRowOf(*pom);
        // Returning true passes on to the next Pom. For a bounding radius of 20 someone has to be
        // within 20 + 350 = 370 units of the sphere's centre.
        if (!row || !nearBounds(*pom, kPomReach)) return true;
        pom->startMovie(false);
        naviStoryStart(*pom, row->cutscene, *pom);
        playData().setDemoFlag(row->flag);
        return false;
    });
}

// A pellet's heading: its z axis on the ground.
float pelletAngle(Creature& pellet) { return tableAtan2(pellet.baseMatrix.m[0][2], pellet.baseMatrix.m[2][2]); }

// Does the work of naviStoryStart() for pellets, whose heading is read from their matrix instead
// of getFaceDir(). The result tells the caller whether the flag may be set.
bool startPellet(Creature& pellet, const char* name) {
    if (!moviePlayer) return false;
    moviePlayer->focusCreature = &pellet;
    moviePlayer->play(MoviePlayArg(name, pellet.getPosition(), pelletAngle(pellet)));
    return true;
}

// Somebody means either captain or a Zibbi that findNearbyActor() accepts, not just the captain
// whose check is running.
bool anyoneNear(const Vector3f& centre, float radius) {
    return findNearbyActor(Sys::Sphere(centre, radius)) != nullptr;
}

bool checkTreasure() {
    if (!lockableItems || playData().isDemoFlag(kTreasureFlag)) return false;
    for (Pellet* p : lockableItems->pellets) {
        // The reach starts at the pellet's rim: a radius of 15 gives 15 + 200 = 215 units from its
        // position.
        if (p->mKind != kNaviStoryTreasureKind || !anyoneNear(p->getPosition(), p->getRadius() + kTreasureReach))
            continue;
        // When the cutscene cannot start the flag is left alone, so the treasure can still be
        // discovered later.
        if (!startPellet(*p, "g04_find_treasure")) return false;
        playData().setDemoFlag(kTreasureFlag);
        return true;
    }
    return false;
}

bool waitsForSomeone(int index) { return index == kNearItems[0] || index == kNearItems[1]; }

// Starts at most one item's cutscene per call. Each item has its own flag under its config index,
// so the others in the list get their turn on later calls.
bool checkItems() {
    if (!lockableItems) return false;
    for (Pellet* p : lockableItems->pellets) {
        const int index = p->getConfigIndex();
        if (p->mKind != kNaviStoryItemKind || playData().isFindItemDemoFlag(index) || p->isPickupBlocked()) continue;
        if (waitsForSomeone(index) && !anyoneNear(p->getPosition(), p->getRadius() + kItemReach)) continue;
        char name[32];
        // The index is padded to two digits: 7 becomes s16_find_item_07. That takes 17 bytes with
        // the terminator, well inside the buffer.
        std::snprintf(name, sizeof name, "s16_find_item_%02d", index);
        if (!startPellet(*p, name)) return false;
        playData().setFindItemDemoFlag(index);
        return true;
    }
    return false;
}

// The second captain lies as a treasure until someone comes to him: the
// pellet whose special type names his body.
bool checkSecondCaptain() {
    if (!lockableItems || playData().isDemoFlag(kNaviStorySecondCaptainFlag)) return false;
    for (Pellet* p : lockableItems->pellets) {
        // A pellet with a capture matrix or a blocked pickup is passed over. The search for
        // someone near comes last, so it runs only for a pellet that passed the cheaper tests.
        if (p->mKind != kNaviStoryTreasureKind || p->mSpecialType != Pellet::SpecialWemsy || p->captureMatrix ||
            p->isPickupBlocked() || !anyoneNear(p->getPosition(), p->getRadius() + kTreasureReach))
            continue;
        if (!startPellet(*p, "g37_get_wemmet")) return false;
        playData().setDemoFlag(kNaviStorySecondCaptainFlag);
        return true;
    }
    return false;
}

// Measures from the object's bounding sphere, so large things are found from farther off. With a
// radius of 30 and an extra of 60 the actor must be within 90 units of the centre.
bool nearBounds(Creature& object, float extra) {
    Sys::Sphere bounds;
    object.getBoundingSphere(bounds);
    return anyoneNear(bounds.center, bounds.radius + extra);
}

// A cave's discovery marks it entered: a second entrance of it never plays.
bool checkCaves() {
    if (!ItemCave::mgr || !moviePlayer || !gameSystem || !gameSystem->mSection) return false;
    // The course's index is half of the key: a cave is remembered by course and cave code
    // together.
    const auto* info = static_cast<const CourseInfo*>(gameSystem->mSection->getCurrentCourseInfo());
    if (!info) return false;
    const int course = info->courseIndex;
    for (ItemCave::Item* cave : ItemCave::mgr->items) {
        if (!playData().isCaveFirstTime(course, cave->caveCode) || !nearBounds(*cave, kCaveReach)) continue;
        char name[32];
        // The precision limits the id to four characters, so it need not end in a zero byte. The
        // 14 letters before it, the id and the terminator make 19 bytes at most.
        std::snprintf(name, sizeof name, "g05_find_cave_%.4s", cave->caveId);
        playData().setCaveVisited(course, cave->caveCode);
        // The movie list is optional: without it the cave is still marked and its cutscene still
        // starts.
        if (movieList) movieList->changeKind(cave->caveCode, kMovieWaitingCave, kMovieCave);
        naviStoryStart(*cave, name, *cave);
        return true;
    }
    return false;
}

// Unlike the checks built on nearBounds(), this one measures from this captain alone and takes the
// nearest hole rather than the first in the list.
bool checkHoles(Navi& navi) {
    if (!ItemHole::mgr || !moviePlayer || playData().isDemoFlag(kHoleFlag)) return false;
    ItemHole::Item* best = nullptr;
    // Starting at the reach makes one comparison do two jobs: a hole must be nearer than 40 units
    // to count and nearer than the best so far to replace it.
    float bestGap = kHoleReach;
    for (ItemHole::Item* hole : ItemHole::mgr->items) {
        Sys::Sphere bounds;
        hole->getBoundingSphere(bounds);
        // The gap runs to the sphere's rim and is negative inside it. At 50 units from a centre
        // with radius 20 it is 30, which is within reach; a hole with a gap of -5 would still win
        // over it.
        const float gap = navi.position.distance(bounds.center) - bounds.radius;
        if (gap < bestGap) {
            best = hole;
            bestGap = gap;
        }
    }
    if (!best) return false;
    naviStoryStart(*best, "g0A_cv_find_hole", *best);
    playData().setDemoFlag(kHoleFlag);
    return true;
}

// The rock manager's rocks in its own order: the section refills the list
// from that manager each frame, before the captains look (empty without it).
bool checkRocks() {
    if (!lockableItems || !moviePlayer || playData().isDemoFlag(kRockFlag)) return false;
    // The first rock in the list with someone near wins, even if another is nearer.
    for (Creature* rock : lockableItems->rocks) {
        if (!nearBounds(*rock, kRockReach)) continue;
        naviStoryStart(*rock, "g19_find_rock", *rock);
        playData().setDemoFlag(kRockFlag);
        return true;
    }
    return false;
}

bool checkGeysers() {
    if (!ItemBigFountain::mgr || !moviePlayer || playData().isDemoFlag(kGeyserFlag)) return false;
    for (ItemBigFountain::Item* geyser : ItemBigFountain::mgr->items) {
        if (!nearBounds(*geyser, kGeyserReach)) continue;
        naviStoryStart(*geyser, "g0B_cv_find_fountain", *geyser);
        playData().setDemoFlag(kGeyserFlag);
        return true;
    }
    return false;
}

// The drop of the row's kind nearest this captain's rim distance, counted
// only below the reach; ties keep the drop met first.
ItemHoney::Item* nearestDrop(Navi& navi, uint8_t kind) {
    ItemHoney::Item* best = nullptr;
    float bestGap = kDropReach;
    MonoObjectMgr<ItemHoney::Item>& pool = ItemHoney::mgr->mMonoObjectMgr;
    for (int i = 0; i < pool.capacity; ++i) {
        ItemHoney::Item* drop = &pool.objects[i];
        if (pool.freeFlags[i] != 0 || drop->kind != kind || !drop->isAlive()) continue;
        if (drop->state != ItemHoney::Item::kWait && drop->state != ItemHoney::Item::kShrink) continue;
        Sys::Sphere bounds;
        drop->getBoundingSphere(bounds);
        const float gap = navi.position.distance(bounds.center) - bounds.radius;
        if (gap < bestGap) {
            best = drop;
            bestGap = gap;
        }
    }
    return best;
}

// The red drop's row first; the black one's only when the red one found
// nothing to play.
void checkDrops(Navi& navi) {
    if (!ItemHoney::mgr || !moviePlayer) return;
    for (const DropRow& row : kDropRows) {
        // A row already played is skipped, which leaves the other row free to play on its own.
        if (playData().isDemoFlag(row.flag)) continue;
        ItemHoney::Item* drop = nearestDrop(navi, row.kind);
        if (!drop) continue;
        naviStoryStart(*drop, row.cutscene, *drop);
        playData().setDemoFlag(row.flag);
        return;
    }
}

} // namespace

// Returns the first captain or Zibbi the cell iterator meets inside the sphere, not the nearest,
// so use it to learn whether someone is there. The answer is null while the game is not in play or
// has no cell pyramid.
Creature* findNearbyActor(const Sys::Sphere& sphere) {
    if (!gameSystemInPlay() || !cellPyramid) return nullptr;
    CellIteratorArg arg(sphere);
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* c = static_cast<Creature*>(*it);
        if (!c->isNavi() && !c->isZibbi()) continue;
        // The dead do not discover anything. A Zibbi must also pass countsDeath(); the cast is
        // sound because isZibbi() is tested just before it.
        if (!c->isAlive() || (c->isZibbi() && !static_cast<Zibbi*>(c)->countsDeath())) continue;
        // The iterator works by cells, so the true distance is tested here. It runs to the actor's
        // position, without his own size, and a distance equal to the radius counts.
        if (c->getPosition().distance(sphere.center) <= sphere.radius) return c;
    }
    return nullptr;
}

// Asks the checks in a fixed order of precedence. A Pom's cutscene ends the call at once; from the
// treasure on, each check that starts one keeps the later ones from starting another. With both a
// cave and a hole in reach, the cave plays and the hole waits for a later call.
void Navi::checkStoryEvents() {
    if (!mayDiscover(*this) || checkPoms()) return;
    checkOnions(*this);
    if (checkTreasure() || checkItems() || checkSecondCaptain() || checkCaves()) return;
    if (checkHoles(*this) || checkGeysers() || checkRocks()) return;
    checkDrops(*this);
}

} // namespace Game

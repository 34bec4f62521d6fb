/*
 * Checks how a Zibbi finds work and starts it. A search passes the nearby creatures one by one to
 * judgeWork(), which keeps the best candidate in a WorkSearch; startWork() then hands that target
 * to the brain's matching action, where a recorder notes the argument. Contacts and platforms
 * reach the same actions without a search. Most tests are tables whose rows differ from a workable
 * case in one respect, and they clear the Zibbis after each row because a leftover one would be
 * met by the next search.
 */
#include <algorithm>
#include <cmath>
#include <iterator>

#include <gtest/gtest.h>

#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "ID32.h"
#include "work_fixture.h"

namespace {

using Game::Zibbi;
using worktest::ArgRecorder;
using worktest::FakeBridge;
using worktest::FakeEnemy;
using worktest::FakePellet;
using worktest::FlockItem;
using worktest::WorkItem;
using namespace ZibbiAI;

// A Zibbi's sphere is 4 across its centre: sphere distance d to another
// Zibbi means centres d + 8 apart.
constexpr float kZibbiRadii = 8.0f;

class ZibbiWorkTest : public worktest::WorkFixture {
protected:
    // What findWork answers for the Zibbi.
    static int found(Zibbi& z, Game::Creature** target = nullptr) {
        // Starts as null and is copied out whatever the result, so a caller that gets -1 also sees
        // whether the target was left empty.
        Game::Creature* t = nullptr;
        int result = z.findWork(t);
        if (target) *target = t;
        return result;
    }
    // The judgement of the candidates in exactly this order.
    static Zibbi::WorkSearch judged(Zibbi& z, std::initializer_list<Game::Creature*> candidates) {
        // One search record goes through the whole list, so an earlier candidate's distance and
        // kind affect how a later one is judged. This bypasses the walk over the cells, whose
        // order a test could not choose.
        Zibbi::WorkSearch search;
        for (Game::Creature* c : candidates) z.judgeWork(c, search);
        return search;
    }
    Zibbi& walker(const Vector3f& at, int kind) { return zibbi(at, kind); }
};

// ---------------------------------------------------------------- rescue

TEST_F(ZibbiWorkTest, OnlyABlueRescuesADrowningZibbiWithin140) {
    // The gap is measured between the spheres. A gap of 139.5 puts the centres 147.5 apart and is
    // still accepted; 140 is the first distance refused.
    struct Case {
        int mode, kind;
        float gap;
        bool rescues;
    } const cases[] = {
        {Game::GAME_MODE_STORY, Zibbi::Blue, 100.0f, true},
        {Game::GAME_MODE_STORY, Zibbi::Blue, 139.5f, true},
        {Game::GAME_MODE_STORY, Zibbi::Blue, 140.0f, false},
        {Game::GAME_MODE_STORY, Zibbi::Red, 20.0f, false},
        {Game::GAME_MODE_STORY, Zibbi::White, 20.0f, false},
        // In the battle other Zibbis are opponents, never rescued.
        {Game::GAME_MODE_VERSUS, Zibbi::Blue, 20.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " kind " << c.kind << " gap " << c.gap);
        setMode(c.mode);
        Zibbi& z = zibbi(Vector3f(0, 0, 0), c.kind);
        Zibbi& drowning = zibbi(Vector3f(c.gap + kZibbiRadii, 0, 0), Zibbi::Blue);
        enter(drowning, Zibbi::kStateDrown);
        ASSERT_EQ(drowning.getStateID(), Zibbi::kStateDrown);
        Game::Creature* target = nullptr;
        EXPECT_EQ(found(z, &target), c.rescues ? ACT_Rescue : -1);
        EXPECT_EQ(target, c.rescues ? &drowning : nullptr);
        if (c.rescues) {
            // The search alone starts nothing. This second pass finds the same target and checks
            // that it reaches the rescue action in the right kind of argument.
            ASSERT_TRUE(z.startWork(false));
            expectStarted(z, ACT_Rescue, "CreatureActionArg", &drowning);
        }
        zibbis.clear();
    }
}

// ---------------------------------------------------------------- battle

TEST_F(ZibbiWorkTest, InTheBattleAnOpponent60AwayBeatsANearerPellet) {
    setMode(Game::GAME_MODE_VERSUS);
    Zibbi& z = zibbi(Vector3f(0, 0, 0), Zibbi::Red);
    Zibbi& blue = zibbi(Vector3f(60 + kZibbiRadii, 0, 0), Zibbi::Blue);
    FakePellet pellet;
    // The centre lies 19 away: 4 for the Zibbi's radius, 5 for the pellet's and a gap of 10. The
    // pellet is thus far nearer than the opponent at 60 and still loses, so the kind of work
    // outranks the distance here.
    place(pellet, Vector3f(0, 0, 10 + 4 + 5), 5.0f); // 10 away
    Game::Creature* target = nullptr;
    EXPECT_EQ(found(z, &target), ACT_Battle);
    EXPECT_EQ(target, &blue);

    // Whichever comes first, the pellet is not taken once an opponent was.
    for (auto order : {std::vector<Game::Creature*>{&pellet, &blue}, std::vector<Game::Creature*>{&blue, &pellet}}) {
        Zibbi::WorkSearch s;
        for (Game::Creature* c : order) z.judgeWork(c, s);
        EXPECT_EQ(s.result, ACT_Battle);
        EXPECT_EQ(s.target, &blue);
        EXPECT_TRUE(s.battleFound);
    }

    ASSERT_TRUE(z.startWork(false));
    ArgRecorder* battle = expectStarted(z, ACT_Battle, "ActBattleArg", &blue);
    ASSERT_NE(battle, nullptr);
    EXPECT_FALSE(battle->leads);
}

TEST_F(ZibbiWorkTest, BattleOpponentsAreOfAnotherKindWalkingAndFree) {
    setMode(Game::GAME_MODE_VERSUS);
    Zibbi& z = zibbi(Vector3f(0, 0, 0), Zibbi::Red);
    Zibbi& sameKind = zibbi(Vector3f(20, 0, 0), Zibbi::Red);
    Zibbi& tooFar = zibbi(Vector3f(70 + kZibbiRadii, 0, 0), Zibbi::Blue);
    Zibbi& flying = zibbi(Vector3f(0, 0, 20), Zibbi::Blue);
    enter(flying, Zibbi::kStateFlying);
    Zibbi& fighting = zibbi(Vector3f(0, 0, -20), Zibbi::Blue);
    fighting.mBrain->mCurrentID = ACT_Battle;
    // Each is judged alone and fails for one reason: the same kind, a gap of 70, flying instead of
    // walking, or already in a battle. The previous test accepts a gap of 60, so the limit lies
    // above 60 and no higher than 70.
    for (Zibbi* other : {&sameKind, &tooFar, &flying, &fighting}) EXPECT_EQ(judged(z, {other}).result, -1);

    // A later opponent replaces the first only when nearer.
    Zibbi& near = zibbi(Vector3f(30, 0, 0), Zibbi::Blue);
    // Its gap is 20 - 8 = 12 against 30 - 8 = 22 for the other. Among opponents distance decides,
    // so the order in which they are met makes no difference.
    Zibbi& nearer = zibbi(Vector3f(20, 0, 0), Zibbi::Yellow);
    EXPECT_EQ(judged(z, {&near, &nearer}).target, &nearer);
    EXPECT_EQ(judged(z, {&nearer, &near}).target, &nearer);

    // Gates and treasures are left alone once an opponent was found.
    WorkItem<Game::ItemGate> gate;
    place(gate, Vector3f(10, 0, 0)).work = 1.0f;
    WorkItem<Game::ItemTreasure::Item> treasure;
    place(treasure, Vector3f(10, 0, 0)).work = 1.0f;
    treasure.buriedRatio = 0.0f;
    // Both items report a work distance of 1, much less than the opponent's 22, and are still
    // passed over. The line below shows that the gate is taken when no opponent has been found.
    EXPECT_EQ(judged(z, {&near, &gate, &treasure}).target, &near);
    EXPECT_EQ(judged(z, {&gate}).result, ACT_BreakGate);
}

// A target that files as a Zibbi but is none cannot be battled.
struct NotAZibbi : Zibbi {
    bool isZibbi() override { return false; }
};

TEST_F(ZibbiWorkTest, BattlingWhatIsNoZibbiStopsTheGame) {
    setMode(Game::GAME_MODE_VERSUS);
    Zibbi& z = zibbi(Vector3f(0, 0, 0), Zibbi::Red);
    NotAZibbi odd;
    birth(odd, Zibbi::Blue);
    // The sphere's centre is set along with the position because distances are measured between
    // spheres. file() then puts the Zibbi where the search can meet it.
    odd.position = odd.boundingSphere.center = Vector3f(20, 0, 0);
    file(odd);
    // The statement runs in a child process, so the stop does not end the test program and nothing
    // it changed is seen here.
    EXPECT_DEATH(z.startWork(false), "Z2Assert");
}

// ---------------------------------------------------------------- flocks

TEST_F(ZibbiWorkTest, TheLastWeedFlockMetWins) {
    Zibbi& z = zibbi(Vector3f(0, 0, 0));
    FlockItem<Game::ItemWeed::Item> a;
    FlockItem<Game::ItemUjamushi::Item> b;
    place(a, Vector3f(0, 0, 0));
    place(b, Vector3f(0, 0, 0));
    // The Zibbi at the origin stands inside both flocks, 5 from one centre and 40 from the other,
    // with radii of 50. The farther one wins when it is met last: flocks replace whatever was
    // found before them without comparing distances.
    a.flock.boundingSphere = Sys::Sphere(Vector3f(5, 0, 0), 50.0f);
    b.flock.boundingSphere = Sys::Sphere(Vector3f(40, 0, 0), 50.0f);
    EXPECT_EQ(judged(z, {&a, &b}).target, &b);
    EXPECT_EQ(judged(z, {&b, &a}).target, &a);
    Zibbi::WorkSearch s = judged(z, {&a, &b});
    EXPECT_EQ(s.result, ACT_Weed);
    EXPECT_FLOAT_EQ(s.bestDistance, 40.0f);

    // A flock met after a nearer pellet still wins; one met before it loses.
    FakePellet pellet;
    // The gap is 10 - 4 - 1 = 5. Met after the flock, the pellet wins because 5 is less than the
    // flock's 40; met before it, the pellet is replaced regardless.
    place(pellet, Vector3f(0, 0, 10), 1.0f);
    EXPECT_EQ(judged(z, {&pellet, &b}).target, &b);
    EXPECT_EQ(judged(z, {&b, &pellet}).target, &pellet);

    // Full flocks, flocks the Zibbi stands outside of and dead items do not
    // count.
    b.flock.workerLimit = 3;
    b.flock.workerCount = 3;
    EXPECT_EQ(judged(z, {&a, &b}).target, &a);
    b.flock.workerCount = 2;
    EXPECT_EQ(judged(z, {&a, &b}).target, &b);
    // The Zibbi is exactly 40 from the centre, and a radius of 40 no longer takes it in: standing
    // on the edge counts as outside.
    b.flock.boundingSphere.radius = 40.0f;
    EXPECT_EQ(judged(z, {&a, &b}).target, &a);
    a.setAlive(false);
    EXPECT_EQ(judged(z, {&a}).result, -1);
}

// ---------------------------------------------------------------- items

TEST_F(ZibbiWorkTest, OnlyAWhiteZibbiTakesATreasureNotYetDugOut) {
    // For a Zibbi that is not white, a treasure buried to 0.85 is still work and one at 0.86 is
    // not. A white one takes it at 0.9 and even at 1.0, fully buried.
    struct Case {
        int kind;
        float buried;
        bool taken;
    } const cases[] = {
        {Zibbi::Red, 0.9f, false},  {Zibbi::Red, 0.85f, true},  {Zibbi::Blue, 0.86f, false},
        {Zibbi::White, 0.9f, true}, {Zibbi::White, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " buried " << c.buried);
        Zibbi& z = zibbi(Vector3f(0, 0, 0), c.kind);
        WorkItem<Game::ItemTreasure::Item> treasure;
        // The reported work distance of 10 is well within reach in each row, so the buried ratio
        // and the colour alone decide.
        place(treasure, Vector3f(20, 0, 0)).work = 10.0f;
        treasure.buriedRatio = c.buried;
        Game::Creature* target = nullptr;
        EXPECT_EQ(found(z, &target), c.taken ? ACT_BreakRock : -1);
        EXPECT_EQ(target, c.taken ? &treasure : nullptr);
        zibbis.clear();
    }
}

TEST_F(ZibbiWorkTest, AGuardEnemyNearAGateKeepsZibbisAwayUntilWhiteOnesAreMet) {
    // A guard is an enemy of type 21 that is alive and less than 128 from the gate. It keeps
    // Zibbis off in story mode, unless the searcher is white or white Zibbis have been met. The
    // first row meets every condition and is refused; each of the others breaks one of them and is
    // taken.
    struct Case {
        const char* what;
        int mode, kind, enemyType;
        float enemyAway;
        bool enemyAlive, whiteMet, taken;
    } const cases[] = {
        {"guard within 128", Game::GAME_MODE_STORY, Zibbi::Red, 21, 127.0f, true, false, false},
        {"guard at 128", Game::GAME_MODE_STORY, Zibbi::Red, 21, 128.0f, true, false, true},
        {"other enemy", Game::GAME_MODE_STORY, Zibbi::Red, 20, 50.0f, true, false, true},
        {"dead guard", Game::GAME_MODE_STORY, Zibbi::Red, 21, 50.0f, false, false, true},
        {"white met", Game::GAME_MODE_STORY, Zibbi::Red, 21, 50.0f, true, true, true},
        {"white searcher", Game::GAME_MODE_STORY, Zibbi::White, 21, 50.0f, true, false, true},
        {"not story", Game::GAME_MODE_CHALLENGE_1P, Zibbi::Red, 21, 50.0f, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The play data is global and remembers which kinds were met. Without a fresh one, the row
        // that meets the white Zibbis would open the gate for the rows after it.
        Game::PlayData::destroyGlobalForTest();
        if (c.whiteMet) Game::playData().setMeetZibbi(Zibbi::White);
        setMode(c.mode);
        Zibbi& z = zibbi(Vector3f(250, 0, 0), c.kind);
        WorkItem<Game::ItemGate> gate;
        place(gate, Vector3f(300, 0, 0)).work = 20.0f;
        // The guard stands beyond the Zibbi's reach for attacks (60).
        FakeEnemy guard;
        // The guard's distance is measured from the gate at x 300, not from the Zibbi at 250. In
        // the 50 row the Zibbi and the guard are 100 apart, or 91 between spheres, so the guard
        // does not become a target for attack itself.
        place(guard, Vector3f(300 + c.enemyAway, 0, 0), 5.0f);
        guard.enemyType = c.enemyType;
        guard.setAlive(c.enemyAlive);
        // Judged alone, and met by the search, which answers the gates'
        // guards before its own walk.
        EXPECT_EQ(judged(z, {&gate}).result, c.taken ? ACT_BreakGate : -1);
        EXPECT_EQ(found(z), c.taken ? ACT_BreakGate : -1);
        zibbis.clear();
    }
}

TEST_F(ZibbiWorkTest, ItemsAreTakenWithinTheirAreas) {
    // The limits are exclusive: 40 for a gate, 30 for a rock, geyser or barrel and 100 for a
    // bridge. The distance is the one the item itself reports, so the positions play no part.
    struct Case {
        const char* what;
        int type;
        float work;
        int result;
    } const cases[] = {
        {"gate inside 40", Game::Creature::kTypeGate, 39.0f, ACT_BreakGate},
        {"gate at 40", Game::Creature::kTypeGate, 40.0f, -1},
        {"rock inside 30", Game::Creature::kTypeRock, 29.0f, ACT_BreakRock},
        {"rock at 30", Game::Creature::kTypeRock, 30.0f, -1},
        {"geyser inside 30", Game::Creature::kTypeBigFountain, 29.0f, ACT_BreakRock},
        {"bridge inside 100", Game::Creature::kTypeBridge, 99.0f, ACT_Bridge},
        {"bridge at 100", Game::Creature::kTypeBridge, 100.0f, -1},
        {"barrel inside 30", Game::Creature::kTypeBarrel, 29.0f, ACT_BreakRock},
        {"barrel at 30", Game::Creature::kTypeBarrel, 30.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zibbi& z = zibbi(Vector3f(0, 0, 0));
        WorkItem<Game::ItemGate> gate;
        WorkItem<Game::ItemRock::Item> rock;
        WorkItem<Game::ItemBigFountain::Item> geyser;
        FakeBridge bridge;
        WorkItem<Game::ItemBarrel::Item> barrel;
        Game::Creature* item = c.type == Game::Creature::kTypeGate          ? static_cast<Game::Creature*>(&gate)
                               : c.type == Game::Creature::kTypeRock        ? &rock
                               : c.type == Game::Creature::kTypeBigFountain ? &geyser
                               : c.type == Game::Creature::kTypeBridge      ? static_cast<Game::Creature*>(&bridge)
                                                                            : &barrel;
        // Every item gets the row's distance and is made alive, but only the selected one is
        // passed to the judgement; the others cannot compete with it.
        gate.work = rock.work = geyser.work = bridge.work = barrel.work = c.work;
        for (Game::Creature* each : {static_cast<Game::Creature*>(&gate), static_cast<Game::Creature*>(&rock),
                                     static_cast<Game::Creature*>(&geyser), static_cast<Game::Creature*>(&bridge),
                                     static_cast<Game::Creature*>(&barrel)})
            each->setAlive(true);
        Zibbi::WorkSearch s = judged(z, {item});
        EXPECT_EQ(s.result, c.result);
        if (c.result != -1) {
            EXPECT_EQ(s.target, item);
        }
        zibbis.clear();
    }
}

TEST_F(ZibbiWorkTest, PausedSearchesSkipGatesAndBridgesAndNonSwimmersSkipWater) {
    Zibbi& blue = zibbi(Vector3f(0, 0, 0), Zibbi::Blue);
    Zibbi& red = zibbi(Vector3f(0, 0, 0), Zibbi::Red);
    WorkItem<Game::ItemGate> gate;
    place(gate, Vector3f(10, 0, 0)).work = 5.0f;
    FakeBridge bridge;
    place(bridge, Vector3f(10, 0, 0)).work = 5.0f;
    WorkItem<Game::ItemRock::Item> rock;
    place(rock, Vector3f(10, 0, 0)).work = 5.0f;
    // A running pause holds the Zibbi back from gates and bridges but not from rocks. It is set to
    // 0 again so that the next refusal of the bridge comes from its being finished, not from the
    // pause.
    red.setSearchPause(3);
    EXPECT_EQ(judged(red, {&gate}).result, -1);
    EXPECT_EQ(judged(red, {&bridge}).result, -1);
    EXPECT_EQ(judged(red, {&rock}).result, ACT_BreakRock);
    red.setSearchPause(0);

    bridge.finished = true;
    EXPECT_EQ(judged(red, {&bridge}).result, -1);
    // The working side is asked with the Zibbi's own position.
    ASSERT_FALSE(bridge.askedAt.empty());
    EXPECT_EQ(bridge.askedAt.back().x, 0.0f);

    WorkItem<Game::ItemBarrel::Item> barrel;
    place(barrel, Vector3f(10, 0, 0)).work = 5.0f;
    // The barrel stays the same for both searchers, so the water alone keeps the red one away
    // while the blue one takes it.
    barrel.water = true;
    EXPECT_EQ(judged(red, {&barrel}).result, -1);
    EXPECT_EQ(judged(blue, {&barrel}).result, ACT_BreakRock);

    // A plant is measured from its position to the Zibbi's centre.
    WorkItem<Game::ItemPlant::Plant> plant;
    // The work distance of 1000 would rule the plant out if it were consulted. The measured
    // distance of 29 counts instead, and with the centre at 30 the plant is out of reach.
    place(plant, Vector3f(0, 29, 0)).work = 1000.0f;
    EXPECT_EQ(judged(red, {&plant}).result, ACT_Crop);
    plant.centre = Vector3f(0, 30, 0);
    EXPECT_EQ(judged(red, {&plant}).result, -1);
}

// ---------------------------------------------------------------- pellets

TEST_F(ZibbiWorkTest, PelletsThatCannotBeCarriedAreSkipped) {
    Matrix34f parent;
    // The set function turns a pellet that could be carried, or the Zibbi, into the row's special
    // case. It runs after both have been placed, so it can also move the pellet.
    struct Case {
        const char* what;
        int mode, kind;
        void (*set)(FakePellet&, Zibbi&);
        bool taken;
    } const cases[] = {
        {"plain", Game::GAME_MODE_STORY, Zibbi::Red, [](FakePellet&, Zibbi&) {}, true},
        {"dead", Game::GAME_MODE_STORY, Zibbi::Red, [](FakePellet& p, Zibbi&) { p.setAlive(false); }, false},
        {"no free slot", Game::GAME_MODE_STORY, Zibbi::Red, [](FakePellet& p, Zibbi&) { p.freeSlot = -1; }, false},
        {"pick-up delay", Game::GAME_MODE_STORY, Zibbi::Red, [](FakePellet& p, Zibbi&) { p.mPickupDelay = 30; }, false},
        {"in water, red", Game::GAME_MODE_STORY, Zibbi::Red, [](FakePellet& p, Zibbi&) { p.water = true; }, false},
        {"in water, blue", Game::GAME_MODE_STORY, Zibbi::Blue, [](FakePellet& p, Zibbi&) { p.water = true; }, true},
        {"in water, gloamlet", Game::GAME_MODE_STORY, Zibbi::Gloamlet, [](FakePellet& p, Zibbi&) { p.water = true; },
         true},
        {"marked Zibbi", Game::GAME_MODE_STORY, Zibbi::Red,
         [](FakePellet&, Zibbi& z) { z.moverFlags |= Game::FakeZibbi::kMarked; }, false},
        {"unseen item", Game::GAME_MODE_STORY, Zibbi::Red,
         [](FakePellet& p, Zibbi&) {
             // An item of this kind must have been seen before Zibbis carry it in story mode. The
             // flag is looked up by the config index, which is why the next row sets flag 3 for
             // index 3.
             p.mKind = 4;
             p.mConfigIndex = 3;
         },
         false},
        {"seen item", Game::GAME_MODE_STORY, Zibbi::Red,
         [](FakePellet& p, Zibbi&) {
             p.mKind = 4;
             p.mConfigIndex = 3;
             Game::playData().setFindItemDemoFlag(3);
         },
         true},
        {"unseen item outside story", Game::GAME_MODE_CHALLENGE_1P, Zibbi::Red,
         [](FakePellet& p, Zibbi&) { p.mKind = 4; }, true},
        {"own colour in battle", Game::GAME_MODE_VERSUS, Zibbi::Red, [](FakePellet& p, Zibbi&) { p.colour = 1; },
         false},
        {"other colour in battle", Game::GAME_MODE_VERSUS, Zibbi::Red, [](FakePellet& p, Zibbi&) { p.colour = 0; },
         true},
        {"own colour outside battle", Game::GAME_MODE_STORY, Zibbi::Red, [](FakePellet& p, Zibbi&) { p.colour = 1; },
         true},
        {"at 30", Game::GAME_MODE_STORY, Zibbi::Red, [](FakePellet& p, Zibbi&) { p.centre.x = 30 + 4 + 2; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the item flags set by an earlier row, which would otherwise make the unseen item
        // count as seen.
        Game::PlayData::destroyGlobalForTest();
        setMode(c.mode);
        Zibbi& z = zibbi(Vector3f(0, 0, 0), c.kind);
        FakePellet pellet;
        // The centre is at 34.5, which leaves a gap of 28.5 after the radii of 4 and 2. The last
        // row moves it to 36, a gap of exactly 30, and that is already too far.
        place(pellet, Vector3f(29 + 4 + 2 - 0.5f, 0, 0), 2.0f);
        c.set(pellet, z);
        EXPECT_EQ(judged(z, {&pellet}).result, c.taken ? ACT_Transport : -1);
        zibbis.clear();
    }
    // A captured pellet is being taken away.
    Zibbi& z = zibbi(Vector3f(0, 0, 0));
    FakePellet pellet;
    place(pellet, Vector3f(10, 0, 0), 2.0f);
    // The capture ties the pellet to a matrix that is declared at the top, so the matrix outlives
    // it. Being near and alive no longer makes the pellet work.
    pellet.startCapture(&parent);
    EXPECT_EQ(judged(z, {&pellet}).result, -1);
}

TEST_F(ZibbiWorkTest, ACarryStartsWithTheDefaultArgument) {
    Zibbi& z = zibbi(Vector3f(0, 0, 0));
    FakePellet pellet;
    place(pellet, Vector3f(10, 0, 0), 2.0f);
    ASSERT_TRUE(z.startWork(false));
    ArgRecorder* carry = expectStarted(z, ACT_Transport, "ActTransportArg", &pellet);
    ASSERT_NE(carry, nullptr);
    EXPECT_EQ(carry->words, 0u);
    EXPECT_EQ(carry->value, 0.0f);
    EXPECT_EQ(carry->index, -1);

    ActTransportArg arg;
    // Filled with other values first, so the checks below prove that each field is reset and not
    // merely left at its default. The OR of the two words is 0 only if both are.
    arg.word1 = arg.word2 = 7;
    arg.value = 3.0f;
    arg.index = 5;
    EXPECT_TRUE(z.initTransportArg(arg));
    EXPECT_EQ(arg.word1 | arg.word2, 0u);
    EXPECT_EQ(arg.value, 0.0f);
    EXPECT_EQ(arg.index, -1);
}

// ---------------------------------------------------------------- enemies

TEST_F(ZibbiWorkTest, EnemiesAndCaptainsWithinReachAndHeight) {
    // The sphere gap must be under 60 and the height under 30 beyond the two radii. Water stops a
    // red Zibbi but not a blue one, and an enemy that is underground, not attackable or dead is
    // never taken.
    struct Case {
        const char* what;
        int kind;
        float gap, height;
        void (*set)(FakeEnemy&);
        bool taken;
    } const cases[] = {
        {"near", Zibbi::Red, 50.0f, 0.0f, [](FakeEnemy&) {}, true},
        {"at 60", Zibbi::Red, 60.0f, 0.0f, [](FakeEnemy&) {}, false},
        {"underground", Zibbi::Red, 10.0f, 0.0f, [](FakeEnemy& e) { e.underground = true; }, false},
        {"not attackable", Zibbi::Red, 10.0f, 0.0f, [](FakeEnemy& e) { e.attackable = false; }, false},
        {"dead", Zibbi::Red, 10.0f, 0.0f, [](FakeEnemy& e) { e.setAlive(false); }, false},
        {"in water, red", Zibbi::Red, 10.0f, 0.0f, [](FakeEnemy& e) { e.water = true; }, false},
        {"in water, blue", Zibbi::Blue, 10.0f, 0.0f, [](FakeEnemy& e) { e.water = true; }, true},
        // Radii 10 + 4: a centre 43.9 above lies under 30 above the spheres.
        {"below the height", Zibbi::Red, 10.0f, 43.9f, [](FakeEnemy&) {}, true},
        {"at the height", Zibbi::Red, 10.0f, 44.0f, [](FakeEnemy&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zibbi& z = zibbi(Vector3f(0, 0, 0), c.kind);
        FakeEnemy enemy;
        place(enemy, Vector3f(0, c.height, 0), 10.0f);
        // Horizontal placement so that the sphere distance is the gap.
        float reach = c.gap + 14.0f;
        // Solves for the horizontal part: a gap of 10 at height 0 gives x = 24. In the two height
        // rows 24 squared is less than the height squared, and max() turns the negative difference
        // into 0 so that sqrt() does not yield NaN. The enemy is then straight overhead, 29.9 or
        // 30 above the spheres.
        enemy.centre = Vector3f(std::sqrt(std::max(0.0f, reach * reach - c.height * c.height)), c.height, 0);
        c.set(enemy);
        Zibbi::WorkSearch s = judged(z, {&enemy});
        EXPECT_EQ(s.result, c.taken ? ACT_Attack : -1);
        zibbis.clear();
    }

    // In the battle the captain whose colour field names the kind is a foe.
    Zibbi& z = zibbi(Vector3f(0, 0, 0), Zibbi::Red);
    Game::Navi navi;
    navi.position = Vector3f(20, 0, 0);
    navi.battleColour = Zibbi::Red;
    // The captain is close and bears the Zibbi's own colour in this check and the next; only the
    // mode changes, and with it the answer.
    EXPECT_EQ(judged(z, {&navi}).result, -1);
    setMode(Game::GAME_MODE_VERSUS);
    EXPECT_EQ(judged(z, {&navi}).result, ACT_Attack);
    navi.battleColour = Zibbi::Blue;
    EXPECT_EQ(judged(z, {&navi}).result, -1);
}

// ---------------------------------------------------------------- cutscenes

TEST_F(ZibbiWorkTest, NoWorkWhileACutscenePlaysUnlessMarkedBeforeItsDemo) {
    Zibbi& z = zibbi(Vector3f(0, 0, 0));
    FakePellet pellet;
    place(pellet, Vector3f(10, 0, 0), 2.0f);
    movies.mFlags |= Game::MoviePlayer::kCutscene;
    EXPECT_EQ(found(z), -1);
    // A marked Zibbi may work while the cutscene's flag is clear, but a
    // marked Zibbi does not carry.
    z.moverFlags |= Game::FakeZibbi::kMarked;
    WorkItem<Game::ItemRock::Item> rock;
    place(rock, Vector3f(10, 0, 0)).work = 5.0f;
    EXPECT_EQ(found(z), ACT_BreakRock);
    // Once demo flag 39 is set, the mark no longer exempts the Zibbi and the cutscene holds it
    // back like the others. Clearing the cutscene's own flag brings the work back, still the rock
    // and not the pellet.
    Game::playData().setDemoFlag(39);
    EXPECT_EQ(found(z), -1);
    movies.mFlags &= ~Game::MoviePlayer::kCutscene;
    EXPECT_EQ(found(z), ACT_BreakRock);
}

// ---------------------------------------------------------------- starting

TEST_F(ZibbiWorkTest, AFinishedBridgeLeavesTheZibbiAsItWas) {
    Zibbi& z = zibbi(Vector3f(0, 0, 0));
    FakeBridge bridge;
    place(bridge, Vector3f(10, 0, 0)).work = 5.0f;
    // The number of times the bridge will name a working side. The search uses up the single
    // answer, so the start that follows gets none and leaves the brain without an action.
    bridge.sideAnswers = 1; // found, then finished before the start
    EXPECT_TRUE(z.startWork(false));
    EXPECT_EQ(z.mBrain->getCurrActionID(), -1);
    bridge.sideAnswers = 1;
    // The start still reports true when the bridge has just been finished, so the fallback to the
    // free action is not taken and the action stays at -1.
    EXPECT_TRUE(z.startWorkOrFree());
    EXPECT_EQ(z.mBrain->getCurrActionID(), -1);

    // One answer for the search and one for the start, so this time the bridge action begins.
    bridge.sideAnswers = 2;
    EXPECT_TRUE(z.startWork(false));
    expectStarted(z, ACT_Bridge, "ActBridgeArg", &bridge);
}

TEST_F(ZibbiWorkTest, CheckingStartsNothingAndNoWorkOrARefusalGoesFree) {
    Zibbi& z = zibbi(Vector3f(0, 0, 0));
    EXPECT_FALSE(z.startWork(true));
    EXPECT_FALSE(z.startWork(false));
    EXPECT_EQ(z.mBrain->getCurrActionID(), -1);
    // With nothing to do the result is still false, but the brain is now in its free action,
    // started without an argument.
    EXPECT_FALSE(z.startWorkOrFree());
    EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_Free);
    EXPECT_EQ(started(z)->argName, "-");

    WorkItem<Game::ItemRock::Item> rock;
    place(rock, Vector3f(10, 0, 0)).work = 5.0f;
    z.mBrain->mCurrentID = -1;
    // True here means that work was found. As a mere check it leaves the brain's action at -1.
    EXPECT_TRUE(z.startWork(true));
    EXPECT_EQ(z.mBrain->getCurrActionID(), -1);

    // Makes the action refuse its start. startWork() then returns false with the refused action
    // still current, and it is startWorkOrFree() that moves the brain on to the free action.
    recorder(z, ACT_BreakRock)->answer = 0;
    EXPECT_FALSE(z.startWork(false));
    EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_BreakRock);
    EXPECT_FALSE(z.startWorkOrFree());
    EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_Free);

    recorder(z, ACT_BreakRock)->answer = 1;
    EXPECT_TRUE(z.startWorkOrFree());
    EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_BreakRock);
    EXPECT_EQ(started(z)->target, &rock);
}

TEST_F(ZibbiWorkTest, InvokeAISearchesOnTheZibbisUpdateFrameOnly) {
    Zibbi& z = zibbi(Vector3f(0, 0, 0));
    WorkItem<Game::ItemRock::Item> rock;
    place(rock, Vector3f(10, 0, 0)).work = 5.0f;
    Game::UpdateMgr& slots = *mgr.mUpdateMgr;
    ASSERT_EQ(z.mUpdateContext.mMgr, &slots);
    // The next slot, wrapped round, so that it is not this Zibbi's turn.
    slots.mCurrentSlot = (z.mUpdateContext.mSlotID + 1) % slots.mSlotCount;
    EXPECT_FALSE(z.invokeAI({0, 0}));
    EXPECT_FALSE(z.invokeAI({0, 1}));
    EXPECT_EQ(z.mBrain->getCurrActionID(), -1);
    // The first flag lets the search run outside the Zibbi's slot; the second makes it a check.
    // With {1, 1} the rock is found although it is not the Zibbi's turn, and nothing starts.
    EXPECT_TRUE(z.invokeAI({1, 1}));
    EXPECT_EQ(z.mBrain->getCurrActionID(), -1);

    slots.mCurrentSlot = z.mUpdateContext.mSlotID;
    EXPECT_TRUE(z.invokeAI({0, 1}));
    EXPECT_EQ(z.mBrain->getCurrActionID(), -1);
    // In its own slot and with both flags clear, the Zibbi searches and starts the work it finds.
    EXPECT_TRUE(z.invokeAI({0, 0}));
    EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_BreakRock);
}

// The brain asks the search when an action ends, before its follow-up.
TEST_F(ZibbiWorkTest, AnEndedActionFindsNewWorkAtOnce) {
    Zibbi& z = zibbi(Vector3f(0, 0, 0));
    braintest::Log log;
    auto* ending = braintest::install(z, ACT_Enter, new braintest::Recorder(&z, "enter", log));
    // The action reports success on its first run, so a single exec() both ends it and looks for
    // what comes next.
    ending->result = ACTEXEC_Success;
    z.mBrain->start(ACT_Enter, nullptr);
    // Deliberately not the Zibbi's slot: work found at the end of an action does not wait for its
    // turn.
    mgr.mUpdateMgr->mCurrentSlot = (z.mUpdateContext.mSlotID + 1) % mgr.mUpdateMgr->mSlotCount;
    WorkItem<Game::ItemRock::Item> rock;
    place(rock, Vector3f(10, 0, 0)).work = 5.0f;
    z.mBrain->exec();
    EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_BreakRock);
    EXPECT_EQ(started(z)->target, &rock);
}

// ---------------------------------------------------------------- contacts

struct ContactWorld {
    FakePellet pellet;
    FakeEnemy enemy;
    WorkItem<Game::ItemGate> gate;
    WorkItem<Game::ItemPlant::Plant> plant;
    WorkItem<Game::ItemRock::Item> rock;
    WorkItem<Game::ItemTreasure::Item> treasure;
    WorkItem<Game::ItemBarrel::Item> barrel;
    WorkItem<Game::ItemBigFountain::Item> geyser;
    FakeBridge bridge;
    Game::Navi navi;
};

TEST_F(ZibbiWorkTest, ContactsStartWorkActiveOrPassive) {
    ContactWorld w;
    // An invented address, used only to see whether the same pointer arrives in the attack's
    // argument. It must never be dereferenced.
    CollPart* touched = reinterpret_cast<CollPart*>(uintptr_t(0x1230));
    struct Case {
        const char* what;
        int kind;
        bool active;
        int id; // -1: nothing starts
        bool withPart;
    } const cases[] = {
        {"enemy", Zibbi::Red, true, ACT_Attack, true},
        {"enemy, passive", Zibbi::Red, false, -1, false},
        {"pellet", Zibbi::Red, true, ACT_Transport, false},
        {"pellet, passive", Zibbi::Red, false, -1, false},
        {"gate", Zibbi::Red, true, ACT_BreakGate, false},
        {"gate, passive", Zibbi::Red, false, -1, false},
        {"plant", Zibbi::Red, true, ACT_Crop, false},
        {"rock", Zibbi::Red, true, ACT_BreakRock, false},
        {"rock, passive", Zibbi::Red, false, -1, false},
        {"barrel", Zibbi::Red, true, ACT_BreakRock, false},
        {"geyser", Zibbi::Red, true, ACT_BreakRock, false},
        {"bridge, passive", Zibbi::Red, false, ACT_BreakRock, false},
        {"buried treasure", Zibbi::Red, true, -1, false},
        {"buried treasure, white", Zibbi::White, true, ACT_BreakRock, false},
        {"buried treasure, white, passive", Zibbi::White, false, ACT_BreakRock, false},
        {"captain outside the battle", Zibbi::Red, true, -1, false},
    };
    // Matched to the cases by index, so a new row needs its target at the same place here. The
    // static_assert catches a differing count but not a wrong order.
    Game::Creature* targets[] = {&w.enemy,    &w.enemy,    &w.pellet,   &w.pellet, &w.gate,   &w.gate,
                                 &w.plant,    &w.rock,     &w.rock,     &w.barrel, &w.geyser, &w.bridge,
                                 &w.treasure, &w.treasure, &w.treasure, &w.navi};
    static_assert(sizeof(targets) / sizeof(targets[0]) == sizeof(cases) / sizeof(cases[0]));
    for (Game::Creature* c : targets) c->setAlive(true);
    // The pellet needs room for a carrier, or its active row would start nothing.
    w.pellet.mConfigMax = 2;
    // Too deep for a red Zibbi, so only the white rows start digging.
    w.treasure.buriedRatio = 0.9f;
    w.navi.battleColour = Zibbi::Red;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        Zibbi& z = zibbi(Vector3f(0, 0, 0), c.kind);
        Game::CollEvent event;
        event.other = targets[i];
        event.otherPart = touched;
        EXPECT_EQ(z.onContactWork(event, c.active), c.id != -1);
        ArgRecorder* r = expectStartedOrNone(z, c.id, targets[i]);
        // The touched part is passed on for attacks. Other actions are checked for their target
        // alone.
        if (r && c.id == ACT_Attack) {
            EXPECT_EQ(r->reserved, c.withPart ? uintptr_t(touched) : 0u);
        }
        zibbis.clear();
    }
}

TEST_F(ZibbiWorkTest, ContactsInTheBattleAndWithFullOrDeadTargets) {
    ContactWorld w;
    for (Game::Creature* c : {static_cast<Game::Creature*>(&w.pellet), static_cast<Game::Creature*>(&w.geyser),
                              static_cast<Game::Creature*>(&w.navi)})
        c->setAlive(true);
    Zibbi& z = zibbi(Vector3f(0, 0, 0), Zibbi::Red);
    Game::CollEvent event;

    // The pellet takes no more than its maximum of carriers.
    w.pellet.mConfigMax = 1;
    w.pellet.mCarriers = 1;
    event.other = &w.pellet;
    EXPECT_FALSE(z.onContactWork(event, true));
    w.pellet.mCarriers = 0;
    w.pellet.mPickupDelay = 1.0f;
    EXPECT_FALSE(z.onContactWork(event, true));

    w.geyser.setAlive(false);
    event.other = &w.geyser;
    EXPECT_FALSE(z.onContactWork(event, true));

    setMode(Game::GAME_MODE_VERSUS);
    w.navi.battleColour = Zibbi::Red;
    event.other = &w.navi;
    EXPECT_TRUE(z.onContactWork(event, true));
    EXPECT_EQ(started(z)->id, ACT_Attack);
    EXPECT_EQ(started(z)->reserved, 0u);
    // Forgets the attack just started, so the passive touch is judged for a Zibbi without an
    // action. A captain is attacked on an active touch only.
    z.mBrain->mCurrentID = -1;
    EXPECT_FALSE(z.onContactWork(event, false));

    // An opponent is battled on a passive touch too.
    Zibbi& blue = zibbi(Vector3f(100, 0, 0), Zibbi::Blue);
    event.other = &blue;
    EXPECT_TRUE(z.onContactWork(event, false));
    EXPECT_EQ(started(z)->id, ACT_Battle);
    EXPECT_EQ(started(z)->target, &blue);
    Zibbi& red = zibbi(Vector3f(100, 0, 0), Zibbi::Red);
    event.other = &red;
    z.mBrain->mCurrentID = -1;
    EXPECT_FALSE(z.onContactWork(event, true));
}

TEST_F(ZibbiWorkTest, ATouchedFlockIsWorkedOnOutOfTheSquadOrOnArrival) {
    FlockItem<Game::ItemWeed::Item> weeds;
    place(weeds, Vector3f(5, 0, 0));
    // The Zibbi is 5 from a flock of radius 1. A search would pass it over for standing outside,
    // but a touch is enough to start.
    weeds.flock.boundingSphere = Sys::Sphere(Vector3f(5, 0, 0), 1.0f); // the Zibbi stands outside
    Zibbi& z = zibbi(Vector3f(0, 0, 0), Zibbi::Red);
    Game::CollEvent event;
    event.other = &weeds;
    EXPECT_TRUE(z.onContactWork(event, false));
    EXPECT_EQ(started(z)->id, ACT_Weed);
    EXPECT_EQ(started(z)->target, &weeds);

    // In the squad only once arrived at its slot.
    auto* formation = static_cast<ActFormation*>(z.mBrain->mActions[ACT_Formation]);
    // Writing the ID makes the formation the current action without starting it, so the arrival
    // state can be set by hand. The cast above relies on the slot holding a real ActFormation and
    // not a recorder.
    z.mBrain->mCurrentID = ACT_Formation;
    formation->mArrival = ActFormation::kNotArrived;
    EXPECT_FALSE(z.onContactWork(event, true));
    EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_Formation);
    formation->mArrival = ActFormation::kArrived;
    // The touch is the same as the one refused above; arriving at the slot is what makes the
    // difference.
    EXPECT_TRUE(z.onContactWork(event, true));
    EXPECT_EQ(z.mBrain->getCurrActionID(), ACT_Weed);

    // A full flock starts nothing.
    weeds.flock.workerLimit = 2;
    // Two workers of two. A touch skips the test for standing inside the flock but still respects
    // its worker limit.
    weeds.flock.workerCount = 2;
    z.mBrain->mCurrentID = -1;
    EXPECT_FALSE(z.onContactWork(event, true));
    EXPECT_EQ(z.mBrain->getCurrActionID(), -1);

    // A white Zibbi in the squad touching a buried treasure passively only
    // once arrived.
    Zibbi& white = zibbi(Vector3f(0, 0, 0), Zibbi::White);
    WorkItem<Game::ItemTreasure::Item> treasure;
    place(treasure, Vector3f(5, 0, 0));
    auto* whiteFormation = static_cast<ActFormation*>(white.mBrain->mActions[ACT_Formation]);
    white.mBrain->mCurrentID = ACT_Formation;
    whiteFormation->mArrival = ActFormation::kNotArrived;
    event.other = &treasure;
    // Even a white Zibbi that has a treasure at its feet keeps to the squad until it has reached
    // its slot.
    EXPECT_FALSE(white.onContactWork(event, false));
    whiteFormation->mArrival = ActFormation::kArrived;
    EXPECT_TRUE(white.onContactWork(event, false));
    EXPECT_EQ(white.mBrain->getCurrActionID(), ACT_BreakRock);
}

TEST_F(ZibbiWorkTest, AHoneyDropIsDrunkInAbsorbWhenItCanBeTaken) {
    // The drop must be waiting, touched or shrinking and not yet taken, and the Zibbi must not be
    // a flower already. A drop that is falling, bouncing, in its demo or without a state is
    // ignored.
    struct Case {
        const char* what;
        int dropState;
        uint8_t taken;
        int happa;
        bool drinks;
    } const cases[] = {
        {"waiting", Game::ItemHoney::Item::kWait, 0, Zibbi::Leaf, true},
        {"touched", Game::ItemHoney::Item::kTouch, 0, Zibbi::Bud, true},
        {"shrinking", Game::ItemHoney::Item::kShrink, 0, Zibbi::Leaf, true},
        {"falling", Game::ItemHoney::Item::kFall, 0, Zibbi::Leaf, false},
        {"bouncing", Game::ItemHoney::Item::kBounce, 0, Zibbi::Leaf, false},
        {"in its demo", Game::ItemHoney::Item::kDemo, 0, Zibbi::Leaf, false},
        {"without a state", Game::ItemHoney::Item::kNoState, 0, Zibbi::Leaf, false},
        {"taken", Game::ItemHoney::Item::kWait, 1, Zibbi::Leaf, false},
        {"flower already", Game::ItemHoney::Item::kWait, 0, Zibbi::Flower, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zibbi& z = zibbi(Vector3f(0, 0, 0));
        z.changeHappa(c.happa);
        // Replaces the absorb state by one that only keeps its argument, so the test sees which
        // drop was handed over without playing the drink.
        auto* absorb = new braintest::ArgState<Game::AbsorbStateArg>(Zibbi::kStateAbsorb);
        braintest::replaceState(z, absorb);
        Game::ItemHoney::Item drop;
        drop.setAlive(true);
        drop.state = c.dropState;
        drop.taken = c.taken;
        Game::CollEvent event;
        event.other = &drop;
        EXPECT_EQ(z.onContactWork(event, false), c.drinks);
        EXPECT_EQ(absorb->entered, c.drinks ? 1 : 0);
        if (c.drinks) {
            ASSERT_TRUE(absorb->last.has_value());
            EXPECT_EQ(absorb->last->drop, &drop);
        }
        // Drinking is a state of the Zibbi and not an action of its brain, which therefore still
        // has none.
        EXPECT_EQ(z.mBrain->getCurrActionID(), -1);
        zibbis.clear();
    }
}

// ---------------------------------------------------------------- platforms

TEST_F(ZibbiWorkTest, PlatformsOfGatesBridgesAndGeysers) {
    ContactWorld w;
    w.gate.setAlive(true);
    w.bridge.setAlive(true);
    w.geyser.setAlive(true);
    // A gate is recognised by the tag of the touched part, whatever the normal. A bridge goes by
    // the normal: its vertical component must be under 0.2 in size, in either direction, which
    // tells the sides from the top. The geyser needs neither, and a rock's platform starts
    // nothing.
    struct Case {
        const char* what;
        Game::Creature* owner;
        uint32_t tag;
        float normalY;
        int id;
    } const cases[] = {
        {"gate part", &w.gate, makeID32("gate"), 1.0f, ACT_BreakGate},
        {"electric part", &w.gate, makeID32("elec"), 1.0f, ACT_BreakGate},
        {"other gate part", &w.gate, makeID32("kbrb"), 0.0f, -1},
        {"bridge side", &w.bridge, makeID32("kbrb"), 0.19f, ACT_Bridge},
        {"bridge side below", &w.bridge, makeID32("kbrb"), -0.19f, ACT_Bridge},
        {"bridge at 0.2", &w.bridge, makeID32("kbrb"), 0.2f, -1},
        {"bridge top", &w.bridge, makeID32("kbrb"), -1.0f, -1},
        {"geyser", &w.geyser, makeID32("____"), 1.0f, ACT_BreakRock},
        {"rock", &w.rock, makeID32("____"), 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zibbi& z = zibbi(Vector3f(0, 0, 0));
        Game::PlatInstance instance;
        instance.owner = c.owner;
        instance.tag = ID32(c.tag);
        Game::PlatEvent event;
        event.instance = &instance;
        event.normal = Vector3f(0, c.normalY, 0);
        event.other = c.owner;
        EXPECT_EQ(z.onPlatformWork(event), c.id != -1);
        expectStartedOrNone(z, c.id, c.owner);
        zibbis.clear();
    }

    // The gate's part waits for the search pause and the guard rule.
    Zibbi& z = zibbi(Vector3f(0, 0, 0), Zibbi::Red);
    Game::PlatInstance instance;
    instance.owner = &w.gate;
    instance.tag = ID32(makeID32("gate"));
    Game::PlatEvent event;
    event.instance = &instance;
    // The pause holds back platforms as it does searches, and setting it to 0 makes the gate
    // available again.
    z.setSearchPause(1);
    EXPECT_FALSE(z.onPlatformWork(event));
    z.setSearchPause(0);
    place(w.gate, Vector3f(0, 0, 0));
    FakeEnemy guard;
    place(guard, Vector3f(50, 0, 0), 5.0f);
    // The guard at 50 is within the 128 around the gate. Changing its type to 22 while it stays in
    // place is enough to let the Zibbi through.
    guard.enemyType = 21;
    EXPECT_FALSE(z.onPlatformWork(event));
    guard.enemyType = 22;
    EXPECT_TRUE(z.onPlatformWork(event));
}

} // namespace

namespace {

// A rock that counts how often a search judges it.
struct CountedRock : worktest::WorkItem<Game::ItemRock::Item> {
    // Called once for each time the rock is judged, which makes met the number of times the search
    // has come across it.
    float getWorkDistance(Sys::Sphere&) override {
        ++met;
        return work;
    }
    int met = 0;
};

// The guard check around a gate walks the cells itself; the search around
// the Zibbi still meets every creature once, so the last flock met stays the
// last.
TEST_F(ZibbiWorkTest, TheGateGuardCheckLetsTheSearchMeetEachCreatureOnce) {
    Zibbi& z = zibbi(Vector3f(0, 0, 0), Zibbi::Red);
    WorkItem<Game::ItemGate> gate;
    place(gate, Vector3f(0, 0, 0), 60.0f).work = 100.0f; // beyond its area: judged, never taken
    // Held by pointer so that a rock keeps its address when the vector grows, since place() has
    // already made it known to the search by then.
    std::vector<std::unique_ptr<CountedRock>> rocks;
    for (int i = 0; i < 12; ++i) {
        auto& rock = *rocks.emplace_back(std::make_unique<CountedRock>());
        // Large enough to lie in several cells, near the gate.
        place(rock, Vector3f(-150.0f + 25.0f * float(i), 0, 40.0f), 90.0f).work = 1000.0f;
    }
    // Starts the count at zero, so that what is checked below comes from the one search that
    // follows.
    for (auto& rock : rocks) rock->met = 0;
    EXPECT_EQ(found(z), -1);
    // A rock of radius 90 can lie in several cells, so without a guard against repeats it would be
    // met more than once. Exactly 1 also rules out that the gate's own walk marks the rocks as met
    // and hides them from the search.
    for (auto& rock : rocks) EXPECT_EQ(rock->met, 1);
}

} // namespace

namespace {

// A squad member works on what it touches as work only while its captain
// steers and its grace after joining is over; a platform only while he
// steers.
TEST_F(ZibbiWorkTest, TheSquadReactsToTouchesWhileItsCaptainSteers) {
    // The pellet needs a captain, his steering and a grace of 0. The bridge needs the first two
    // only, so the row with a grace of 3 is the one where the two answers differ.
    struct Case {
        bool captain, steering;
        uint8_t grace;
        bool carries, builds;
    } const cases[] = {
        {true, true, 0, true, true},
        {true, false, 0, false, false},
        {true, true, 3, false, true},
        {false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "captain " << c.captain << " steering " << c.steering << " grace " << int(c.grace));
        Game::Navi navi;
        navi.mSteering = c.steering;
        Zibbi& z = zibbi(Vector3f(0, 0, 0), Zibbi::Red);
        z.mCaptain = c.captain ? &navi : nullptr;
        auto* formation = static_cast<ActFormation*>(z.mBrain->mActions[ACT_Formation]);
        z.mBrain->mCurrentID = ACT_Formation;
        formation->mGraceCounter = c.grace;

        FakePellet pellet;
        pellet.setAlive(true);
        Game::CollEvent touch;
        touch.other = &pellet;
        // The formation's own handler is called, not onContactWork(), because the captain and the
        // grace are checked before the touch is passed on as work.
        formation->onCreatureHit(&z, touch);
        EXPECT_EQ(z.mBrain->getCurrActionID(), c.carries ? ACT_Transport : ACT_Formation);

        // The pellet may have switched the brain to carrying, so the Zibbi is put back in the
        // squad before the platform is tried.
        z.mBrain->mCurrentID = ACT_Formation;
        FakeBridge bridge;
        bridge.setAlive(true);
        Game::PlatInstance part;
        part.owner = &bridge;
        part.tag = ID32(makeID32("kbrb"));
        Game::PlatEvent side;
        side.instance = &part;
        formation->onPlatformHit(&z, side);
        EXPECT_EQ(z.mBrain->getCurrActionID(), c.builds ? ACT_Bridge : ACT_Formation);
        zibbis.clear();
    }
}

} // namespace

/*
 * Checks which objects a condition lets through, first when a container iterator asks it and then
 * when a test calls satisfy itself. The iterator tests fill a small pool, walk it, and compare
 * what was offered and what was asked with the live slots. The Zibbi tests bring a creature into a
 * chosen state, flag and stick target and put the same creature to several conditions. The
 * unavailable switch and the onyon manager pointer are global: a test that sets one puts it back
 * at its end, because other tests here rely on the switch being off and the pointer being null.
 */
#include <vector>

#include <gtest/gtest.h>

#include "CollInfo.h"
#include "Game/ContainerIterator.h"
#include "Game/Enemies/EnemyFunc.h"
#include "tests/support/test_enemy.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/WayPoint.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiConditions.h"
#include "Game/Zibbi/ZibbiState.h"
#include "ObjectMgr.h"
#include "tests/support/child_process.h"
#include "tests/support/anim_list_fixture.h"

namespace {

using Game::Zibbi;

// A pool of Zibbis; the test owns its arrays.
struct ZibbiPool : MonoObjectMgr<Zibbi> {
    explicit ZibbiPool(int count) { alloc(count); }
    ~ZibbiPool() override {
        delete[] objects;
        delete[] freeFlags;
    }
};

// Answers `result` and records every object it is asked about.
class Recording final : public Condition<Zibbi> {
public:
    explicit Recording(bool result_) : result(result_) {}
    bool satisfy(Zibbi* z) override {
        asked.push_back(z);
        return result;
    }
    bool result;
    std::vector<Zibbi*> asked;
};

// Judges by the object's own kind, so a test can choose which slots pass.
class KindIs final : public Condition<Zibbi> {
public:
    explicit KindIs(int kind_) : kind(kind_) {}
    bool satisfy(Zibbi* z) override { return z->mKind == kind; }
    int kind;
};

// Walks from first() to isDone() and keeps the objects in the order offered. The iterator comes by
// reference, so a derived iterator's own isDone would end this walk too.
std::vector<Zibbi*> collect(Game::ContainerIterator<Zibbi>& it) {
    std::vector<Zibbi*> out;
    for (it.first(); !it.isDone(); it.next()) out.push_back(*it);
    return out;
}

TEST(ContainerIterator, AnEmptyContainerIsDoneAtOnce) {
    ZibbiPool empty(0);
    Recording cond(true);
    Game::ContainerIterator<Zibbi> plain(&empty);
    plain.first();
    EXPECT_TRUE(plain.isDone());
    Game::ContainerIterator<Zibbi> filtered(&empty, &cond);
    filtered.first();
    EXPECT_TRUE(filtered.isDone());
    // With no object in the pool there is nothing to ask about, so the condition must not be
    // called, not even with null.
    EXPECT_TRUE(cond.asked.empty());
}

// Free slots never reach the condition: the pool's cookies skip them.
TEST(ContainerIterator, TheConditionIsAskedOncePerLiveObject) {
    ZibbiPool pool(6);
    std::vector<Zibbi*> live;
    for (int i = 0; i < 6; ++i) live.push_back(pool.birth());
    // Kills two slots inside the pool, so that the walk has to step over a gap and go on: 0, 2, 3
    // and 5 stay.
    pool.kill(live[1]);
    pool.kill(live[4]);
    const std::vector<Zibbi*> expected = {live[0], live[2], live[3], live[5]};

    // With every object refused, first() alone has to search the whole pool. It asks about all
    // four live objects and ends up done, without a single next().
    Recording none(false);
    Game::ContainerIterator<Zibbi> it(&pool, &none);
    it.first();
    EXPECT_TRUE(it.isDone());
    EXPECT_EQ(none.asked, expected);

    // With every object accepted, each step stops at the next one. The same four questions show
    // that neither isDone() nor the dereference asks again.
    Recording all(true);
    Game::ContainerIterator<Zibbi> every(&pool, &all);
    EXPECT_EQ(collect(every), expected);
    EXPECT_EQ(all.asked, expected);

    Game::ContainerIterator<Zibbi> plain(&pool);
    EXPECT_EQ(collect(plain), expected);
}

TEST(ContainerIterator, OffersOnlyTheAcceptedObjectsInContainerOrder) {
    ZibbiPool pool(7);
    // k % 3 gives the slots the kinds 0 1 2 0 1 2 0, so kind 2 sits in slots 2 and 5.
    for (int k = 0; k < 7; ++k) pool.birth()->mKind = uint8_t(k % 3);
    KindIs twos(2);
    Game::ContainerIterator<Zibbi> it(&pool, &twos);
    const std::vector<Zibbi*> got = collect(it);
    // An ASSERT, because the next two lines index the vector.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], &pool.objects[2]);
    EXPECT_EQ(got[1], &pool.objects[5]);
}

// A derived iterator may end the walk through its own isDone.
TEST(ContainerIterator, IsDoneGoesThroughTheIteratorsTable) {
    struct FirstTwo final : Game::ContainerIterator<Zibbi> {
        using ContainerIterator::ContainerIterator;
        // The count is raised on every call. From the third call on, the left side is true and the
        // base class is no longer asked.
        bool isDone() override { return ++asked > 2 || ContainerIterator::isDone(); }
        int asked = 0;
    };
    ZibbiPool pool(5);
    for (int i = 0; i < 5; ++i) pool.birth();
    Recording cond(false);
    FirstTwo it(&pool, &cond);
    // Nothing is accepted, so first() keeps searching and checks isDone between objects. Two calls
    // let it go on and the third stops it: two of the five objects are asked about. A search that
    // tested the end without the virtual call would ask about all five.
    it.first();
    EXPECT_TRUE(it.isDone());
    EXPECT_EQ(cond.asked.size(), 2u);
}

TEST(ZibbiConditions, ExceptDeredeRejectsExactlyTheGloamletKind) {
    ZibbiCond_ExceptDeredeZibbet cond;
    // Runs up to kKindCount, so a kind added later is expected to be accepted as well.
    for (int kind = 0; kind < Zibbi::kKindCount; ++kind) {
        Zibbi z;
        z.mKind = uint8_t(kind);
        EXPECT_EQ(cond.satisfy(&z), kind != Zibbi::Gloamlet) << "kind " << kind;
    }
}

// The creatures a Zibbi can stick to, and its states, as the conditions see them.
struct World {
    World() {
        for (int i = 0; i < 57; i++) anims.add(40);
    }
    // The motions the states start as they are entered.
    zbtest::Anims anims;
    Game::Creature client, item, other;
    zbtest::TestEnemy enemy;
    // A stuck Zibbi is held by one of these two parts, which is how a case tells a mouth from any
    // other place on the same creature.
    MouthCollPart mouth;
    CollPart body;
};

struct ZibbiCase {
    const char* what;
    bool alive;
    Zibbi::StateID state;
    bool flagged;                   // the unavailable flag set (the switch is on in these cases)
    // Points to a member of World, not to an object; setUpZibbi applies it to the World it is
    // given.
    Game::Creature World::*stickTo; // null: not stuck
    bool onMouth;
    bool notStickSlot, notStickClient, notStickClientAndItem, notStickClientNullItem, eat;
};

// Creatures are not copied (their cell links point back at them): the case
// is written into one made by the caller.
void setUpZibbi(Zibbi& z, World& w, const ZibbiCase& c) {
    z.setAlive(c.alive);
    // Has to come before start(), since a state starts its motion as it is entered.
    zbtest::giveMotions(z, &w.anims.mgr);
    z.mFsm->start(&z, c.state, nullptr);
    // Assigned after start() and not or-ed in, so the case alone decides the flags, whatever
    // entering the state left there.
    z.mZibbiFlags = c.flagged ? Zibbi::kFlagUnavailable : 0;
    // A null member pointer must not be applied to w. A free Zibbi keeps the stick fields it was
    // built with.
    if (c.stickTo) {
        z.stickTarget = &(w.*c.stickTo);
        z.stickPart = c.onMouth ? static_cast<CollPart*>(&w.mouth) : &w.body;
    }
}

TEST(ZibbiConditions, StickAliveAndAvailableTests) {
    World w;
    Game::Creature World::*const client = &World::client;
    Game::Creature World::*const item = &World::item;
    Game::Creature World::*const other = &World::other;
    // The slot condition turns on the part, the client conditions on the target. On the client's
    // body the slot condition accepts and the client one refuses; in another's mouth it is the
    // other way round.
    const ZibbiCase cases[] = {
        // what, alive, state, flagged, stick to, mouth: slot, client, client+item, client+null item, eat
        {"free and well", true, Zibbi::kStateWalk, false, nullptr, false, true, true, true, true, true},
        {"not alive", false, Zibbi::kStateWalk, false, nullptr, false, false, false, false, false, true},
        {"dying state", true, Zibbi::kStateDying, false, nullptr, false, false, false, false, false, true},
        {"swallowed", true, Zibbi::kStateSwallowed, false, nullptr, false, false, false, false, false, false},
        {"flagged aside", true, Zibbi::kStateWalk, true, nullptr, false, false, false, false, false, false},
        {"on the client's body", true, Zibbi::kStateWalk, false, client, false, true, false, false, false, true},
        {"on the item's body", true, Zibbi::kStateWalk, false, item, false, true, true, false, true, true},
        {"in another's mouth", true, Zibbi::kStateWalk, false, other, true, false, true, true, true, false},
        {"in the client's mouth", true, Zibbi::kStateWalk, false, client, true, false, false, false, false, false},
    };
    // The flagged row needs this: the flag hides a Zibbi only while the switch is on.
    Zibbi::sUnavailableSwitch = true;
    for (const ZibbiCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Zibbi for each row, so no state, flag or stick target carries over; only the World
        // is shared.
        Zibbi z;
        setUpZibbi(z, w, c);
        Game::ConditionNotStickSlot slot;
        Game::ConditionNotStickClient notClient(&w.client);
        Game::ConditionNotStickClientAndItem notBoth(&w.client, &w.item);
        // The row on the item's body tells this one from notBoth: notBoth refuses there and this
        // one accepts.
        Game::ConditionNotStickClientAndItem nullItem(&w.client, nullptr);
        EXPECT_EQ(slot.satisfy(&z), c.notStickSlot);
        EXPECT_EQ(notClient.satisfy(&z), c.notStickClient);
        EXPECT_EQ(notBoth.satisfy(&z), c.notStickClientAndItem);
        // With no item it behaves as the client-only condition.
        EXPECT_EQ(nullItem.satisfy(&z), c.notStickClientNullItem);
        EXPECT_EQ(nullItem.satisfy(&z), notClient.satisfy(&z));
    }
    // The switch is static and outlives the test. Left on, it would change the answer for the
    // flagged Zibbi that ends the next test.
    Zibbi::sUnavailableSwitch = false;
}

TEST(ZibbiConditions, EatConditionAsksAvailabilityNotAliveness) {
    World w;
    Game::EnemyFunc::EatZibbetDefaultCondition eat(&w.enemy);
    Zibbi dead;
    dead.setAlive(false);
    EXPECT_TRUE(eat.satisfy(&dead));
    Zibbi onEnemy;
    // Held by the eater itself, on a plain body part: the target alone is enough to refuse.
    onEnemy.stickTarget = &w.enemy;
    onEnemy.stickPart = &w.body;
    EXPECT_FALSE(eat.satisfy(&onEnemy));
    Zibbi inMouth;
    // Here the target is not the eater, so it is the mouth part that refuses.
    inMouth.stickTarget = &w.other;
    inMouth.stickPart = &w.mouth;
    EXPECT_FALSE(eat.satisfy(&inMouth));
    Zibbi swallowed;
    zbtest::giveMotions(swallowed, &w.anims.mgr);
    swallowed.mFsm->start(&swallowed, Zibbi::kStateSwallowed, nullptr);
    EXPECT_FALSE(eat.satisfy(&swallowed));
    // The flag alone does not hide a Zibbi while the switch is off.
    Zibbi flagged;
    flagged.mZibbiFlags = Zibbi::kFlagUnavailable;
    EXPECT_TRUE(eat.satisfy(&flagged));
}

TEST(FindCondition, AcceptsAnyLeafPart) {
    CollPart root, leaf, inner, innerLeaf;
    root.add(&leaf);
    root.add(&inner);
    inner.add(&innerLeaf);
    // Only this leaf gets a tag. innerLeaf passes without one, so having no children is what
    // counts.
    leaf.tag = ID32(makeID32("abcd"));
    FindCondition find;
    EXPECT_FALSE(find.satisfy(&root));
    EXPECT_TRUE(find.satisfy(&leaf));
    EXPECT_FALSE(find.satisfy(&inner));
    EXPECT_TRUE(find.satisfy(&innerLeaf));
}

TEST(WayPointConditions, FindAndExcludeSpot) {
    struct Case {
        uint8_t flags;
        bool find;
    } const cases[] = {
        {0, true},
        {Game::WayPoint::kBlocked, false},
        {Game::WayPoint::kInWater, false},
        {Game::WayPoint::kOnBridge, true},
        {Game::WayPoint::kClosed, true},
    };
    WPFindCond find;
    for (const Case& c : cases) {
        Game::WayPoint wp;
        wp.flags = c.flags;
        // Cast to int because a uint8_t would be printed as a character.
        EXPECT_EQ(find.satisfy(&wp), c.find) << int(c.flags);
    }

    Game::WayPoint spots[6];
    WPExcludeSpot exclude;
    // The next check means something only without a manager, so one left behind by another test
    // ends this test here.
    ASSERT_EQ(Game::ItemOnyon::mgr, nullptr);
    EXPECT_TRUE(exclude.satisfy(&spots[0])); // no onions outside a section

    Game::ItemOnyon::Mgr onyons;
    Game::Onyon blue, yellow, ship;
    blue.wayPoint = &spots[0];
    yellow.wayPoint = &spots[2];
    ship.wayPoint = &spots[3];
    onyons.onyons[0] = &blue; // red (1) is not born
    onyons.onyons[2] = &yellow;
    onyons.ship = &ship;
    Game::ItemOnyon::mgr = &onyons;
    // Spots 0, 2 and 3 belong to blue, yellow and the ship and are refused. The null entry at
    // index 1 has to be passed over without reading a way point from it.
    const bool accepted[] = {false, true, false, false, true, true};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(exclude.satisfy(&spots[i]), accepted[i]) << "spot " << i;
    // onyons is a local; the global pointer must not outlive it.
    Game::ItemOnyon::mgr = nullptr;
}

TEST(ItemOnyon, GetOnyonStopsTheProgramOutsideTheThreeColours) {
    Game::ItemOnyon::Mgr onyons;
    // A legal colour whose onyon is not born gives null; only an index outside 0 to 2 stops the
    // program.
    EXPECT_EQ(onyons.getOnyon(1), nullptr);
    for (int colour : {-1, 3}) {
        // getOnyon is expected to abort, so it runs in a child process. If it returned, the child
        // would end with 0 and aborted() would be false.
        auto r = zbtest::run_forked([&] {
            onyons.getOnyon(colour);
            return 0;
        });
        EXPECT_TRUE(r.aborted());
        EXPECT_NE(r.err.find("illegal onyon index " + std::to_string(colour)), std::string::npos) << r.err;
    }
}

} // namespace

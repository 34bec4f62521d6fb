// The flock items: weed and pebble patches cleared piece by piece, and the
// insect swarm with its boid members, its states, its parameter sets and
// the honey its struck members leave; the generator entries of both.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Game/Interaction.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Items/ItemUjamushi.h"
#include "Game/Items/ItemWeed.h"
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/PlayData/GameStat.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Stream.h"
#include "System.h"
#include "ZSM/ObjMgr.h"
#include "creature_fixture.h"
#include "tests/support/live_emitters.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/stand_in_system.h"

namespace {

namespace Weed = Game::ItemWeed;
namespace Uja = Game::ItemUjamushi;

constexpr float kStep = 1.0f / 60.0f;

// The items and list nodes of a kind go with the test (the section's heap
// takes them in the game).
void dropItems(Game::TNodeItemMgr& kinds) {
    // The root's first child is read afresh on each pass because removeFromParent makes the next
    // node the first one. The item pointer has to be taken out of the node before the node is
    // deleted, since nothing else here remembers it.
    while (CNode* n = kinds.mNodeObjectMgr.root.child) {
        Game::BaseItem* item = static_cast<TObjectNode<Game::BaseItem>*>(n)->object;
        n->removeFromParent();
        delete n;
        delete item;
    }
}

// The entry as the kind writes it, read back by the kind in the same form.
template <typename Kinds, typename Parm>
Parm writtenAndRead(Kinds& kinds, Parm& written, int mode, uint32_t version) {
    std::vector<char> buffer(256, 0);
    RamStream out(buffer.data(), int(buffer.size()));
    out.mode = mode;
    out.tabDepth = 1;
    kinds.generatorWrite(out, &written);
    // The reader gets exactly the length that was written, out.position, and not the whole zeroed
    // buffer. A reader that wanted more than the writer put down would run out of data instead of
    // quietly taking zeros.
    RamStream in(buffer.data(), out.position);
    in.mode = mode;
    // A fresh Parm starts with its defaults, so a field that is lost between writing and reading
    // shows up as a default in the caller's comparison.
    Parm read;
    kinds.generatorRead(in, &read, version);
    return read;
}

// The sections' frame time and sound list, and the honey pool the cleared
// members fill.
class FlockItems : public ::testing::Test {
protected:
    // The pool is made before the global manager pointer is set, so a drop can be born as soon as
    // the pointer can be followed. The fixed seed makes the random draws of a test repeatable
    // whichever tests ran before it.
    void SetUp() override {
        ZSM::objMgr = &sounds;
        honey.makePool();
        Game::ItemHoney::mgr = &honey;
        sys = zbtest::standInSystem(kStep);
        pc_srand(1);
    }
    // The derived fixtures delete their items before calling this, while the sound list and the
    // honey pool are still in place. The pool's two arrays are freed by hand here, after the
    // global pointer to the manager has been cleared.
    void TearDown() override {
        sys = nullptr;
        Game::ItemHoney::mgr = nullptr;
        delete[] honey.mMonoObjectMgr.objects;
        delete[] honey.mMonoObjectMgr.freeFlags;
        ZSM::objMgr = nullptr;
        Game::PlayData::destroyGlobalForTest();
        Game::GameStat::clearAll(); // a case's Zibbis go with their pool, still counted
    }
    int dropsAlive() { return honey.mMonoObjectMgr.liveCount; }
    void clearDrops() {
        // Walks the whole capacity, because live drops need not lie side by side; a slot whose
        // free flag is not set holds a live one. The tests call this before a strike and then read
        // the new drop from slot 0.
        for (int i = 0; i < honey.mMonoObjectMgr.capacity; ++i)
            if (!honey.mMonoObjectMgr.freeFlags[i]) honey.mMonoObjectMgr.kill(&honey.mMonoObjectMgr.objects[i]);
    }

    ZSM::ObjMgr sounds;
    Game::ItemHoney::Mgr honey;
};

// --- weeds and pebbles ----------------------------------------------------------

class WeedPatch : public FlockItems {
protected:
    // init gets the count and kind before setPosition gives the place. Callers measure the pieces
    // against item->position straight after this returns, so both steps belong together and in
    // this order.
    Weed::Item* patch(int count, int16_t kind, Vector3f at = {100, 0, -50}) {
        auto* item = static_cast<Weed::Item*>(kinds.birth());
        Weed::InitArg arg(count, kind);
        item->init(&arg);
        item->setPosition(at, false);
        return item;
    }
    // The patches go first: the base TearDown clears the globals and frees the honey pool that
    // they were born with.
    void TearDown() override {
        dropItems(kinds);
        FlockItems::TearDown();
    }
    Weed::Mgr kinds;
};

TEST_F(WeedPatch, KindOneGivesWeedsAndAnyOtherKindPebblesInTheDisc) {
    // Fifty pieces make a missing pebble model very unlikely: with three models drawn evenly, the
    // chance that one stays out is about 3 * (2/3)^50, or five in a billion. The kinds 0, 2 and -1
    // show that the test is for 1 exactly, not for non-zero or positive.
    const struct {
        int16_t kind;
        std::set<int> models;
    } cases[] = {{1, {0}}, {0, {1, 2, 3}}, {2, {1, 2, 3}}, {-1, {1, 2, 3}}};
    for (const auto& c : cases) {
        Weed::Item* item = patch(50, c.kind);
        Weed::WeedMgr& pieces = *item->ownFlock;
        ASSERT_EQ(pieces.getNumObjects(), 50) << c.kind;
        std::set<int> seen;
        for (int i = 0; i < pieces.capacity; ++i) {
            seen.insert(pieces.objects[i].kind);
            const Vector3f off = pieces.objects[i].position - item->position;
            // The distance is taken on the ground plane, and the height is checked apart: pieces
            // scatter sideways but lie level with the patch.
            EXPECT_LT(std::hypot(off.x, off.z), Weed::Item::kRadius) << c.kind;
            EXPECT_FLOAT_EQ(off.y, 0.0f);
            EXPECT_EQ(pieces.askKind(i), c.kind == 1);
        }
        EXPECT_EQ(seen, c.models) << c.kind;
        EXPECT_EQ(pieces.boundingSphere.center, item->position);
        EXPECT_FLOAT_EQ(pieces.boundingSphere.radius, 75.0f);
    }
}

// Counts from an entry outside 1..100 are brought into range, with a line.
TEST_F(WeedPatch, APieceCountOutsideThePoolIsClamped) {
    // 1 and 100 are the ends of the range and pass without a line, while their neighbours 0 and
    // 101 are moved onto them with one. 32767 is the largest value a signed 16-bit count can hold.
    const struct {
        int asked, made;
        bool logged;
    } cases[] = {{0, 1, true}, {-7, 1, true}, {1, 1, false}, {100, 100, false}, {101, 100, true}, {32767, 100, true}};
    for (const auto& c : cases) {
        // The capture has to enclose patch(), since the line is printed while the patch is made.
        // Fetching the text ends the capture, so each case sees its own output alone.
        testing::internal::CaptureStdout();
        Weed::Item* item = patch(c.asked, 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(item->ownFlock->getNumObjects(), c.made) << c.asked;
        EXPECT_EQ(out.find("[Weed] member count") != std::string::npos, c.logged) << c.asked << out;
    }
}

// Only a Zibbi striking a pebble shows the stone hit; the honey chance is the
// same draw for every attacker, and a patch without pieces is done.
TEST_F(WeedPatch, ClearingPiecesShowsTheStoneHitOnlyForZibbisAndEndsThePatch) {
    crtest::Probe zibbi(Game::Creature::kTypeZibbi, "zibbi");
    crtest::Probe enemy(Game::Creature::kTypeTeki, "enemy");
    int honeyFromZibbi = 0;
    int honeyFromOthers = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        for (Game::Creature* attacker : {static_cast<Game::Creature*>(&zibbi), static_cast<Game::Creature*>(&enemy)}) {
            // The same seed before both births gives the two attackers the same patch, so that the
            // attacker is the one thing that differs between the pair.
            pc_srand(seed);
            Weed::Item* item = patch(1, 0);
            // Copied by value before the strike, because the hit point, the effect and the drop
            // are all compared with where the piece stood.
            const Vector3f place = item->ownFlock->objects[0].position;
            // Seeded a second time so that the honey draw does not depend on how many numbers the
            // birth used up. Both attackers then meet the same draw, which is what makes the two
            // totals at the end comparable.
            pc_srand(seed * 7);
            zbtest::effects::TestWorldEffects effects;
            clearDrops();
            Game::InteractFlockAttack attack(attacker, 0, 1.0f);
            EXPECT_TRUE(item->stimulate(attack));
            EXPECT_TRUE(attack.mFinished);
            EXPECT_EQ(attack.mHitPoint, place);
            const bool byZibbi = attacker == &zibbi;
            const std::vector<uint16_t> none;
            EXPECT_EQ(zbtest::effects::liveIds(), byZibbi ? zbtest::effects::effectClass("TStoneAttack")->ids : none);
            // This runs for both attackers, so it has to hold with no emitter live as well; the
            // check above is the one that tells whether there should be one.
            EXPECT_TRUE(zbtest::effects::allLiveAt(place));
            (byZibbi ? honeyFromZibbi : honeyFromOthers) += dropsAlive();
            if (dropsAlive()) {
                Game::ItemHoney::Item& drop = honey.mMonoObjectMgr.objects[0];
                EXPECT_EQ(drop.kind, 0);
                EXPECT_FLOAT_EQ(drop.position.y, place.y + 10.0f);
                EXPECT_FLOAT_EQ(drop.velocity.y, 200.0f);
                // The drop flies off in a direction of its own, so the sideways speed is checked
                // as a length: x and z vary, but together they make 30.
                EXPECT_NEAR(std::hypot(drop.velocity.x, drop.velocity.z), 30.0f, 1e-3f);
            }
            // Taken already: the attack still lands and counts as done.
            Game::InteractFlockAttack again(attacker, 0, 1.0f);
            EXPECT_TRUE(item->stimulate(again));
            EXPECT_TRUE(again.mFinished);
            // The patch is still alive after its last piece has gone, because the attack does not
            // end it. The end comes in doAI, which looks for remaining pieces, so the order of
            // these three lines matters.
            EXPECT_TRUE(item->isAlive());
            item->doAI();
            EXPECT_FALSE(item->isAlive()) << "the last piece is gone";
        }
    }
    // Equal totals, not just similar ones, are expected because the seeds were paired. The drops
    // were counted right after the first strike, so whatever the second strike might leave does
    // not enter the totals.
    EXPECT_EQ(honeyFromZibbi, honeyFromOthers);
    // At one in twelve, 60 strikes give about 5 drops. The limits accept 1 to 19, wide enough for
    // the spread and still far from a drop at each strike.
    EXPECT_GT(honeyFromZibbi, 0) << "about one in twelve clears pops a drop";
    EXPECT_LT(honeyFromZibbi, 20);
}

TEST_F(WeedPatch, WeedsShowNoStoneHitAndAnIndexOutsideThePoolStops) {
    crtest::Probe zibbi(Game::Creature::kTypeZibbi, "zibbi");
    Weed::Item* item = patch(3, 1);
    zbtest::effects::TestWorldEffects effects;
    // Index 2 is the last of the three pieces, and index 3 further down is the first one outside.
    // The bound is tested from both sides with the same patch.
    Game::InteractFlockAttack attack(&zibbi, 2, 1.0f);
    EXPECT_TRUE(item->stimulate(attack));
    EXPECT_TRUE(zbtest::effects::liveEmitters().empty());
    EXPECT_EQ(item->ownFlock->getNumObjects(), 2);
    // No creature at all is ignored just like an enemy; a Zibbi is the one that the patch collides
    // with.
    EXPECT_TRUE(item->ignoresCollisionWith(nullptr));
    crtest::Probe enemy(Game::Creature::kTypeTeki);
    EXPECT_TRUE(item->ignoresCollisionWith(&enemy));
    EXPECT_FALSE(item->ignoresCollisionWith(&zibbi));
    Game::InteractFlockAttack outside(&zibbi, 3, 1.0f);
    EXPECT_TRUE(panicsWith([&] { item->stimulate(outside); }, "Z2Assert"));
    // The first call has to pass and the second has to stop, with setPushable(true) as the one
    // change between them. This shows that the stop comes from the pushable state.
    item->updateWorkPosition();
    item->setPushable(true);
    EXPECT_TRUE(panicsWith([&] { item->updateWorkPosition(); }, "ダメック"));
}

// Text and binary entries of both versions; "0000" carries no kind, and a
// cut entry keeps what it did not reach.
TEST_F(WeedPatch, GeneratorEntriesOfBothVersionsAndCutOnes) {
    Weed::GenWeedParm written;
    written.count = 37;
    written.kind = 1;
    for (int mode : {STREAM_MODE_TEXT, STREAM_MODE_BINARY}) {
        const Weed::GenWeedParm read = writtenAndRead(kinds, written, mode, makeID32("0001"));
        EXPECT_EQ(read.count, 37) << mode;
        EXPECT_EQ(read.kind, 1) << mode;
    }
    // Two numbers of two bytes, high byte first: 0, 12 is a count of 12. The 0, 1 after it would
    // be kind 1 in a "0001" entry; under "0000" it is left unread, so the kind keeps its default
    // 0.
    const uint8_t old[] = {0, 12, 0, 1};
    RamStream oldIn(const_cast<uint8_t*>(old), 4);
    oldIn.mode = STREAM_MODE_BINARY;
    Weed::GenWeedParm fromOld;
    kinds.generatorRead(oldIn, &fromOld, makeID32("0000"));
    EXPECT_EQ(fromOld.count, 12);
    EXPECT_EQ(fromOld.kind, 0) << "pebbles";

    // The count 9 is whole, but just one of the kind's two bytes is there. The reader reports the
    // cut, keeps the count it got and leaves the kind at its default.
    const uint8_t cut[] = {0, 9, 0};
    RamStream cutIn(const_cast<uint8_t*>(cut), 3);
    cutIn.mode = STREAM_MODE_BINARY;
    Weed::GenWeedParm fromCut;
    testing::internal::CaptureStdout();
    kinds.generatorRead(cutIn, &fromCut, makeID32("0001"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cut short"), std::string::npos);
    EXPECT_EQ(fromCut.count, 9);
    EXPECT_EQ(fromCut.kind, 0);

    Vector3f at(5, 0, 5), rotation;
    Weed::GenWeedParm parm;
    parm.kind = 1;
    parm.count = 4;
    auto* born = static_cast<Weed::Item*>(kinds.birthFromGenerator(at, rotation, &parm));
    EXPECT_EQ(born->ownFlock->getNumObjects(), 4);
    EXPECT_EQ(born->kind, 1);
    // An entry without parameters is a stop, not a patch with default ones.
    EXPECT_TRUE(panicsWith([&] { kinds.birthFromGenerator(at, rotation, nullptr); }, "Z2Assert"));
}

// A Zibbi's body: one sphere of radius 10 at its place, alive and touchable.
struct TouchingZibbi : crtest::Probe {
    // The place has to be set before the sphere is built and updated, since the sphere takes its
    // centre through the shape from the base matrix. The shape can point at that matrix in the
    // initializer list because the Probe base is already built by then.
    explicit TouchingZibbi(const Vector3f& at)
        : crtest::Probe(Game::Creature::kTypeZibbi, "Zibbi"), shape(&baseMatrix.m) {
        placeAtPoint(at);
        setAlive(true);
        setCollisionActive(true);
        collTree = &tree;
        Game::makeFlockCollision(tree, shape, 10.0f);
        tree.update();
    }
    // Releasing the collision in the destructor's body means that the shape and the tree still
    // exist; members are destroyed after the body has run.
    ~TouchingZibbi() override { Game::releaseFlockCollision(tree); }
    // Touched by the item, which is no probe.
    void collisionCallback(Game::CollEvent& e) override { touchedBy.push_back(e.other); }
    // One entry for each callback. Comparing the whole list with a single entry therefore checks
    // who touched the Zibbi and also that it was told just once.
    std::vector<Game::Creature*> touchedBy;
    // Declared before the tree so that it outlives it: members are destroyed in reverse order, and
    // the tree's part refers to this shape.
    Game::FlockItemShape shape;
    CollTree tree;
};

// A flock item's collision: one "root" sphere of its work radius on its dummy
// shape, which stands where the item was placed (the members carry their
// own matrices), so a Zibbi there touches it and one beyond its reach does not.
template <typename ItemT>
void checkFlockCollision(ItemT& item, const Vector3f& at, float radius) {
    // A missing tree becomes a null root, so the assertion reports it instead of the test
    // crashing. An ASSERT leaves this helper and not the calling test, which does no harm as long
    // as the call is the caller's last statement.
    CollPart* root = item.collTree ? item.collTree->root : nullptr;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->model, &item.mDummyShape);
    EXPECT_FALSE(item.mDummyShape.isModel());
    EXPECT_TRUE(root->tag == makeID32("root"));
    EXPECT_FLOAT_EQ(root->radius, radius);
    // No update is asked for here, so this also checks that placing the item has already moved the
    // sphere along.
    EXPECT_EQ(root->center, at);
    item.setCollisionActive(true);
    const struct {
        // The Zibbi's own sphere has radius 10, so the two touch up to radius + 10 apart. radius -
        // 5 lies well within that, and radius + 15 leaves a gap of 5.
        float off;
        bool touched;
    } cases[] = {{radius - 5.0f, true}, {radius + 15.0f, false}};
    for (const auto& c : cases) {
        // A new Zibbi for each case, so its list of touches starts empty.
        TouchingZibbi zibbi(at + Vector3f(c.off, 0.0f, 0.0f));
        item.checkCollision(&zibbi);
        EXPECT_EQ(zibbi.touchedBy, c.touched ? std::vector<Game::Creature*>{&item} : std::vector<Game::Creature*>{})
            << c.off;
    }
}

TEST_F(WeedPatch, ItsCollisionSphereStandsAtThePatchWithItsRadius) {
    const Vector3f at(100, 0, -50);
    Weed::Item* item = patch(10, 1, at);
    checkFlockCollision(*item, at, Weed::Item::kRadius);
}

// --- the swarm ------------------------------------------------------------------

class Swarm : public FlockItems {
protected:
    void SetUp() override {
        FlockItems::SetUp();
        // A swarm blends its working values from these sets and stops if one is missing, so even
        // the plainest test needs one. It is set 0, with default values, and the tests change it
        // through sets.get(0).
        kinds.sets.add();
    }
    void TearDown() override {
        dropItems(kinds);
        FlockItems::TearDown();
    }
    // setPosition also fixes the home of the members, which the later tests check against. A Zibbi
    // near that place is astonished before this returns, so Zibbis must stand where they should
    // before the swarm is made.
    Uja::Item* swarm(int count, Vector3f at = {0, 0, 0}) {
        auto* item = static_cast<Uja::Item*>(kinds.birth());
        Uja::InitArg arg(count);
        item->init(&arg);
        item->setPosition(at, false);
        return item;
    }
    // Frames of AI while the swarm is seen in viewport 0.
    static void run(Uja::Item* item, int frames) {
        // The viewport flag is set again before each doAI. A test that wants the swarm unseen has
        // to clear the flags and call doAI itself instead of using this.
        for (int i = 0; i < frames; ++i) {
            item->ownFlock->visible[0] = 1;
            item->doAI();
        }
    }
    Uja::Mgr kinds;
};

// The angle test runs on the way from the neighbour to the member: one
// straight ahead is not counted, one behind within the field of view is.
TEST_F(Swarm, ANeighbourAheadIsNotCountedOneBehindIs) {
    Uja::Uja member;
    member.position = {0, 0, 0};
    member.heading = 0.0f; // forward is +z
    // Seen from the neighbour at (5, 0, -20), the member lies about 14 degrees off +z, inside the
    // 30 allowed. From (20, 0, -5) it is 76 degrees off, and from (-20, 0, 0) 90. (0, 0, -60) has
    // the right direction but is farther than 53.
    const struct {
        Vector3f other;
        bool counted;
    } cases[] = {{{0, 0, 20}, false},  {{0, 0, -20}, true},  {{5, 0, -20}, true},
                 {{20, 0, -5}, false}, {{0, 0, -60}, false}, {{-20, 0, 0}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(member.sees(c.other, 53.0f, 30.0f), c.counted) << c.other.x << "," << c.other.z;
}

TEST_F(Swarm, WithNoLifeTheFirstAttackKillsAMember) {
    crtest::Probe zibbi(Game::Creature::kTypeZibbi);
    // With life 0 the first hit finishes the member; with 600 the same hit leaves it alive and the
    // attack unfinished. The hit point is filled in either way.
    for (float life : {0.0f, 600.0f}) {
        kinds.uja.life.value = life;
        Uja::Item* item = swarm(10);
        Game::InteractFlockAttack attack(&zibbi, 3, 1.0f);
        EXPECT_TRUE(item->stimulate(attack));
        EXPECT_EQ(attack.mFinished, life == 0.0f) << life;
        EXPECT_EQ(item->ownFlock->isAlive(3), life != 0.0f) << life;
        EXPECT_EQ(attack.mHitPoint, item->ownFlock->objects[3].position);
        // Ten members have the indices 0 to 9, so 10 is the first one outside.
        Game::InteractFlockAttack outside(&zibbi, 10, 1.0f);
        EXPECT_TRUE(panicsWith([&] { item->stimulate(outside); }, "Z2Assert"));
    }
}

// Wait gathers every member at the flock centre and hides it there; Active
// brings every one back at once.
TEST_F(Swarm, WaitHidesEveryMemberAtTheCentreAndActiveBringsAllBack) {
    // A strong pull home, so that the whole swarm can gather before Wait runs out.
    kinds.sets.get(0)->goHome.value = 10.0f;
    Uja::Item* item = swarm(20, {30, 0, 30});
    run(item, 60);
    // The state is entered by hand after a second of flight, which starts its time afresh and lets
    // the frames below be counted from here.
    item->mFsm->transit(item, Uja::FSM::kWait, nullptr);
    Uja::UjaMgr& flock = *item->ownFlock;
    int frames = 0;
    auto hidden = [&] {
        int n = 0;
        for (int i = 0; i < flock.capacity; ++i) n += flock.objects[i].state == Uja::Uja::kHidden;
        return n;
    };
    std::vector<bool> wasHidden(flock.capacity, false);
    // Wait lasts 600 frames at this frame time. The limit of 590 ends the loop while the swarm
    // must still be in Wait, so a slow gathering fails the check below instead of being hidden by
    // the change to Active.
    while (hidden() < flock.capacity && frames < 590) {
        run(item, 1);
        ++frames;
        for (int i = 0; i < flock.capacity; ++i) {
            // Each member is measured once, on the frame in which it is first found hidden,
            // against the flock centre of that same frame.
            if (wasHidden[i] || flock.objects[i].state != Uja::Uja::kHidden) continue;
            wasHidden[i] = true;
            EXPECT_LT(flock.objects[i].position.distance(flock.centre), 10.5f) << i;
        }
    }
    EXPECT_EQ(hidden(), flock.capacity) << "after " << frames << " frames";
    EXPECT_EQ(item->getStateID(), Uja::FSM::kWait);
    EXPECT_EQ(flock.getNearestFlock(flock.centre), -1) << "hidden members are not there for the Zibbis";
    item->mFsm->transit(item, Uja::FSM::kActive, nullptr);
    // No AI frame is run between the transit and this loop, so it is entering Active that brings
    // the members back, not a later update.
    for (int i = 0; i < flock.capacity; ++i) {
        EXPECT_EQ(flock.objects[i].state, Uja::Uja::kFlying);
        EXPECT_FLOAT_EQ(flock.objects[i].sink, 0.0f);
    }
    // Wait ends by itself after 10 s.
    item->mFsm->transit(item, Uja::FSM::kWait, nullptr);
    // 600 frames make the 10 seconds; one more keeps the result from hanging on the rounding of
    // the summed frame times.
    run(item, 601);
    EXPECT_EQ(item->getStateID(), Uja::FSM::kActive);
}

TEST_F(Swarm, AnUnseenSwarmFreezesButStillBlendsItsSets) {
    // A second set that differs from the first gives the blend somewhere to go; with set 0 alone
    // there would be no pair to move between.
    kinds.sets.add()->maxSpeed.value = 90.0f;
    Uja::Item* item = swarm(8);
    run(item, 30);
    Uja::UjaMgr& flock = *item->ownFlock;
    std::vector<Vector3f> before;
    for (int i = 0; i < flock.capacity; ++i) before.push_back(flock.objects[i].position);
    const float timer = item->timer;
    const float blend = item->blend;
    for (int i = 0; i < 50; ++i) {
        // The flags of all viewports are cleared before each frame, since one that is set would
        // count as seen.
        for (uint8_t& v : flock.visible) v = 0;
        item->doAI();
    }
    // Compared exactly, without tolerance: a frozen member is not moved at all.
    for (int i = 0; i < flock.capacity; ++i) EXPECT_EQ(flock.objects[i].position, before[i]) << i;
    // Either value may be the one that runs at a given moment, so a change in one of them is
    // enough.
    EXPECT_TRUE(item->timer != timer || item->blend != blend)
        << timer << " " << item->timer << " " << blend << " " << item->blend;
    // While unseen, the bounding sphere stands on the fixed home and not on the members.
    EXPECT_EQ(flock.boundingSphere.center, flock.home.center);
    run(item, 5);
    bool moved = false;
    for (int i = 0; i < flock.capacity; ++i) moved |= !(flock.objects[i].position == before[i]);
    EXPECT_TRUE(moved);
}

TEST_F(Swarm, ALungingMemberFallsAt560ToTheHomeHeight) {
    Uja::Item* item = swarm(1, {0, 0, 0});
    Uja::UjaMgr& flock = *item->ownFlock;
    // The member is stepped by hand here, without the swarm's own update, so the working values
    // have to be filled first. Blending set 0 with itself gives set 0 unchanged.
    flock.working.blend(*kinds.sets.get(0), *kinds.sets.get(0), 0.0f);
    Uja::Uja& m = flock.objects[0];
    m.state = Uja::Uja::kLunging;
    m.position = {0, 60, 0};
    m.velocity = {0, 0, 0};
    m.resting = false;
    m.countdown = 200;
    m.step(flock.working, 0.1f, false);
    // The speed changes first and the new speed moves the member: 560 * 0.1 = 56 down, then 56 *
    // 0.1 = 5.6 of height lost, from 60 to 54.4.
    EXPECT_NEAR(m.velocity.y, -56.0f, 1e-3f);
    EXPECT_NEAR(m.position.y, 60.0f - 5.6f, 1e-3f);
    m.step(flock.working, 0.1f, false);
    EXPECT_NEAR(m.velocity.y, -112.0f, 1e-3f);
    int steps = 0;
    // After the two steps above the member is at 43.2. Three more take it to 26.4, to 4.0 and then
    // past 0, where it is set on the home height and flies again. The cap of 100 keeps a member
    // that does not land from hanging the test.
    while (m.state == Uja::Uja::kLunging && steps < 100) {
        m.step(flock.working, 0.1f, false);
        ++steps;
    }
    EXPECT_EQ(m.state, Uja::Uja::kFlying);
    EXPECT_FLOAT_EQ(m.position.y, 0.0f);
    EXPECT_LT(steps, 10);
}

// Every landed attack (a member already gone included) leaves a drop with
// p 0.6; the spray kinds come only after their story flags.
TEST_F(Swarm, StruckMembersLeaveHoneyAndSprayOnlyAfterTheStoryFlags) {
    crtest::Probe zibbi(Game::Creature::kTypeZibbi);
    Uja::Item* item = swarm(5);
    // All members are dead before the first attack, so what is measured is the draw for a member
    // already gone. Its slot keeps the position that the drop is compared with.
    for (int i = 0; i < 5; ++i) item->ownFlock->killFlock(&item->ownFlock->objects[i]);
    // The round without flags has to come first, because the flags stay set until TearDown
    // destroys the play data.
    for (bool flags : {false, true}) {
        if (flags) {
            Game::playData().setDemoFlag(Uja::Item::kRedSprayFlag);
            Game::playData().setDemoFlag(Uja::Item::kPurpleSprayFlag);
        }
        std::set<int> kindsSeen;
        int drops = 0;
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            pc_srand(seed);
            clearDrops();
            Game::InteractFlockAttack attack(&zibbi, 1, 1.0f);
            EXPECT_TRUE(item->stimulate(attack));
            EXPECT_TRUE(attack.mFinished) << "already dead counts";
            if (!dropsAlive()) continue;
            ++drops;
            Game::ItemHoney::Item& drop = honey.mMonoObjectMgr.objects[0];
            kindsSeen.insert(drop.kind);
            EXPECT_FLOAT_EQ(drop.position.y, item->ownFlock->objects[1].position.y + 10.0f);
            EXPECT_GE(drop.velocity.y, 200.0f);
            EXPECT_LE(drop.velocity.y, 210.0f);
        }
        // 300 attacks at 0.6 give 180 drops on average with a spread of about 8.5, so the limits
        // lie some three and a half spreads to either side.
        EXPECT_GT(drops, 150) << flags;
        EXPECT_LT(drops, 210) << flags;
        EXPECT_EQ(kindsSeen, flags ? std::set<int>({0, 1, 2}) : std::set<int>({0})) << flags;
    }
    // Numbers outside the known kinds, above or below, fall back on kind 0, even though both story
    // flags are set by now.
    EXPECT_EQ(Uja::Item::honeyKindFor(3), 0);
    EXPECT_EQ(Uja::Item::honeyKindFor(-1), 0);
}

// A Zibbi near the place a swarm is born is astonished; members come within
// reach of it and lunge, up and at it, each on its own search turn.
TEST_F(Swarm, ANearZibbiIsAstonishedAndDrawsLunges) {
    zbtest::Anims anims;
    for (int i = 0; i < 57; ++i) anims.add(40);
    // The shared animation manager is set before the Zibbis are born, and cleared at the end
    // because it points into a local of this test.
    Game::FakeZibbi::animMgr = &anims.mgr;
    Game::ZibbiMgr zibbis(2);
    Game::zibbiMgr = &zibbis;
    // Births are made unconditional just for these two and then put back to limited, since the
    // mode is static and would carry over into other tests.
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
    Game::Zibbi* near = zibbis.birth(nullptr);
    Game::Zibbi* far = zibbis.birth(nullptr);
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    for (Game::Zibbi* z : {near, far}) zbtest::giveMotions(*z, &anims.mgr);
    near->position = {20, 0, 0};
    far->position = {600, 0, 0};
    Uja::Item* item = swarm(10);
    // Checked before the first AI frame, so it is the placing of the swarm that astonishes the
    // near Zibbi; the one 600 away is left alone.
    EXPECT_EQ(near->getStateID(), Game::Zibbi::kStatePanic);
    EXPECT_NE(far->getStateID(), Game::Zibbi::kStatePanic);
    Uja::UjaMgr& flock = *item->ownFlock;
    int lunged = 0;
    // Members search for Zibbis in turns spread over kUpdateSlots frames. One frame more than that
    // gives each of them at least one turn.
    for (int frame = 0; frame < Uja::UjaMgr::kUpdateSlots + 1; ++frame) {
        std::vector<uint8_t> before;
        // The states are noted before the frame so that the loop below can pick out members that
        // began to lunge in it. The upward speed holds just at the start; a lunging member falls
        // afterwards.
        for (int i = 0; i < flock.capacity; ++i) before.push_back(flock.objects[i].state);
        run(item, 1);
        for (int i = 0; i < flock.capacity; ++i) {
            const Uja::Uja& m = flock.objects[i];
            if (before[i] == Uja::Uja::kLunging || m.state != Uja::Uja::kLunging) continue;
            ++lunged;
            EXPECT_GT(m.velocity.y, 0.0f) << i;
            EXPECT_EQ(m.nearZibbis[0].zibbi, near) << i;
        }
    }
    EXPECT_GT(lunged, 0);
    // Both globals point at locals, so they are cleared before these go out of scope.
    Game::zibbiMgr = nullptr;
    Game::FakeZibbi::animMgr = nullptr;
}

TEST_F(Swarm, AMemberCountOutsideThePoolIsClamped) {
    const struct { int asked, made; } cases[] = {{0, 1}, {-3, 1}, {100, 100}, {101, 100}, {12, 12}};
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        Uja::Item* item = swarm(c.asked);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(item->ownFlock->getNumObjects(), c.made) << c.asked;
        EXPECT_EQ(out.find("[Ujamushi] member count") != std::string::npos, c.made != c.asked) << c.asked;
    }
}

// Members stay in their home sphere and above its floor whatever the sets
// ask, and the swarm is gone with its last member.
TEST_F(Swarm, MembersStayHomeAndTheSwarmDiesWithItsLast) {
    Uja::BoidParms* wild = kinds.sets.get(0);
    // Strong wandering and a high speed push the members against their limits for the 600 frames
    // below, so that it is the limits that hold them and not a gentle flight.
    wild->wander.value = 10.0f;
    wild->maxSpeed.value = 200.0f;
    Uja::Item* item = swarm(30, {0, 50, 0});
    run(item, 600);
    Uja::UjaMgr& flock = *item->ownFlock;
    for (int i = 0; i < flock.capacity; ++i) {
        // The distance allows a little for rounding where a member is held at the edge of 90. The
        // floor is the height of the home, 50, and is checked without tolerance, so the lower half
        // of the sphere stays empty.
        EXPECT_LE(flock.objects[i].position.distance(flock.home.center), 90.0f + 1e-3f) << i;
        EXPECT_GE(flock.objects[i].position.y, 50.0f) << i;
    }
    for (int i = 0; i < flock.capacity; ++i) flock.killFlock(&flock.objects[i]);
    // Killing the members does not end the swarm by itself; the next doAI finds none left and
    // does.
    run(item, 1);
    EXPECT_FALSE(item->isAlive());
}

TEST_F(Swarm, ItsCollisionSphereStandsAtTheSwarmWithItsRadius) {
    // A height other than zero shows that y is carried into the sphere's centre along with x and
    // z.
    const Vector3f at(-40, 20, 300);
    Uja::Item* item = swarm(10, at);
    checkFlockCollision(*item, at, Uja::Item::kRadius);
}

// "parms.txt": the count, then that many sets; none, or a file cut before
// the first set ends, stops at load; a cut later set keeps the whole ones.
TEST_F(Swarm, TheParameterFileNeedsAtLeastOneSet) {
    // A set that holds the speed alone; the values it leaves out must come from the defaults,
    // which the check of the field of view below relies on.
    auto set = [](const char* speed) {
        return zbtest::ParamTextWriter().begin("BoidParms").entry("p011", 4, speed, "MaxSpeed").end().str();
    };
    const std::string two = "2\t# num parms\r\n" + set("40.000000") + set("70.000000");
    {
        RamStream in(const_cast<char*>(two.data()), int(two.size()));
        in.mode = STREAM_MODE_TEXT;
        kinds.readParms(in);
        // Two and not three: reading replaces the set that SetUp added.
        ASSERT_EQ(kinds.sets.count(), 2);
        EXPECT_FLOAT_EQ(kinds.sets.get(0)->maxSpeed.value, 40.0f);
        EXPECT_FLOAT_EQ(kinds.sets.get(1)->maxSpeed.value, 70.0f);
        // Not in the text, so this is the default.
        EXPECT_FLOAT_EQ(kinds.sets.get(1)->fov.value, 30.0f);
    }
    // Ten characters less cut into the end of the second set. The count still says 2, but the
    // first set is whole and is kept alone.
    const std::string cut = two.substr(0, two.size() - 10);
    {
        RamStream in(const_cast<char*>(cut.data()), int(cut.size()));
        in.mode = STREAM_MODE_TEXT;
        testing::internal::CaptureStdout();
        kinds.readParms(in);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("cut short: 1 sets read"), std::string::npos);
        EXPECT_EQ(kinds.sets.count(), 1);
    }
    // The count line takes 15 characters, so the first 30 hold it and 15 more, too few to finish
    // the first set.
    for (const std::string& none : {std::string("0\t# num parms\r\n"), two.substr(0, 30), std::string()}) {
        EXPECT_TRUE(panicsWith(
            [&] {
                RamStream in(const_cast<char*>(none.data()), int(none.size()));
                in.mode = STREAM_MODE_TEXT;
                kinds.readParms(in);
            },
            "Z2Assert"))
            << none;
    }
}

TEST_F(Swarm, ABlendWithAMissingSetStops) {
    Uja::Item* item = swarm(3);
    // Set 0 exists and set 4 does not. setBlend takes the numbers without looking them up; the
    // stop comes in afterUpdate, where the sets are fetched.
    item->ownFlock->setBlend(0, 4, 0.5f);
    item->ownFlock->visible[0] = 1;
    EXPECT_TRUE(panicsWith([&] { item->ownFlock->afterUpdate(); }, "Z2Assert"));
}

TEST_F(Swarm, GeneratorEntriesAndCutOnes) {
    Uja::GenUjamushiParm written;
    written.count = 64;
    for (int mode : {STREAM_MODE_TEXT, STREAM_MODE_BINARY}) {
        const Uja::GenUjamushiParm read = writtenAndRead(kinds, written, mode, makeID32("0000"));
        EXPECT_EQ(read.count, 64) << mode;
    }
    // Half of the two-byte count. Nothing of it is used, and the parameter keeps its default of
    // 100.
    const uint8_t cut[] = {0};
    RamStream cutIn(const_cast<uint8_t*>(cut), 1);
    cutIn.mode = STREAM_MODE_BINARY;
    Uja::GenUjamushiParm fromCut;
    testing::internal::CaptureStdout();
    kinds.generatorRead(cutIn, &fromCut, makeID32("0000"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cut short"), std::string::npos);
    EXPECT_EQ(fromCut.count, 100);
    Vector3f at(0, 0, 0), rotation;
    auto* born = static_cast<Uja::Item*>(kinds.birthFromGenerator(at, rotation, &written));
    EXPECT_EQ(born->ownFlock->getNumObjects(), 64);
    // A swarm from a generator starts in Wait, before any AI frame has run.
    EXPECT_EQ(born->getStateID(), Uja::FSM::kWait);
}

} // namespace

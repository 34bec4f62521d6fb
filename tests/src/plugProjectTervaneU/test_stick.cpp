// Sticking links, the three ways to start, ending from either side and the
// snapshot of a target's stickers.
#include <gtest/gtest.h>

#include <memory>

#include "CollInfo.h"
#include "Game/hooks/modes.h"
#include "creature_fixture.h"
#include "tests/support/child_process.h"

namespace {

using crtest::Probe;
using Game::Creature;
using Strings = std::vector<std::string>;

// The target's stickers along the next links, checking the back links on
// the way.
Strings stickersOf(Creature& target) {
    Strings names;
    Creature* prev = nullptr;
    for (Creature* c = target.firstSticker; c; c = c->nextSticker) {
        EXPECT_EQ(c->prevSticker, prev) << static_cast<Probe*>(c)->name;
        EXPECT_EQ(c->stickTarget, &target);
        names.push_back(static_cast<Probe*>(c)->name);
        prev = c;
    }
    return names;
}

void expectPanics(const std::function<void()>& fn, const std::string& message) {
    auto r = zbtest::run_forked([&] {
        fn();
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
}

struct StickTest : ::testing::Test {
    void SetUp() override { Creature::resetProcessState(); }
    void TearDown() override { Creature::resetProcessState(); }
};

// New stickers go to the head; ending the middle one of three keeps the
// other two linked in order, and ending the head makes the next the head.
TEST_F(StickTest, EndingTheMiddleStickerKeepsTheOthersInOrder) {
    Probe target(Creature::kTypeTeki, "T"), a(0, "A"), b(0, "B"), c(0, "C");
    for (Probe* p : {&a, &b, &c}) ASSERT_TRUE(p->startStick(&target, nullptr));
    EXPECT_EQ(stickersOf(target), (Strings{"C", "B", "A"}));

    b.endStick();
    EXPECT_EQ(stickersOf(target), (Strings{"C", "A"}));
    EXPECT_FALSE(b.isStickTo());
    EXPECT_EQ(b.nextSticker, nullptr);
    EXPECT_EQ(b.prevSticker, nullptr);

    c.endStick();
    EXPECT_EQ(stickersOf(target), (Strings{"A"}));
    a.endStick();
    EXPECT_EQ(target.firstSticker, nullptr);
    EXPECT_EQ(target.heard,
              (Strings{"stickStart:A", "stickStart:B", "stickStart:C", "stickEnd:B", "stickEnd:C", "stickEnd:A"}));
}

// The target hears the start and then the end, the sticker is left free.
TEST_F(StickTest, SlotStickingOnATakenSlotFailsAfterStartAndEnd) {
    Probe pellet(Creature::kTypePellet, "P"), first(0, "Z1"), second(0, "Z2");
    pellet.hasSlots = true;
    ASSERT_TRUE(first.startStickSlot(&pellet, 3));
    EXPECT_EQ(first.stickSlot, 3);
    EXPECT_EQ(first.heard, (Strings{"stickStartSelf:P", "stickStartSelf:P"}));
    pellet.heard.clear();

    EXPECT_FALSE(second.startStickSlot(&pellet, 3));
    EXPECT_EQ(pellet.heard, (Strings{"stickStart:Z2", "stickEnd:Z2"}));
    EXPECT_EQ(second.heard, (Strings{"stickStartSelf:P", "stickEndSelf:P"}));
    EXPECT_FALSE(second.isStickTo());
    EXPECT_EQ(second.stickSlot, -1);
    EXPECT_EQ(stickersOf(pellet), (Strings{"Z1"}));
    // Already stuck: refused without a hook.
    first.heard.clear();
    EXPECT_FALSE(first.startStickSlot(&pellet, 4));
    EXPECT_TRUE(first.heard.empty());
}

// Every carrier leaves its slot and the pellet's list is empty afterwards.
TEST_F(StickTest, ADyingPelletFreesAllItsCarriers) {
    Probe pellet(Creature::kTypePellet, "P"), z1(0, "Z1"), z2(0, "Z2"), z3(0, "Z3");
    pellet.hasSlots = true;
    int16_t slot = 0;
    for (Probe* z : {&z1, &z2, &z3}) ASSERT_TRUE(z->startStickSlot(&pellet, slot++));
    pellet.heard.clear();

    pellet.kill(nullptr);
    EXPECT_EQ(pellet.firstSticker, nullptr);
    EXPECT_EQ(pellet.heard, (Strings{"slotEnd2:Z3", "slotEnd1:Z2", "slotEnd0:Z1"}));
    for (Probe* z : {&z1, &z2, &z3}) {
        EXPECT_FALSE(z->isStickTo()) << z->name;
        EXPECT_EQ(z->stickSlot, -1) << z->name;
    }
    EXPECT_FALSE(pellet.isAlive());
}

// A sticker on a body part may move into a mouth; from a mouth it may not
// move anywhere; the mouth knows whom it holds while it holds it.
TEST_F(StickTest, ABodyPartStickMovesIntoAMouthButNotOutOfIt) {
    Probe enemy(Creature::kTypeTeki, "E"), zibbi(0, "Z");
    CollPart leg;
    MouthCollPart mouth;
    ASSERT_TRUE(zibbi.startStick(&enemy, &leg));
    EXPECT_FALSE(zibbi.isStickToMouth());
    EXPECT_FALSE(zibbi.startStick(&enemy, &leg)); // body part to body part

    ASSERT_TRUE(zibbi.startStickMouth(&enemy, &mouth));
    EXPECT_TRUE(zibbi.isStickToMouth());
    EXPECT_EQ(mouth.stuckCreature, &zibbi);
    EXPECT_EQ(stickersOf(enemy), (Strings{"Z"}));
    EXPECT_FALSE(zibbi.startStick(&enemy, &leg));
    EXPECT_FALSE(zibbi.startStickMouth(&enemy, &mouth));
    EXPECT_FALSE(zibbi.startStickSlot(&enemy, 0));

    zibbi.kill(nullptr); // a held creature that dies leaves the mouth
    EXPECT_EQ(mouth.stuckCreature, nullptr);
    EXPECT_EQ(enemy.firstSticker, nullptr);
}

// The snapshot copies the list in order; a sticker leaving during the walk
// does not disturb it.
TEST_F(StickTest, TheSnapshotSurvivesStickersLeavingOnTheWay) {
    Probe target(Creature::kTypeTeki, "T"), a(0, "A"), b(0, "B");
    a.startStick(&target, nullptr);
    b.startStick(&target, nullptr);
    Strings walked;
    {
        Game::Stickers stickers(&target);
        for (void* i = stickers.getStart(); i != stickers.getEnd(); i = stickers.getNext(i)) {
            Creature* c = stickers.get(i);
            walked.push_back(static_cast<Probe*>(c)->name);
            c->endStick();
        }
    }
    EXPECT_EQ(walked, (Strings{"B", "A"}));
    EXPECT_EQ(target.firstSticker, nullptr);
    Game::Stickers again(&target); // the first one is gone
    EXPECT_EQ(again.count(), 0);
}

TEST_F(StickTest, The111thStickerStopsTheGame) {
    Probe target(Creature::kTypeTeki, "T");
    std::vector<std::unique_ptr<Probe>> stickers;
    for (int i = 0; i < Game::Stickers::kCapacity; ++i) {
        stickers.push_back(std::make_unique<Probe>(0, "S"));
        stickers.back()->startStick(&target, nullptr);
    }
    {
        Game::Stickers full(&target);
        EXPECT_EQ(full.count(), 110);
    }
    Probe last(0, "S");
    last.startStick(&target, nullptr);
    expectPanics([&] { Game::Stickers tooMany(&target); }, "too many stickers !");
}

TEST_F(StickTest, MisuseStopsTheGame) {
    Probe target(Creature::kTypeTeki, "T"), free(0, "F");
    CollPart body;
    expectPanics([&] { free.updateStick(); }, "Z2Assert");
    expectPanics([&] { free.startStickMouth(&target, &body); }, "Z2Assert");
    expectPanics(
        [&] {
            Game::Stickers first(&target);
            Game::Stickers second(&target);
        },
        "Z2Assert");
    expectPanics(
        [&] {
            Game::Stickers empty(&target);
            empty.get(indexCookie(0));
        },
        "Z2Assert");
}

} // namespace

namespace {

void expectNear(const Vector3f& got, const Vector3f& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

Vector3f column(const Matrix34f& m, int c) { return {m[0][c], m[1][c], m[2][c]}; }

struct SlotPellet : Probe {
    SlotPellet() : Probe(Creature::kTypePellet, "P") { hasSlots = true; }
    void calcStickSlotGlobal(int16_t slot, Vector3f& out) override { out = Vector3f(10.0f * (slot + 1), 0, 0); }
};

// The follow keeps a sticker on its place on the part as the part moves and
// turns it to face the part's centre; a carrier stands at its slot facing
// the pellet; every follow stops the sticker's own motion.
TEST_F(StickTest, StickersFollowTheirPartOrSlot) {
    Probe enemy(Creature::kTypeTeki, "E"), zibbi(0, "Z");
    CollPart body;
    body.type = COLLTYPE_SPHERE;
    body.radius = 10;
    body.center = Vector3f(0, 0, 0);
    zibbi.placeAtPoint({0, 0, 20});
    ASSERT_TRUE(zibbi.startStick(&enemy, &body));
    expectNear(zibbi.stickLocal, {0, 0, 10}, "local");
    body.center = Vector3f(100, 0, 0);
    zibbi.velocity = Vector3f(1, 2, 3);
    zibbi.updateStick();
    expectNear(zibbi.getPosition(), {100, 0, 10}, "on the part");
    expectNear(column(zibbi.baseMatrix, 2), {0, 0, -1}, "facing the centre");
    expectNear(zibbi.velocity, {}, "still");

    SlotPellet pellet;
    Probe carrier(0, "C");
    ASSERT_TRUE(carrier.startStickSlot(&pellet, 1));
    carrier.velocity = Vector3f(1, 0, 0);
    carrier.updateStick();
    expectNear(carrier.getPosition(), {20, 0, 0}, "at the slot");
    expectNear(column(carrier.baseMatrix, 2), {-1, 0, 0}, "facing the pellet");
    expectNear(carrier.velocity, {}, "still");
}

// A mouth that places its holder at the offset: the holder stands at the
// mouth's joint matrix times the offset.
TEST_F(StickTest, AMouthHoldsItsCreatureAtTheOffset) {
    Probe enemy(Creature::kTypeTeki, "E"), zibbi(0, "Z");
    MouthCollPart mouth;
    mouth.flag = 1;
    mouth.offset = Vector3f(0, 5, 0);
    ASSERT_TRUE(zibbi.startStickMouth(&enemy, &mouth));
    zibbi.updateStick();
    expectNear(zibbi.getPosition(), {0, 5, 0}, "at the offset");
    mouth.flag = 0; // the sideways pose: a quarter turn about z
    zibbi.updateStick();
    expectNear(column(zibbi.baseMatrix, 0), {0, 1, 0}, "turned");
    expectNear(zibbi.getPosition(), {0, 0, 0}, "at the joint");
}

// A captain held in a mouth keeps the scale of the model he wears: the
// president's 1.5 for the second captain, a creature's 1.3 for the first.
TEST_F(StickTest, ACaptainInAMouthKeepsHisModelsScale) {
    struct Captain : Probe {
        explicit Captain(int index_) : Probe(Creature::kTypeNavi, "N"), index(index_) {}
        int getCreatureID() override { return index; }
        int index;
    };
    struct Case {
        int index, model;
        float scale;
    } cases[] = {{1, 2, 1.5f}, {0, 3, 1.3f}, {1, 1, 1.5f}, {0, 0, 1.3f}};
    for (const Case& c : cases) {
        captains_set_current_model(c.index, c.model);
        Probe enemy(Creature::kTypeTeki, "E");
        Captain captain(c.index);
        MouthCollPart mouth;
        mouth.flag = 1;
        ASSERT_TRUE(captain.startStickMouth(&enemy, &mouth));
        captain.updateStick();
        SCOPED_TRACE(c.model);
        expectNear(column(captain.baseMatrix, 0), {c.scale, 0, 0}, "scaled");
        captain.endStick();
    }
    captains_set_current_model(0, 0);
    captains_set_current_model(1, 1);
}

} // namespace

// Sticking links, the three ways to start, ending from either side and the
// snapshot of a target's stickers.
#include <gtest/gtest.h>

#include <memory>

#include "CollInfo.h"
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

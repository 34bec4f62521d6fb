// The honey drops: who makes a resting drop wobble, when it can be absorbed,
// the cutscene's drop, a drop carried on a matrix, and the pool of 24 that
// gets every slot back however a drop dies.
#include <gtest/gtest.h>

#include "Game/Interaction.h"
#include "Game/Items/ItemHoney.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "ZSM/ObjMgr.h"
#include "creature_fixture.h"
#include "tests/support/live_emitters.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"

namespace {

using Game::ItemHoney::InitArg;
using Game::ItemHoney::Item;
using Game::ItemHoney::Mgr;

class ItemHoney : public ::testing::Test {
protected:
    void SetUp() override {
        ZSM::objMgr = &sounds;
        drops.makePool();
    }
    // The pool lives on the section's heap in the game; here it goes with
    // the test.
    void TearDown() override {
        delete[] drops.mMonoObjectMgr.objects;
        delete[] drops.mMonoObjectMgr.freeFlags;
        ZSM::objMgr = nullptr;
    }

    Item* born(uint8_t kind, bool demo = false) {
        Item* drop = drops.birth();
        if (!drop) return nullptr;
        InitArg arg(kind, demo);
        drop->init(&arg);
        return drop;
    }
    // A drop that has landed and rests.
    Item* resting(uint8_t kind) {
        Item* drop = born(kind);
        drop->bounceCallback(nullptr);
        drop->onKeyEvent(key);
        return drop;
    }
    static void bump(Item* drop, Game::Creature& other) {
        Game::CollEvent event;
        event.other = &other;
        drop->collisionCallback(event);
    }
    // Offered as a drinker offers it: through the creature's stimulate.
    static bool absorb(Item* drop) {
        Game::InteractAbsorb absorb(nullptr);
        return static_cast<Game::Creature*>(drop)->stimulate(absorb);
    }

    ZSM::ObjMgr sounds;
    Mgr drops;
    SysShape::KeyEvent key;
};

} // namespace

TEST_F(ItemHoney, ADropFallsBouncesOnceAndRests) {
    Item* drop = born(1);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->state, Item::kFall);
    EXPECT_TRUE(drop->isAlive());
    EXPECT_FALSE(drop->isPushable());
    zbtest::effects::TestWorldEffects world;
    drop->velocity = Vector3f(3, -40, 2);
    drop->bounceCallback(nullptr);
    EXPECT_EQ(drop->state, Item::kBounce);
    EXPECT_EQ(drop->velocity.y, 0.0f);
    EXPECT_EQ(zbtest::effects::liveIds(), zbtest::effects::effectClass("THoneydownR")->ids);
    EXPECT_TRUE(zbtest::effects::allLiveAt(drop->getPosition()));
    drop->onKeyEvent(key);
    EXPECT_EQ(drop->state, Item::kWait);
    EXPECT_TRUE(drop->isResting());
}

// Only a horizontal speed of 10 or more that is not the drop's rightful taker
// (a Zibbi for honey, a captain for spray) nor another drop wobbles it.
TEST_F(ItemHoney, OnlyAFastCreatureThatIsNotTheTakerWobblesARestingDrop) {
    struct Case {
        const char* what;
        uint8_t kind;
        int16_t type;
        Vector3f velocity;
        bool wobbles;
    };
    const Case cases[] = {
        {"slow enemy", 0, Game::Creature::kTypeTeki, {9.9f, 50, 0}, false},
        {"fast enemy", 0, Game::Creature::kTypeTeki, {6, 0, 8}, true},
        {"fast Zibbi on honey", 0, Game::Creature::kTypeZibbi, {20, 0, 0}, false},
        {"fast Zibbi on spray", 2, Game::Creature::kTypeZibbi, {20, 0, 0}, true},
        {"fast captain on honey", 0, Game::Creature::kTypeNavi, {0, 0, 20}, true},
        {"fast captain on spray", 1, Game::Creature::kTypeNavi, {0, 0, 20}, false},
        {"fast drop", 0, Game::Creature::kTypeHoney, {30, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Item* drop = resting(c.kind);
        crtest::Probe other(c.type);
        other.velocity = c.velocity;
        bump(drop, other);
        EXPECT_EQ(drop->state, c.wobbles ? Item::kTouch : Item::kWait);
        drop->kill(nullptr);
    }
}

// An item answers only what it has an operation for: a resting drop takes
// the drink and starts to shrink; the key and the bridge's blow, which a drop
// has no use for, pass it by, and so does a kind no item takes.
TEST_F(ItemHoney, ADropTakesOnlyTheDrinkAndShrinks) {
    Item* drop = resting(1);
    Game::Creature& creature = *drop;
    Game::InteractGotKey gotKey(nullptr);
    Game::InteractBreakBridge blow(nullptr, 25.0f);
    Game::InteractKill kill(nullptr, nullptr);
    EXPECT_FALSE(creature.stimulate(gotKey));
    EXPECT_FALSE(creature.stimulate(blow));
    EXPECT_FALSE(creature.stimulate(kill));
    EXPECT_FALSE(drop->isShrinking());
    Game::InteractAbsorb drink(nullptr);
    EXPECT_TRUE(creature.stimulate(drink));
    EXPECT_TRUE(drop->isShrinking());
}

TEST_F(ItemHoney, AbsorbingIsRefusedWhileTheDropFallsBouncesOrPlaysItsDemo) {
    Item* falling = born(0);
    EXPECT_FALSE(absorb(falling));
    EXPECT_FALSE(falling->isAbsorbable());
    falling->bounceCallback(nullptr);
    EXPECT_FALSE(absorb(falling));
    EXPECT_EQ(falling->state, Item::kBounce);
    Item* demo = born(1, true);
    EXPECT_FALSE(absorb(demo));
    EXPECT_EQ(demo->state, Item::kDemo);

    Item* waiting = resting(0);
    EXPECT_TRUE(waiting->isAbsorbable());
    EXPECT_TRUE(absorb(waiting));
    EXPECT_TRUE(waiting->isShrinking());
    EXPECT_TRUE(absorb(waiting));
    EXPECT_TRUE(waiting->isShrinking());
}

TEST_F(ItemHoney, ADemoDropWobblesUntilTheCutsceneEnds) {
    Item* drop = born(2, true);
    crtest::Probe enemy(Game::Creature::kTypeTeki);
    enemy.velocity = Vector3f(50, 0, 0);
    for (int i = 0; i < 3; ++i) {
        drop->onKeyEvent(key);
        bump(drop, enemy);
        drop->bounceCallback(nullptr);
        EXPECT_EQ(drop->state, Item::kDemo);
    }
    drop->onEndMovie(false);
    EXPECT_EQ(drop->state, Item::kDemo);
}

TEST_F(ItemHoney, ADropPickedUpOnAMatrixRestartsInFallAndStandsStill) {
    Item* drop = resting(0);
    drop->onStartCapture();
    EXPECT_EQ(drop->state, Item::kFall);
    Matrix34f holder;
    holder.makeT(Vector3f(5, 60, -7));
    drop->velocity = Vector3f(1, 2, 3);
    drop->onUpdateCapture(holder);
    EXPECT_EQ(drop->position, Vector3f(5, 60, -7));
    EXPECT_EQ(drop->velocity, Vector3f(0, 0, 0));
    drop->bounceCallback(nullptr);
    EXPECT_EQ(drop->state, Item::kBounce);
}

// The end of the shrink and any other death give the slot back exactly
// once, so the 24 slots never run out for good.
TEST_F(ItemHoney, EveryDeathGivesItsSlotBackOnce) {
    Item* all[Mgr::kPoolSize];
    for (Item*& d : all) ASSERT_NE(d = born(0), nullptr);
    EXPECT_EQ(drops.birth(), nullptr);

    all[3]->kill(nullptr); // below the world, say
    EXPECT_EQ(drops.usedCount(), Mgr::kPoolSize - 1);
    EXPECT_EQ(born(1), all[3]);

    Item* shrinking = all[7];
    shrinking->bounceCallback(nullptr);
    shrinking->onKeyEvent(key);
    ASSERT_TRUE(absorb(shrinking));
    shrinking->onKeyEvent(key);
    EXPECT_FALSE(shrinking->isAlive());
    EXPECT_EQ(drops.usedCount(), Mgr::kPoolSize - 1);
    shrinking->kill(nullptr);
    EXPECT_EQ(drops.usedCount(), Mgr::kPoolSize - 1);

    drops.killAll();
    EXPECT_EQ(drops.usedCount(), 0);
    EXPECT_NE(born(0), nullptr);
}

TEST_F(ItemHoney, AGeneratorBirthDrawsTheKindAndIsRefusedWhenFull) {
    Vector3f at(1, 2, 3), rotation;
    for (int i = 0; i < Mgr::kPoolSize; ++i) {
        auto* drop = static_cast<Item*>(drops.birthFromGenerator(at, rotation, nullptr));
        ASSERT_NE(drop, nullptr);
        EXPECT_LT(drop->kind, Item::kKinds);
        EXPECT_EQ(drop->position, at);
    }
    EXPECT_EQ(drops.birthFromGenerator(at, rotation, nullptr), nullptr);
    EXPECT_EQ(drops.getItemID(), makeID32("mitu"));
}

TEST_F(ItemHoney, ADropBelowTheWorldIsKilledAtOnceAndItsSlotServesTheNextBirth) {
    Item* all[Mgr::kPoolSize];
    for (Item*& d : all) ASSERT_NE(d = born(0), nullptr);
    all[5]->position = Vector3f(0, -501, 0);
    all[5]->doAI();
    EXPECT_FALSE(all[5]->isAlive());
    all[6]->position = Vector3f(0, -499, 0);
    all[6]->doAI();
    EXPECT_TRUE(all[6]->isAlive());
    EXPECT_EQ(born(2), all[5]);
}

// Each kind paints its colour on "mitu1"; a model without it stops the game.
TEST_F(ItemHoney, TheKindsColourGoesOnMitu1AndAModelWithoutItStops) {
    const struct {
        uint8_t kind;
        int16_t r, g, b;
    } cases[] = {{0, 182, 121, 0}, {1, 130, 40, 49}, {2, 26, 7, 54}};
    for (const auto& c : cases)
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            SysShape::Model model(gcutest::loadModelData(zbtest::twoPaintableMaterials("body", "mitu1", 7)), 0, 1);
            Item* drop = born(c.kind);
            drop->model = &model;
            drop->onEntryModel();
            const GXColorS10 got = *model.q3dModel->modelData->materialTable.getMaterial(1)->tevBlock->getColor(0);
            HCHECK(got.r == c.r && got.g == c.g && got.b == c.b && got.a == 255);
            drop->model = nullptr;
        })) << int(c.kind);
    EXPECT_DEATH(
        {
            SysShape::Model model(gcutest::loadModelData(zbtest::twoPaintableMaterials("body", "other", 7)), 0, 1);
            Item* drop = born(0);
            drop->model = &model;
            drop->onEntryModel();
        },
        "no mat mitu1");
}

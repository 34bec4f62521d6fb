// An item's frame: the steps a dead item still takes, the cell layer's
// bound, the bounce reported on alternate frames of a lasting floor
// contact, the model entry with one camera against two players' views,
// and the sound object an item must have.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Items/BaseItem.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "ZSM/ObjMgr.h"
#include "item_frame_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

using itemframe::CountingModel;
using itemframe::Log;
using itemframe::Stepping;

class ItemFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ZSM::objMgr = &sounds;
        sys = zbtest::standInSystem(1.0f / 30.0f);
    }
    void TearDown() override {
        ZSM::objMgr = nullptr;
        sys = nullptr;
        Game::mapMgr = nullptr;
        Game::gameSystem = nullptr;
    }
    ZSM::ObjMgr sounds;
};

// A dead item keeps its AI, work position and sound step, but neither its
// cell (a layer past the bound would stop the game) nor its LOD.
TEST_F(ItemFrame, ADeadItemRunsItsOwnStepsOnly) {
    struct Case {
        bool alive;
        Log steps;
    } const cases[] = {
        {true, {"ai", "work", "lod"}},
        {false, {"ai", "work"}},
    };
    for (const Case& c : cases) {
        Stepping item;
        item.postConstruct();
        item.setAlive(c.alive);
        if (!c.alive) item.cellLayer = 11;
        item.doAnimation();
        EXPECT_EQ(item.log, c.steps) << c.alive;
        EXPECT_EQ(item.mSoundCreature->frames, 1);
    }
}

TEST_F(ItemFrame, ACellLayerPastTenStopsTheGame) {
    Stepping item;
    item.cellLayer = 11;
    EXPECT_DEATH(item.doAnimation(), "cellLayerindex overflow");
    item.cellLayer = 10;
    item.doAnimation();
}

TEST_F(ItemFrame, PlayingASoundWithoutASoundObjectStopsTheGame) {
    Stepping item;
    EXPECT_DEATH(item.playSound(0x5000, 0), "\\(item\\) no mSoundCreature");
    item.postConstruct();
    item.playSound(0x5000, 0);
    EXPECT_EQ(item.mSoundCreature->lastSound, 0x5000u);
    EXPECT_EQ(item.mSoundCreature->lastFlag, 0u);
}

// A map that reports the same floor under the sphere every frame.
struct Floor : zbtest::NullMap {
    int traceMove(Game::MoveInfo& info, float) override {
        info.floorTriangle = &ground;
        ++traces;
        return 0;
    }
    Sys::Triangle ground;
    int traces = 0;
};

TEST_F(ItemFrame, AnItemRestingOnAFloorBouncesOnAlternateFrames) {
    Floor floor;
    Game::mapMgr = &floor;
    Stepping item;
    item.position = Vector3f(5, 0, 5);
    for (int frame = 0; frame < 5; ++frame) item.moveWithCollision(1.0f / 30.0f);
    EXPECT_EQ(floor.traces, 5);
    EXPECT_EQ(std::count(item.log.begin(), item.log.end(), "bounce"), 3); // frames 0, 2 and 4
    EXPECT_EQ(item.position.y, 0.0f);                                     // the sphere's centre less its radius
    // Without a floor nothing is remembered, so the next contact is told at once.
    Game::mapMgr = nullptr;
    item.moveWithCollision(1.0f / 30.0f);
    item.moveWithCollision(1.0f / 30.0f);
    Game::mapMgr = &floor;
    item.log.clear();
    item.moveWithCollision(1.0f / 30.0f);
    EXPECT_EQ(item.log, Log{"bounce"});
}

// Outside the first view an item is left out with one camera; where
// another view may see it (two players), it is hidden and entered.
TEST_F(ItemFrame, AnItemOutsideTheViewIsLeftOutWithOneCamera) {
    auto r = itemframe::withTriangleModel([](Q3DModelData* data) {
        struct Case {
            int mode;
            uint8_t lod;
            int shows, hides;
            bool entered;
        } const cases[] = {
            {Game::GAME_MODE_STORY, Game::Creature::kLODVisible, 1, 0, true},
            {Game::GAME_MODE_STORY, 0, 0, 0, false},
            {Game::GAME_MODE_VERSUS, 0, 0, 1, true},
            {Game::GAME_MODE_CHALLENGE_2P, 0, 0, 1, true},
        };
        Game::GameSystem system(nullptr);
        Game::gameSystem = &system;
        for (const Case& c : cases) {
            system.mMode = c.mode;
            Stepping item;
            auto* model = new CountingModel(data, 0x20000, 2);
            item.model = model;
            item.lodFlags = c.lod;
            item.enterDrawLists();
            HCHECK_EQ(model->shows, c.shows);
            HCHECK_EQ(model->hides, c.hides);
            HCHECK((item.log == Log{"entered"}) == c.entered);
            // Held on a parent matrix it enters nothing.
            Matrix34f parent;
            item.captureMatrix = &parent;
            item.log.clear();
            item.enterDrawLists();
            HCHECK(item.log.empty());
            item.captureMatrix = nullptr;
        }
        Game::gameSystem = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

// A cutscene's animation by index needs the animator's manager; without
// one the speed stays.
TEST_F(ItemFrame, AMovieAnimationWithoutAManagerIsIgnored) {
    Stepping item;
    item.movieStartAnimation(3);
    EXPECT_EQ(item.mAnimSpeed, 0.0f);
    EXPECT_EQ(item.mAnimator.animation, nullptr);
}

// An interaction reaches the item's operation of its kind: the attack kinds
// (the hip drop among them) the attack, the whistle the whistle; the base
// answers false to each, and one the common check refuses never arrives.
struct Attackable : Game::BaseItem {
    bool interactAttack(Game::InteractAttack& attack) override {
        damage += attack.mDamage;
        return true;
    }
    float damage = 0;
};

TEST_F(ItemFrame, InteractionsReachTheOperationOfTheirKind) {
    Attackable target;
    Game::BaseItem plain;
    Game::InteractAttack attack(nullptr, 5.0f, nullptr);
    Game::InteractHipdrop drop(nullptr, 2.0f, nullptr);
    Game::InteractFue whistle(nullptr, false, false);
    EXPECT_TRUE(target.stimulate(attack));
    EXPECT_TRUE(target.stimulate(drop));
    EXPECT_EQ(target.damage, 7.0f);
    EXPECT_FALSE(target.stimulate(whistle));
    EXPECT_FALSE(plain.stimulate(attack));
    // A captain's attack reaches only living things: no item.
    Stepping captain;
    captain.typeID = Game::Creature::kTypeNavi;
    Game::InteractAttack punch(&captain, 5.0f, nullptr);
    EXPECT_FALSE(target.stimulate(punch));
    EXPECT_EQ(target.damage, 7.0f);
}

} // namespace

// The pellet kinds: each pool's objects set up once with their kind's sound
// object, and fruit that rots.
#include <gtest/gtest.h>

#include "Game/Pellets/Pellet.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"

using namespace Game;

namespace {

// The global sound manager points at a member of this fixture. It is set before the base fixture's
// set-up and cleared only after the base's tear-down, so it is in place for all the base does and
// never outlives the member.
class PelletKinds : public pellettest::PelletMgrFixture {
protected:
    void SetUp() override {
        ZSM::objMgr = &sounds;
        PelletMgrFixture::SetUp();
    }
    void TearDown() override {
        PelletMgrFixture::TearDown();
        ZSM::objMgr = nullptr;
    }
    ZSM::ObjMgr sounds;
};

TEST_F(PelletKinds, EveryPelletGetsOneSoundObjectOfItsKind) {
    EXPECT_EQ(sounds.count(), 0) << "an object joins the manager's list with its first sound, not at its making";
    const std::pair<BasePelletMgr*, int> cases[] = {
        {PelletNumber::mgr, kPelletEventSound}, {PelletCarcass::mgr, kPelletEventSound},
        {PelletFruit::mgr, kPelletEventSound},  {PelletZudarur::mgr, kTreasureSound},
        {PelletItem::mgr, kEquipmentSound},
    };
    for (const auto& [m, soundKind] : cases) {
        // getPoolEnd() is one past the manager's last slot. Looking at the last pellet catches a
        // set-up that stops short of the pool's end, and its mPoolIndex must be the same number
        // that getPelletAt takes.
        Pellet* last = m->getPelletAt(m->getPoolEnd() - 1);
        ASSERT_NE(last->mSoundObj, nullptr) << m->getMgrName();
        EXPECT_EQ(last->mSoundObj->kind, soundKind) << m->getMgrName();
        EXPECT_EQ(last->getKind(), int(m->getMgrID()));
        EXPECT_EQ(last->mPoolIndex, m->getPoolEnd() - 1);
    }
}

TEST_F(PelletKinds, FruitRotsAfterItsTimeUnlessItSticksToACreature) {
    // Only a story berry born outside a cave gets the short life of 40; being in a cave or in
    // versus mode is each enough to give 100.
    struct Case {
        int mode;
        bool inCave;
        float life;
    } cases[] = {
        {GAME_MODE_STORY, false, 40.0f},
        {GAME_MODE_STORY, true, 100.0f},
        {GAME_MODE_VERSUS, false, 100.0f},
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        system.mIsInCave = c.inCave;
        PelletInitArg arg = argOf(2, "berry", 0);
        auto* fruit = static_cast<PelletFruit::Object*>(mgr->birth(&arg));
        ASSERT_NE(fruit, nullptr);
        EXPECT_EQ(fruit->mLifeTime, c.life);
        // Killing the fruit ends this case's pellet before the next one is born under another
        // mode.
        fruit->kill(nullptr);
    }
    setMode(GAME_MODE_STORY);
    system.mIsInCave = false;
    PelletInitArg arg = argOf(2, "berry", 0);
    auto* fruit = static_cast<PelletFruit::Object*>(mgr->birth(&arg));
    Creature eater;
    fruit->stickTarget = &eater; // being eaten or held keeps it fresh
    // With no life left the fruit would rot at the next update, so its survival below is owed to
    // the stick target alone.
    fruit->mLifeTime = 0.0f;
    fruit->updateKind();
    EXPECT_TRUE(fruit->isAlive());
    fruit->stickTarget = nullptr;
    // Outside a section no time passes: a fruit with time left stays, one
    // with none rots.
    ASSERT_EQ(Creature::frameTime(), 0.0f);
    fruit->mLifeTime = 0.5f;
    fruit->updateKind();
    EXPECT_TRUE(fruit->isAlive());
    // The count is taken right before the fatal update, so the check for one more sound does not
    // depend on what was played earlier.
    const int before = fruit->mSoundObj->sounds;
    // Zero itself counts as out of time: with a frame time of 0 nothing is subtracted, and the
    // fruit still rots.
    fruit->mLifeTime = 0.0f;
    fruit->updateKind();
    EXPECT_FALSE(fruit->isAlive());
    EXPECT_EQ(fruit->mSoundObj->sounds, before + 1);
    EXPECT_EQ(fruit->mSoundObj->lastSound, PelletFruit::kRotSound);
    EXPECT_EQ(PelletFruit::mgr->getSlotState(fruit), kPelletSlotFree);
}

TEST_F(PelletKinds, BattleTeamsOfTheMarblesAndTheFlower) {
    // The team depends on both the config's name and the mode: "flower_red" answers 2 in versus
    // but 255 in story, and "gem" answers 255 even in versus.
    const std::tuple<int, const char*, int, int> cases[] = {
        {GAME_MODE_VERSUS, "be_dama_yellow_l", 1, 2},
        {GAME_MODE_VERSUS, "flower_red", 2, 2},
        {GAME_MODE_VERSUS, "gem", 0, 255},
        {GAME_MODE_STORY, "flower_red", 2, 255},
    };
    for (const auto& [mode, name, index, team] : cases) {
        setMode(mode);
        PelletInitArg arg = argOf(3, name, index);
        Pellet* p = mgr->birth(&arg);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->getBattleTeam(), team) << name << " in mode " << mode;
        p->kill(nullptr);
    }
}

TEST_F(PelletKinds, OnlyTheKeyIsHeardLanding) {
    // Both are kind 4 pellets and differ only in their config, so the landing sound must be chosen
    // by config and not by kind.
    for (const auto& [name, index, heard] : {std::tuple{"key", 0, true}, std::tuple{"boots", 1, false}}) {
        PelletInitArg arg = argOf(4, name, index);
        Pellet* p = mgr->birth(&arg);
        const int before = p->mSoundObj->sounds;
        p->onLanded();
        EXPECT_EQ(p->mSoundObj->sounds, before + (heard ? 1 : 0)) << name;
        if (heard) {
            EXPECT_EQ(p->mSoundObj->lastSound, PelletItem::kKeyLandingSound);
        }
    }
}

} // namespace

// The frame every boss is built on: the fixed members each species' row
// gives, the manager's container view over the living bosses, the order the
// parameter groups are read in, the machine's start, the single animator,
// the creators by type id, and what a death leaves on each path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Game/Bosses/BossFrame.h"
#include "Game/Bosses/BossKinds.h"
#include "Game/Bosses/BossSignals.h"
#include "Game/Enemies/EnemyDrops.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Pellets/PelletView.h"
#include "ZSM/EnemySound.h"
#include "ZSM/ObjMgr.h"
#include "ZSSystem/Scene.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_life_fixture.h"
#include "tests/support/boss_harness.h"

using Game::BossKindInfo;
using Game::BossObj;
using Game::EnemyBase;
namespace tb = zbtest::testboss;

namespace {

// A test boss on the movement tests' map with its parameter set at hand.
struct FrameBoss : BossObj {
    explicit FrameBoss(const BossKindInfo& row = tb::kInfo) : BossObj(row) {
        parms = &parmSet;
        soundObj = &sound;
    }
    ~FrameBoss() override { soundObj = nullptr; }
    void doUpdate() override {}
    void bear() {
        onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        init(nullptr);
        statusFlags &= ~uint32_t(ViewCulling);
    }
    tb::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
};

// A manager of test bosses that loads no files.
struct NoFilesBossMgr : tb::Mgr {
    explicit NoFilesBossMgr(int count) : tb::Mgr(tb::kInfo, count, 1) {}
    void loadResource() override {}
    void initObjects() override {}
};

} // namespace

TEST(BossFrame, EachSpeciesRowGivesItsFixedMembers) {
    struct Row {
        int type;
        uint32_t flags;
        float stone, smoke;
        Game::BossAnimatorKind animator;
    };
    const Row rows[] = {
        {69, 0x21240030u, 0.25f, 0.0f, Game::BossAnimatorKind::Single},
        {73, 0x1240030u, 0.5f, 0.0f, Game::BossAnimatorKind::Blend},
        {56, 0x21240030u, 0.25f, 0.0f, Game::BossAnimatorKind::Single},
        {94, 0x1240030u, 0.2f, 1.3f, Game::BossAnimatorKind::Blend},
        {66, 0x21240030u, 0.25f, 0.0f, Game::BossAnimatorKind::Single},
        {30, 0x1240030u, 0.25f, 0.0f, Game::BossAnimatorKind::Single},
        {34, 0x21240030u, 0.25f, 0.0f, Game::BossAnimatorKind::Single},
        {70, 0x21240030u, 0.25f, 0.9f, Game::BossAnimatorKind::Single},
    };
    for (const Row& r : rows) {
        const BossKindInfo* info = Game::findBossKind(r.type);
        ASSERT_NE(info, nullptr) << r.type;
        FrameBoss boss(*info);
        EXPECT_EQ(boss.getEnemyTypeID(), r.type);
        EXPECT_EQ(info->loaderFlags, r.flags) << info->name;
        EXPECT_EQ(boss.getStoneDamageScale(), r.stone) << info->name;
        EXPECT_EQ(boss.getDownSmokeScale(), r.smoke) << info->name;
        EXPECT_EQ(info->animator, r.animator) << info->name;
        EXPECT_EQ(Game::EnemyInfoFunc::getEnemyID(info->name, Game::kEnemyInfoAny), r.type)
            << "the information table names the type";
    }
    EXPECT_EQ(Game::findBossKind(7), nullptr);
}

TEST(BossFrame, ASingleAnimatorAnswersEveryIndex) {
    Game::BossProperAnimator animator;
    EXPECT_EQ(&animator.getAnimator(7), &animator.getAnimator(0));
    EXPECT_EQ(&animator.getAnimator(0), &animator.getAnimator());
    EXPECT_EQ(animator.getTypeName(), Game::EnemyAnimatorBase::kTagBase);
}

TEST(BossFrame, TheContainerWalksTheLivingBossesAndEndsAtTheCount) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        NoFilesBossMgr mgr(4);
        mgr.alloc();
        HCHECK_EQ(mgr.getEnemyTypeID(), 120);
        HCHECK(std::strcmp(mgr.name, "TestBoss") == 0);
        HCHECK_EQ(cookieIndex(mgr.getEnd()), 4);
        HCHECK_EQ(cookieIndex(mgr.getStart()), 4);
        HCHECK(mgr.getEnemy(2) == &mgr.object(2));
        HCHECK(mgr.getObject(reinterpret_cast<void*>(intptr_t(3))) == &mgr.object(3));
        mgr.object(1).statusFlags |= EnemyBase::Alive;
        mgr.object(3).statusFlags |= EnemyBase::Alive;
        void* at = mgr.getStart();
        std::string walked;
        for (int guard = 0; guard < 8; ++guard) {
            walked += std::to_string(cookieIndex(at));
            if (at == mgr.getEnd()) break;
            at = mgr.getNext(at);
        }
        HCHECK(walked == "134");
        HCHECK(dynamic_cast<tb::Parms*>(mgr.parms) != nullptr);
    }));
}

TEST(BossFrame, TheParametersReadTheThreeGroupsInOrder) {
    tb::Parms parms;
    // The species' group reuses ids of the common group for its own values.
    std::string text =
        zbtest::bossParmText({{"fp00", "2500.0"}, {"fp01", "55.0"}}, {{"fp01", "7.5"}, {"fp02", "90.0"}});
    zbtest::TextStream stream(text);
    EXPECT_TRUE(parms.readChecked(stream));
    EXPECT_EQ(parms.general.life.value, 2500.0f);
    EXPECT_EQ(parms.general.mapCollRadius.value, 55.0f);
    EXPECT_EQ(parms.proper.fp01.value, 7.5f);
    EXPECT_EQ(parms.proper.fp02.value, 90.0f);

    tb::Parms cut;
    std::string shortText = text.substr(0, text.rfind("{fp02}"));
    zbtest::TextStream shortStream(shortText);
    EXPECT_FALSE(cut.readChecked(shortStream)) << "the own group cut short";
    EXPECT_EQ(cut.general.life.value, 2500.0f);
    EXPECT_EQ(cut.proper.fp01.value, 7.5f);
    EXPECT_EQ(cut.proper.fp02.value, 120.0f) << "what the file lost stays built in";

    tb::Parms plain;
    zbtest::TextStream again(text);
    plain.read(again);
    EXPECT_EQ(plain.proper.fp02.value, 90.0f);
}

TEST(BossFrame, SetFSMRegistersTheStatesAndLeavesNoneCurrent) {
    FrameBoss boss;
    tb::FSM fsm;
    Game::EnemyState<tb::StateID> stale(Game::stateIdAt<tb::StateID>(9), "stale");
    boss.currentState = &stale;
    boss.setFSM(&fsm);
    EXPECT_EQ(boss.fsm, &fsm);
    EXPECT_EQ(fsm.getCurrState(&boss), nullptr);
    EXPECT_EQ(fsm.indexOf(tb::kWalk), 1);
    fsm.start(&boss, tb::kWalk, nullptr);
    EXPECT_EQ(fsm.walk.inits, 1);
    EXPECT_EQ(fsm.getCurrID(&boss), tb::kWalk);
}

TEST(BossFrame, AnAttackOnAPetrifiedBossTakesTheSpeciesShare) {
    for (const BossKindInfo& row : Game::kBossKind) {
        FrameBoss boss(row);
        EXPECT_EQ(100.0f * boss.getStoneDamageScale(), row.typeID == 73   ? 50.0f
                                                       : row.typeID == 94 ? 20.0f
                                                                          : 25.0f)
            << row.name;
    }
}

namespace {

Game::Creature* g_carcassAsked = nullptr;
Game::Creature g_carcass;

Game::Creature* recordCarcass(const Game::PelletViewArg& arg) {
    g_carcassAsked = arg.creature;
    return arg.creature ? &g_carcass : nullptr;
}

} // namespace

// Petrified, every boss becomes its carcass and lets go of its treasure; on
// the other path the bosses that empty the death hook leave nothing, and
// those that keep it (the Queen's row) leave their carcass pellet.
TEST(BossFrame, WhatADeathLeavesOnEachPath) {
    struct Case {
        const char* what;
        int type;
        bool petrified;
        bool carcassPellet;
        size_t drops;
    };
    const Case cases[] = {
        {"petrified", 120, true, false, 1},
        {"emptied death hook", 120, false, false, 0},
        {"kept death hook", 30, false, true, 0},
    };
    for (const Case& c : cases) {
        lifetest::LifeWorld world;
        g_carcassAsked = nullptr;
        Game::PelletView::birth = recordCarcass;
        FrameBoss boss(c.type == 120 ? tb::kInfo : *Game::findBossKind(c.type));
        boss.bear();
        boss.treasureCode = 5;
        boss.pelletInfo.dropChance = 0.0f;
        if (c.petrified) boss.statusFlags |= EnemyBase::Petrified;
        boss.kill(nullptr);
        Game::PelletView::birth = nullptr;
        EXPECT_EQ(g_carcassAsked != nullptr, c.carcassPellet) << c.what;
        EXPECT_EQ(Game::enemyDropRecord().drops.size(), c.drops) << c.what;
        if (c.petrified) {
            EXPECT_FALSE(boss.isAlive()) << "the petrified boss is its carcass now";
        }
        if (boss.isCarcass()) boss.onPelletViewKilled();
    }
}

// A type whose species entered a creator is made by it; a factory that
// answers null for a type makes no manager and says so once.
TEST(BossFrame, ManagersAreMadeByTheCreatorTheSpeciesEntered) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Game::GeneralEnemyMgr::setMgrFactory([](int, int, uint8_t) -> Game::EnemyMgrBase* { return nullptr; });
        Game::GeneralEnemyMgr::registerMgrCreator(66, [](int, int count, uint8_t views) -> Game::EnemyMgrBase* {
            return new NoFilesBossMgr(count + views * 0);
        });
        // 56 without a creator of its own (in this child): the factory's answer.
        Game::GeneralEnemyMgr::registerMgrCreator(56, nullptr);
        Game::GeneralEnemyMgr general;
        general.createEnemyMgr(1, 66, 2);
        general.createEnemyMgr(1, 56, 2);
        HCHECK(general.getEnemyMgr(66) != nullptr);
        HCHECK_EQ(general.getEnemyMgr(66)->getMaxObjects(), 2);
        HCHECK(general.getEnemyMgr(56) == nullptr);
        Game::GeneralEnemyMgr::registerMgrCreator(66, nullptr);
        Game::GeneralEnemyMgr::setMgrFactory(nullptr);
    }));
}

// The harness's birth recorder: a birth asked by type id of the general
// manager and one asked of the species' manager it found are both recorded,
// by type and in order; a type it does not hold makes nothing.
TEST(BossHarness, TheBirthRecorderKeepsEveryBirthByType) {
    zbtest::BirthRecorder births({19, 37});
    Game::EnemyBirthArg arg;
    arg.position = Vector3f(1.0f, 2.0f, 3.0f);
    arg.faceDir = 0.5f;
    EXPECT_EQ(Game::generalEnemyMgr->birth(37, arg), nullptr);
    Game::EnemyBirthArg direct;
    direct.position = Vector3f(4.0f, 0.0f, 0.0f);
    Game::generalEnemyMgr->getEnemyMgr(19)->birth(direct);
    EXPECT_EQ(Game::generalEnemyMgr->birth(31, arg), nullptr);
    ASSERT_EQ(births.births.size(), 2u);
    EXPECT_EQ(births.births[0].typeID, 37);
    EXPECT_EQ(births.births[0].position.z, 3.0f);
    EXPECT_EQ(births.births[0].faceDir, 0.5f);
    EXPECT_EQ(births.births[1].typeID, 19);
    EXPECT_EQ(births.count(31), 0u);
}

// The boss-only checks take the sound object's kind as the sound layer
// numbers it: an ordinary boss's object is the mid boss's (6), the big
// boss's its own (7); the size classes (7 and 8) are not those numbers.
// A sound at a point of the boss is kept with the point as it was; a run
// without sound scenes starts nothing.
TEST(BossFrame, ABossPointSoundIsKeptWithItsPlaceAndSilentWithoutSoundScenes) {
    ZSSystem::sceneMgr = nullptr;
    Game::BossSignals signals;
    Vector3f foot{10.0f, 2.0f, -30.0f};
    EXPECT_EQ(Game::bossSoundAt(signals, 22583, foot), nullptr);
    ASSERT_EQ(signals.positional.size(), 1u);
    EXPECT_EQ(signals.positional[0].id, 22583u);
    EXPECT_EQ(signals.positional[0].at.x, 10.0f);
    EXPECT_EQ(signals.positional[0].at.z, -30.0f);
}

// A whole fight's sounds keep the record bounded: the latest stay, the
// oldest go, so a long fight does not grow it without end.
TEST(BossFrame, ALongFightsSoundRecordsKeepOnlyTheirLatestEntries) {
    ZSSystem::sceneMgr = nullptr;
    Game::BossSignals signals;
    constexpr uint32_t kFightSounds = 10000;
    for (uint32_t i = 0; i < kFightSounds; ++i) {
        const Vector3f at{float(i), 0.0f, 0.0f};
        Game::bossSoundAt(signals, i, at);
        Game::bossSound(nullptr, signals, i);
    }
    for (const size_t kept : {signals.positional.size(), signals.sounds.size()}) {
        EXPECT_LE(kept, Game::BossSignals::kKeptEntries);
        EXPECT_GE(kept, Game::BossSignals::kKeptEntries / 2);
    }
    EXPECT_EQ(signals.positional.back().id, kFightSounds - 1);
    EXPECT_EQ(signals.positional.back().at.x, float(kFightSounds - 1));
    EXPECT_EQ(signals.sounds.back(), kFightSounds - 1);
    EXPECT_EQ(signals.sounds.front() + signals.sounds.size(), kFightSounds) << "the kept ones are the latest, in order";
}

TEST(BossFrame, TheBossSoundCallsReachTheSoundLayersBossObjectWhereThereIsOne) {
    using Kind = Game::EnemySoundObj::Kind;
    const std::pair<Kind, int> kinds[] = {{Kind::kHekoi, 3},        {Kind::kBase, 2},    {Kind::kBig, 8},
                                          {Kind::kBoss, 6},         {Kind::kBigBoss, 7}, {Kind::kNotAggressive, 9},
                                          {Kind::kSpecialDerede, 8}};
    for (const auto& [kind, cast] : kinds) EXPECT_EQ(Game::EnemySoundObj(kind, nullptr).castType(), cast) << kind;

    ZSM::ObjMgr mgr;
    ZSM::objMgr = &mgr;
    FrameBoss owner;
    Game::EnemySoundObj sound{Kind::kBoss, &owner.position};
    sound.attach(&owner);
    ASSERT_NE(sound.sound(), nullptr);
    auto* boss = static_cast<ZSM::EnemyBoss*>(sound.sound());
    Game::BossSignals signals;
    Game::requireMidBossSound(&sound, "test boss");
    Game::bossAppear(&sound, signals, true);
    EXPECT_TRUE(boss->appeared);
    Game::bossAppear(&sound, signals, false);
    EXPECT_FALSE(boss->appeared);
    Game::bossRequestBgm(&sound, signals, 3); // no boss music playing: nothing to ask
    Game::bossFaderVote(&sound, signals, true);
    EXPECT_EQ(signals.appear, (std::vector<bool>{true, false}));
    EXPECT_EQ(signals.bgmRequests, std::vector<int>{3});
    EXPECT_EQ(signals.faderVotes, std::vector<bool>{true});

    // Without the creature sound manager there is no sound-layer object:
    // only the records are made.
    ZSM::objMgr = nullptr;
    Game::EnemySoundObj silent{Kind::kBigBoss, &owner.position};
    silent.attach(&owner);
    EXPECT_EQ(silent.sound(), nullptr);
    Game::requireBossSound(&silent, "test boss");
    Game::bossAppear(&silent, signals, true);
    EXPECT_EQ(signals.appear.size(), 3u);
}

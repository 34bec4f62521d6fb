// The hiding look-alike: its manager and set, its legs' length and turn, a
// wall turning a leg, the way home from beyond its territory, the pause
// drawn only on tick frames, crushing in every state, and what brings it up.
#include <gtest/gtest.h>

#include <memory>

#include "FrameTiming.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/Sokkuri.h"
#include "tests/src/plugProjectBrasselU/burrower_fixture.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

using TestSokkuri = zbtest::TestBurrower<Sokkuri::Obj, Sokkuri::Parms>;

constexpr int kSokEnd = 1000;

struct SokTicks {
    explicit SokTicks(bool due) { frame_timing::setForTest(1.0f, due); }
    ~SokTicks() { frame_timing::resetForTest(); }
};

struct SokGameScope {
    SokGameScope() { gameSystem = &system; }
    ~SokGameScope() { gameSystem = nullptr; }
    GameSystem system{nullptr};
};

// Up and running on land at home.
void startRunning(TestSokkuri& s) {
    s.bear();
    s.transitTo(Sokkuri::kMoveGround);
}

} // namespace

TEST(Sokkuri, TheManagerAndItsSet) {
    std::unique_ptr<EnemyMgrBase> mgr(Sokkuri::createMgr(79, 1, 1));
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->getEnemyTypeID(), 79);
    EXPECT_STREQ(mgr->name, "ソックリマネージャ");
    EXPECT_EQ(Sokkuri::createMgr(78, 1, 1), nullptr);
    Sokkuri::Parms p;
    EXPECT_EQ(p.proper.legMax.value, 1.0f);
    EXPECT_EQ(p.proper.legMin.value, 0.0f);
    EXPECT_EQ(p.proper.turnMax.value, 90.0f);
    EXPECT_EQ(p.proper.turnMin.value, 45.0f);
    EXPECT_EQ(p.proper.pauseChance.value, 0.25f);
    EXPECT_EQ(p.proper.swimSpeed.value, 25.0f);
    TestSokkuri s;
    EXPECT_EQ(s.fsm->registeredCount, 9);
    EXPECT_EQ(s.getDownSmokeScale(), 0.55f);
}

// The first rows take their ids from the order; an end with no next state
// keeps the state.
TEST(Sokkuri, RowsByOrderAndAnEndWithNoNextStateKeepsTheState) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    TestSokkuri s;
    s.bear();
    EXPECT_EQ(s.state(), Sokkuri::kStay);
    EXPECT_STREQ(s.fsm->getCurrName(&s), "stay");
    s.transitTo(Sokkuri::kPress);
    EXPECT_STREQ(s.fsm->getCurrName(&s), "press");
    TestSokkuri w;
    w.bear();
    w.transitTo(Sokkuri::kWait);
    w.nextState = noStateId<Sokkuri::StateID>();
    w.frame(kSokEnd);
    EXPECT_EQ(w.state(), Sokkuri::kWait);
}

// A leg lasts between fp02 and fp01 seconds, turned between fp04 and fp03
// degrees off the facing; at either frame rate.
TEST(Sokkuri, LegsLastBetweenTheirShortestAndLongest) {
    struct Case {
        float shortest;
        float longest;
    };
    for (float rate : {kFrame30, kFrame90}) {
        for (Case c : {Case{0.0f, 1.0f}, Case{0.5f, 0.5f}, Case{0.2f, 0.8f}}) {
            BossWorld world(rate);
            zbtest::FarCaptains captains;
            SokTicks ticks(false);
            for (int trial = 0; trial < 20; ++trial) {
                TestSokkuri s;
                s.parmSet.proper.legMin.value = c.shortest;
                s.parmSet.proper.legMax.value = c.longest;
                s.general().territoryRadius.value = 100000.0f;
                startRunning(s);
                int frames = 0;
                while (!s.isStopMotion() && frames < 1000) {
                    s.frame();
                    ++frames;
                }
                const float seconds = float(frames) * rate;
                EXPECT_GE(seconds, c.shortest - rate) << rate;
                EXPECT_LE(seconds, c.longest + 3.0f * rate) << rate;
                const Vector3f d = s.moveTarget - s.position;
                const float turn = std::fabs(angleDifference(tableAtan2(d.x, d.z), 0.0f)) * 180.0f / kPi;
                EXPECT_GE(turn, 44.0f);
                EXPECT_LE(turn, 91.0f);
            }
        }
    }
}

// A wall turns the rest of the leg away from it at once, the leg running on.
TEST(Sokkuri, AWallTurnsTheLegAwayWithoutEndingIt) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    TestSokkuri s;
    startRunning(s);
    s.position = Vector3f(10.0f, 0.0f, 0.0f);
    const float timer = s.timer;
    MoveInfo info;
    info.wallNormal = Vector3f(-3.0f, 5.0f, 4.0f);
    s.wallCallback(info);
    EXPECT_NEAR(s.moveTarget.x, 10.0f - 600.0f, 0.01f);
    EXPECT_NEAR(s.moveTarget.z, 800.0f, 0.01f);
    EXPECT_EQ(s.state(), Sokkuri::kMoveGround);
    EXPECT_EQ(s.timer, timer);
    EXPECT_FALSE(s.isStopMotion());
    info.wallNormal = Vector3f(0.0f, 1.0f, 0.0f);
    s.wallCallback(info);
    EXPECT_EQ(s.moveTarget.x, 10.0f) << "a normal without a flat part leaves it where it is";
}

// Beyond fp09 from home the leg heads home; the speed ramps 25 a base frame
// on land toward fp06.
TEST(Sokkuri, OutsideItsTerritoryItHeadsHome) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    TestSokkuri s;
    startRunning(s);
    s.general().territoryRadius.value = 100.0f;
    s.homePosition = Vector3f(0.0f, 0.0f, 0.0f);
    s.position = Vector3f(0.0f, 0.0f, 99.0f);
    s.moveTarget = Vector3f(0.0f, 0.0f, 500.0f);
    s.updateMoveSpeed();
    EXPECT_EQ(s.moveTarget.z, 500.0f);
    s.position = Vector3f(0.0f, 0.0f, 101.0f);
    s.updateMoveSpeed();
    EXPECT_EQ(s.moveTarget.z, 0.0f);
    s.moveSpeed = 0.0f;
    s.general().moveSpeed.value = 80.0f;
    s.updateMoveSpeed();
    EXPECT_FLOAT_EQ(s.moveSpeed, 25.0f);
    for (int i = 0; i < 3; ++i) s.updateMoveSpeed();
    EXPECT_FLOAT_EQ(s.moveSpeed, 80.0f);
}

// The pause is drawn only on frames that complete a game tick.
TEST(Sokkuri, ThePauseIsDrawnOnlyOnTickFrames) {
    for (bool tick : {false, true}) {
        BossWorld world(kFrame90);
        zbtest::FarCaptains captains;
        SokTicks ticks(tick);
        TestSokkuri s;
        startRunning(s);
        s.parmSet.proper.pauseChance.value = 1.0f;
        s.general().homeRadius.value = 1.0f;
        s.position = Vector3f(0.0f, 0.0f, 50.0f);
        s.timer = s.proper().legMax.value + 0.01f;
        s.frame();
        EXPECT_EQ(s.nextState, tick ? Sokkuri::kWait : Sokkuri::kMoveGround) << tick;
    }
}

// A Zibbi's press crushes it in every state but "dead" and "press", hidden
// included; nothing else does.
TEST(Sokkuri, AZibbisPressCrushesItInEveryStateButTheDeaths) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zbtest::InteractionStub captain = zbtest::captainStub();
    for (int id = 0; id < Sokkuri::kStateCount; ++id) {
        TestSokkuri s;
        s.bear();
        s.transitTo(Sokkuri::StateID(id));
        EXPECT_FALSE(s.pressCallBack(&captain, 10.0f, nullptr)) << id;
        const bool crushed = id != Sokkuri::kDead && id != Sokkuri::kPress;
        EXPECT_EQ(s.hipdropCallBack(&zibbi, 10.0f, nullptr), crushed) << id;
        EXPECT_EQ(s.state(), crushed ? Sokkuri::kPress : id);
    }
}

// A captain in view brings it up; in the creature viewer a Zibbi does.
TEST(Sokkuri, ACaptainInViewBringsItUpAndInTheViewerAZibbi) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    {
        TestSokkuri s;
        s.bear();
        s.frame();
        EXPECT_EQ(s.state(), Sokkuri::kStay);
        EXPECT_TRUE(s.isHidingUnderground());
        captains.first->setPosition(Vector3f(0.0f, 0.0f, 40.0f), false);
        s.frame();
        EXPECT_EQ(s.state(), Sokkuri::kAppear);
        EXPECT_FALSE(s.isHidingUnderground());
        s.frame(kSokEnd);
        EXPECT_EQ(s.state(), Sokkuri::kMoveGround);
    }
    SokGameScope game;
    game.system.mMode = GAME_MODE_ENCYCLOPEDIA;
    TestSokkuri s;
    zbtest::LiveZibbis zibbis(1);
    s.bear();
    s.frame();
    EXPECT_EQ(s.state(), Sokkuri::kStay) << "the captain counts no more";
    zibbis[0]->setPosition(Vector3f(0.0f, 0.0f, 40.0f), false);
    s.frame();
    EXPECT_EQ(s.state(), Sokkuri::kAppear);
}

// The boss music fader: the state and the blend that a shown boss's
// distance gives, the beaten boss's silence, the boss music's parts asked
// on the way in and out (not in a battle's first frame), and the volumes
// the area's and the boss's music are moved to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ZSM/BossBgmFader.h"
#include "ZSM/Director.h"
#include "ZSM/EnemySound.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/Director.h"
#include "ZSSystem/Scene.h"
#include "tests/src/plugProjectFenmoreU/boss_sound_rig.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"
#include "tests/support/child_process.h"

namespace {

using zbtest::sound::RecordingSound;
namespace Fader = ZSM::BossBgmFader;

// The area's music as the fader sees it: a plain sequence sounding through
// the test's sound.
class FaderAreaSeq : public ZSSystem::SeqBase {
public:
    FaderAreaSeq() : SeqBase("faderarea.bms", QAISoundInfo{}) {}
    int getSeqType() override { return kBgm; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    void loadSeqAsync(ZSSystem::LoadCounter*) override {}
    bool isPlaying() override { return handle != nullptr; }
    void startSeq() override {}
    void stopSeq(uint32_t) override {}
    // The handle points at a sound the fixture owns, and isPlaying follows from it alone: null
    // means the area's music is not sounding.
    QAISound* handle = nullptr;
};

// A current scene below the root with the area's music and a boss music,
// the stage's fader, and the bosses registered with it.
class BossFader : public ::testing::Test {
protected:
    // The root scene and its child are linked and published before any test steps the fader, and
    // both musics have a sound from the start, so the first exec already has two handles to move.
    void SetUp() override {
        ZSSystem::resetLiveScenesForTests();
        mgr.root = &root;
        root.child = &current;
        ZSSystem::sceneMgr = &mgr;
        Fader::mgr = new Fader::Mgr;
        area = new FaderAreaSeq;
        area->handle = &areaSound;
        boss = new ZSSystem::JumpBgmSeq("m_boss.bms", QAISoundInfo{}, nullptr);
        boss->handle = &bossSound;
        current.appendSeq(area);
        current.appendSeq(boss);
    }
    void TearDown() override {
        // The recording sounds are declared after the scenes and so are destroyed before them.
        // Clearing the handles leaves no sequence pointing at a sound that is gone.
        area->handle = nullptr;
        boss->handle = nullptr;
        root.child = nullptr;
        ZSSystem::sceneMgr = nullptr;
        delete Fader::mgr;
        Fader::mgr = nullptr;
    }
    // A boss registered with the fader, shown or not, at a distance.
    ZSM::EnemyBoss& bossAt(float distance, bool shown = true) {
        // The reference stays open to change: a test moves the boss between frames by writing
        // nearestNaviDist again.
        ZSM::EnemyBoss& made = rig.middle();
        made.nearestNaviDist = distance;
        made.appeared = shown;
        return made;
    }
    Fader::Mgr& fader() { return *Fader::mgr; }

    ZSSystem::SceneMgr mgr;
    ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
    ZSSystem::Scene current{ZSSystem::Scene::kNoWaveScene};
    FaderAreaSeq* area = nullptr;
    ZSSystem::JumpBgmSeq* boss = nullptr;
    RecordingSound areaSound;
    RecordingSound bossSound;
    zbtest::BossSoundRig rig;
};

TEST_F(BossFader, TheNearestShownBossSetsTheStateAndTheBlend) {
    // Between 600 and 1000 units the area's share is (distance - 600) / 400 and the boss has the
    // rest: 800 gives 200 / 400 = 0.5, and 999 gives 399 / 400 = 0.9975. An edge belongs to the
    // zone outside it: 600 is still approach, 300 still near, and 1000 already idle.
    struct Case {
        float distance;
        int32_t state;
        float area;
        float boss;
    } cases[] = {
        {800.0f, Fader::kApproach, 0.5f, 0.5f},       {600.0f, Fader::kApproach, 0.0f, 1.0f},
        {599.9f, Fader::kNear, 0.0f, 1.0f},           {300.0f, Fader::kNear, 0.0f, 1.0f},
        {299.0f, Fader::kBattle, 0.0f, 1.0f},         {1000.0f, Fader::kIdle, 1.0f, 0.0f},
        {999.0f, Fader::kApproach, 0.9975f, 0.0025f},
    };
    // One boss and one fader serve all the cases, so each case starts from the state the case
    // before it left.
    ZSM::EnemyBoss& shown = bossAt(0.0f);
    for (const Case& c : cases) {
        shown.nearestNaviDist = c.distance;
        fader().exec();
        const std::string what = "at " + std::to_string(c.distance);
        EXPECT_EQ(fader().proc.state, c.state) << what;
        const zbtest::sound::Move* areaMove = areaSound.lastMove("volume", 0);
        const zbtest::sound::Move* bossMove = bossSound.lastMove("volume", 0);
        // This check has to stop the test, since the lines below read through both pointers.
        ASSERT_TRUE(areaMove && bossMove) << what;
        EXPECT_NEAR(areaMove->value, c.area, 1e-4f) << what;
        EXPECT_NEAR(bossMove->value, c.boss, 1e-4f) << what;
        EXPECT_EQ(areaMove->frames, 40u) << what;
        EXPECT_EQ(bossMove->frames, 40u) << what;
    }
}

TEST_F(BossFader, EqualBossesKeepTheFirstAndAnUnshownOneIsIgnored) {
    // The hidden boss is both the first made and the nearest, so only its being unshown can keep
    // it from becoming the target.
    ZSM::EnemyBoss& hidden = bossAt(10.0f, false);
    ZSM::EnemyBoss& first = bossAt(800.0f);
    // The tie at 800 units gives both bosses the same state and blend, so only the target's
    // address tells which one was kept.
    bossAt(800.0f);
    fader().exec();
    EXPECT_EQ(fader().proc.target, &first);
    EXPECT_EQ(fader().proc.state, Fader::kApproach) << "the hidden boss at 10 units counts for nothing";
    EXPECT_NE(fader().proc.target, &hidden);
}

TEST_F(BossFader, WithNoBossOnlyTheAreasMusicSounds) {
    // The second frame starts from idle, so the checks cover staying there as well as getting
    // there.
    fader().exec();
    fader().exec();
    EXPECT_EQ(fader().proc.state, Fader::kIdle);
    EXPECT_EQ(fader().proc.target, nullptr);
    EXPECT_FLOAT_EQ(areaSound.last("volume", 0), 1.0f);
    EXPECT_FLOAT_EQ(bossSound.last("volume", 0), 0.0f);
    EXPECT_EQ(boss->port.requestB, ZSSystem::JumpBgmPort::kNone);
}

// A boss gone from sight keeps the fade on its last distance; a beaten one
// counting down its end nearby silences everything, and only there.
TEST_F(BossFader, ABeatenBossCountingDownNearbySilencesAllMusic) {
    ZSM::EnemyBoss& beaten = bossAt(500.0f, false);
    // Zero already counts as counting down: one frame gives the after state and leaves the count
    // at 1.
    beaten.endCount = 0;
    fader().exec();
    EXPECT_EQ(fader().proc.state, Fader::kAfter);
    EXPECT_EQ(fader().proc.target, &beaten);
    EXPECT_FLOAT_EQ(fader().proc.distance, 500.0f);
    // At 500 units a shown boss would have its music at full volume; here both musics go to zero.
    EXPECT_FLOAT_EQ(areaSound.last("volume", 0), 0.0f);
    EXPECT_FLOAT_EQ(bossSound.last("volume", 0), 0.0f);
    EXPECT_EQ(beaten.endCount, 1) << "the fader steps the end count";
    // The boss is still unshown with its count begun, so the distance alone ends the silence.
    beaten.nearestNaviDist = 1000.0f;
    fader().exec();
    EXPECT_EQ(fader().proc.state, Fader::kIdle) << "1000 units is out of reach";
}

TEST_F(BossFader, TheBossMusicIsAskedForItsBattlePartOnTheWayInAndBackOnTheWayOut) {
    ZSM::EnemyBoss& shown = bossAt(800.0f);
    fader().exec();
    EXPECT_EQ(boss->port.requestB, ZSSystem::JumpBgmPort::kNone) << "the blend asks for nothing";
    shown.nearestNaviDist = 500.0f;
    fader().exec();
    EXPECT_EQ(boss->port.requestB, 1);
    // The test stands in for the sequence taking the request: the slot is emptied and part 1 is
    // noted as the last taken.
    boss->port.requestB = ZSSystem::JumpBgmPort::kNone;
    boss->port.lastTaken = 1;
    // From 500 to 2000 units the boss skips the blend zone, so near turns to idle within one
    // frame.
    shown.nearestNaviDist = 2000.0f;
    fader().exec();
    EXPECT_EQ(boss->port.requestB, 0) << "leaving to idle";
}

TEST_F(BossFader, TheFrameOfABattleStartLeavesThePartToTheBoss) {
    bossAt(500.0f);
    // At this same distance the test above gets a request for part 1; the flag holds it back. The
    // exec below clears it, so it covers a single frame.
    fader().battleStarted = 1;
    fader().exec();
    EXPECT_EQ(boss->port.requestB, ZSSystem::JumpBgmPort::kNone);
    EXPECT_FLOAT_EQ(bossSound.last("volume", 0), 1.0f) << "the volumes still move";
    EXPECT_EQ(fader().battleStarted, 0);
}

// The attack layer the bosses vote on, its switches counted.
class FaderVoteDirector : public ZSSystem::DirectorBase {
public:
    FaderVoteDirector() : DirectorBase("fader vote", 1) {}
    void turnOn() override { ++ons; }
    void turnOff() override { ++offs; }
    void turnTrackOn(ZSSystem::SeqTrackBase*) override {}
    void turnTrackOff(ZSSystem::SeqTrackBase*) override {}
    int ons = 0;
    int offs = 0;
};

TEST_F(BossFader, TheBossesTrackVoteIsCountedEveryFrame) {
    FaderVoteDirector attack;
    ZSM::TrackVote vote;
    vote.init(2, ZSM::TrackVote::kAny, &attack);
    fader().proc.vote = &vote;
    // Under kAny this single vote is enough to turn the director on.
    vote.voteOn(1);
    fader().exec();
    EXPECT_EQ(attack.ons, 1);
    // Joining the two masks checks both at once: a bit left in either would carry into the next
    // frame's vote.
    EXPECT_EQ(vote.onMask | vote.votedMask, 0) << "a new cycle begins";
    // The vote and its director are locals that end with this body, while the fader lives until
    // TearDown, so it must not keep the pointer.
    fader().proc.vote = nullptr;
}

TEST(BossFaderZones, AZeroFadeWidthStops) {
    // The constructor is expected to end the process, so it runs in a child; the return of 0 is
    // reached only if it did not stop.
    const zbtest::ChildResult r = zbtest::run_forked([] {
        Fader::TypedProc proc(1000.0f, 0.0f);
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find("\"src/utilityU/ZSMainSide_BossMgr\" on line 47"), std::string::npos) << r.err;
    // A width of 400 below 1000 puts the middle edge at 600, and with the inner one at 300 these
    // are the edges the distance cases above rely on.
    Fader::TypedProc derived(1000.0f, 400.0f);
    EXPECT_FLOAT_EQ(derived.midDist, 600.0f);
    EXPECT_FLOAT_EQ(derived.innerDist, 300.0f);
}

} // namespace

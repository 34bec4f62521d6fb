/*
 * Drives a Zibbi's state machine through its three ways of changing state and checks what each
 * allows. start() puts it into a state outright, transit() lets the current state refuse, and
 * transitUnchecked() skips that question, though the carrot state holds against both transit
 * forms. The table kIds lists the registered ids in slot order and is the reference for the
 * lookups and for the queries put to every state. The fixture supplies the arguments some states
 * need, since they are handed over together with the id.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "tests/src/plugProjectTervaneU/zibbi_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using Game::Zibbi;
using Game::ZibbiState;

class ZibbiFSMTest : public zbtest::ZibbiTest {
protected:
    void SetUp() override {
        ZibbiTest::SetUp();
        birth(z);
    }
    void TearDown() override {
        // z is a member and outlives this call, so its state is detached before the base fixture
        // takes down what it set up.
        z.mCurrentState = nullptr;
        ZibbiTest::TearDown();
    }

    // The states that need an argument get a quiet one: a pluck by a
    // captain, a frightened panic, an emotion that plays nothing.
    Game::StateArg* argFor(Zibbi::StateID id) {
        if (id == Zibbi::kStateNukare) return &pluck;
        if (id == Zibbi::kStatePanic) return &fright;
        if (id == Zibbi::kStateEmotion) return &noEmotion;
        return nullptr;
    }
    // Straight into the state, as a new birth does.
    void startIn(Zibbi::StateID id) { z.mFsm->start(&z, id, argFor(id)); }
    void request(Zibbi::StateID id) { z.mFsm->transit(&z, id, argFor(id)); }

    // The arguments are members so that the pointers argFor() hands out stay valid for the whole
    // test. pluck is given just the address of captain, which is declared, and so constructed,
    // later.
    Game::NukareStateArg pluck{0, &captain};
    Game::PanicStateArg fright{3};
    Game::EmotionStateArg noEmotion{9};
    // The id has to be a registered one: indexOf() answers -1 for others, which is no index into
    // mStates.
    ZibbiState& state(Zibbi::StateID id) { return *static_cast<ZibbiState*>(z.mFsm->mStates[z.mFsm->indexOf(id)]); }

    Game::Navi captain;
    Zibbi z;
};

// The position in this table is the slot in the machine. Up to 28 id and slot agree; after the gap
// each id is one more than its slot, so slot 29 holds id 30 and slot 31 holds id 32.
constexpr Zibbi::StateID kIds[] = {
    Zibbi::kStateWalk,       Zibbi::kStateDemoWait,    Zibbi::kStateLookAt,     Zibbi::kStateGoHang,
    Zibbi::kStateHanged,     Zibbi::kStateWaterHanged, Zibbi::kStateFlying,     Zibbi::kStateKokeDamage,
    Zibbi::kStateBlow,       Zibbi::kStateFlick,       Zibbi::kStateDrown,      Zibbi::kStateSwallowed,
    Zibbi::kStateNukare,     Zibbi::kStateAbsorb,      Zibbi::kStateGrowUp,     Zibbi::kStateTane,
    Zibbi::kStateDope,       Zibbi::kStateAutoNuki,    Zibbi::kStateHipDrop,    Zibbi::kStateEmotion,
    Zibbi::kStatePressed,    Zibbi::kStatePanic,       Zibbi::kStateDenkiDying, Zibbi::kStateFallMeck,
    Zibbi::kStateDying,      Zibbi::kStateDead,        Zibbi::kStateSuikomi,    Zibbi::kStateHoleIn,
    Zibbi::kStateFountainOn, Zibbi::kStateKoke,        Zibbi::kStateEscape,     Zibbi::kStateCarrot};
static_assert(kIds[0] == 0 && kIds[28] == 28 && kIds[29] == 30 && kIds[31] == 32, "ids 0 to 32 without 29");

TEST_F(ZibbiFSMTest, ThirtyTwoStatesWithoutIdTwentyNine) {
    EXPECT_EQ(z.mFsm->mCount, 32);
    EXPECT_EQ(z.mFsm->mLimit, 33);
    for (int index = 0; index < 32; ++index) {
        EXPECT_EQ(z.mFsm->mIndexToID[index], kIds[index]);
        EXPECT_EQ(state(kIds[index]).mId, kIds[index]);
    }
    EXPECT_EQ(z.mFsm->indexOf(Game::stateIdAt<Zibbi::StateID>(29)), -1);
    EXPECT_EQ(z.mFsm->indexOf(Zibbi::kStateKoke), 29);
    EXPECT_STREQ(z.mFsm->stateName(Zibbi::kStateDenkiDying), "DENKI_DYING");
    // Eight bytes leave room for seven characters and the terminator, so the name is cut to
    // WATERHA.
    char text[8];
    state(Zibbi::kStateWaterHanged).getDebugText(text, sizeof text);
    EXPECT_STREQ(text, "WATERHA");
}

// Which states answer yes to each query; every other state answers the base.
TEST_F(ZibbiFSMTest, QueryOverridesOverAllStates) {
    using Q = bool (*)(ZibbiState&, Zibbi&);
    struct Row {
        const char* query;
        Q ask;
        std::set<int> yes;
    };
    // The sets hold raw ids: callable, for instance, is walk (0), emotion (19) and go-hang (3).
    // The last row asks for the negated pressable(), so its set lists the states that answer no.
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // Q.
    const Row rows[] = {
        {"callable", [](ZibbiState& s, Zibbi&) { return s.callable(); }, {0, 19, 3}},
        {"passesHits", [](ZibbiState& s, Zibbi&) { return s.passesHitsToAction(); }, {0}},
        {"dopable", [](ZibbiState& s, Zibbi&) { return s.dopable(); }, {0}},
        {"dismissable", [](ZibbiState& s, Zibbi&) { return s.dismissable(); }, {0}},
        {"battleable", [](ZibbiState& s, Zibbi&) { return s.battleable(); }, {0}},
        {"throwable", [](ZibbiState& s, Zibbi&) { return s.throwable(); }, {0, 3, 4, 5}},
        {"deadOrDying", [](ZibbiState& s, Zibbi&) { return s.isDeadOrDying(); }, {25, 24, 20, 11, 22}},
        {"sceneControl", [](ZibbiState& s, Zibbi& o) { return s.isUnderSceneControl(&o); }, {1, 27, 28}},
        {"notPressable", [](ZibbiState& s, Zibbi&) { return !s.pressable(); }, {8, 25, 24, 20, 22, 26, 23}},
    };
    for (const Row& row : rows)
        for (Zibbi::StateID id : kIds)
            EXPECT_EQ(row.ask(state(id), z), row.yes.count(id) == 1) << row.query << " " << id;
}

TEST_F(ZibbiFSMTest, HeldAndSwallowedPassThroughCaptainsAndZibbis) {
    Zibbi other;
    // Neither captain nor Zibbi, it tells the two rules apart: the held states still collide with
    // it, the swallowed one does not.
    Game::Creature thing;
    for (Zibbi::StateID id : {Zibbi::kStateFlying, Zibbi::kStateHanged, Zibbi::kStateWaterHanged}) {
        EXPECT_TRUE(state(id).ignoresCollisionWith(&z, &other)) << id;
        EXPECT_TRUE(state(id).ignoresCollisionWith(&z, &captain)) << id;
        EXPECT_FALSE(state(id).ignoresCollisionWith(&z, &thing)) << id;
    }
    EXPECT_TRUE(state(Zibbi::kStateSwallowed).ignoresCollisionWith(&z, &thing));
    EXPECT_FALSE(state(Zibbi::kStateWalk).ignoresCollisionWith(&z, &other));
}

TEST_F(ZibbiFSMTest, RefusedRequestsAreDroppedAcceptedOnesRun) {
    struct Case {
        Zibbi::StateID from, to;
        bool runs;
    };
    const Case cases[] = {
        {Zibbi::kStateNukare, Zibbi::kStateBlow, false},  {Zibbi::kStateNukare, Zibbi::kStateWalk, true},
        {Zibbi::kStateDrown, Zibbi::kStateFlying, false}, {Zibbi::kStateDrown, Zibbi::kStateEmotion, true},
        {Zibbi::kStatePanic, Zibbi::kStateBlow, false},   {Zibbi::kStatePanic, Zibbi::kStateWalk, true},
        {Zibbi::kStateHoleIn, Zibbi::kStateWalk, false},  {Zibbi::kStatePressed, Zibbi::kStateDead, true},
    };
    // The hole jump needs its hole.
    Game::HoleInStateArg hole(Vector3f(100.0f, 0.0f, 0.0f));
    for (const Case& c : cases) {
        // start() is used rather than a request, because the state left by the case before might
        // refuse: hole-in, for example, turns down walk.
        z.mFsm->start(&z, c.from, c.from == Zibbi::kStateHoleIn ? &hole : argFor(c.from));
        request(c.to);
        EXPECT_EQ(z.getStateID(), c.runs ? c.to : c.from) << c.from << "->" << c.to;
    }
    // The unchecked form asks the state nothing.
    startIn(Zibbi::kStateNukare);
    z.mFsm->transitUnchecked(&z, Zibbi::kStateEmotion, &noEmotion);
    EXPECT_EQ(z.getStateID(), Zibbi::kStateEmotion);
}

TEST_F(ZibbiFSMTest, CarrotTakesEveryRequestForItsBurst) {
    startIn(Zibbi::kStateCarrot);
    // Read after the start, so the six attempts below are measured against it: three ids, each
    // tried once checked and once unchecked, and none may be recorded as a state change.
    const int previous = z.mFsm->mPreviousID;
    for (Zibbi::StateID id : {Zibbi::kStateWalk, Zibbi::kStateDead, Zibbi::kStateCarrot}) {
        request(id);
        z.mFsm->transitUnchecked(&z, id, nullptr);
        EXPECT_EQ(z.getStateID(), Zibbi::kStateCarrot);
    }
    EXPECT_EQ(z.mFsm->mPreviousID, previous);
}

TEST_F(ZibbiFSMTest, PreviousIdIsTheStateLeftLast) {
    // A separate Zibbi is needed, since z has already been through birth() in SetUp() and its
    // previous id need not be -1.
    Zibbi fresh;
    zbtest::giveMotions(fresh, Game::FakeZibbi::animMgr);
    EXPECT_EQ(fresh.mFsm->mPreviousID, -1);
    fresh.mFsm->start(&fresh, Zibbi::kStateDrown, nullptr);
    EXPECT_EQ(fresh.mFsm->mPreviousID, -1);
    fresh.mFsm->transit(&fresh, Zibbi::kStateEmotion, &noEmotion);
    EXPECT_EQ(fresh.mFsm->mPreviousID, Zibbi::kStateDrown);
    EXPECT_EQ(fresh.mFsm->mRequestedID, Zibbi::kStateEmotion);
    fresh.mCurrentState = nullptr;
}

TEST_F(ZibbiFSMTest, DeadLeavesOnlyThroughABirth) {
    startIn(Zibbi::kStateDead);
    for (Zibbi::StateID id : kIds) EXPECT_FALSE(state(Zibbi::kStateDead).transittable(id)) << id;
    startIn(Zibbi::kStateWalk);
    EXPECT_EQ(z.getStateID(), Zibbi::kStateWalk);
}

TEST_F(ZibbiFSMTest, LeavingDyingForAnythingButDeadStops) {
    EXPECT_TRUE(panicsWith(
        [&] {
            startIn(Zibbi::kStateDying);
            request(Zibbi::kStateWalk);
        },
        "*Transit(24)(0)\n(DYING)=>(WALK)\n"));
    // The start is repeated because the one above ran inside the call that was expected to panic,
    // and the state it left is not relied on.
    startIn(Zibbi::kStateDying);
    request(Zibbi::kStateDead);
    EXPECT_EQ(z.getStateID(), Zibbi::kStateDead);
}

TEST_F(ZibbiFSMTest, AnUnregisteredIdStopsWithTheId) {
    // 29 is the gap inside the range, 33 the first number past it, and -1 lies below it. Both the
    // checked and the unchecked path have to stop on them.
    for (int number : {29, 33, -1}) {
        const auto id = Game::stateIdAt<Zibbi::StateID>(number);
        EXPECT_TRUE(panicsWith([&] { request(id); }, "unregistered Zibbi state " + std::to_string(id))) << id;
        EXPECT_TRUE(panicsWith([&] { z.mFsm->transitUnchecked(&z, id, nullptr); },
                               "unregistered Zibbi state " + std::to_string(id)))
            << id;
    }
}

} // namespace

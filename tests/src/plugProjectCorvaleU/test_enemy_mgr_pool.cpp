// The species manager's pool: births into the lowest free entry, the full
// pool, kills, the container walk and the passes under the cutscene filter.
// Managers allocate on the kernel heap, so each case runs in a child.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Graphics.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_mgr_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

// A species state an enemy of the pool may be in when it is killed.
enum PoolTestStateID : int32_t { kPoolWalk = 4 };

using enemymgrtest::NoFilesMgr;
using enemymgrtest::TestMgr;
using enemymgrtest::TestObj;
using Game::EnemyBirthArg;

// A generator whose initial parameter is the address of its own value, so a test can tell by
// pointer comparison that a born enemy was given exactly this setting.
class SettingGenerator : public Game::EnemyGeneratorBase {
public:
    SettingGenerator() : EnemyGeneratorBase("test") {}
    void* getInitialParam() override { return &value; }
    int value = 7;
};

// Four births take entries 0 to 3 in order and the fifth gets null with the count still 4. Killing
// entry 1 opens a gap in the middle, which the walk has to step over and the next birth has to
// reuse.
TEST(EnemyMgrPool, BirthsFillTheLowestFreeEntryAndAFullPoolRefuses) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        TestMgr<> mgr(4);
        mgr.alloc();
        // The last entry is the one looked at: a count of 1 there shows that alloc reached the end
        // of the pool and constructed it once.
        HCHECK_EQ(mgr.at(3).constructed, 1);
        for (int i = 0; i < 4; ++i) {
            EnemyBirthArg arg;
            HCHECK(mgr.birth(arg) == &mgr.at(i));
        }
        EnemyBirthArg fifth;
        HCHECK(mgr.birth(fifth) == nullptr);
        HCHECK_EQ(mgr.numObjects, 4);
        mgr.kill(&mgr.at(1));
        HCHECK_EQ(mgr.numObjects, 3);
        // The walk skips the free entry; its end is the pool size.
        HCHECK_EQ(cookieIndex(mgr.getStart()), 0);
        // With entry 1 free, the entry after 0 is 2. After 3 nothing is left, so the walk gives 4,
        // the same index as getEnd.
        HCHECK_EQ(cookieIndex(mgr.getNext(indexCookie(0))), 2);
        HCHECK_EQ(cookieIndex(mgr.getNext(indexCookie(3))), 4);
        HCHECK_EQ(cookieIndex(mgr.getEnd()), 4);
        EnemyBirthArg again;
        HCHECK(mgr.birth(again) == &mgr.at(1));
    }));
}

TEST(EnemyMgrPool, AnEmptyManagerStartsAtItsEnd) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        TestMgr<> mgr(3);
        mgr.alloc();
        // With no live entry the start is the pool size, 3, which is also the end, so a loop from
        // start to end makes no pass.
        HCHECK_EQ(cookieIndex(mgr.getStart()), 3);
        // Without a type of its own the manager loads nothing and builds no
        // model or collision tree.
        HCHECK(!mgr.isTypeValid());
        HCHECK(mgr.modelData == nullptr && mgr.at(0).model == nullptr && mgr.at(0).collTree == nullptr);
        // The generator exists even though no type was given and nothing was loaded.
        HCHECK(mgr.generator != nullptr && std::strcmp(mgr.generator->name, "EnemyGenerator") == 0);
    }));
}

TEST(EnemyMgrPool, ABirthCopiesTheArgumentAndRewritesTypeMinusOne) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        NoFilesMgr mgr(2, 12);
        mgr.alloc();
        SettingGenerator generator;
        EnemyBirthArg arg;
        arg.position = Vector3f(1, 2, 3);
        arg.faceDir = 0.5f;
        arg.lifetime = 9.0f;
        arg.birthType = 2;
        arg.countsInStats = false;
        arg.pelletInfo.color = 1;
        arg.pelletInfo.maxPellets = 5;
        arg.generator = &generator;
        TestObj* enemy = static_cast<TestObj*>(mgr.birth(arg));
        // The birth writes the manager's own type, 12, into the caller's argument, so the argument
        // differs after the call and a reused one asks for type 12.
        HCHECK_EQ(arg.typeID, 12);
        HCHECK(enemy == &mgr.at(0));
        // The checks below read through the pointer, so a refused birth ends the case here instead
        // of dereferencing null.
        if (!enemy) return;
        HCHECK(enemy->bornAt == Vector3f(1, 2, 3) && enemy->bornFacing == 0.5f);
        HCHECK(enemy->lifetime == 9.0f && enemy->birthType == 2 && enemy->countsInStats == 0);
        HCHECK(enemy->pelletInfo.color == 1 && enemy->pelletInfo.maxPellets == 5);
        // The enemy holds the generator's pointer itself, not a copy of the 7 behind it.
        HCHECK(enemy->setting == &generator.value);
        // Only entries answering the asked type are taken.
        EnemyBirthArg other;
        // Entry 1 is still free, so the refusal comes from type 13 not matching 12 and not from a
        // full pool. The count stays at 1.
        other.typeID = 13;
        HCHECK(mgr.birth(other) == nullptr);
        HCHECK_EQ(mgr.numObjects, 1);
    }));
}

TEST(EnemyMgrPool, KillingADeadEnemyStopsWithItsNameIndexAndState) {
    const auto killDead = [](bool withState) {
        heaptest::makeRoot(1u << 20);
        NoFilesMgr mgr(3, 12);
        mgr.alloc();
        Game::EnemyState<PoolTestStateID> walk(kPoolWalk, "walk");
        // Entry 2 was never born, so its state is set by hand. The message then ends in the
        // state's name, and without a state in -1.
        if (withState) mgr.at(2).currentState = &walk;
        mgr.kill(&mgr.at(2));
    };
    EXPECT_TRUE(panicsWith([&] { killDead(true); }, "kill dead enemy. UjiA 2\n state:walk"));
    EXPECT_TRUE(panicsWith([&] { killDead(false); }, "kill dead enemy. UjiA 2\n state:-1"));
}

TEST(EnemyMgrPool, KillAllFreesEveryEntryOrStopsWithTheCountLeft) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        TestMgr<> mgr(3);
        mgr.alloc();
        for (int i = 0; i < 3; ++i) {
            EnemyBirthArg arg;
            mgr.birth(arg);
        }
        Game::CreatureKillArg kill;
        mgr.killAll(&kill);
        HCHECK_EQ(mgr.numObjects, 0);
        HCHECK(!(mgr.at(1).statusFlags & Game::EnemyBase::Alive));
    }));
    EXPECT_TRUE(panicsWith(
        [] {
            heaptest::makeRoot(1u << 20);
            TestMgr<> mgr(2);
            mgr.alloc();
            EnemyBirthArg arg;
            mgr.birth(arg);
            // One enemy is alive but the count says 2. killAll takes back one and is left with 1,
            // the number in the message's brackets.
            mgr.numObjects = 2; // one more than the pool gives back
            Game::CreatureKillArg kill;
            mgr.killAll(&kill);
        },
        "mNumObjects is not zero. [1] \n"));
}

// Entry 0 takes part in the cutscene, 1 does not, 2 is free and 3 is a
// carried carcass (no longer alive).
template <class Base>
std::string passes(bool movie, int index) {
    // Sets up one pool, runs the six passes once over it and returns the log of calls that the
    // chosen entry collected.
    heaptest::makeRoot(2u << 20);
    TestMgr<Base> mgr(4);
    mgr.alloc();
    for (int i = 0; i < 2; ++i) {
        EnemyBirthArg arg;
        mgr.birth(arg);
    }
    mgr.at(0).flags |= Game::Creature::kFlagMovieActor;
    Game::Creature carrier;
    // Entry 3 is never born, so having a carrier is all that sets it apart from the free entry 2.
    // The carrier is a local and has to outlive the passes.
    mgr.at(3).carrier = &carrier;
    Game::GeneralEnemyMgr general;
    Game::generalEnemyMgr = &general;
    general.movieFlags = movie ? Game::GeneralEnemyMgr::kMovieMode : 0;
    Graphics gfx;
    // The calls are logged in the order they happen, so the strings expected by the test below
    // depend on this order of passes.
    mgr.doAnimation();
    mgr.doEntry();
    mgr.doSetView(0);
    mgr.doViewCalc();
    mgr.doSimulation(1.0f / 60.0f);
    mgr.doDirectDraw(gfx);
    // The global points at a local, so it is cleared before that local goes out of scope.
    Game::generalEnemyMgr = nullptr;
    return mgr.at(index).calls;
}

TEST(EnemyMgrPool, InACutsceneOnlyItsActorsMoveAndDrawWhileViewsRunForAll) {
    // Each row names the manager base, whether a cutscene runs, the entry and its expected log. In
    // a cutscene entry 1 keeps only the two view calls, "vc", while outside one it logs the same
    // seven calls as an actor.
    struct Case {
        bool always;
        bool movie;
        int index;
        const char* calls;
    } cases[] = {
        {false, true, 0, "uaevcsd"},
        {false, true, 1, "vc"},
        {false, true, 2, ""},
        {false, true, 3, "w"},
        {false, false, 1, "uaevcsd"},
        {false, false, 3, "w"},
        // The decorative species ignore the filter; their carried carcasses
        // are left alone.
        {true, true, 1, "uaevcsd"},
        {true, true, 3, ""},
    };
    for (const Case& c : cases) {
        // Every row gets its own process, because passes makes a new root heap and sets a global
        // manager.
        auto r = zbtest::run_forked([&] {
            const std::string calls = c.always ? passes<Game::EnemyMgrBaseAlwaysMovieActor>(c.movie, c.index)
                                               : passes<Game::EnemyMgrBase>(c.movie, c.index);
            // The log is printed so that the parent can show it when a row fails; the exit code
            // alone only tells whether it matched.
            std::fprintf(stdout, "[%s]", calls.c_str());
            return calls == c.calls ? 0 : 1;
        });
        EXPECT_TRUE(r.exited_with(0)) << "always " << c.always << " movie " << c.movie << " entry " << c.index
                                      << " ran " << r.out << ", not [" << c.calls << "]" << r.err;
    }
}

TEST(EnemyMgrPool, OnlyTheDecorativeManagersAreAlwaysMovieActors) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        // Neither manager calls alloc: the answer depends on the class of the manager and needs no
        // pool.
        TestMgr<> plain(1);
        TestMgr<Game::EnemyMgrBaseAlwaysMovieActor> plant(1);
        HCHECK(!plain.isAlwaysMovieActor());
        HCHECK(plant.isAlwaysMovieActor());
    }));
}

} // namespace

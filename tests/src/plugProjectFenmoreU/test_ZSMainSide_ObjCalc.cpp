// The listener choice of creature sounds in one- and two-player play, and
// the movie curve selection.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ZSM/ObjCalc.h"
#include "ZSM/ObjMgr.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/ZSSystem/hooks/game.h"

namespace {

// Places fake captains on a flat plane and checks which listener number each calculator picks for
// a point. Constructing a calculator registers it as the shared instance that the free functions
// use, and destroying it clears that instance, so its scope matters in each test. Calls that must
// stop run in a forked child, which is judged by its exit code and the file and line it prints.
std::string zsObjCalcPanicAt(const char* file, int line) {
    return "in \"" + std::string(file) + "\" on line " + std::to_string(line);
}

// The first flag marks the slot as taken; a default ZSCaptainPlace is a free slot.
ZSCaptainPlace captainAt(float x, float z, bool alive = true) { return {true, alive, x, 0.0f, z}; }

// The game reference is bound before SetUp runs, so resetting the fakes has to clear that object
// in place and not replace it.
class ObjCalcTest : public ::testing::Test {
protected:
    void SetUp() override { zbtest::fake::reset_all(); }
    void TearDown() override { zbtest::fake::reset_all(); }
    zbtest::fake::sound::Game& game = zbtest::fake::sound::game();
};

// Each captain of the pool takes the next listener's distance from the far
// start values: listener 1 wins ties and a lone captain beyond 1000 units.
TEST_F(ObjCalcTest, TwoPlayerPlayHearsAPointFromTheNearerCaptain) {
    // Captains at -100 and 100 tie and give listener 1. A lone captain is measured against the
    // start distance of 1000, so 999 gives 0 and 1001 gives 1. An empty pool gives 0 even though
    // ties go to 1. A free slot is skipped without using up a listener number, so the captain in
    // the third slot is still listener 1.
    struct Case {
        const char* name;
        std::vector<ZSCaptainPlace> captains;
        pc_vec3 at;
        uint8_t listener;
    } cases[] = {
        {"equal distance", {captainAt(-100, 0), captainAt(100, 0)}, {0, 0, 0}, 1},
        {"first nearer", {captainAt(-50, 0), captainAt(100, 0)}, {0, 0, 0}, 0},
        {"second nearer", {captainAt(-150, 0), captainAt(100, 0)}, {0, 0, 0}, 1},
        {"one captain at 999", {captainAt(999, 0)}, {0, 0, 0}, 0},
        {"one captain at 1001", {captainAt(0, 1001)}, {0, 0, 0}, 1},
        {"no captain", {}, {0, 0, 0}, 0},
        {"a free slot between", {captainAt(-150, 0), ZSCaptainPlace{}, captainAt(100, 0)}, {0, 0, 0}, 1},
    };
    ZSM::ObjCalc_2PGame calc;
    EXPECT_FALSE(calc.isSinglePlayer());
    for (const Case& c : cases) {
        game.captains = c.captains;
        EXPECT_EQ(calc.getPlayerNo(c.at), c.listener) << c.name;
    }
    calc.setMode(ZSM::ObjCalcBase::kFirstListener);
    // The captains of the last row are still placed and would give listener 1, so the 0 comes from
    // the mode.
    EXPECT_EQ(calc.getPlayerNo(pc_vec3{0, 0, 0}), 0) << "mode 1: always listener 0";
}

TEST_F(ObjCalcTest, StoryPlayHearsFromThePlayerUnlessCoopShowsBothCaptains) {
    ZSM::ObjCalc_SingleGame calc;
    EXPECT_EQ(ZSM::ObjCalcBase::getInstance(), &calc);
    EXPECT_TRUE(calc.isSinglePlayer());
    ZSM::setSinglePlayerNo(1);
    EXPECT_EQ(calc.playerNo, 1);
    game.captains = {captainAt(0, 0), captainAt(5000, 0)};
    game.coopSplitView = false;
    // The first captain is 10 units away and the second 4990, so distance plainly plays no part
    // while the view is not split.
    EXPECT_EQ(calc.getPlayerNo(pc_vec3{10, 0, 0}), 1) << "wherever the point is";
    // A null creature is accepted here because the answer needs no position; two-player play stops
    // on the same call.
    EXPECT_EQ(calc.getPlayerNo(static_cast<ZSM::CreatureObj*>(nullptr)), 1);

    game.coopSplitView = true;
    // Ties go the other way from two-player play: 10 against 10 keeps listener 0. A captain who is
    // down is passed over however near, and with both down the answer is 1, the same as the player
    // number set above.
    struct Case {
        const char* name;
        std::vector<ZSCaptainPlace> captains;
        uint8_t listener;
    } cases[] = {
        {"first nearer", {captainAt(0, 0), captainAt(5000, 0)}, 0},
        {"second nearer", {captainAt(-5000, 0), captainAt(20, 0)}, 1},
        {"tie: the first stays", {captainAt(0, 0), captainAt(20, 0)}, 0},
        {"nearer one down", {captainAt(10, 0, false), captainAt(5000, 0)}, 1},
        {"both down", {captainAt(10, 0, false), captainAt(5000, 0, false)}, 1},
    };
    for (const Case& c : cases) {
        game.captains = c.captains;
        EXPECT_EQ(calc.getPlayerNo(pc_vec3{10, 0, 0}), c.listener) << c.name;
    }
}

TEST_F(ObjCalcTest, TheListenerGoesWithItsSceneAndBrokenCallsStop) {
    {
        ZSM::ObjCalc_2PGame calc;
        // Must return without stopping, although this calculator ignores the number.
        ZSM::setSinglePlayerNo(1); // two-player play keeps no player
    }
    EXPECT_EQ(ZSM::ObjCalcBase::getInstance(), nullptr);
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* file;
        int line;
    } cases[] = {
        {"no listener", [] { ZSM::setSinglePlayerNo(0); }, "include/ZSSystem/ZSCommon", 137},
        {"no sound object",
         [] {
             ZSM::ObjCalc_2PGame calc;
             calc.getPlayerNo(static_cast<ZSM::CreatureObj*>(nullptr));
         },
         "src/utilityU/ZSMainSide_ObjCalc", 87},
        {"a third captain",
         [] {
             // The fake game is changed inside the child process only, so the third captain does
             // not carry over to the next row.
             zbtest::fake::sound::game().captains = {captainAt(0, 0), captainAt(1, 0), captainAt(2, 0)};
             ZSM::ObjCalc_2PGame calc;
             calc.getPlayerNo(pc_vec3{0, 0, 0});
         },
         "src/utilityU/ZSMainSide_ObjCalc", 66},
        {"mode 2 for a point",
         [] {
             ZSM::ObjCalc_2PGame calc;
             calc.setMode(2);
             calc.getPlayerNo(pc_vec3{0, 0, 0});
         },
         "src/utilityU/ZSMainSide_ObjCalc", 77},
        {"movie curve 12", [] { ZSM::CreaturePrm::runInstance().selectMovieCurve(12); },
         "src/utilityU/ZSMainSide_CreaturePrm", 118},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.act();
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        EXPECT_NE((r.out + r.err).find(zsObjCalcPanicAt(c.file, c.line)), std::string::npos) << c.name << "\n" << r.err;
    }
}

TEST_F(ObjCalcTest, TheMoviePlayersSelectionIsKept) {
    // The reference is taken once and the selections are made through fresh lookups, so seeing
    // them here shows that each lookup returns the same object.
    ZSM::CreaturePrm& prm = ZSM::CreaturePrm::runInstance();
    EXPECT_EQ(ZSM::CreaturePrm::getInstance(), &prm) << "there from the start";
    ZSM::CreaturePrm::runInstance().selectMovieCurve(11);
    EXPECT_EQ(prm.movieCurve, 11);
    ZSM::CreaturePrm::runInstance().selectMovieCurve(0);
    EXPECT_EQ(prm.movieCurve, 0);
}

} // namespace

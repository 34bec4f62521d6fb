// The captain's test squad on the surface: when it is asked for, its size,
// and the room made under the Zibbi limit by sending the farthest idle
// Zibbis into their Onions, on a real Zibbi manager with real captains.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "Controller.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "hooks/automation.h"
#include "pc_port/automation/test_boot.h"
#include "tests/pc_port/automation/boot_child.h"
#include "tests/pc_port/automation/fresh_save.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/captain_pool.h"

namespace {

using boottest::Env;
using Game::Zibbi;

// An action that only runs: the Zibbi stays in it, wherever it stands.
struct StillAction : ZibbiAI::Action {
    explicit StillAction(Zibbi* parent) : Action(parent) {}
    int exec() override { return ZibbiAI::ACTEXEC_Continue; }
};

// A field with the first captain under control at the origin and a pool of
// Zibbis; every Zibbi is born as a test squad member's neighbour would be.
struct Field {
    explicit Field(int pool) : zibbis(pool) {
        for (int i = 0; i < 63; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        captains.first->mController = &pad;
        captains.first->setPosition(Vector3f(0.0f, 0.0f, 0.0f), false);
    }
    Zibbi& add(float x, int kind, int happa, int action, bool wild = false) {
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Zibbi& z = *zibbis.birth(nullptr);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
        z.init(nullptr);
        if (kind != Zibbi::Blue) z.changeShape(kind);
        z.changeHappa(happa);
        z.setPosition(Vector3f(x, 0.0f, 0.0f), false);
        delete z.mBrain->mActions[action];
        z.mBrain->mActions[action] = new StillAction(&z);
        z.mBrain->start(action, nullptr);
        if (wild) z.setMarks(true);
        return z;
    }
    zbtest::Anims anims;
    zbtest::Captains captains;
    Game::ZibbiMgr zibbis;
    Controller pad{0};
};

constexpr int kIdle = 12;

// Far from the captain: a wild free Zibbi and a free Gloamlet, which stay;
// then twelve idle Zibbis 10 to 120 from him (colour i % 5, head i % 3);
// then `followers` in formation farther than all.
struct Crowd {
    Crowd(Field& field, int followers) {
        wild = &field.add(1000.0f, Zibbi::Blue, Zibbi::Leaf, ZibbiAI::ACT_Free, true);
        gloamlet = &field.add(900.0f, Zibbi::Gloamlet, Zibbi::Leaf, ZibbiAI::ACT_Free);
        for (int i = 0; i < kIdle; i++) idle[i] = &field.add(10.0f * float(i + 1), i % 5, i % 3, ZibbiAI::ACT_Free);
        for (int i = 0; i < followers; i++) field.add(2000.0f, Zibbi::Red, Zibbi::Leaf, ZibbiAI::ACT_Formation);
    }
    Zibbi* wild;
    Zibbi* gloamlet;
    Zibbi* idle[kIdle];
};

TEST(TestBootSquad, TheFarthestIdleZibbisMakeRoomUnderTheLimit) {
    // 90 alive, no sprouts, the limit of 100 and the default squad of 20.
    const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_BOOT", "0"}}, [] {
        heaptest::g_failures = 0;
        Game::PlayData& play = boottest::freshSave();
        Field field(100);
        Crowd crowd(field, 90 - 2 - kIdle);
        HCHECK_EQ(field.zibbis.liveCount, 90);
        HCHECK(!test_boot_squad_resolved());
        HCHECK_EQ(test_boot_make_room_for_squad(), 20);
        HCHECK(test_boot_squad_asked() && test_boot_squad_resolved());
        HCHECK_EQ(field.zibbis.liveCount, 80);
        HCHECK(crowd.wild->isAlive() && crowd.gloamlet->isAlive());
        HCHECK(crowd.idle[0]->isAlive() && crowd.idle[1]->isAlive());
        for (int i = 2; i < kIdle; i++) HCHECK(!crowd.idle[i]->isAlive());
        // Idle i = 2..11 went home by colour i % 5 and head i % 3.
        Game::ZibbiContainer expected;
        for (int i = 2; i < kIdle; i++) expected.getCount(i % 5, i % 3)++;
        for (int colour = 0; colour < 5; colour++)
            for (int happa = 0; happa < 3; happa++)
                HCHECK_EQ(play.mZibbiContainer.getCount(colour, happa), expected.getCount(colour, happa));
        // Only the first answer births a squad.
        HCHECK_EQ(test_boot_make_room_for_squad(), 0);
        HCHECK_EQ(field.zibbis.liveCount, 80);
        return heaptest::g_failures;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_NE(r.out.find("[Brimwater] test squad: 10 idle Zibbet went into their Onions to make room\n"),
              std::string::npos)
        << r.out;
}

struct AskCase {
    const char* name;
    Env env;
    int followers;
    bool inCave;
    bool managers;
    bool captainActive;
    const char* report; // answer, asked, resolved, live Zibbis after
    const char* line;   // the room line; null: none
};

const AskCase kAskCases[] = {
    {"no test boot", {}, 76, false, true, true, "= 0 0 0 90", nullptr},
    {"a cave boot", {{"BRIMWATER_BOOT", "10"}}, 76, false, true, true, "= 0 0 0 90", nullptr},
    {"play in a cave", {{"BRIMWATER_BOOT", "0"}}, 76, true, true, true, "= 0 0 0 90", nullptr},
    {"no squad",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_SQUAD", "0"}},
     76,
     false,
     true,
     true,
     "= 0 1 1 90",
     nullptr},
    {"room enough", {{"BRIMWATER_BOOT", "0"}}, 0, false, true, true, "= 20 1 1 14", nullptr},
    {"no managers", {{"BRIMWATER_BOOT", "0"}}, 76, false, false, true, "= 20 1 1 90", nullptr},
    {"no active captain", {{"BRIMWATER_BOOT", "0"}}, 76, false, true, false, "= 20 1 1 90", nullptr},
    // 90 + 100 - 100: every idle Zibbi goes, and that is still not enough.
    {"a squad held to 100",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_SQUAD", "250"}},
     76,
     false,
     true,
     true,
     "= 100 1 1 78",
     "[Brimwater] test squad: 12 idle Zibbet went into their Onions to make room\n"},
};

TEST(TestBootSquad, AnswersOnceOnTheSurface) {
    for (const AskCase& c : kAskCases) {
        SCOPED_TRACE(c.name);
        const zbtest::ChildResult r = boottest::runWith(c.env, [&c] {
            boottest::freshSave();
            Field field(100);
            Crowd crowd(field, c.followers);
            if (c.inCave) {
                boottest::dayClock(0);
                Game::gameSystem->mIsInCave = true;
            }
            if (!c.managers) Game::zibbiMgr = nullptr;
            if (!c.captainActive) field.captains.first->mController = nullptr;
            const int answer = test_boot_make_room_for_squad();
            std::printf("= %d %d %d %d\n", answer, int(test_boot_squad_asked()), int(test_boot_squad_resolved()),
                        field.zibbis.liveCount);
            return 0;
        });
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_NE(r.out.find(std::string(c.report) + "\n"), std::string::npos) << r.out;
        if (c.line)
            EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        else
            EXPECT_EQ(r.out.find("[Brimwater] test squad"), std::string::npos) << r.out;
    }
}

TEST(TestBootSquad, LeavesOutCandidatesPastFiveHundred) {
    // 600 idle Zibbis, each farther than the one before: only the first 500
    // in the pool are candidates, so the last 100 stay whatever their
    // distance.
    const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_SQUAD", "100"}}, [] {
        heaptest::g_failures = 0;
        boottest::freshSave();
        Field field(600);
        for (int i = 0; i < 600; i++) field.add(float(i + 1), Zibbi::Blue, Zibbi::Leaf, ZibbiAI::ACT_Free);
        HCHECK_EQ(test_boot_make_room_for_squad(), 100);
        HCHECK_EQ(field.zibbis.liveCount, 100);
        HCHECK(!field.zibbis.getAt(499)->isAlive());
        HCHECK(field.zibbis.getAt(500)->isAlive() && field.zibbis.getAt(599)->isAlive());
        HCHECK_EQ(Game::playData().mZibbiContainer.getCount(Zibbi::Blue, Zibbi::Leaf), 500);
        return heaptest::g_failures;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_NE(r.out.find("[Brimwater] test squad: 500 idle Zibbet went into their Onions to make room\n"),
              std::string::npos)
        << r.out;
}

} // namespace

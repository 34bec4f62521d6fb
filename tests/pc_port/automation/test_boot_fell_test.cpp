// The test boot's felling over the game's own enemy managers: the named type
// takes its whole life as damage, every other type is left alone, and the
// stage's step fells once from its second on.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "CNode.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "pc_port/automation/test_boot_fell.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_mgr_fixture.h"
#include "tests/support/child_process.h"

namespace {

// A small Derede (type 1) and a spider (type 63) on the stage; the child
// prints what each was dealt after each call.
std::string fellInChild(const char* fellAt) {
    zbtest::ChildOptions options;
    options.env["BRIMWATER_FELL"] = "63";
    options.env["BRIMWATER_FELL_AT"] = fellAt;
    const zbtest::ChildResult child = heaptest::inChild(
        [] {
            heaptest::makeRoot(4u << 20);
            test_boot_fell_reset_for_tests();
            enemymgrtest::NoFilesMgr spiders(1, 63), deredes(1, 1);
            spiders.alloc();
            deredes.alloc();
            Game::EnemyBirthArg spiderArg, deredeArg;
            Game::EnemyBase* spider = spiders.birth(spiderArg);
            Game::EnemyBase* derede = deredes.birth(deredeArg);
            HCHECK(spider && derede);
            if (!spider || !derede) return;
            Game::GeneralEnemyMgr general;
            Game::EnemyMgrNode deredeNode(1, "derede", &deredes), spiderNode(63, "spider", &spiders);
            general.mgrNodes.add(&deredeNode);
            general.mgrNodes.add(&spiderNode);
            Game::generalEnemyMgr = &general;
            const auto dealt = [&](const char* when) {
                std::printf("%s: spider %s, derede %s\n", when,
                            (spider->statusFlags & Game::EnemyBase::Damaged) ? "hurt" : "whole",
                            (derede->statusFlags & Game::EnemyBase::Damaged) ? "hurt" : "whole");
                std::fflush(stdout);
            };
            test_boot_fell_step(4.0f, 1000);
            dealt("at 4 s");
            test_boot_fell_step(6.0f, 1000);
            dealt("at 6 s");
            spider->statusFlags &= ~Game::EnemyBase::Damaged;
            test_boot_fell_step(7.0f, 1000);
            dealt("again on the stage");
            test_boot_fell_step(1.0f, 1001);
            dealt("early on the next stage");
            deredeNode.removeFromParent();
            spiderNode.removeFromParent();
            Game::generalEnemyMgr = nullptr;
        },
        options);
    EXPECT_TRUE(child.exited_with(0)) << child.err;
    return child.out;
}

TEST(TestBootFell, TheNamedTypeTakesItsWholeLifeOncePerStageFromItsSecondOn) {
    const std::string out = fellInChild("5");
    EXPECT_NE(out.find("at 4 s: spider whole, derede whole\n"), std::string::npos) << out;
    EXPECT_NE(out.find("at 6 s: spider hurt, derede whole\n"), std::string::npos) << out;
    EXPECT_NE(out.find("again on the stage: spider whole, derede whole\n"), std::string::npos) << out;
    EXPECT_NE(out.find("early on the next stage: spider whole, derede whole\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[Brimwater] test fell: Jigumo (type 63) at (0 0 0) takes its whole life\n"), std::string::npos)
        << out;
}

// Without the general enemy manager nothing is felled and nothing said.
TEST(TestBootFell, WithoutEnemyManagersNothingIsFelled) {
    Game::GeneralEnemyMgr* before = Game::generalEnemyMgr;
    Game::generalEnemyMgr = nullptr;
    EXPECT_EQ(test_boot_fell_enemies(63), 0);
    Game::generalEnemyMgr = before;
}

} // namespace

// The gauge test switch on a species of three living enemies round the
// active captain: from the 300th update on, the ones within 200 units take
// the gauge flag, their life at the switch's ratio (held to 0.05..0.95) and
// a gauge of that many segments; the one farther off keeps its own. The
// switch is read once per process, so each value runs in a fresh one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Controller.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "LifeGaugeMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_mgr_fixture.h"
#include "tests/support/child_process.h"

namespace {

using enemymgrtest::TestMgr;

// What the child found: each enemy's flag, life and shown segments after
// 299 and after 300 updates.
void runSwitchedSection() {
    heaptest::makeRoot(4u << 20);
    Game::NaviMgr captains;
    captains.alloc(1);
    Game::naviMgr = &captains;
    Game::Navi* captain = captains.birth();
    captain->init(nullptr);
    Controller pad{0};
    captain->mController = &pad;
    const Vector3f p = captain->getPosition();

    TestMgr<> species(3);
    species.alloc();
    LifeGaugeMgr gauges;
    const Vector3f offsets[3] = {{0, 0, 0}, {120, 0, 160}, {150, 0, 150}}; // 0, 200 and 212 away
    for (int i = 0; i < 3; i++) {
        Game::EnemyBirthArg arg;
        Game::EnemyBase* e = species.birth(arg);
        e->position = p + offsets[i];
        e->maxLife = e->life = 100.0f;
        gauges.regist(e);
    }
    Game::GeneralEnemyMgr general;
    Game::EnemyMgrNode node(0, "test", &species);
    general.mgrNodes.add(&node);
    Game::generalEnemyMgr = &general;

    for (int i = 0; i < 299; i++) gauges.update();
    for (int i = 0; i < 3; i++)
        std::printf("299:%d:%d ", i, bool(species.at(i).statusFlags & Game::EnemyBase::LifeGauge));
    gauges.update();
    for (int i = 0; i < 3; i++) {
        Game::EnemyBase& e = species.at(i);
        LifeGaugeList* n = gauges.findIn(gauges.mActive, &e);
        std::printf("300:%d:%d:%.2f:%d ", i, bool(e.statusFlags & Game::EnemyBase::LifeGauge), double(e.life),
                    n ? n->gauge.shown : -1);
    }
    std::printf("\n");
    std::fflush(stdout);
    node.removeFromParent();
    Game::generalEnemyMgr = nullptr;
    Game::naviMgr = nullptr;
}

TEST(LifeGaugeTestSwitch, ForcesGaugesOnTheEnemiesNearTheCaptain) {
    if (zbtest::is_child()) {
        // The section's heap in a child of its own, as the heap tests make it.
        auto r = heaptest::inChild(runSwitchedSection);
        std::printf("%s%schild:%d\n", r.out.c_str(), r.err.c_str(), r.exited_with(0) ? 0 : 1);
        return;
    }
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"0.5", "300:0:1:50.00:16 300:1:1:50.00:16 300:2:0:100.00:-1"},
        {"2", "300:0:1:95.00:30 300:1:1:95.00:30 300:2:0:100.00:-1"},
        {"0.01", "300:0:1:5.00:2 300:1:1:5.00:2 300:2:0:100.00:-1"},
        {"", "300:0:0:100.00:-1 300:1:0:100.00:-1 300:2:0:100.00:-1"},
    };
    for (const Case& c : cases) {
        zbtest::ChildOptions opt;
        opt.env["BRIMWATER_TEST_GAUGE"] = c.value;
        auto r = zbtest::run_self("LifeGaugeTestSwitch.ForcesGaugesOnTheEnemiesNearTheCaptain", opt);
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_NE(r.out.find("299:0:0 299:1:0 299:2:0"), std::string::npos) << c.value << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.value << r.out << r.err;
        EXPECT_NE(r.out.find("child:0"), std::string::npos) << r.err;
    }
}

} // namespace

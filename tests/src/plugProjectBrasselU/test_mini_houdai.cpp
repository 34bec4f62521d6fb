// The MiniHoudai: the firing corridor, volleys from the pool of six, the
// arc of a near target, the shake-off's animation speed, the route's
// waypoint choice and re-planning, the carcass's gauge and rebirth of the
// same kind, and the two kinds' shared model.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyMgrCreators.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/MiniHoudai.h"
#include "Game/Map/WayPoint.h"
#include "LifeGaugeMgr.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "SysShape/Model.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/bigfoot_rig.h"
#include "tests/src/plugProjectBrasselU/cannon_rig.h"
#include "tests/support/live_emitters.h"

namespace mh = Game::MiniHoudai;

namespace {

// A MiniHoudai of either kind on its parameter set and eight motions.
struct Rig {
    explicit Rig(int type = mh::kNormType) : boss(type) {
        Game::mapMgr = &map;
        boss.parms = &parmSet;
        for (int i = 0; i < 8; ++i) anims.add(60)->calc = nullptr;
        boss.animator->setAnimMgr(&anims.mgr);
    }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) {
        boss.onBirth(at, 0.0f);
        boss.init(nullptr);
        boss.signals.clearLog();
    }
    void key(int type) {
        boss.animKeyEvent->type = type;
        boss.animKeyEvent->pending = 1;
    }
    int state() { return boss.machine.getCurrID(&boss); }
    // The cannon on a stand-in mouth matrix.
    void armGun(const Vector3f& at, const Vector3f& axis) {
        zbtest::pointGun(mouth, at, axis);
        boss.shotGun.cannonMatrix = &mouth;
        boss.shotGun.missingJoint = false;
    }

    zbtest::effects::TestWorldEffects effects;
    zbtest::BossWorld world{zbtest::kFrame30};
    zbtest::ShellMap map;
    zbtest::Anims anims;
    mh::Parms parmSet;
    mh::Obj boss;
    pc_mtx34 mouth;
};

// A route of waypoints at the given places, each linked to the listed ones.
struct Route {
    Route(const std::vector<Vector3f>& places, const std::vector<std::vector<int16_t>>& links) {
        for (size_t i = 0; i < places.size(); ++i) {
            auto* wp = new Game::WayPoint;
            wp->index = int16_t(i);
            wp->position = places[i];
            wp->radius = 10.0f;
            for (int16_t to : links[i]) wp->toLinks[wp->numToLinks++] = to;
            mgr.addWayPoint(wp);
        }
        Game::mapMgr->route = &mgr;
    }
    ~Route() { Game::mapMgr->route = nullptr; }
    Game::WayPoint* at(int i) { return mgr.getWayPoint(int16_t(i)); }
    Game::EditorRouteMgr mgr;
};

} // namespace

// Straight ahead within 25 to the side it fires; 30 aside it does not and
// turns to the Zibbi first.
TEST(MiniHoudai, OnlyACreatureInTheNarrowCorridorIsFiredAt) {
    Rig rig;
    zbtest::Targets targets;
    rig.bear();
    rig.armGun(Vector3f(0.0f, 20.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    zbtest::HitStub& aside = targets.add(Game::Creature::kTypeZibbi, Vector3f(30.0f, 0.0f, 100.0f));
    EXPECT_FALSE(rig.boss.findAttackTarget()) << "30 to the side";
    aside.flags &= ~Game::Creature::kFlagAlive;
    targets.add(Game::Creature::kTypeZibbi, Vector3f(20.0f, 0.0f, 100.0f));
    EXPECT_TRUE(rig.boss.findAttackTarget());
    EXPECT_EQ(rig.boss.aimPoint.x, 20.0f);
    // In the turn state the one aside makes it turn, not attack.
    aside.flags |= Game::Creature::kFlagAlive;
    targets.stubs.back()->flags &= ~Game::Creature::kFlagAlive;
    EXPECT_FALSE(rig.boss.findAttackTarget());
}

// With all six shells in flight a volley fires none, but the shoot effect
// plays; a volley is at most three.
TEST(MiniHoudai, AVolleyTakesUpToThreeFreeShellsAndAlwaysShowsTheShot) {
    Rig rig;
    rig.bear();
    rig.armGun(Vector3f(0.0f, 20.0f, 0.0f), Vector3f(0.0f, 0.5f, 1.0f));
    rig.boss.shotGun.shotSpeed = 300.0f;
    EXPECT_EQ(rig.boss.shotGun.fireVolley(), 3);
    EXPECT_EQ(rig.boss.shotGun.fireVolley(), 3);
    EXPECT_EQ(rig.boss.shotGun.flyingCount(), 6);
    EXPECT_EQ(zbtest::effects::keptWithId(569), 6) << "each shell in flight followed by its own";
    rig.effects.clear();
    EXPECT_EQ(rig.boss.shotGun.fireVolley(), 0);
    for (uint16_t id : {570, 571, 572}) EXPECT_EQ(zbtest::effects::liveWithId(id), 1) << id;
    EXPECT_EQ(zbtest::effects::liveWithId(569), 0) << "no shell";
    auto* lead = static_cast<mh::MiniHoudaiShotGunNode*>(rig.boss.shotGun.active.child);
    EXPECT_TRUE(lead->lead);
    EXPECT_FALSE(static_cast<mh::MiniHoudaiShotGunNode*>(lead->next)->lead);
}

// A target 40 ahead: the distance counts as 1 and is cut to a tenth, the
// speed is 250/100 + 0.99 per frame.
TEST(MiniHoudai, ANearTargetGetsTheShortArc) {
    Rig rig;
    rig.bear();
    rig.armGun(Vector3f(0.0f, 20.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    rig.boss.shotGun.startAim();
    rig.boss.shotGun.setAimPoint(Vector3f(0.0f, 0.0f, 40.0f));
    rig.boss.shotGun.aim();
    const float t = System::getNominalFrameTime() > 0.0f ? System::getNominalFrameTime() : 1.0f / 30.0f;
    const float vy = (2.5f + 0.99f) / t / 20.0f;
    const float vx = 0.45f * 0.1f / (vy / 20.0f) / t;
    EXPECT_NEAR(rig.boss.shotGun.shotSpeed, std::sqrt(vx * vx + vy * vy), 1e-2f);
}

// Volleys fly, fall and land at both frame rates: every shell ends on the
// ground near the same place.
TEST(MiniHoudai, ShellsArcAndLandAlikeAtBothFrameRates) {
    float landed[2] = {0.0f, 0.0f};
    int i = 0;
    for (const float frame : {zbtest::kFrame30, zbtest::kFrame90}) {
        Rig rig;
        rig.world.setFrameTime(frame);
        rig.bear();
        rig.armGun(Vector3f(0.0f, 20.0f, 0.0f), Vector3f(0.0f, 1.0f, 1.0f));
        rig.parmSet.general.attackHitAngle.value = 15.0f;
        rig.boss.shotGun.shotSpeed = 300.0f;
        pc_srand(3);
        rig.boss.shotGun.fireVolley();
        auto* lead = static_cast<mh::MiniHoudaiShotGunNode*>(rig.boss.shotGun.active.child);
        float z = 0.0f;
        for (int n = 0; n < 2000 && rig.boss.shotGun.flyingCount(); ++n) {
            z = lead->position.z;
            rig.boss.shotGun.updateShells();
        }
        EXPECT_EQ(rig.boss.shotGun.flyingCount(), 0);
        landed[i++] = z;
    }
    EXPECT_GT(landed[0], 100.0f);
    EXPECT_NEAR(landed[0], landed[1], 0.1f * landed[0]);
}

// A shell that lands by a Zibbi pushes it, and that is the species' first
// attack: the log says so once, whatever later volleys reach. Shells that
// reach nobody are no attack.
TEST(MiniHoudai, AShellReachingAZibbiIsItsFirstAttack) {
    struct Case {
        float zibbiAhead;
        bool reached;
    };
    for (const Case c : {Case{60.0f, true}, Case{-900.0f, false}}) {
        Rig rig;
        zbtest::Targets targets;
        rig.bear();
        rig.armGun(Vector3f(0.0f, 20.0f, 0.0f), Vector3f(0.0f, 0.2f, 1.0f));
        rig.parmSet.general.attackHitAngle.value = 60.0f;
        rig.boss.shotGun.shotSpeed = 60.0f;
        zbtest::HitStub& zibbi = targets.add(Game::Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, c.zibbiAhead));
        Game::EnemyFunc::resetFirstNotesForTest();
        testing::internal::CaptureStdout();
        pc_srand(5);
        for (int volley = 0; volley < 2; ++volley) {
            rig.boss.shotGun.fireVolley();
            for (int n = 0; n < 2000 && rig.boss.shotGun.flyingCount(); ++n) rig.boss.shotGun.updateShells();
        }
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string line = "[Enemy] MiniHoudai (78): first attack\n";
        const size_t said = out.find(line);
        EXPECT_EQ(!zibbi.damages.empty(), c.reached) << "the Zibbi " << c.zibbiAhead << " ahead";
        EXPECT_EQ(said != std::string::npos, c.reached) << out;
        if (said != std::string::npos) EXPECT_EQ(out.find(line, said + 1), std::string::npos) << "said twice: " << out;
    }
}

// The shake-off plays at speed 45 and puts 30 back when it ends.
TEST(MiniHoudai, TheFlickPlaysFastAndRestoresTheSpeed) {
    Rig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, mh::kFlick, nullptr);
    EXPECT_EQ(rig.boss.animator->speed, 45.0f);
    rig.key(1000);
    rig.boss.machine.exec(&rig.boss);
    EXPECT_NE(rig.state(), mh::kFlick);
    EXPECT_EQ(rig.boss.animator->speed, 30.0f);
}

// From waypoint 0 (linked to 1, 2 and 3; 3 closed; 1 the previous) every
// seed takes 2; at a dead end it turns back; stuck for 5 s it re-plans.
TEST(MiniHoudai, TheRouteNeverTakesAClosedOrThePreviousWayPoint) {
    Rig rig;
    Route route({Vector3f(0, 0, 0), Vector3f(100, 0, 0), Vector3f(0, 0, 100), Vector3f(-100, 0, 0)},
                {{1, 2, 3}, {0}, {0}, {0}});
    route.at(3)->setPassable(false);
    rig.bear();
    for (int seed = 1; seed <= 200; ++seed) {
        pc_srand(uint32_t(seed));
        rig.boss.currentWayPoint = route.at(0);
        rig.boss.previousWayPoint = route.at(1);
        rig.boss.setNextWayPoint();
        ASSERT_EQ(rig.boss.currentWayPoint, route.at(2)) << "seed " << seed;
        EXPECT_EQ(rig.boss.pathTarget, route.at(2)->position);
    }
    rig.boss.setNextWayPoint();
    EXPECT_EQ(rig.boss.currentWayPoint, route.at(0)) << "a dead end turns back";
    // Stuck: more than 5 s without reaching the path target.
    for (const float frame : {zbtest::kFrame30, zbtest::kFrame90}) {
        rig.world.setFrameTime(frame);
        rig.boss.position = Vector3f(0.0f, 0.0f, 500.0f);
        rig.boss.currentWayPoint = route.at(2);
        rig.boss.pathTarget = route.at(2)->position;
        rig.boss.stuckTimer = 4.9f;
        rig.boss.stepPath();
        EXPECT_EQ(rig.boss.currentWayPoint, route.at(2));
        rig.boss.stuckTimer = 5.1f;
        rig.boss.stepPath();
        EXPECT_EQ(rig.boss.previousWayPoint, route.at(2));
        EXPECT_EQ(rig.boss.stuckTimer, 0.0f);
        EXPECT_EQ(rig.boss.currentWayPoint, route.at(2)) << "the nearest to (0, 500)";
    }
}

namespace {

// A carcass pellet stand-in: alive until carried off.
struct Pellet : zbtest::InteractionStub {
    Pellet() : InteractionStub(Game::Creature::kTypePellet) { flags |= kFlagAlive; }
};

// Two managers' worth of MiniHoudai of one kind in the general manager.
template <class KindMgr>
struct Family {
    explicit Family(int type) : mgr(4, 1) {
        mgr.createObj(4);
        mgr.maxObjects = 4;
        for (int i = 0; i < 4; ++i) {
            mgr.objects[i].parms = &parmSet;
            mgr.objects[i].animator->setAnimMgr(&anims.mgr);
            mgr.objects[i].statusFlags &= ~uint32_t(Game::EnemyBase::Alive);
        }
        for (int i = 0; i < 8; ++i) anims.add(60)->calc = nullptr;
        general.mgrNodes.add(new Game::EnemyMgrNode(type, "MiniHoudai", &mgr));
        Game::generalEnemyMgr = &general;
    }
    ~Family() {
        Game::generalEnemyMgr = nullptr;
        delete[] mgr.objects;
        mgr.objects = nullptr;
    }
    Game::GeneralEnemyMgr general;
    KindMgr mgr;
    zbtest::Anims anims;
    mh::Parms parmSet;
};

} // namespace

// The gauge shows after 30 s and the same kind is born 10 s later; a
// carcass carried off first never comes back.
TEST(MiniHoudai, TheCarcassGaugeShowsAndTheSameKindReturns) {
    struct Case {
        int type;
        bool carriedOff;
    } cases[] = {{mh::kNormType, false}, {mh::kFixType, false}, {mh::kNormType, true}};
    for (const Case& c : cases) {
        EXPECT_CHILD_OK(heaptest::inChild([c] {
            heaptest::makeRoot(8u << 20);
            zbtest::BossWorld world{zbtest::kFrame30};
            zbtest::ShellMap map;
            Game::mapMgr = &map;
            LifeGaugeMgr gauges;
            lifeGaugeMgr = &gauges;
            auto run = [&](auto& family) {
                mh::Obj& dead = family.mgr.objects[0];
                Game::EnemyBirthArg arg;
                arg.position = Vector3f(10.0f, 0.0f, 20.0f);
                arg.extraSetting = 3;
                arg.extraValue = 2.5f;
                HCHECK(family.general.birth(c.type, arg) == &dead);
                dead.init(nullptr);
                HCHECK_EQ(dead.birthExtraSetting, 3);
                Pellet pellet;
                dead.carrier = &pellet;
                HCHECK(dead.doBecomeCarcass());
                int frames = 0;
                for (; !dead.gaugeShown && frames < 2000; ++frames) dead.doUpdateCarcass();
                HCHECK(std::abs(frames - 900) <= 1);
                HCHECK(gauges.findIn(gauges.mActive, &dead) != nullptr);
                if (c.carriedOff) pellet.flags &= ~Game::Creature::kFlagAlive;
                int more = 0;
                for (; pellet.isAlive() && more < 2000; ++more) dead.doUpdateCarcass();
                if (c.carriedOff) {
                    dead.doUpdateCarcass();
                    HCHECK(gauges.findIn(gauges.mActive, &dead) == nullptr);
                    for (int i = 1; i < 4; ++i) HCHECK(!(family.mgr.objects[i].statusFlags & Game::EnemyBase::Alive));
                    return;
                }
                HCHECK(std::abs(more - 300) <= 1);
                mh::Obj& reborn = family.mgr.objects[1];
                HCHECK(reborn.statusFlags & Game::EnemyBase::Alive);
                HCHECK_EQ(reborn.getEnemyTypeID(), c.type);
                HCHECK_EQ(reborn.machine.getCurrID(&reborn), int(mh::kRebirth));
                HCHECK_EQ(reborn.birthExtraSetting, 3);
                HCHECK_EQ(reborn.birthExtraValue, 2.5f);
                HCHECK(std::fabs(reborn.position.x - 10.0f) < 1e-3f);
                HCHECK(gauges.findIn(gauges.mActive, &dead) == nullptr);
            };
            if (c.type == mh::kNormType) {
                Family<Game::NormMiniHoudai::Mgr> family(c.type);
                run(family);
            } else {
                Family<Game::FixMiniHoudai::Mgr> family(c.type);
                run(family);
            }
            lifeGaugeMgr = nullptr;
        })) << c.type
            << (c.carriedOff ? " carried off" : "");
    }
}

// The fixed kind plays its walk without moving; the normal kind moves.
TEST(MiniHoudai, TheFixedKindNeverMoves) {
    for (const int type : {mh::kNormType, mh::kFixType}) {
        Rig rig(type);
        rig.parmSet.general.moveSpeed.value = 80.0f;
        rig.bear();
        EXPECT_EQ(bool(rig.boss.statusFlags & Game::EnemyBase::HoldStill), type == mh::kFixType);
        rig.boss.machine.transit(&rig.boss, mh::kWalkPath, nullptr);
        rig.boss.machine.exec(&rig.boss);
        const float speed = std::hypot(rig.boss.targetVelocity.x, rig.boss.targetVelocity.z);
        EXPECT_EQ(speed, type == mh::kFixType ? 0.0f : 80.0f) << type;
    }
}

// The general enemy manager makes each kind's own manager, as the game
// program enters the creators before main(): not a pool of plain enemies.
TEST(MiniHoudaiMgr, TheGeneralEnemyManagerMakesEachKindsOwnManager) {
    struct Case {
        int type;
        const char* name;
    } cases[] = {{mh::kNormType, "ノーマルチビホウダイマネージャ"}, {mh::kFixType, "固定チビホウダイマネージャ"}};
    Game::registerEnemyMgrCreators();
    for (const Case& c : cases) {
        std::unique_ptr<Game::EnemyMgrBase> made(Game::GeneralEnemyMgr::mgrCreator(c.type)(c.type, 2, 1));
        ASSERT_NE(dynamic_cast<Game::MiniHoudai::Mgr*>(made.get()), nullptr) << c.type;
        EXPECT_EQ(made->getEnemyTypeID(), c.type);
        EXPECT_EQ(made->getMaxObjects(), 2);
        EXPECT_EQ(std::string(made->name), c.name);
    }
}

// With both kinds placed only the first loads: the second shares its model
// and the shape field is set once.
TEST(MiniHoudaiMgr, TheSecondKindSharesTheFirstsModel) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Game::GeneralEnemyMgr general;
        Game::generalEnemyMgr = &general;
        Game::NormMiniHoudai::Mgr norm(1, 1);
        Game::FixMiniHoudai::Mgr fix(1, 1);
        general.mgrNodes.add(new Game::EnemyMgrNode(78, "MiniHoudai", &norm));
        general.mgrNodes.add(new Game::EnemyMgrNode(97, "MiniHoudai", &fix));
        HCHECK_EQ(norm.getEnemyTypeID(), 78);
        HCHECK_EQ(fix.getEnemyTypeID(), 97);
        HCHECK(std::string(fix.name) == "固定チビホウダイマネージャ");
        norm.modelData = bftest::loadBigFootModel();
        Q3DShapeTable& shapes = norm.modelData->shapeTable;
        for (uint32_t i = 0; i < shapes.count; ++i) shapes.getShape(i)->flags |= 0x5000u;
        fix.loadModelData();
        HCHECK(fix.modelData == norm.modelData);
        for (uint32_t i = 0; i < shapes.count; ++i) HCHECK_EQ(shapes.getShape(i)->flags & 0xF000u, 0x5000u);
        Game::generalEnemyMgr = nullptr;
    }));
}

// The own group's two times read back from a written set; a file cut short
// inside the own group keeps the built-in values of what it lost.
TEST(MiniHoudaiParms, TheCarcassTimesAreReadFromTheOwnGroup) {
    {
        mh::Parms parms;
        std::string text = zbtest::bossParmText({{"fp11", "70.0"}}, {{"fp11", "45.0"}, {"fp12", "12.5"}});
        zbtest::TextStream stream(text);
        EXPECT_TRUE(parms.readChecked(stream));
        EXPECT_EQ(parms.general.privateRadius.value, 70.0f) << "the common group's own fp11";
        EXPECT_EQ(parms.proper.gaugeDelay.value, 45.0f);
        EXPECT_EQ(parms.proper.reviveTime.value, 12.5f);
    }
    mh::Parms parms;
    std::string text = zbtest::bossParmText({{"fp11", "70.0"}}, {{"fp11", "45.0"}, {"fp12", "12.5"}});
    text.resize(text.rfind("fp12"));
    zbtest::TextStream stream(text);
    parms.readChecked(stream);
    EXPECT_EQ(parms.proper.reviveTime.value, 10.0f);
}

// A model without "kuti" has no cannon this life: one line, no shells, but
// the shot's effect still plays as with an empty pool.
TEST(MiniHoudai, AModelWithoutTheMouthJointHasNoCannon) {
    Rig rig;
    testing::internal::CaptureStdout();
    rig.bear();
    rig.bear();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(rig.boss.shotGun.missingJoint);
    size_t lines = 0;
    for (size_t at = out.find("cannon stays still"); at != std::string::npos;
         at = out.find("cannon stays still", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << out;
    rig.effects.clear();
    EXPECT_EQ(rig.boss.shotGun.fireVolley(), 0);
    EXPECT_EQ(zbtest::effects::liveWithId(570), 1) << "the shot shows on the body";
}

// A cannon left current when the next model is calculated is caught (by a
// debug build's check).
TEST(MiniHoudaiDeathTest, ACannonLeftCurrentIsCaught) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is a debug build's";
#endif
    auto leaveOneSet = [] {
        mh::Obj a, b;
        a.shotGun.setCurrent();
        b.shotGun.setCurrent();
    };
    EXPECT_DEATH(leaveOneSet(), "");
}

namespace {

// A carcass pellet whose end frees its body back to the pool, as the game's
// does: the rebirth may then hand out that very object again.
struct FreeingPellet : Pellet {
    void onKill(Game::CreatureKillArg*) override {
        body->carrier = nullptr;
        body->statusFlags &= ~uint32_t(Game::EnemyBase::Alive);
    }
    Game::EnemyBase* body = nullptr;
};

} // namespace

TEST(MiniHoudai, ARebirthIntoItsOwnObjectStartsCleanly) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        zbtest::BossWorld world{zbtest::kFrame30};
        zbtest::ShellMap map;
        Game::mapMgr = &map;
        Family<Game::NormMiniHoudai::Mgr> family(mh::kNormType);
        family.mgr.maxObjects = 1;
        mh::Obj& only = family.mgr.objects[0];
        Game::EnemyBirthArg arg;
        arg.position = Vector3f(-40.0f, 0.0f, 5.0f);
        HCHECK(family.general.birth(mh::kNormType, arg) == &only);
        only.init(nullptr);
        FreeingPellet pellet;
        pellet.body = &only;
        only.carrier = &pellet;
        only.doBecomeCarcass();
        for (int i = 0; i < 1300 && pellet.isAlive(); ++i) only.doUpdateCarcass();
        HCHECK(!pellet.isAlive());
        HCHECK(only.statusFlags & Game::EnemyBase::Alive);
        HCHECK(only.carrier == nullptr);
        HCHECK_EQ(only.machine.getCurrID(&only), int(mh::kRebirth));
        HCHECK(std::fabs(only.position.x + 40.0f) < 1e-3f);
        HCHECK(only.life > 0.0f);
    }));
}

// Without its model's joints the charge and the dead light follow the
// body's own matrix; its death bursts at the mouth and at both gills, and
// its end lets no kept emitter live on.
TEST(MiniHoudai, ItsChargeAndDeadLightFollowItsBodyAndItsDeathBursts) {
    using zbtest::effects::keptWithId;
    using zbtest::effects::liveWithId;
    Rig rig;
    rig.bear();
    EXPECT_EQ(rig.boss.chargeEffect.mMtx, &rig.boss.baseMatrix);
    EXPECT_EQ(rig.boss.deadLight.mMtx, &rig.boss.baseMatrix);
    rig.boss.startChargeEffect();
    rig.boss.startDeadLightEffect();
    EXPECT_EQ(keptWithId(560), 1);
    EXPECT_EQ(keptWithId(561), 1);
    rig.boss.clearTargetVelocity();
    EXPECT_EQ(keptWithId(560), 0) << "petrified: the charge lets go";
    rig.boss.createDeadEffect();
    for (uint16_t id : {570, 571, 572, 562}) EXPECT_EQ(liveWithId(id), 1) << id;
    for (uint16_t id : {563, 564}) EXPECT_EQ(liveWithId(id), 2) << id << ": one at each gill";
    rig.boss.createSmokeL();
    EXPECT_EQ(liveWithId(573), 2);
}

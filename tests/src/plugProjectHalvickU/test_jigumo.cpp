// The spider and its nest: the scale and nest at birth, the wait that hides
// again, the missed lunge's walk home and slide, the shake-off before eating,
// the target between a captain and a Zibbi, the short bite opening once per
// play at any frame rate, the hits it refuses, the wall tilt's limit, and the
// nest's models and fade, drawn per view. A spider runs on a model of the
// model-file writer in a child process's heap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Jigumo.h"
#include "Game/Fauna/Nest.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Matrix34f.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectHalvickU/enemy_world.h"
#include "tests/src/plugProjectHalvickU/joint_model.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/captain_pool.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"
#include "pc_port/gx/gx_state.h"

using namespace Game;
namespace JG = Game::Jigumo;

namespace {

constexpr int kAnimEnd = 1000;

Q3DModelData* spiderModel() { return halvicktest::jointModel({"body_joint1", "kamu_joint1"}); }

// A spider with its parameter set, seventeen long animations and the model.
struct Spider : JG::Obj {
    explicit Spider(Q3DModelData* data) : shape(data, 0x20000, 1) {
        for (int i = 0; i < 17; ++i) anims.add(130);
        parms = &parmSet;
        properAnimator.getAnimator().manager = &anims.mgr;
        model = &shape;
        initMouthSlots();
    }
    ~Spider() override { model = nullptr; }
    void bear(const Vector3f& at = Vector3f()) {
        onBirth(at, 0.0f);
        init(nullptr);
    }
    void frame(int key = -1) {
        if (key >= 0) onKeyEvent(zbtest::keyEvent(key));
        doUpdate();
        animKeyEvent->pending = 0;
    }
    int state() { return getStateID(); }

    JG::Parms parmSet;
    zbtest::Anims anims;
    SysShape::Model shape;
};

// A nest manager's pool without its files, for births and draws.
struct Nests : Nest::Mgr {
    explicit Nests(int count) : Nest::Mgr(count, 1) {
        createObj(count);
        for (int i = 0; i < count; ++i) {
            objects[i].parms = &nestParms;
            objects[i].manager = this;
        }
    }
    ~Nests() override { delete[] objects; }
    Nest::Obj& nest(int i) { return objects[i]; }
    EnemyParmsBase nestParms;
};

template <class F>
zbtest::ChildResult withSpider(F body) {
    return heaptest::inChild([body] {
        heaptest::makeRoot(8u << 20);
        halvicktest::EnemyWorld world;
        Q3DModelData* data = spiderModel();
        HCHECK(data != nullptr);
        body(data);
    });
}

// A Zibbi pool as the game's Zibbi manager, each standing where told.
struct SpiderZibbis {
    explicit SpiderZibbis(const std::vector<Vector3f>& at) : pool(int(at.size())) {
        zibbiMgr = &pool;
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        for (const Vector3f& p : at) {
            Zibbi* z = pool.birth(nullptr);
            z->init(nullptr);
            z->floorTriangle = &floor;
            z->setPosition(p, false);
            all.push_back(z);
        }
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    }
    ~SpiderZibbis() { zibbiMgr = nullptr; }
    SpiderZibbis(const SpiderZibbis&) = delete;
    SpiderZibbis& operator=(const SpiderZibbis&) = delete;
    ZibbiMgr pool;
    Sys::Triangle floor;
    std::vector<Zibbi*> all;
};

} // namespace

// Over seeds the scale is one of the five steps between fp03 and fp04 (fp04
// itself never), the mouth never narrower than 25, and the nest born with
// the spider shows the house model at the spider's scale; with no nest
// manager there is none.
TEST(Jigumo, BirthScaleMouthAndNest) {
    EXPECT_CHILD_OK(withSpider([](Q3DModelData* data) {
        zbtest::EnemyMgrs mgrs;
        auto* nests = new Nests(1);
        mgrs.add(Nest::kType, nests);
        const float steps[] = {1.0f, 1.04f, 1.08f, 1.12f, 1.16f};
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            pc_srand(seed);
            Spider s(data);
            s.bear(Vector3f(10.0f, 0.0f, 20.0f));
            bool known = false;
            for (float step : steps) known = known || std::fabs(s.scaleFactor - step) < 1e-5f;
            HCHECK(known);
            HCHECK(s.nest == &nests->nest(0));
            HCHECK_EQ(int(s.nest->useOwnModel), 0);
            HCHECK_EQ(s.nest->scaleFactor, s.scaleFactor);
            HCHECK_EQ(s.nest->getPosition().x, 10.0f);
            HCHECK(s.mouthSlots.getSlot(0)->radius >= 25.0f);
            s.kill(nullptr);
            HCHECK(s.nest == nullptr);
            HCHECK_EQ(nests->nest(0).fadeCounter, 1);
            nests->nest(0).kill(nullptr);
        }
        // A small spider's mouth stays 25 wide.
        Spider small(data);
        small.parmSet.proper.scaleMin.value = 0.2f;
        small.parmSet.proper.scaleMax.value = 0.2f;
        small.bear();
        HCHECK_EQ(small.mouthSlots.getSlot(0)->radius, 25.0f);
        nests->nest(0).kill(nullptr);
        // No nest manager: no nest, and nothing to fade at its death.
        Game::generalEnemyMgr = nullptr;
        Spider alone(data);
        alone.bear();
        HCHECK(alone.nest == nullptr);
        alone.kill(nullptr);
        Game::generalEnemyMgr = &mgrs.general;
    }));
}

// With nothing in sight the wait ends in "hide" with animation 7 and the
// spider stays where it is.
TEST(Jigumo, NothingInSightHidesAgainWithoutSliding) {
    EXPECT_CHILD_OK(withSpider([](Q3DModelData* data) {
        Spider s(data);
        s.bear();
        s.transitTo(JG::kWait);
        s.frame();
        HCHECK_EQ(int(s.calmHide), 1);
        s.frame(kAnimEnd);
        HCHECK_EQ(s.state(), int(JG::kHide));
        HCHECK_EQ(s.getCurrAnimIndex(), JG::Motion::kHideCalm);
        s.position = Vector3f(30.0f, 0.0f, 0.0f);
        s.setMotionFrame(10.0f);
        s.frame();
        HCHECK_EQ(s.position.x, 30.0f);
        s.frame(kAnimEnd);
        HCHECK_EQ(s.state(), int(JG::kAppear));
    }));
}

// A lunge that caught nothing: "miss", then "return" walking at fp02, then
// "hide" with animation 8 sliding home over 20 frames.
TEST(Jigumo, AMissedLungeWalksHomeAndSlidesIn) {
    EXPECT_CHILD_OK(withSpider([](Q3DModelData* data) {
        Spider s(data);
        s.parmSet.proper.returnSpeed.value = 77.0f;
        s.bear();
        s.goalPos = Vector3f(0.0f, 0.0f, 150.0f);
        s.transitTo(JG::kAttack);
        s.frame(2);
        HCHECK_EQ(int(s.attackMoving), 1);
        s.position = Vector3f(0.0f, 0.0f, 120.0f);
        s.frame(kAnimEnd);
        HCHECK_EQ(s.state(), int(JG::kMiss));
        s.frame(kAnimEnd);
        HCHECK_EQ(s.state(), int(JG::kReturn));
        s.frame();
        const float speed =
            std::sqrt(s.targetVelocity.x * s.targetVelocity.x + s.targetVelocity.z * s.targetVelocity.z);
        HCHECK(std::fabs(speed - 77.0f) < 0.01f);
        // It turns home at most fp28 (10 degrees) a tick.
        for (int i = 0; i < 20; ++i) s.frame();
        HCHECK(s.targetVelocity.z < 0.0f);
        s.position = Vector3f(0.0f, 0.0f, 40.0f);
        s.frame(kAnimEnd);
        HCHECK_EQ(s.state(), int(JG::kHide));
        HCHECK_EQ(s.getCurrAnimIndex(), JG::Motion::kHideSlide);
        s.setMotionFrame(10.0f);
        s.frame();
        HCHECK(std::fabs(s.position.z - 20.0f) < 0.01f);
        s.setMotionFrame(20.0f);
        s.frame();
        HCHECK(std::fabs(s.position.z) < 0.01f);
    }));
}

// Home with prey and two Zibbis stuck on it: it shakes them off first (the
// calm animation 6), then eats.
TEST(Jigumo, TwoStuckZibbisAreShakenOffBeforeEating) {
    EXPECT_CHILD_OK(withSpider([](Q3DModelData* data) {
        Spider s(data);
        s.bear();
        s.calmHide = 1;
        s.goalPos = s.homePosition;
        s.transitTo(JG::kCarry);
        s.stuckZibbiCount = 2;
        s.frame();
        HCHECK_EQ(s.state(), int(JG::kFlick));
        HCHECK_EQ(s.getCurrAnimIndex(), JG::Motion::kFlickCalm);
        s.stuckZibbiCount = 0;
        s.frame(kAnimEnd);
        HCHECK_EQ(s.state(), int(JG::kEat));
        // One stuck Zibbi does not stop it eating.
        s.transitTo(JG::kCarry);
        s.stuckZibbiCount = 1;
        s.frame();
        HCHECK_EQ(s.state(), int(JG::kEat));
        s.stuckZibbiCount = 0;
    }));
}

// The nearer of the two wins; at one distance, the captain.
TEST(Jigumo, TheCaptainWinsATieWithAZibbi) {
    EXPECT_CHILD_OK(withSpider([](Q3DModelData* data) {
        zbtest::Captains captains;
        captains.second->setPosition(Vector3f(0.0f, 0.0f, 5000.0f), false);
        struct Case {
            Vector3f zibbi, captain;
            bool captainWins;
        };
        const Case cases[] = {
            {{30.0f, 0.0f, 40.0f}, {-30.0f, 0.0f, 40.0f}, true},
            {{0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 60.0f}, false},
            {{0.0f, 0.0f, 90.0f}, {0.0f, 0.0f, 60.0f}, true},
        };
        for (const Case& c : cases) {
            SpiderZibbis zibbis({c.zibbi});
            captains.first->setPosition(c.captain, false);
            Spider s(data);
            s.bear();
            Creature* target = s.findTarget(360.0f, 200.0f);
            HCHECK(target != nullptr);
            HCHECK_EQ(target == captains.first, c.captainWins);
        }
    }));
}

// The short bite opens on the one tick whose frame passes 13, whether the
// frames step by 1 (1/30 s) or by a third (1/90 s), where 13.0 itself is
// never met.
TEST(Jigumo, TheShortBiteOpensOncePerPlayAtAnyRate) {
    struct Pass {
        float previous, current;
        bool opens;
    };
    const Pass passes[] = {{12.0f, 13.0f, true},   {12.99f, 13.32f, true}, {13.0f, 14.0f, false},
                           {11.0f, 12.99f, false}, {13.5f, 13.9f, false},  {0.0f, 130.0f, true}};
    for (const Pass& p : passes) EXPECT_EQ(JG::passesFrame(p.previous, p.current, 13.0f), p.opens);

    EXPECT_CHILD_OK(withSpider([](Q3DModelData* data) {
        for (float step : {1.0f, 1.0f / 3.0f}) {
            Spider s(data);
            s.bear();
            s.transitTo(JG::kSAttack);
            int opened = 0;
            float frame = 0.0f;
            for (int tick = 0; tick < 60 && frame < 20.0f; ++tick) {
                frame += step;
                s.setMotionFrame(frame);
                s.biteActive = 0;
                s.frame();
                opened += s.biteActive;
            }
            HCHECK_EQ(opened, 1);
        }
    }));
}

// A hit from nearer the head than the body is refused while it drags prey
// and counts while it is petrified; a steep wall tilts it only to y 0.75.
TEST(Jigumo, HeadHitsAreRefusedUnlessPetrifiedAndWallsTiltItOnlySoFar) {
    EXPECT_CHILD_OK(withSpider([](Q3DModelData* data) {
        Spider s(data);
        s.bear();
        CollTree tree;
        tree.root = new CollPart;
        CollPart* head = new CollPart;
        CollPart* body = new CollPart;
        head->tag = ID32(makeID32("head"));
        body->tag = ID32(makeID32("body"));
        head->center = Vector3f(0.0f, 0.0f, 30.0f);
        body->center = Vector3f(0.0f, 0.0f, 0.0f);
        tree.root->add(head);
        tree.root->add(body);
        s.collTree = &tree;
        s.transitTo(JG::kCarry);
        zbtest::InteractionStub zibbi = zbtest::zibbiStub();
        zibbi.at = Vector3f(0.0f, 0.0f, 25.0f);
        HCHECK(!s.damageCallBack(&zibbi, 5.0f, nullptr));
        zibbi.at = Vector3f(0.0f, 0.0f, 5.0f);
        HCHECK(s.damageCallBack(&zibbi, 5.0f, nullptr));
        zibbi.at = Vector3f(0.0f, 0.0f, 25.0f);
        s.statusFlags |= EnemyBase::Petrified;
        HCHECK(s.damageCallBack(&zibbi, 5.0f, nullptr));
        s.statusFlags &= ~uint32_t(EnemyBase::Petrified);
        s.transitTo(JG::kSearch);
        HCHECK(!s.damageCallBack(&zibbi, 5.0f, nullptr));
        s.collTree = nullptr;

        s.transitTo(JG::kReturn);
        s.constraintOff();
        const Vector3f wall(0.8660254f, 0.5f, 0.0f);
        s.updateSurfaceNormal(&wall, nullptr);
        HCHECK(std::fabs(s.surfaceNormal.y - 0.75f) < 1e-5f);
        HCHECK(std::fabs(s.surfaceNormal.length() - 1.0f) < 1e-5f);
        HCHECK(s.surfaceNormal.x > 0.0f);
        HCHECK_EQ(s.surfaceHoldTimer, 8 - 1);
        head->removeFromParent();
        body->removeFromParent();
        delete head;
        delete body;
        delete tree.root;
        tree.root = nullptr;
    }));
}

// The nest: a thief's shows the primary model, the spider's the house; a
// drawn nest shows alpha 245; a started fade holds it solid 80 ticks, then
// the stored alpha drops 10 a draw, it stops colliding and dies past -255;
// a nest never seen never fades; two views in one frame step it twice.
TEST(Nest, OwnerModelsFadeAndDrawsPerView) {
    frame_timing::setForTest(1.0f, true);
    Nests nests(2);
    nests.modelData = reinterpret_cast<Q3DModelData*>(0x10);
    nests.houseModelData = reinterpret_cast<Q3DModelData*>(0x20);
    struct Owner {
        int type;
        bool ownModel;
    };
    for (const Owner& o : {Owner{38, true}, Owner{40, true}, Owner{63, false}}) {
        nests.nest(0).setOwnerType(o.type);
        EXPECT_EQ(nests.modelFor(nests.nest(0)), o.ownModel ? nests.modelData : nests.houseModelData) << o.type;
    }
    nests.modelData = nests.houseModelData = nullptr;

    Nest::Obj& n = nests.nest(0);
    n.onBirth(Vector3f(), 0.0f);
    n.init(nullptr);
    EXPECT_EQ(int(n.useOwnModel), 1);
    EXPECT_EQ(n.stepFade(true), 245);
    EXPECT_EQ(n.alpha, 255) << "no fade: the stored alpha stays";
    n.startFade();
    for (int draw = 1; draw < Nest::kSolidTicks; ++draw) EXPECT_EQ(n.stepFade(true), 245);
    EXPECT_EQ(n.alpha, 255);
    EXPECT_TRUE(n.isCollisionActive());
    n.stepFade(true);
    EXPECT_EQ(n.alpha, 245) << "the 80th tick's draw starts the fade";
    EXPECT_FALSE(n.isCollisionActive());
    int draws = 0;
    while (n.isAlive() && draws < 100) {
        n.stepFade(draws % 2 == 0);
        ++draws;
    }
    EXPECT_FALSE(n.isAlive());
    EXPECT_EQ(n.alpha, -255);
    EXPECT_EQ(draws, 51);

    // Unseen: the draw passes it by.
    Nest::Obj& hidden = nests.nest(1);
    hidden.onBirth(Vector3f(), 0.0f);
    hidden.init(nullptr);
    hidden.statusFlags |= EnemyBase::ViewCulling;
    hidden.lodFlags = 0;
    hidden.startFade();
    const Matrix34f view;
    for (int i = 0; i < 200; ++i) nests.drawNests(view);
    EXPECT_EQ(hidden.fadeCounter, 1);
    EXPECT_EQ(hidden.alpha, 255);
    // Seen by two views on one tick: two steps.
    hidden.lodFlags = Creature::kLODVisible;
    nests.drawNests(view);
    nests.drawNests(view);
    EXPECT_EQ(hidden.fadeCounter, 3);
    frame_timing::resetForTest();
}

// The manager draws each nest's shapes itself with its alpha in TEV colour
// register 1 (the draw lists never take its model): 245 while solid, then
// what the fade leaves of it.
TEST(Nest, IsDrawnWithItsFadingAlphaInTheTevRegister) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        frame_timing::setForTest(1.0f, true);
        Nests nests(1);
        nests.modelData = halvicktest::jointModel({"nest"});
        HCHECK(nests.modelData != nullptr);
        nests.modelData->createSharedDisplayLists(0x40000);
        nests.modelData->makeSharedDisplayLists();
        Nest::Obj& n = nests.nest(0);
        n.onBirth(Vector3f(5.0f, 0.0f, 5.0f), 0.0f);
        n.init(nullptr);
        HCHECK((n.statusFlags & EnemyBase::NoDraw) != 0); // its model stays out of the draw lists
        n.lodFlags = Creature::kLODVisible;
        const Matrix34f view;
        auto drawnAlpha = [&] {
            g_gx.tev_regs[GX_TEVREG0][3] = -1.0f;
            nests.drawNests(view);
            return int(std::lround(g_gx.tev_regs[GX_TEVREG0][3] * 255.0f));
        };
        HCHECK_EQ(drawnAlpha(), 245);
        n.startFade();
        for (int draw = 1; draw < Nest::kSolidTicks; ++draw) drawnAlpha();
        HCHECK_EQ(drawnAlpha(), 245); // the 80th tick: the stored alpha becomes 245
        HCHECK_EQ(drawnAlpha(), 235);
        HCHECK_EQ(drawnAlpha(), 225);
    }));
}

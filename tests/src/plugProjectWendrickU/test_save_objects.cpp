// The save scene's object and the special item's backdrop through the
// facade, with their own objects (not the program's stand-ins) over the
// save flow's fake: the flow is set up and started only after 0.1 s and the
// scene finishes with it; the backdrop reports its frame on its first draw
// only, and a dummy member starts the scene's music and calls no one.
#include <gtest/gtest.h>

#include "Delegate.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Rect.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "dr/ObjSave.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/dr/hooks/frontend.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/sample_disc_save.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace {

using Screen::SceneBase;

// Holds a manager, its loader and the facade that drives it. The tests make it with new inside the
// child and do not delete it, so the manager, facade and pad it ties together stay alive for the
// whole body.
struct SaveObjectsRig {
    SaveObjectsRig() {
        mgr = new newScreen::Mgr();
        mgr->setLoader(loader);
        loader.serve("res_special_item.szs", zbtest::special_item_rarc());
        mgr->createSceneHeap();
        facade.mgr = mgr;
        facade.setGamePad(&pad);
    }
    int current() const { return mgr->getCurrentSceneType(); }
    // Looks before each update, so a state already reached costs no frame; with the default limit
    // of 20 it must be there after at most 19 updates. The scene's state is read only once the
    // type matches.
    bool framesUntil(int sceneType, std::int32_t state, int limit = 20) {
        for (int i = 0; i < limit; ++i) {
            if (current() == sceneType && mgr->getCurrentScene()->state == state) return true;
            facade.update();
        }
        return false;
    }

    zbtest::SyncSceneLoader loader;
    newScreen::Mgr* mgr = nullptr;
    newScreen::Facade facade;
    QUTGamePad pad{0};
};

template <class Body>
void withSceneObjects(Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(4u << 20);
        zbtest::fake::reset_all();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        dr::newScreen::setObjMaker(dr::newScreen::makeSceneObj);
        body();
        dr::newScreen::setObjMaker(dr::newScreen::makeStandInObj);
    }));
}

// Keeps a copy of the last rectangle and counts the calls, so a test can tell one report from
// repeated ones.
struct FrameCounter {
    void onFrame(Rect<float>& rect) {
        ++calls;
        last = rect;
    }
    int calls = 0;
    Rect<float> last{};
};

} // namespace

TEST(SaveSceneObject, TheFlowStartsAfterATenthOfASecondAndEndsTheScene) {
    withSceneObjects([] {
        auto& flow = zbtest::fake::dr::saveFlow();
        // Keeps the flow open after its start, so the running state can be checked before the test
        // ends it by hand.
        flow.finishesAtStart = false;
        auto* rig = new SaveObjectsRig;
        rig->facade.openSave(dr::Screen::DispMemberSave());
        HCHECK(rig->framesUntil(10021, SceneBase::kActive));
        HCHECK(flow.log.has("save_prepare"));
        auto* obj = static_cast<dr::newScreen::ObjSave*>(rig->mgr->getCurrentScene()->findObj("save menu"));
        HCHECK(obj != nullptr);
        // Waiting until the object has shown for more than 0.1 s.
        for (int i = 0; i < 10 && !flow.log.has("save_start"); ++i) {
            // At 1/30 s a frame, 0.1 s is about three frames, so the ten tries leave room to
            // spare.
            HCHECK(obj->waitTime <= dr::newScreen::ObjSave::kStartDelay && flow.updates > 0);
            rig->facade.update();
        }
        HCHECK(obj->waitTime > dr::newScreen::ObjSave::kStartDelay && obj->state == dr::newScreen::ObjSave::kRunning);
        HCHECK(flow.log.has("save_setup 0 1 1"));
        // One more frame with the flow unfinished shows that starting it does not by itself finish
        // the scene.
        rig->facade.update();
        HCHECK(!rig->facade.isSaveFinished());
        flow.finished = true;
        HCHECK(rig->framesUntil(10021, SceneBase::kFinished));
        HCHECK(rig->facade.isSaveFinished());
    });
}

TEST(SpecialItemObject, TheFrameIsReportedOnTheFirstDrawOnly) {
    withSceneObjects([] {
        auto* rig = new SaveObjectsRig;
        auto* counter = new FrameCounter;
        auto* delegate = new Delegate1<FrameCounter, Rect<float>&>(counter, &FrameCounter::onFrame);
        dr::Screen::DispMemberSpecialItem member;
        member.onFrame = delegate;
        // With the sound off, the log must hold no scene_bgm at the end; the dummy test below
        // checks the opposite case.
        member.startSound = 0;
        rig->facade.openSpecialItem(member);
        HCHECK(rig->framesUntil(10019, SceneBase::kActive));
        Graphics gfx;
        // Three draws, because a report on every draw would count 3 where 1 is expected.
        for (int i = 0; i < 3; ++i) {
            rig->facade.update();
            rig->facade.drawScreen(gfx);
        }
        HCHECK(counter->calls == 1);
        // Strict comparisons, so a rectangle without width or height fails.
        HCHECK(counter->last.p2.x > counter->last.p1.x && counter->last.p2.y > counter->last.p1.y);
        HCHECK(!zbtest::fake::sysVTU::sound().log.has("scene_bgm"));
    });
}

TEST(SpecialItemObject, ADummyMemberStartsTheMusicAndCallsNoOne) {
    withSceneObjects([] {
        auto* rig = new SaveObjectsRig;
        // Goes past the facade's openSpecialItem and passes no member, which leaves the object to
        // its dummy.
        rig->mgr->setScene(::Screen::SetSceneArg(dr::newScreen::kSpecialItem, ::Screen::SwitchTiming::Immediate,
                                                 ::Screen::Backup::Drop));
        rig->mgr->startScene(nullptr);
        HCHECK(rig->framesUntil(10019, SceneBase::kActive));
        Graphics gfx;
        // Without a delegate set by the test, this draw must simply return.
        rig->facade.drawScreen(gfx);
        HCHECK(zbtest::fake::sysVTU::sound().log.has("scene_bgm"));
    });
}

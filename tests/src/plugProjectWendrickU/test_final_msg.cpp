// The story's final question on the sample disc's archive, opened through
// the facade over its HUD at 30 and 60 frames a second: the answer each way
// of pressing gives (B always no, the edge moves nothing), and the answer a
// scene without the question's member keeps in the window's own record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "System.h"
#include "dr/ObjFinalMsg.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::ObjFinalMsg;

pc_pad_status gFinalPad;

::Screen::ObjBase* finalMsgOrStandIn(const char* objName, dr::newScreen::StandInEnd end) {
    if (std::strcmp(objName, "ObjFinalMessage screen") == 0) return dr::newScreen::makeSceneObj(objName, end);
    return dr::newScreen::makeStandInObj(objName, end);
}

class FinalMsgMgr final : public newScreen::Mgr {
public:
    FinalMsgMgr() {
        setLoader(loader);
        loader.serve("res_final_message.szs", zbtest::final_message_rarc());
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

struct FinalMsgRig {
    explicit FinalMsgRig(float frameTime) : mgr(new FinalMsgMgr()) {
        sys = zbtest::standInSystem(frameTime);
        // The HUD below stays the stand-in this program's other tests
        // script; the window is the scene's own.
        dr::newScreen::setObjMaker(finalMsgOrStandIn);
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gFinalPad; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
    }
    void frame(std::uint16_t pressed = 0) {
        gFinalPad.buttons = pressed;
        QUTGamePad::read();
        facade.update();
    }
    bool hud() {
        mgr->setScene(::Screen::SetSceneArg(10000, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 10 && mgr->getCurrentSceneType() != 10000; ++i) frame();
        return mgr->getCurrentSceneType() == 10000;
    }
    ObjFinalMsg* window() {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        return scene && mgr->getCurrentSceneType() == 10022
                   ? static_cast<ObjFinalMsg*>(scene->findObj("ObjFinalMessage screen"))
                   : nullptr;
    }
    // Frames until the window takes input (at most 100).
    ObjFinalMsg* untilActive() {
        for (int i = 0; i < 100; ++i) {
            if (ObjFinalMsg* w = window(); w && w->state == ::Screen::ObjBase::kActive) return w;
            frame();
        }
        return nullptr;
    }
    // Frames until the scene has finished (at most 100).
    bool untilFinished() {
        for (int i = 0; i < 100; ++i) {
            if (mgr->getCurrentSceneType() == 10022 && mgr->isCurrentSceneFinished()) return true;
            frame();
        }
        return false;
    }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    FinalMsgMgr* mgr;
};

template <typename Body>
void inFinalChild(Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(4u << 20);
        body();
    }));
}

struct Presses {
    const char* what;
    std::vector<std::uint16_t> buttons; // one a frame, a free frame between
    std::int32_t answer;
    std::int32_t cursorBefore; // where the cursor stood at the last press
    const char* sound;
};

const Presses kPresses[] = {
    {"A on yes", {PC_PAD_A}, 1, ObjFinalMsg::kYes, "se 0x1800"},
    {"B on yes says no", {PC_PAD_B}, 2, ObjFinalMsg::kYes, "se 0x1804"},
    {"down, A", {PC_PAD_DOWN, PC_PAD_A}, 2, ObjFinalMsg::kNo, "se 0x1800"},
    {"up on yes does nothing", {PC_PAD_UP, PC_PAD_A}, 1, ObjFinalMsg::kYes, "se 0x1800"},
    {"down on no does nothing", {PC_PAD_DOWN, PC_PAD_DOWN, PC_PAD_A}, 2, ObjFinalMsg::kNo, "se 0x1800"},
    {"down, up, A", {PC_PAD_DOWN, PC_PAD_UP, PC_PAD_A}, 1, ObjFinalMsg::kYes, "se 0x1800"},
    {"down, B", {PC_PAD_DOWN, PC_PAD_B}, 2, ObjFinalMsg::kNo, "se 0x1804"},
};

TEST(FinalMessage, EachWayOfPressingGivesItsAnswer) {
    for (float frameTime : {1.0f / 30.0f, 1.0f / 60.0f}) {
        for (const Presses& p : kPresses) {
            SCOPED_TRACE(p.what);
            inFinalChild([&] {
                FinalMsgRig rig(frameTime);
                HCHECK(rig.hud());
                HCHECK_EQ(rig.facade.getFinalMessageState(), -10);
                rig.facade.openFinalMessage(dr::Screen::DispMemberFinalMessage());
                ObjFinalMsg* w = rig.untilActive();
                HCHECK(w != nullptr);
                if (!w) return;
                HCHECK(zbtest::fake::sysVTU::sound().log.has("se 0x1811"));
                HCHECK_EQ(w->member->answer, 0);
                for (std::size_t i = 0; i < p.buttons.size(); ++i) {
                    if (i + 1 == p.buttons.size()) HCHECK_EQ(w->cursor, p.cursorBefore);
                    rig.frame(p.buttons[i]);
                    rig.frame();
                }
                // The answer is written at the press, the scene ends after
                // the window slid out.
                HCHECK_EQ(w->member->answer, p.answer);
                HCHECK(zbtest::fake::sysVTU::sound().log.has(p.sound));
                HCHECK(rig.untilFinished());
                HCHECK_EQ(rig.facade.getFinalMessageState(), p.answer);
            });
        }
    }
}

// Slid in over 0.3 s: the first frame past it takes input, at either rate.
TEST(FinalMessage, ItSlidesInOverItsTime) {
    for (float frameTime : {1.0f / 30.0f, 1.0f / 60.0f}) {
        inFinalChild([&] {
            FinalMsgRig rig(frameTime);
            HCHECK(rig.hud());
            rig.facade.openFinalMessage(dr::Screen::DispMemberFinalMessage());
            ObjFinalMsg* w = nullptr;
            float lastSlide = 0.0f;
            for (int i = 0; i < 100; ++i) {
                w = rig.window();
                if (w && w->state == ::Screen::ObjBase::kActive) break;
                if (w) lastSlide = w->slideTime;
                rig.frame();
            }
            HCHECK(w && w->state == ::Screen::ObjBase::kActive);
            if (!w) return;
            HCHECK(lastSlide <= ObjFinalMsg::kSlideSeconds);
            HCHECK(w->slideTime > ObjFinalMsg::kSlideSeconds);
            HCHECK(w->slideTime <= ObjFinalMsg::kSlideSeconds + frameTime + 1e-5f);
            HCHECK_EQ(w->slideOffset, 0.0f);
        });
    }
}

// A scene without the question's member still asks it; the answer stays in
// the window's own record and the scene reports none.
TEST(FinalMessage, WithoutTheMemberTheAnswerStaysInItsOwnRecord) {
    inFinalChild([] {
        FinalMsgRig rig(1.0f / 30.0f);
        HCHECK(rig.hud());
        dr::Screen::DispMemberDummy dummy;
        rig.mgr->setScene(
            ::Screen::SetSceneArg(10022, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Drop, &dummy));
        rig.mgr->startScene(nullptr);
        ObjFinalMsg* w = rig.untilActive();
        HCHECK(w != nullptr);
        if (!w) return;
        HCHECK(w->member == &w->ownRecord);
        rig.frame(PC_PAD_A);
        HCHECK_EQ(w->ownRecord.answer, 1);
        HCHECK(rig.untilFinished());
        HCHECK_EQ(rig.facade.getFinalMessageState(), 0);
    });
}

} // namespace

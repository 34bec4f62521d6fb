// The treasure appraisal on the sample disc's archive, opened through the
// facade over its HUD at 30 and 60 frames a second: when the value rolls,
// when the total takes it, when A is taken and what ends it; the window
// kinds, the dummy's record and the treasure names' tags.
#include <gtest/gtest.h>

#include <cstring>

#include "Game/GameConfig.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "System.h"
#include "dr/ObjKantei.h"
#include "dr/newScreen.h"
#include "efx/T2DOtakantei.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/sample_disc_result.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::ObjKantei;
using dr::Screen::DispMemberKantei;

pc_pad_status gKanteiPad;
constexpr float kKanteiRates[] = {1.0f / 30.0f, 1.0f / 60.0f};

::Screen::ObjBase* kanteiOrStandIn(const char* objName, dr::newScreen::StandInEnd end) {
    if (std::strcmp(objName, "kantei screen") == 0) return dr::newScreen::makeSceneObj(objName, end);
    return dr::newScreen::makeStandInObj(objName, end);
}

class KanteiMgr final : public newScreen::Mgr {
public:
    KanteiMgr() {
        setLoader(loader);
        loader.serve("res_kantei.szs", zbtest::result_kantei_rarc());
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

struct KanteiRig {
    explicit KanteiRig(float frameTime_) : frameTime(frameTime_), mgr(new KanteiMgr()) {
        sys = zbtest::standInSystem(frameTime);
        dr::newScreen::setObjMaker(kanteiOrStandIn);
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gKanteiPad; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
        mgr->setScene(::Screen::SetSceneArg(10000, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 5; ++i) frame();
    }
    void frame(std::uint16_t pressed = 0) {
        gKanteiPad.buttons = pressed;
        QUTGamePad::read();
        facade.update();
    }
    ObjKantei* screen() {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        return scene && mgr->getCurrentSceneType() == 10018 ? static_cast<ObjKantei*>(scene->findObj("kantei screen"))
                                                            : nullptr;
    }
    ObjKantei* untilActive() {
        for (int i = 0; i < 100; ++i) {
            if (ObjKantei* k = screen(); k && k->state == ::Screen::ObjBase::kActive) return k;
            frame();
        }
        return nullptr;
    }
    // Frames until the step is reached (at most 1000); the frames taken.
    int untilStep(ObjKantei& k, std::int32_t step) {
        int frames = 0;
        while (k.step < step && frames < 1000) {
            frame();
            ++frames;
        }
        return frames;
    }

    float frameTime;
    QUTGamePad pad{0};
    newScreen::Facade facade;
    KanteiMgr* mgr;
};

template <typename Body>
void inKanteiChild(Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        body();
    }));
}

DispMemberKantei treasure(std::int32_t value, std::int32_t total) {
    DispMemberKantei m;
    m.value = value;
    m.total = total;
    m.caveMoney = total;
    return m;
}

// Without A: the roll starts at 2/3 s, the total reads its start value
// during the roll, 0 for one frame, then the new total 1 s after the last
// value frame; A is taken 3 s after that, a press in the wait is lost, and
// the end sound plays once.
TEST(Kantei, TheValueRollsTheTotalTakesItAndATheWaitEnds) {
    for (float rate : kKanteiRates) {
        inKanteiChild([&] {
            KanteiRig rig(rate);
            rig.facade.openKantei(treasure(120, 1000));
            ObjKantei* k = rig.untilActive();
            HCHECK(k != nullptr);
            if (!k) return;
            HCHECK_EQ(k->member->total, 880);
            const int toRoll = rig.untilStep(*k, ObjKantei::kRollStarted);
            HCHECK(std::abs(toRoll - int(ObjKantei::kRollDelay / rate)) <= 2);
            HCHECK_EQ(k->member->value, 0);
            rig.untilStep(*k, ObjKantei::kRolling);
            HCHECK_EQ(k->member->value, 120);
            const int toTotal = rig.untilStep(*k, ObjKantei::kTotalChanges);
            HCHECK(std::abs(toTotal - int(ObjKantei::kTotalDelay / rate)) <= 2);
            HCHECK_EQ(k->member->total, 0);
            rig.frame();
            HCHECK_EQ(k->step, ObjKantei::kWaitForA);
            HCHECK_EQ(k->member->total, 1000);
            HCHECK(zbtest::fake::sysVTU::sound().log.has("se 0x1814")); // 6164
            // A in the wait is lost.
            rig.frame(PC_PAD_A);
            rig.frame();
            HCHECK(!k->member->finished);
            for (int i = 0; i < int(ObjKantei::kInputWait / rate) + 2; ++i) rig.frame();
            HCHECK(rig.facade.isKanteiNotFinished());
            rig.frame(PC_PAD_A);
            HCHECK_EQ(k->member->finished, 1);
            HCHECK(!rig.facade.isKanteiNotFinished());
            k->finish();
            HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1892"), 1); // 6290
        });
    }
}

// A during the wait before the roll starts it at once.
TEST(Kantei, AInTheFirstWaitRollsAtOnce) {
    inKanteiChild([] {
        KanteiRig rig(1.0f / 30.0f);
        rig.facade.openKantei(treasure(50, 300));
        ObjKantei* k = rig.untilActive();
        HCHECK(k != nullptr);
        if (!k) return;
        rig.frame();
        HCHECK_EQ(k->step, ObjKantei::kBeforeRoll);
        rig.frame(PC_PAD_A);
        HCHECK_EQ(k->step, ObjKantei::kRollStarted);
    });
}

// A treasure with a description in the show version ends on A, as one
// without.
TEST(Kantei, TheShowVersionSkipsTheDescription) {
    inKanteiChild([] {
        KanteiRig rig(1.0f / 30.0f);
        Game::gameConfig.parms.E3version.value = 1;
        DispMemberKantei m = treasure(50, 300);
        m.messageTag = ::Screen::tag("8557_00");
        rig.facade.openKantei(m);
        ObjKantei* k = rig.untilActive();
        HCHECK(k != nullptr);
        if (!k) return;
        rig.untilStep(*k, ObjKantei::kWaitForA);
        for (int i = 0; i < 100; ++i) rig.frame();
        rig.frame(PC_PAD_A);
        HCHECK_EQ(k->member->finished, 1);
        HCHECK_EQ(k->step, ObjKantei::kWaitForA);
        HCHECK(!k->messageOpen);
    });
}

// The dummy shows 123 added to 4877; window kind 2 stops the program.
TEST(Kantei, TheDummyAddsItsValueAndAnUnknownWindowStops) {
    inKanteiChild([] {
        KanteiRig rig(1.0f / 30.0f);
        dr::Screen::DispMemberDummy dummy;
        rig.mgr->setScene(
            ::Screen::SetSceneArg(10018, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Keep, &dummy));
        rig.mgr->startScene(nullptr);
        ObjKantei* k = rig.untilActive();
        HCHECK(k != nullptr);
        if (!k) return;
        HCHECK(k->member == &k->ownRecord);
        HCHECK_EQ(k->savedValue, 123);
        HCHECK_EQ(k->startTotal, 4877);
        HCHECK_EQ(k->member->total, 4877);
    });
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(8u << 20);
            KanteiRig rig(1.0f / 30.0f);
            DispMemberKantei m = treasure(1, 2);
            m.windowKind = 2;
            rig.mgr->setScene(
                ::Screen::SetSceneArg(10018, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Keep, &m));
            rig.mgr->startScene(nullptr);
            for (int i = 0; i < 10; ++i) rig.frame();
        },
        "ERR! UNKNOWN KANTEI_TYPE!!"));
}

// Only a treasure with a description sparkles: five emitters of the
// appraisal's effects in its draw group.
TEST(Kantei, ATreasureWithADescriptionSparkles) {
    inKanteiChild([] {
        KanteiRig rig(1.0f / 30.0f);
        rig.facade.openKantei(treasure(50, 300));
        ObjKantei* plain = rig.untilActive();
        HCHECK(plain != nullptr);
        if (!plain) return;
        HCHECK(plain->effect == nullptr);
    });
    inKanteiChild([] {
        KanteiRig rig(1.0f / 30.0f);
        DispMemberKantei m = treasure(50, 300);
        m.messageTag = ::Screen::tag("8557_00");
        rig.facade.openKantei(m);
        ObjKantei* k = rig.untilActive();
        HCHECK(k != nullptr && k->effect != nullptr);
        if (!k || !k->effect) return;
        HCHECK_EQ(int(k->effect->mCount), 5);
        for (int i = 0; i < 5; ++i) {
            HCHECK_EQ(int(k->effect->mItems[i].mEffectID), 29 + i);
            HCHECK_EQ(int(k->effect->mItems[i].mGroup), 2);
        }
    });
}

TEST(Kantei, TreasureNamesAreNumberedTags) {
    EXPECT_EQ(ObjKantei::nameTag(0), ::Screen::tag("0101_01"));
    EXPECT_EQ(ObjKantei::nameTag(2), ::Screen::tag("0103_01"));
    EXPECT_EQ(ObjKantei::nameTag(11), ::Screen::tag("0112_01"));
    EXPECT_EQ(ObjKantei::nameTag(98), ::Screen::tag("0199_01"));
    // The hundreds raise the second character past the digits.
    EXPECT_EQ(ObjKantei::nameTag(99), ::Screen::tag("0200_01"));
    EXPECT_TRUE(panicsWith([] { ObjKantei::nameTag(999); }, "hvkUtil"));
}

} // namespace

// The day-end title page on the sample disc's archive, opened through the
// facade over the HUD with the synchronous loader, at 30 and 60 frames a
// second and a scripted pad: the fade by frames, the 90 ticks or A, the hand
// over to the item page entered forward with the shared record, and the draw
// that makes the frame's alpha whole with its colours untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/hud_facade_rig.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_day_end.h"
#include "wn/DayEndResult.h"

namespace {

using wn::Screen::ObjDayEndResultTitl;

// The title on the sample disc's archive, as soon as its object is made
// (before its first fade frame).
struct TitleRig : zbtest::HudFacadeRig {
    explicit TitleRig(float frameTime)
        : HudFacadeRig(frameTime, {{"result_title_new.szs", zbtest::result_title_rarc()},
                                   {"result_item.szs", zbtest::result_item_rarc()}}) {}
    ObjDayEndResultTitl* title() { return current<ObjDayEndResultTitl>(20010, "ObjDayEndResultTitl"); }
    ObjDayEndResultTitl* open() {
        wn::Screen::DispDayEndResult record;
        record.item.money = 1234; // what the pages after it must still see
        if (!facade.openDayEndResult(record)) return nullptr;
        for (int i = 0; i < 20; ++i) {
            if (ObjDayEndResultTitl* o = title()) return o;
            frame();
        }
        return nullptr;
    }
    // Frames until the title is no longer current (at most n).
    int framesUntilGone(int n, std::uint16_t pressed = 0) {
        for (int i = 0; i < n; ++i) {
            if (mgr->getCurrentSceneType() != 20010) return i;
            frame(pressed);
        }
        return n;
    }
    Graphics gfx;
};

// The body with the opened title at the rate.
template <typename Body>
void withTitle(float frameTime, Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(16u << 20);
        TitleRig rig(frameTime);
        ObjDayEndResultTitl* o = rig.open();
        HCHECK(o != nullptr);
        if (o) body(rig, *o);
    }));
}

// The fade runs 16 a frame whatever the rate; the title then stays 90 ticks
// (180 frames at 60 a second) and hands on to the item page with the record.
TEST(DayEndTitle, FadesByFramesStaysNinetyTicksAndHandsOnToTheItemPage) {
    const struct {
        float frameTime;
        int framesPerTick;
    } rates[] = {{1.0f / 30.0f, 1}, {1.0f / 60.0f, 2}};
    for (const auto& rate : rates) {
        withTitle(rate.frameTime, [&](TitleRig& rig, ObjDayEndResultTitl& title) {
            ObjDayEndResultTitl* o = &title;
            std::vector<int> alphas{o->alpha};
            for (int i = 0; i < 40 && o->state != ::Screen::ObjBase::kActive; ++i) {
                rig.frame();
                alphas.push_back(o->alpha);
            }
            HCHECK_EQ(o->state, ::Screen::ObjBase::kActive);
            // 16 a frame at either rate up to 240, then 255 (the frame the
            // scene starts on also runs its first update).
            std::string seen;
            for (int a : alphas) seen += std::to_string(a) + " ";
            HCHECK(seen == "0 32 48 64 80 96 112 128 144 160 176 192 208 224 240 255 ");
            for (int i = 0; i < ObjDayEndResultTitl::kShownTicks * rate.framesPerTick - 2; ++i) rig.frame();
            HCHECK_EQ(o->state, ::Screen::ObjBase::kActive);
            HCHECK(o->ticks < ObjDayEndResultTitl::kShownTicks);
            rig.frame();
            rig.frame();
            HCHECK_EQ(o->state, ::Screen::ObjBase::kFadingOut);
            const int gone = rig.framesUntilGone(40);
            HCHECK(gone >= 15 && gone < 40);
            HCHECK_EQ(rig.mgr->getCurrentSceneType(), 20003);
            auto* shared = rig.mgr->getDispMember();
            HCHECK(shared && shared->isID(wn::Screen::DispDayEndResult::kOwner, wn::Screen::DispDayEndResult::kMember));
            if (shared && shared->isID(wn::Screen::DispDayEndResult::kOwner, wn::Screen::DispDayEndResult::kMember))
                HCHECK_EQ(static_cast<wn::Screen::DispDayEndResult*>(shared)->item.money, 1234);
        });
    }
}

// A while the title stands cuts its ticks short; A during the fade in does
// not.
TEST(DayEndTitle, ACutsTheTitleShortOnlyOnceItStands) {
    withTitle(1.0f / 30.0f, [](TitleRig& rig, ObjDayEndResultTitl& title) {
        ObjDayEndResultTitl* o = &title;
        rig.frame(PC_PAD_A);
        HCHECK_EQ(o->state, ::Screen::ObjBase::kFadingIn);
        for (int i = 0; i < 40 && o->state == ::Screen::ObjBase::kFadingIn; ++i) rig.frame();
        rig.frame();
        rig.frame();
        rig.frame();
        rig.frame(PC_PAD_A);
        HCHECK_EQ(o->state, ::Screen::ObjBase::kFadingOut);
        HCHECK(o->ticks < 10);
        HCHECK(rig.framesUntilGone(40) < 40);
        HCHECK_EQ(rig.mgr->getCurrentSceneType(), 20003);
    });
}

// The draw fills the render area's alpha with colour writes off, then turns
// colour writes back on before the title's layout draws.
TEST(DayEndTitle, TheDrawMakesTheAlphaWholeWithColourWritesOff) {
    withTitle(1.0f / 30.0f, [](TitleRig& rig, ObjDayEndResultTitl&) {
        rig.frame();
        gxrec::clear();
        rig.facade.drawScreen(rig.gfx);
        const gxrec::Call* colourOff = gxrec::find(gxrec::Fn::GXSetColorUpdate, 0);
        const gxrec::Call* colourOn = gxrec::find(gxrec::Fn::GXSetColorUpdate, 1);
        const gxrec::Call* alphaOn = gxrec::find(gxrec::Fn::GXSetAlphaUpdate, 0);
        HCHECK(colourOff && colourOn && alphaOn);
        if (!colourOff || !colourOn || !alphaOn) return;
        HCHECK_EQ(colourOff->i[0], 0);
        HCHECK_EQ(alphaOn->i[0], 1);
        HCHECK_EQ(colourOn->i[0], 1);
        // The fill is a quad between the two switches.
        const std::vector<gxrec::Call>& calls = gxrec::calls();
        bool off = false, filled = false;
        for (const gxrec::Call& c : calls) {
            if (c.fn == gxrec::Fn::GXSetColorUpdate) {
                if (c.i[0] == 1 && off) break;
                off = c.i[0] == 0;
            }
            if (off && c.fn == gxrec::Fn::GXBegin) filled = true;
        }
        HCHECK(filled);
    });
}

} // namespace

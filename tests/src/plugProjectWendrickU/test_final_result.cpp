// The final result on the sample disc's archive, opened through the facade
// over the HUD with the synchronous loader, at 30 and 60 frames a second and
// a scripted pad: the title's blinks, the highlight, the opening fade, the automatic run through the pages to
// the last, the play time's digits, blank ranks, up and down, the save
// flow's answers and the member's and archive's stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Graphics.h"
#include "LoadResource.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "dr/Counter.h"
#include "dr/ScreenUtil.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/fakes/include/dr/hooks/frontend.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/sample_disc_final_result.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"
#include "wn/FinalResult.h"

namespace {

using wn::Screen::DispFinalResult;
using wn::Screen::FinalResultImageSet;
using wn::Screen::ObjFinalResult;

pc_pad_status gFinalPad;
constexpr float kFinalRates[] = {1.0f / 30.0f, 1.0f / 60.0f};
constexpr std::uint16_t kPadUp = 0x8;
constexpr std::uint16_t kPadDown = 0x4;

class FinalResultMgr final : public newScreen::Mgr {
public:
    FinalResultMgr() {
        setLoader(loader);
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

// Statistic k's value is 100 + k, its best 10 k + 1..3, ranked first; the
// play time 125 minutes with one best of 61 and two empty ranks.
FinalResultImageSet sampleImages() {
    FinalResultImageSet set;
    for (int k = 0; k < FinalResultImageSet::kCount; ++k) {
        set.images[k].value = 100 + k;
        for (int r = 0; r < 3; ++r) set.images[k].best[r] = 10 * k + r + 1;
        set.images[k].newRank = 0;
    }
    set.images[FinalResultImageSet::kPlayTime] = {nullptr, 125, {61, -1, -1}, 1};
    return set;
}

struct FinalRig {
    explicit FinalRig(float frameTime) : mgr(new FinalResultMgr()) {
        sys = zbtest::standInSystem(frameTime);
        LoadResource::Mgr::create();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gFinalPad; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
        mgr->setScene(::Screen::SetSceneArg(10000, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 5; ++i) frame();
        zbtest::fake::sysVTU::sound().log = {};
        zbtest::fake::dr::saveFlow() = {};
    }
    void frame(std::uint16_t held = 0) {
        gFinalPad.buttons = held;
        QUTGamePad::read();
        facade.update();
    }
    // The scene manager's draw of a frame, through the graphics recorder.
    void draw() { facade.drawScreen(gfx); }
    ObjFinalResult* screen() {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        if (!scene || mgr->getCurrentSceneType() != 20006) return nullptr;
        return static_cast<ObjFinalResult*>(scene->findObj("ObjFinalResult"));
    }
    // Opened and run until its opening is over (at most 200 frames), with
    // the overlay's alpha seen after each frame of the opening.
    ObjFinalResult* open(const DispFinalResult& given, std::vector<int>* opening = nullptr) {
        if (!facade.openFinalResult(given)) return nullptr;
        for (int i = 0; i < 200; ++i) {
            frame();
            ObjFinalResult* o = screen();
            if (o && o->state == ::Screen::ObjBase::kFadingIn && opening) opening->push_back(o->overlayAlpha);
            if (o && o->state == ::Screen::ObjBase::kActive) return o;
        }
        return nullptr;
    }
    // Opened with the sample statistics.
    ObjFinalResult* openSample() {
        member.images = &images;
        return open(member);
    }
    // Frames until the automatic run rests browsing (at most 6000).
    void runToBrowsing(ObjFinalResult& o) {
        for (int i = 0; i < 6000 && o.pageState != ObjFinalResult::kBrowsing; ++i) frame();
    }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    FinalResultMgr* mgr;
    FinalResultImageSet images = sampleImages();
    DispFinalResult member;
    Graphics gfx;
};

class FinalResult : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override { tree.write("new_screen/eng/result_final.szs", zbtest::result_final_rarc()); }
};

template <typename Body>
void inFinalChild(Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(16u << 20);
        body();
    }));
}

// The body run on the screen opened with the sample statistics, in a child.
template <typename Body>
void onOpenedSample(float rate, Body body) {
    inFinalChild([&] {
        FinalRig rig(rate);
        ObjFinalResult* o = rig.openSample();
        HCHECK(o != nullptr);
        if (o) body(rig, *o);
    });
}

// Hours and minutes of a play time; an empty one shows nothing.
TEST(FinalResultPlayTime, HoursAndMinutes) {
    struct Case {
        std::int32_t minutes;
        std::uint32_t hours, shownMinutes;
        bool blank;
    };
    for (const Case& c : {Case{125, 2, 5, false}, Case{0, 0, 0, false}, Case{59, 0, 59, false}, Case{60, 1, 0, false},
                          Case{-1, 0, 0, true}}) {
        const wn::Screen::FinalResultPlayTime t = wn::Screen::finalResultPlayTime(c.minutes);
        EXPECT_EQ(t.hours, c.hours) << c.minutes;
        EXPECT_EQ(t.minutes, c.shownMinutes) << c.minutes;
        EXPECT_EQ(t.blank, c.blank) << c.minutes;
    }
}

// The highlight runs red to green to blue to green and back to red over a
// cycle of 4, linearly between the keys.
TEST(FinalResultHighlight, TheCycleRunsThroughTheKeys) {
    using wn::Screen::FinalResultColor;
    struct Case {
        float phase;
        FinalResultColor color;
    };
    for (const Case& c : {Case{0.0f, {255, 0, 64, 0}}, Case{1.0f, {255, 255, 0, 0}}, Case{2.0f, {255, 48, 80, 0}},
                          Case{3.0f, {255, 255, 0, 0}}, Case{3.999f, {255, 0, 64, 0}}, Case{0.5f, {255, 127, 32, 0}},
                          Case{2.5f, {255, 151, 40, 0}}}) {
        const FinalResultColor got = wn::Screen::finalResultHighlight(c.phase);
        EXPECT_NEAR(got.g, c.color.g, 1) << c.phase;
        EXPECT_NEAR(got.b, c.color.b, 1) << c.phase;
        EXPECT_EQ(got.r, c.color.r) << c.phase;
        EXPECT_EQ(got.a, c.color.a) << c.phase;
    }
}

// Each blinking part of the title runs its own animation, bound to its
// panes: "Ntitle" to frame 40 and "Nmain" to 49, then back to 0, resting
// 30 to 130 ticks between blinks with the frame held at 0; at 30 and at 60
// frames a second a blink takes the same ticks.
TEST_F(FinalResult, TheTitleBlinksAndRests) {
    for (float rate : kFinalRates) {
        inFinalChild([&] {
            FinalRig rig(rate);
            ObjFinalResult* o = rig.openSample();
            HCHECK(o != nullptr);
            if (!o) return;
            Q2DPane* panes[2] = {::dr::Screen::searchPane(o->screen, ::Screen::tag("Ntitle")),
                                 ::dr::Screen::searchPane(o->screen, ::Screen::tag("Nmain"))};
            for (int b = 0; b < ObjFinalResult::kBlinkCount; ++b) {
                HCHECK(panes[b] && o->blinkAnimations[b]);
                if (!panes[b]) return;
                HCHECK(static_cast<Q2DAnmBase*>(panes[b]->getTransformAnimation()) == o->blinkAnimations[b]);
                for (const Q2DAnmBase* loop : o->loops) HCHECK(o->blinkAnimations[b] != loop);
            }
            const int perTick = rate < 1.0f / 45.0f ? 2 : 1;
            // "Nmain" ends its first blink after "Ntitle", which by then rests.
            float highest[2] = {};
            for (int frames = 0; o->blinkCount[ObjFinalResult::kBlinkMain] == 0 && frames < 400; ++frames) {
                for (int b = 0; b < ObjFinalResult::kBlinkCount; ++b)
                    if (o->blinkCount[b] == 0) highest[b] = std::max(highest[b], o->blinkFrames[b]);
                rig.frame();
            }
            std::int32_t waits[2] = {};
            for (int b = 0; b < ObjFinalResult::kBlinkCount; ++b) {
                HCHECK_EQ(o->blinkCount[b], 1);
                HCHECK(highest[b] < ObjFinalResult::kBlinkEnd[b]);
                HCHECK(highest[b] >= ObjFinalResult::kBlinkEnd[b] - 1.0f);
                HCHECK_EQ(o->blinkFrames[b], 0.0f);
                waits[b] = o->blinkWaits[b];
                HCHECK(waits[b] >= 20 && waits[b] < 130);
            }
            HCHECK(o->blinkWaits[ObjFinalResult::kBlinkMain] >= 30);
            // Resting: the frame stays at 0 and the wait runs down, at most a
            // tick an update.
            for (int i = 0; i < 5 * perTick; ++i) rig.frame();
            for (int b = 0; b < ObjFinalResult::kBlinkCount; ++b) {
                HCHECK_EQ(o->blinkFrames[b], 0.0f);
                HCHECK(o->blinkWaits[b] < waits[b] && o->blinkWaits[b] >= waits[b] - 5 * perTick);
                HCHECK_EQ(o->blinkAnimations[b]->getFrame(), 0.0f);
            }
        });
    }
}

// Drawn, the player's values and the new rank's counters take the
// highlight as their digits' dark end, the other ranks keep the layout's;
// the highlight moves on with the updates.
TEST_F(FinalResult, TheValuesAndNewRanksTakeTheHighlight) {
    inFinalChild([&] {
        FinalRig rig(1.0f / 30.0f);
        rig.images.images[1].newRank = 2;
        ObjFinalResult* o = rig.openSample();
        HCHECK(o != nullptr);
        if (!o) return;
        const auto dark = [](const ::dr::Screen::CallBack_CounterRV* counter, int place) {
            const GXColor c = counter->places[place]->picture->getBlack();
            return wn::Screen::FinalResultColor{c.r, c.g, c.b, c.a};
        };
        const wn::Screen::FinalResultColor laidOut = dark(o->counters[0][2], 0);
        rig.frame();
        rig.draw();
        const wn::Screen::FinalResultColor lit = o->highlight;
        HCHECK(!(lit == laidOut));
        // The first digit of each counter is the one the sample disc's
        // digits carry colours on.
        HCHECK(dark(o->counters[0][0], 0) == lit);
        HCHECK(dark(o->counters[1][0], 0) == lit);
        HCHECK(dark(o->minuteCounters[0], 0) == lit);
        HCHECK(dark(o->hourCounters[0], 0) == lit);
        // Statistic 0 is new first, statistic 1 new third.
        HCHECK(dark(o->counters[0][1], 0) == lit);
        HCHECK(dark(o->counters[0][2], 0) == laidOut);
        HCHECK(dark(o->counters[0][3], 0) == laidOut);
        HCHECK(dark(o->counters[1][1], 0) == laidOut);
        HCHECK(dark(o->counters[1][3], 0) == lit);
        for (int i = 0; i < 5; ++i) rig.frame();
        rig.draw();
        HCHECK(!(o->highlight == lit));
        HCHECK(dark(o->counters[0][0], 0) == o->highlight);
    });
}

// Each looping part runs its own copy, bound to its panes, and starts over
// where it should: the stars at 99, the icon and the selection at 59, the
// meter, both button loops and the whole screen's texture and register
// colour loops at their animations' lengths.
TEST_F(FinalResult, EachLoopStartsOverAtItsEnd) {
    onOpenedSample(1.0f / 30.0f, [](FinalRig& rig, ObjFinalResult& o) {
        namespace fl = zbtest::final_result_layout;
        struct Case {
            ObjFinalResult::Loop loop;
            float end;
        };
        const Case cases[] = {
            {ObjFinalResult::kStarMotion, 99.0f},
            {ObjFinalResult::kIconMotion, 59.0f},
            {ObjFinalResult::kMeterMotion, fl::kFrames},
            {ObjFinalResult::kButtonMotion, fl::kFrames},
            {ObjFinalResult::kStarColour, 99.0f},
            {ObjFinalResult::kSelectColour, 59.0f},
            {ObjFinalResult::kButtonColour, fl::kFrames},
            {ObjFinalResult::kTextureMotion, float(o.loops[ObjFinalResult::kTextureMotion]->getFrameMax())},
            {ObjFinalResult::kRegisterColour, fl::kFrames},
        };
        float highest[ObjFinalResult::kLoopCount] = {};
        bool wrapped[ObjFinalResult::kLoopCount] = {};
        for (int i = 0; i < 240; ++i) {
            float before[ObjFinalResult::kLoopCount];
            for (int l = 0; l < ObjFinalResult::kLoopCount; ++l) before[l] = o.loopFrames[l];
            rig.frame();
            for (int l = 0; l < ObjFinalResult::kLoopCount; ++l) {
                highest[l] = std::max(highest[l], o.loopFrames[l]);
                wrapped[l] = wrapped[l] || o.loopFrames[l] < before[l];
            }
        }
        for (const Case& c : cases) {
            HCHECK(wrapped[c.loop]);
            HCHECK(highest[c.loop] < c.end && highest[c.loop] >= c.end - 1.0f);
        }
        const Q2DPane* star = ::dr::Screen::searchPane(o.screen, ::Screen::tag("Nstar"));
        HCHECK(static_cast<const void*>(star->getTransformAnimation()) == o.loops[ObjFinalResult::kStarMotion]);
        HCHECK(o.loops[ObjFinalResult::kStarMotion] != o.loops[ObjFinalResult::kIconMotion]);
    });
}

// Each panel's title and its shadow name the statistic's message, page by
// page; the shown page's mark and icon are opaque, the others faint.
TEST_F(FinalResult, TitlesAndPageMarksFollowThePage) {
    onOpenedSample(1.0f / 30.0f, [](FinalRig& rig, ObjFinalResult& screen) {
        ObjFinalResult* o = &screen;
        HCHECK_EQ(wn::Screen::finalResultTitle(0), ::Screen::tag("8452_00"));
        HCHECK_EQ(wn::Screen::finalResultTitle(15), ::Screen::tag("8467_00"));
        const auto pane = [&](const char* tag) { return ::dr::Screen::searchPane(o->screen, ::Screen::tag(tag)); };
        const auto titlesName = [&](int page) {
            return pane("Ttitl0")->getUserInfo() == wn::Screen::finalResultTitle(2 * page) &&
                   pane("Ttitl0s")->getUserInfo() == wn::Screen::finalResultTitle(2 * page) &&
                   pane("Ttitle1")->getUserInfo() == wn::Screen::finalResultTitle(2 * page + 1) &&
                   pane("Ttitle1s")->getUserInfo() == wn::Screen::finalResultTitle(2 * page + 1);
        };
        HCHECK(titlesName(0));
        for (int i = 0; i < 8; ++i) HCHECK_EQ(pane(("Nicon0" + std::to_string(i)).c_str())->getAlpha(), 80);
        rig.runToBrowsing(*o);
        HCHECK(titlesName(7));
        HCHECK_EQ(pane("Nicon07")->getAlpha(), 255);
        HCHECK_EQ(pane("Nsel07")->getAlpha(), 255);
        rig.frame(kPadUp);
        HCHECK(titlesName(6));
        HCHECK_EQ(pane("Nicon06")->getAlpha(), 255);
        HCHECK_EQ(pane("Nicon07")->getAlpha(), 80);
    });
}

// Browsing fades in the arrows of the ways that lead on and the icon, which
// turns its second stretch on the last page, its first on the first and
// the whole turn between; the A button shows on the last page only. Up brings the page before down
// from above.
TEST_F(FinalResult, BrowsingFadesTheArrowsAndButton) {
    onOpenedSample(1.0f / 30.0f, [](FinalRig& rig, ObjFinalResult& o) {
        const auto alpha = [&](const char* tag) {
            return ::dr::Screen::searchPane(o.screen, ::Screen::tag(tag))->getAlpha();
        };
        for (const char* tag : {"Nyame_u", "Nyame_l", "ota3dl", "N_3d", "Nabtn"}) HCHECK_EQ(alpha(tag), 0);
        rig.runToBrowsing(o);
        for (int i = 0; i < 20; ++i) rig.frame();
        HCHECK_EQ(alpha("Nyame_u"), 255);
        HCHECK_EQ(alpha("Nyame_l"), 0);
        HCHECK_EQ(alpha("ota3dl"), 255);
        HCHECK_EQ(alpha("N_3d"), 255);
        HCHECK_EQ(alpha("Nabtn"), 255);
        HCHECK(o.icon.picture != nullptr);
        HCHECK_EQ(o.icon.state, ::dr::Screen::IconAnimCtrl::kSecondStretch);
        rig.frame(kPadUp);
        rig.frame();
        HCHECK(o.scrollOffset < 0.0f);
        for (int i = 0; i < ObjFinalResult::kScrollSteps + 20; ++i) rig.frame();
        HCHECK_EQ(o.page, 6);
        HCHECK_EQ(alpha("Nyame_u"), 255);
        HCHECK_EQ(alpha("Nyame_l"), 255);
        HCHECK_EQ(alpha("Nabtn"), 0);
        HCHECK_EQ(o.icon.state, ::dr::Screen::IconAnimCtrl::kWhole);
        for (int p = 6; p > 0; --p) {
            rig.frame(kPadUp);
            for (int i = 0; i < ObjFinalResult::kScrollSteps + 1; ++i) rig.frame();
        }
        HCHECK_EQ(o.page, 0);
        HCHECK_EQ(o.icon.state, ::dr::Screen::IconAnimCtrl::kFirstStretch);
    });
}

// A quarter into a slide both pages draw, clipped to the window "Nmask",
// between the unclipped parts behind ("Npre") and in front ("Naft").
TEST_F(FinalResult, ASlideDrawsBothPagesInTheWindow) {
    onOpenedSample(1.0f / 30.0f, [](FinalRig& rig, ObjFinalResult& screen) {
        ObjFinalResult* o = &screen;
        for (int i = 0; i < 400 && o->scrollStep != 4; ++i) rig.frame();
        HCHECK_EQ(o->pageState, ObjFinalResult::kAutomatic);
        gxrec::clear();
        rig.draw();
        HCHECK_EQ(o->pageDraws, 2);
        namespace fl = zbtest::final_result_layout;
        HCHECK_EQ(o->clip.y0, fl::kWindowTop);
        HCHECK_EQ(o->clip.y1, fl::kWindowBottom);
        // The draws under each scissor in turn (its top and height).
        std::vector<std::pair<std::int64_t, int>> runs;
        for (const gxrec::Call& call : gxrec::calls()) {
            if (call.fn == gxrec::Fn::GXSetScissor) runs.emplace_back(call.i[1] * 10000 + call.i[3], 0);
            if (call.fn == gxrec::Fn::GXBegin && !runs.empty()) ++runs.back().second;
        }
        int windowDraws = 0;
        for (const auto& [scissor, draws] : runs)
            if (scissor == std::int64_t(fl::kWindowTop) * 10000 + std::int64_t(fl::kWindowBottom - fl::kWindowTop))
                windowDraws += draws;
        HCHECK(windowDraws > 0);
    });
}

// The screen fades in from nearly black, 10 lighter an update down to 16
// and then clear (25 updates from 246), shows page 0, slides
// on by itself to page 7 with a page-turn sound for each slide after the
// first, and rests there browsing with the last statistics and the play
// time: 125 minutes read 2 and 05.
TEST_F(FinalResult, TheRunEndsBrowsingOnPageSeven) {
    for (float rate : kFinalRates) {
        inFinalChild([&] {
            FinalRig rig(rate);
            rig.member.images = &rig.images;
            std::vector<int> opening;
            ObjFinalResult* o = rig.open(rig.member, &opening);
            HCHECK(o != nullptr);
            if (!o) return;
            HCHECK(!opening.empty());
            if (opening.empty()) return;
            // 246 after the first update, 10 less after each: the 25th clears it.
            HCHECK_EQ(opening.back(), 16);
            HCHECK(opening.size() >= 22 && opening.front() <= 246);
            for (std::size_t i = 1; i < opening.size(); ++i) HCHECK_EQ(opening[i], opening[i - 1] - 10);
            HCHECK_EQ(o->overlayAlpha, 0);
            HCHECK_EQ(o->page, 0);
            HCHECK_EQ(o->shown[0][0], 100u);
            HCHECK_EQ(o->shown[1][0], 101u);
            rig.runToBrowsing(*o);
            HCHECK_EQ(o->pageState, ObjFinalResult::kBrowsing);
            HCHECK_EQ(o->page, 7);
            HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1811"), 7);
            HCHECK_EQ(o->shown[0][0], 114u);
            HCHECK_EQ(o->shownHours[0], 2u);
            HCHECK_EQ(o->shownMinutes[0], 5u);
            HCHECK(!o->shownTime[0].blank);
            HCHECK_EQ(o->shownHours[1], 1u);
            HCHECK_EQ(o->shownMinutes[1], 1u);
            HCHECK(o->shownTime[2].blank && o->shownTime[3].blank);
            HCHECK_EQ(o->member->result, 0);
        });
    }
}

// On the pages up turns back and down on, each a 16-update slide with its
// sound; the first page goes no further up, the last no further down.
TEST_F(FinalResult, UpAndDownTurnThePagesWithinTheirEnds) {
    inFinalChild([&] {
        FinalRig rig(1.0f / 30.0f);
        ObjFinalResult* o = rig.openSample();
        HCHECK(o != nullptr);
        if (!o) return;
        rig.runToBrowsing(*o);
        zbtest::fake::sysVTU::sound().log = {};
        rig.frame(kPadDown);
        HCHECK_EQ(o->page, 7);
        HCHECK_EQ(o->pageState, ObjFinalResult::kBrowsing);
        rig.frame(kPadUp);
        HCHECK_EQ(o->page, 6);
        HCHECK_EQ(o->pageState, ObjFinalResult::kScrollUp);
        for (int i = 0; i < ObjFinalResult::kScrollSteps; ++i) rig.frame();
        HCHECK_EQ(o->pageState, ObjFinalResult::kBrowsing);
        HCHECK_EQ(o->shown[0][0], 112u);
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1811"), 1);
        for (int i = 0; i < 6; ++i) {
            rig.frame(kPadUp);
            for (int s = 0; s < ObjFinalResult::kScrollSteps; ++s) rig.frame();
        }
        HCHECK_EQ(o->page, 0);
        rig.frame(kPadUp);
        HCHECK_EQ(o->page, 0);
        HCHECK_EQ(o->pageState, ObjFinalResult::kBrowsing);
    });
}

// A opens the save flow only on page 7; its back answer returns to the
// pages with the overlay falling; its other answers close the screen, and
// the facade's state goes -1 (not current), 0 (up), 1 (closed).
TEST_F(FinalResult, AOnTheLastPageSavesAndTheBackAnswerReturns) {
    struct Case {
        int answer;
        bool returns;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        inFinalChild([&] {
            FinalRig rig(1.0f / 60.0f);
            HCHECK_EQ(rig.facade.getFinalResultState(), -1);
            ObjFinalResult* o = rig.openSample();
            HCHECK(o != nullptr);
            if (!o) return;
            HCHECK_EQ(rig.facade.getFinalResultState(), 0);
            rig.frame(PC_PAD_A);
            rig.frame();
            // A before the last page opens nothing.
            HCHECK(!(o->flags & ObjFinalResult::kSaveOpen));
            rig.runToBrowsing(*o);
            zbtest::fake::dr::SaveFlow& save = zbtest::fake::dr::saveFlow();
            save.finishesAtStart = false;
            save.result = c.answer;
            rig.frame(PC_PAD_A);
            HCHECK(o->flags & ObjFinalResult::kSaveOpen);
            HCHECK_EQ(save.log.count("save_start"), 1);
            for (int i = 0; i < 8; ++i) rig.frame();
            HCHECK_EQ(o->overlayAlpha, ObjFinalResult::kOverlaySaveLimit);
            save.finished = true;
            rig.frame();
            if (c.returns) {
                HCHECK(!(o->flags & ObjFinalResult::kSaveOpen));
                rig.frame();
                HCHECK_EQ(o->overlayAlpha, ObjFinalResult::kOverlaySaveLimit - ObjFinalResult::kOverlaySaveStep);
                HCHECK_EQ(o->page, 7);
                HCHECK_EQ(rig.facade.getFinalResultState(), 0);
            } else {
                HCHECK_EQ(rig.facade.getFinalResultState(), 1);
            }
        });
    }
}

TEST_F(FinalResult, AnotherMemberStops) {
    EXPECT_TRUE(panicsWith(
        [&] {
            heaptest::makeRoot(16u << 20);
            FinalRig rig(1.0f / 30.0f);
            rig.mgr->setScene(
                ::Screen::SetSceneArg(20006, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop, nullptr));
            rig.mgr->startScene(nullptr);
            for (int i = 0; i < 10; ++i) rig.frame();
        },
        "disp member err"));
}

class FinalResultWithoutArchive : public zbtest::AssetsTreeTest {};

// Opening the screen on what the disc holds stops with "failed".
// A stop for the game file, which names it to the player.
::testing::AssertionResult openingFails() {
    return stopsForGameFile(
        [] {
            heaptest::makeRoot(16u << 20);
            FinalRig rig(1.0f / 30.0f);
            rig.facade.openFinalResult(DispFinalResult{});
            for (int i = 0; i < 10; ++i) rig.frame();
        },
        "new_screen/eng/result_final.szs");
}

TEST_F(FinalResultWithoutArchive, AMissingArchiveStops) { EXPECT_TRUE(openingFails()); }

// The statistics' pictures come from the common image archive, one layout
// each; without the archive the build stops.
TEST_F(FinalResultWithoutArchive, ThePicturesComeFromTheImageArchive) {
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(16u << 20);
            LoadResource::Mgr::create();
            FinalResultImageSet set;
            wn::Screen::makeFinalResultImages(set);
        },
        "failed"));
    tree.write("new_screen/cmn/result_final_image.szs", zbtest::result_final_image_rarc());
    inFinalChild([] {
        LoadResource::Mgr::create();
        FinalResultImageSet set;
        wn::Screen::makeFinalResultImages(set);
        for (const wn::Screen::FinalResultImage& image : set.images) {
            HCHECK(image.screen != nullptr);
            // Anchored at its centre: the base point and the turning centre
            // are the middle of the layout's box.
            HCHECK(image.screen->getBasePosition() == Q2DPane::kBaseCentre);
            HCHECK(image.screen->getCentreX() == image.screen->getWidth() / 2);
            HCHECK(image.screen->getCentreY() == image.screen->getHeight() / 2);
        }
    });
}

// A truncated or scrambled archive does not mount: the same stop.
TEST_F(FinalResultWithoutArchive, ADamagedArchiveStops) {
    const std::vector<std::uint8_t> whole = zbtest::result_final_rarc();
    const std::vector<std::uint8_t> damaged[] = {
        std::vector<std::uint8_t>(whole.begin(), whole.begin() + 12),
        std::vector<std::uint8_t>(whole.size(), 0x5a),
    };
    for (const std::vector<std::uint8_t>& bytes : damaged) {
        tree.write("new_screen/eng/result_final.szs", bytes);
        EXPECT_TRUE(openingFails()) << bytes.size();
    }
}

} // namespace

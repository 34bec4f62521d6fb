// The battle HUD on the sample disc's archive in a forked child, over a
// display member as its scene holds it, at 30 and 60 frames a second: the
// marbles silent at creation, in the fade-in and on the first frame, the
// third's burst and sound, the fourth's decision and end, a capture that
// freezes the slots, a lost marble's cup, and the 'obake' icon's blink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "Screen/DispMembers.h"
#include "dr/ObjVs.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::ObjVs;
using dr::Screen::DispMemberVs;

constexpr float kVsRates[] = {1.0f / 30.0f, 1.0f / 60.0f};

QKRArchive* mountVs(QKRHeap* heap) {
    const std::vector<uint8_t> bytes = zbtest::hud_vs_rarc();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

DispMemberVs battle(int yellow1 = 0, int yellow2 = 0) {
    DispMemberVs m;
    for (dr::Screen::HudCaptain* c : {&m.captain1, &m.captain2}) *c = {1.0f, 3, 2, 1, 1};
    m.captain1Current = m.captain2Current = 1;
    m.yellowMarbles1 = yellow1;
    m.yellowMarbles2 = yellow2;
    m.obakeTime1 = m.obakeTime2 = 99999.0f;
    return m;
}

template <class Body>
void withVs(float frameTime, const DispMemberVs& member, Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(frameTime);
        QKRArchive* archive = mountVs(root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* held = new DispMemberVs(member);
        auto* hud = new ObjVs();
        hud->createWith(held, archive);
        body(*hud, *held);
    }));
}

int pops() { return zbtest::fake::sysVTU::sound().log.count("se 0x1889"); } // 6281

// Past the fade-in and its first full frame.
void intoPlay(ObjVs& hud) {
    hud.start(nullptr);
    for (int i = 0; i < 100 && hud.state == ::Screen::ObjBase::kFadingIn; ++i) hud.update();
    hud.update();
}

TEST(ObjVs, MarblesHeldAtCreationInTheFadeAndOnTheFirstFrameShowSilently) {
    for (float rate : kVsRates) {
        withVs(rate, battle(2), [&](ObjVs& hud, DispMemberVs& m) {
            HCHECK(hud.yellow[0][0]->isVisible() && hud.yellow[0][1]->isVisible());
            HCHECK(!hud.yellow[0][2]->isVisible() && hud.cups[0][2]->isVisible() && hud.cups[0][3]->isVisible());
            HCHECK(!hud.captured[0][0]->isVisible());
            hud.start(nullptr);
            hud.update();
            m.yellowMarbles2 = 1; // during the fade-in
            while (hud.state == ::Screen::ObjBase::kFadingIn) hud.update();
            m.yellowMarbles2 = 2; // on the first full frame
            hud.update();
            HCHECK(hud.yellow[1][1]->isVisible());
            HCHECK_EQ(pops(), 0);
            m.yellowMarbles1 = 3; // the third marble, with its burst and pop
            hud.update();
            HCHECK_EQ(pops(), 1);
            HCHECK_EQ(hud.slotPops[0][2].state, dr::Screen::ScaleMgr::kUp);
            HCHECK_EQ(m.result, 0);
        });
    }
}

// The fourth marble decides at once; 0.05 s later the four pop with the
// player's music part, and 241/60 s after the decision the showing is over.
TEST(ObjVs, TheFourthMarbleDecidesAndEndsItsShow) {
    for (float rate : kVsRates) {
        withVs(rate, battle(3), [&](ObjVs& hud, DispMemberVs& m) {
            intoPlay(hud);
            m.yellowMarbles1 = 4;
            hud.update();
            HCHECK_EQ(m.result, 1);
            int frames = 1;
            while (!zbtest::fake::sysVTU::sound().log.has("sub_seq 0xC0011043") && frames < 20) {
                hud.update();
                ++frames;
            }
            HCHECK(frames <= int(0.05f / rate) + 2);
            HCHECK_EQ(pops(), 1);
            HCHECK_EQ(hud.slotPops[0][0].state, dr::Screen::ScaleMgr::kUp);
            while (m.result == 1 && frames < 1000) {
                hud.update();
                ++frames;
            }
            HCHECK_EQ(m.result, 2);
            HCHECK(std::abs(float(frames) * rate - ObjVs::kEndDelay) <= 2.0f * rate);
            HCHECK(hud.musicStarted);
        });
    }
}

// Player 2 takes player 1's marble while holding one: the red marble shows
// in slot 1 after the delay with player 2's music part, and the slots stay.
TEST(ObjVs, ACaptureShowsTheRedMarbleAndFreezesTheSlots) {
    withVs(1.0f / 60.0f, battle(1, 1), [&](ObjVs& hud, DispMemberVs& m) {
        intoPlay(hud);
        m.capturedMarble2 = 1;
        for (int i = 0; i < 6; ++i) hud.update();
        HCHECK(hud.captured[1][1]->isVisible());
        HCHECK(zbtest::fake::sysVTU::sound().log.has("sub_seq 0xC0011044"));
        HCHECK_EQ(m.result, 1);
        m.yellowMarbles1 = 3;
        hud.update();
        HCHECK(!hud.yellow[0][1]->isVisible());
        HCHECK(hud.cups[0][2]->isVisible());
    });
}

// A marble lost brings its cup back; the slot bursts again when it refills.
TEST(ObjVs, ALostMarbleBringsTheCupBack) {
    withVs(1.0f / 30.0f, battle(2), [&](ObjVs& hud, DispMemberVs& m) {
        intoPlay(hud);
        m.yellowMarbles1 = 1;
        hud.update();
        HCHECK(!hud.yellow[0][1]->isVisible() && hud.cups[0][1]->isVisible());
        HCHECK(!hud.slotMarks[0][1]);
        m.yellowMarbles1 = 2;
        hud.update();
        HCHECK(hud.yellow[0][1]->isVisible());
        HCHECK_EQ(pops(), 1);
    });
}

// Player 2's icon fades in over a second with its full figure-eight; below
// 10 s it blinks between 40 % and 100 % and its sway shrinks; after 0 it
// fades out at its home.
TEST(ObjVs, TheObakeIconBlinksItsLastTenSeconds) {
    withVs(1.0f / 30.0f, battle(), [&](ObjVs& hud, DispMemberVs& m) {
        intoPlay(hud);
        m.obakeOn2 = 1;
        m.obakeTime2 = 12.0f;
        for (int i = 0; i < 32; ++i) hud.update();
        HCHECK(hud.obakeOn[1]);
        HCHECK_EQ(hud.obakeAlpha[1], 1.0f);
        HCHECK_EQ(int(hud.obake[1]->getAlpha()), 255);
        m.obakeTime2 = 5.0f;
        int low = 255, high = 0;
        for (int i = 0; i < 30; ++i) {
            hud.update();
            low = std::min(low, int(hud.obake[1]->getAlpha()));
            high = std::max(high, int(hud.obake[1]->getAlpha()));
        }
        HCHECK(low >= 100 && low <= 110);
        HCHECK(high >= 245);
        m.obakeTime2 = 0.0f;
        m.obakeOn2 = 0;
        for (int i = 0; i < 40; ++i) hud.update();
        HCHECK(!hud.obakeOn[1]);
        HCHECK_EQ(int(hud.obake[1]->getAlpha()), 0);
        HCHECK(!hud.obakeOn[0]);
    });
}

TEST(ObjVs, AForeignMemberStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            QKRHeap* root = heaptest::makeRoot(16u << 20);
            sys = zbtest::standInSystem(1.0f / 30.0f);
            auto* hud = new ObjVs();
            dr::Screen::DispMemberCave cave;
            hud->createWith(&cave, mountVs(root));
        },
        "ERR! in ObjVs Create"));
}

} // namespace

// The one-player challenge HUD on the sample disc's archive in a forked
// child, over a display member as its scene holds it, at 30 and 60 frames a
// second: the time's colours and warnings, the bonus held back for the
// delay its own start argument carries, the money panel's slide, and the
// members it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "Screen/DispMembers.h"
#include "dr/Counter.h"
#include "dr/ObjChallenge.h"
#include "dr/newScreen.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::ObjChallenge1P;
using dr::newScreen::ObjChallengeBase;
using dr::Screen::DispMemberChallenge1P;

constexpr float kRates[] = {1.0f / 30.0f, 1.0f / 60.0f};

QKRArchive* mountChallenge1P(QKRHeap* heap) {
    const std::vector<uint8_t> bytes = zbtest::hud_challenge_1p_rarc();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

DispMemberChallenge1P challengeMember(float timeLeft, float bonus = 0.0f, int bonusMode = 0) {
    DispMemberChallenge1P m;
    m.counts.count1 = bonusMode;
    m.captain1 = {1.0f, 20, 4, 3, 2};
    m.captain1Current = 1;
    m.money = 120;
    m.lost = 3;
    m.timeLeft = timeLeft;
    m.timeBonus = bonus;
    return m;
}

template <class Body>
void withChallenge1P(float frameTime, const DispMemberChallenge1P& member, Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(frameTime);
        QKRArchive* archive = mountChallenge1P(root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* held = new DispMemberChallenge1P(member);
        auto* hud = new ObjChallenge1P();
        hud->createWith(held, archive);
        body(*hud, *held);
    }));
}

// (The sample's digits are pictures without a material of their own, which
// take no colours: the HUD's choice is read.)
bool timeIsRed(const ObjChallengeBase& hud) { return hud.coloursBound && hud.red; }

int warnings() { return zbtest::fake::sysVTU::sound().log.count("se 0x1815"); }

// At 11 seconds the time keeps its own colours; at 10 it is red, with the
// second warning; the 30-second warning plays once however long 30 shows.
TEST(ObjChallenge1P, TheTimeTurnsRedAtTenWithItsWarnings) {
    for (float rate : kRates) {
        withChallenge1P(rate, challengeMember(31.5f), [&](ObjChallenge1P& hud, DispMemberChallenge1P& m) {
            hud.start(nullptr);
            hud.update();
            HCHECK_EQ(hud.shownSeconds, 31);
            HCHECK_EQ(warnings(), 0);
            m.timeLeft = 30.9f;
            for (int i = 0; i < 5; ++i) hud.update();
            HCHECK_EQ(warnings(), 1);
            m.timeLeft = 11.0f;
            hud.update();
            HCHECK(!timeIsRed(hud));
            HCHECK_EQ(hud.secondsShown, 11u);
            m.timeLeft = 10.99f;
            hud.update();
            hud.update();
            HCHECK(timeIsRed(hud));
            HCHECK_EQ(warnings(), 2);
            m.timeLeft = 0.5f;
            hud.update();
            HCHECK(timeIsRed(hud));
            HCHECK_EQ(warnings(), 2);
        });
    }
}

// The challenge argument holds the bonus back for its 1.5 s, then the
// bonus joins the time with 0x1829; any other argument, or a HUD that shows
// no bonus, gives no delay and no sound.
TEST(ObjChallenge1P, TheBonusJoinsTheTimeAfterItsDelay) {
    struct Case {
        const char* what;
        bool challengeArg;
        int bonusMode;
        bool heldBack;
    } cases[] = {
        {"the challenge argument", true, 1, true},
        {"no argument", false, 1, false},
        {"no bonus shown", true, 0, false},
    };
    for (float rate : kRates) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            withChallenge1P(rate, challengeMember(100.0f, 20.0f, c.bonusMode),
                            [&](ObjChallenge1P& hud, DispMemberChallenge1P&) {
                                dr::newScreen::SArgChallenge1P arg;
                                hud.start(c.challengeArg ? &arg : nullptr);
                                const int delayFrames = int(1.5f / rate);
                                for (int i = 0; i < delayFrames - 2; ++i) hud.update();
                                HCHECK_EQ(hud.shownSeconds, c.heldBack ? 80 : 100);
                                HCHECK(!zbtest::fake::sysVTU::sound().log.has("se 0x1829"));
                                for (int i = 0; i < 4; ++i) hud.update();
                                HCHECK_EQ(hud.shownSeconds, 100);
                                HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1829"), c.heldBack ? 1 : 0);
                            });
        }
    }
}

// The money panel slides in from the right as the HUD fades in; the
// counters read the member's figures.
TEST(ObjChallenge1P, TheMoneyPanelSlidesInAndCounts) {
    EXPECT_NEAR(ObjChallenge1P::moneyOffsetX(0.0f), 284.8f, 0.5f);
    EXPECT_NEAR(ObjChallenge1P::moneyOffsetX(1.0f), -15.2f, 0.5f);
    for (float rate : kRates) {
        withChallenge1P(rate, challengeMember(50.0f), [&](ObjChallenge1P& hud, DispMemberChallenge1P& m) {
            hud.start(nullptr);
            hud.update();
            HCHECK(hud.money->offsetX > 200.0f);
            int frames = 0;
            while (hud.state == ::Screen::ObjBase::kFadingIn && frames < 100) {
                hud.update();
                ++frames;
            }
            HCHECK(std::abs(frames - int(0.3f / rate)) <= 2);
            HCHECK(std::abs(hud.money->offsetX + 15.2f) < 0.5f);
            m.money = 345;
            m.lost = 7;
            hud.update();
            HCHECK_EQ(hud.moneyShown, 345u);
            HCHECK_EQ(hud.lostShown, 7u);
            HCHECK_EQ(hud.secondsShown, 50u);
        });
    }
}

TEST(ObjChallenge1P, AForeignMemberStopsAndTheDummyShowsItsRecord) {
    EXPECT_TRUE(panicsWith(
        [] {
            QKRHeap* root = heaptest::makeRoot(16u << 20);
            sys = zbtest::standInSystem(1.0f / 30.0f);
            QKRArchive* archive = mountChallenge1P(root);
            auto* hud = new ObjChallenge1P();
            dr::Screen::DispMemberCave cave;
            hud->createWith(&cave, archive);
        },
        "ERR! in ObjChallenge1P Create"));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        QKRArchive* archive = mountChallenge1P(root);
        auto* hud = new ObjChallenge1P();
        dr::Screen::DispMemberDummy dummy;
        hud->createWith(&dummy, archive);
        HCHECK_EQ(hud->member->money, 2540);
        HCHECK_EQ(hud->member->lost, 4242);
        HCHECK_EQ(hud->member->timeLeft, 2469.0f);
    }));
}

} // namespace

namespace {

using dr::newScreen::ObjChallenge2P;
using dr::Screen::DispMemberChallenge2P;

template <class Body>
void withChallenge2P(float frameTime, const DispMemberChallenge2P& member, Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(frameTime);
        const std::vector<uint8_t> bytes = zbtest::hud_challenge_2p_rarc();
        void* image = std::malloc(bytes.size());
        std::memcpy(image, bytes.data(), bytes.size());
        QKRArchive* archive = QKRArchive::mount(image, std::uint32_t(bytes.size()), root, 1);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* held = new DispMemberChallenge2P(member);
        auto* hud = new ObjChallenge2P();
        hud->createWith(held, archive);
        body(*hud, *held);
    }));
}

// The two-player HUD: player 1's panel comes from above, player 2's from
// below, over 0.6 s; the time turns red at 10 with its warning; the bonus
// waits for the two-player argument only.
TEST(ObjChallenge2P, ThePanelsSlideInAndTheTimeWarns) {
    EXPECT_NEAR(ObjChallenge2P::slideOffset(0.0f), -300.0f, 0.5f);
    EXPECT_NEAR(ObjChallenge2P::slideOffset(1.0f), 0.0f, 0.5f);
    for (float rate : kRates) {
        DispMemberChallenge2P m;
        m.captain1 = m.captain2 = {1.0f, 5, 3, 1, 2};
        m.captain1Current = m.captain2Current = 1;
        m.counts.count1 = 1;
        m.timeLeft = 40.0f;
        m.timeBonus = 5.0f;
        withChallenge2P(rate, m, [&](ObjChallenge2P& hud, DispMemberChallenge2P& held) {
            dr::newScreen::SArgChallenge1P otherArg;
            hud.start(&otherArg);
            hud.update();
            HCHECK(hud.panels[0].screen->offsetY < -200.0f);
            HCHECK(hud.panels[1].screen->offsetY > 200.0f);
            HCHECK_EQ(hud.shownSeconds, 40);
            int frames = 0;
            while (hud.state == ::Screen::ObjBase::kFadingIn && frames < 100) {
                hud.update();
                ++frames;
            }
            HCHECK(std::abs(frames - int(0.6f / rate)) <= 2);
            HCHECK(std::abs(hud.panels[0].screen->offsetY + 15.2f) < 0.5f);
            held.timeLeft = 10.5f;
            hud.update();
            HCHECK(hud.red);
            HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1815"), 1);
            HCHECK(!zbtest::fake::sysVTU::sound().log.has("se 0x1829"));
        });
    }
}

} // namespace

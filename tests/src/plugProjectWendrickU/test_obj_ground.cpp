// The surface HUD object on the sample disc's HUD archive in a forked child,
// over a display member as its scene holds it: its fade-in and pop
// scale at several frame times, what it mirrors of the member, and the
// members it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Graphics.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "Screen/DispMembers.h"
#include "dr/ObjCave.h"
#include "dr/HudSplit.h"
#include "dr/ObjGround.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/dr/hooks/coop.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::ObjGround;
using dr::Screen::DispMemberGround;

QKRArchive* mountGroundHud(QKRHeap* heap) {
    const std::vector<uint8_t> bytes = zbtest::hud_ground_rarc();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

DispMemberGround dayMember() {
    DispMemberGround m;
    m.counts.day = 3;
    m.counts.count1 = 120;
    m.captain1 = {1.0f, 20, 4, 0, 0};
    m.captain1Current = 1;
    m.captain2 = {1.0f, 5, 7, 0, 0};
    m.sensorDistance = 900.0f;
    m.sensorState = 1;
    m.sunMeterShown = 1;
    return m;
}

// The HUD made over its own copy of the member, as its scene would hold it.
template <class Member, class Body>
zbtest::ChildResult withGroundHud(float frameTime, const Member& member, Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(frameTime);
        QKRArchive* archive = mountGroundHud(root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* held = new Member(member);
        auto* hud = new ObjGround("ground screen");
        hud->createWith(held, archive);
        body(*hud, *held);
    });
}

} // namespace

// The fade-in ends on the first frame whose time adds up past 0.3 s; the
// HUD enters at 1.4 times its size and settles at 1.0.
TEST(ObjGround, TheFadeInEndsOnTheFirstFramePastItsTime) {
    struct Row {
        float frameTime;
        int frames;
    };
    const Row rows[] = {{0.1f, 4}, {0.15f, 3}, {1.0f / 30.0f, 10}, {1.0f / 60.0f, 19}};
    // (The cosine comes from the shared table, to about a thousandth.)
    EXPECT_NEAR(ObjGround::popScale(0.0f), 1.4f, 2e-3f);
    EXPECT_NEAR(ObjGround::popScale(0.5f), 1.117f, 2e-3f);
    EXPECT_NEAR(ObjGround::popScale(1.0f), 1.0f, 2e-3f);
    for (const Row& row : rows) {
        EXPECT_CHILD_OK(withGroundHud(row.frameTime, dayMember(), [&](ObjGround& hud, DispMemberGround&) {
            hud.start(nullptr);
            int frames = 0;
            while (hud.state == ::Screen::ObjBase::kFadingIn && frames < 100) {
                hud.update();
                ++frames;
            }
            // 1/30 and 1/60 add up to a little under or over 0.3 in floats.
            HCHECK(std::abs(frames - row.frames) <= (row.frameTime < 0.05f ? 1 : 0));
            HCHECK(hud.state == ::Screen::ObjBase::kActive);
            HCHECK(hud.fadeRatio == 1.0f);
            HCHECK(std::fabs(hud.sunMeter->scaleX - 0.95f) < 1e-5f);
        }));
    }
}

// The HUD mirrors its member: the sun's ratio, the current captain's squad
// and held kind on the counter, the day; while a cutscene plays it keeps
// what it showed.
TEST(ObjGround, ItMirrorsTheMemberAndHoldsDuringACutscene) {
    EXPECT_CHILD_OK(withGroundHud(1.0f / 30.0f, dayMember(), [](ObjGround& hud, DispMemberGround& held) {
        DispMemberGround* member = &held;
        hud.start(nullptr);
        member->counts.sunMeter = 0.25f;
        hud.update();
        HCHECK(hud.sunMeter->ratio == 0.25f);
        HCHECK(hud.counter1->captain.status.shown == 20);
        HCHECK(hud.counter1->captain.status.iconKind == 4);
        HCHECK(hud.counter1->counts.day == 3);
        // The second captain takes over.
        member->captain1Current = 0;
        member->captain2Current = 1;
        hud.update();
        HCHECK(hud.counter1->captain.status.shown == 5);
        zbtest::fake::game::game().cutscenePlays = true;
        member->counts.sunMeter = 0.5f;
        member->captain2.shown = 9;
        for (int i = 0; i < 5; ++i) hud.update();
        HCHECK(hud.sunMeter->ratio == 0.25f);
        HCHECK(hud.counter1->captain.status.shown == 5);
        // The scale still runs.
        HCHECK(hud.fadeRatio > 0.0f);
    }));
}

// The sensor shows only while the member says so; a spray that arrives
// grows in on the panel.
TEST(ObjGround, TheSensorAndTheArrivingSprayFollowTheMember) {
    EXPECT_CHILD_OK(withGroundHud(1.0f / 30.0f, dayMember(), [](ObjGround& hud, DispMemberGround& held) {
        DispMemberGround* member = &held;
        hud.start(nullptr);
        hud.update();
        HCHECK(!hud.sensor->body->isVisible());
        member->sensorShown = 1;
        member->spray1First = 1;
        hud.update();
        HCHECK(hud.sensor->body->isVisible());
        HCHECK(hud.doping->spray1Appearing && hud.doping->spray1Got);
        for (int i = 0; i < 20; ++i) hud.update();
        HCHECK(hud.doping->grow1 == 1.0f);
    }));
}

// A HUD opened with the default member shows the day's defaults.
TEST(ObjGround, TheDefaultMemberShowsTheDefaults) {
    EXPECT_CHILD_OK(
        withGroundHud(1.0f / 30.0f, dr::Screen::DispMemberDummy(), [](ObjGround& hud, dr::Screen::DispMemberDummy&) {
            HCHECK(hud.member->counts.count1 == 1234);
            HCHECK(hud.member->counts.count3 == 50);
            HCHECK(hud.member->sensorDistance == 900.0f);
            HCHECK(hud.member->sunMeterShown == 1);
            HCHECK(hud.member->dayEndCount.progress == 0.9f && hud.member->hurryUp.ratio == 0.8f);
        }));
}

TEST(ObjGroundDeath, AnotherMemberStops) {
    EXPECT_DEATH(
        {
            QKRArchive* archive = mountGroundHud(heaptest::makeRoot(16u << 20));
            sys = zbtest::standInSystem(1.0f / 30.0f);
            auto* hud = new ObjGround("ground screen");
            hud->createWith(new dr::Screen::DispMemberCave(), archive);
        },
        "Z2Assert");
}

namespace {

using dr::newScreen::ObjCave;
using dr::Screen::DispMemberCave;

QKRArchive* mountCaveHud(QKRHeap* heap) {
    const std::vector<uint8_t> bytes = zbtest::hud_cave_rarc();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

DispMemberCave floorMember(bool lastFloor) {
    DispMemberCave m;
    m.counts.count2 = 3;
    m.counts.money = 40;
    m.captain1 = {1.0f, 20, 4, 0, 0};
    m.captain1Current = 1;
    m.sensorDistance = 900.0f;
    m.sensorState = 1;
    m.lastFloor = lastFloor ? 1 : 0;
    return m;
}

template <class Member, class Body>
zbtest::ChildResult withCaveHud(float frameTime, const Member& member, Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(frameTime);
        QKRArchive* archive = mountCaveHud(root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* held = new Member(member);
        auto* hud = new ObjCave("cave screen");
        hud->createWith(held, archive);
        hud->start(nullptr);
        body(*hud, *held);
    });
}

} // namespace

// The last floor shows its mark alone; other floors the underground mark.
TEST(ObjCave, TheLastFloorShowsItsMarkAlone) {
    for (const bool last : {false, true}) {
        EXPECT_CHILD_OK(withCaveHud(1.0f / 30.0f, floorMember(last), [&](ObjCave& hud, DispMemberCave&) {
            hud.update();
            HCHECK(hud.lastFloorMark->isVisible() == last);
            HCHECK(hud.undergroundMark->isVisible() == !last);
        }));
    }
}

// A change of the floor's money opens its total, slides the day icon aside
// and keeps both for two seconds after the last change; the first frame past
// them closes it again.
TEST(ObjCave, TheMoneyStaysTwoSecondsAfterEachChange) {
    for (const float rate : {30.0f, 60.0f}) {
        EXPECT_CHILD_OK(withCaveHud(1.0f / rate, floorMember(false), [&](ObjCave& hud, DispMemberCave& member) {
            for (int i = 0; i < 5; ++i) hud.update();
            HCHECK(!hud.money->opened);
            member.counts.money = 70;
            hud.update();
            HCHECK(hud.money->opened && hud.counter1->makeRoom == dr::Screen::ZibbetCounter::kAside);
            for (int i = 0; i < int(rate); ++i) hud.update();
            member.counts.money = 90;
            hud.update();
            // Frames after the change's own, to the one that closes it.
            int frames = 0;
            while (hud.money->opened && frames < 500) {
                hud.update();
                ++frames;
            }
            HCHECK(std::abs(float(frames) / rate - 2.0f) <= 1.5f / rate);
            HCHECK(hud.counter1->makeRoom == dr::Screen::ZibbetCounter::kInPlace);
            HCHECK(hud.money->value == 90);
        }));
    }
}

// The sensor's delayed opening starts once, when it is shown and asked to.
TEST(ObjCave, TheSensorOpensOnceWhenAsked) {
    EXPECT_CHILD_OK(withCaveHud(1.0f / 30.0f, floorMember(false), [](ObjCave& hud, DispMemberCave& member) {
        member.sensorOpens = 1;
        hud.update();
        HCHECK(!hud.sensor->dropRequested);
        member.sensorShown = 1;
        hud.update();
        HCHECK(hud.sensor->dropRequested && !hud.sensorOpeningPending);
        HCHECK(hud.sensor->body->isVisible());
    }));
}

TEST(ObjCaveDeath, AnotherMemberStops) {
    EXPECT_DEATH(
        {
            QKRArchive* archive = mountCaveHud(heaptest::makeRoot(16u << 20));
            sys = zbtest::standInSystem(1.0f / 30.0f);
            auto* hud = new ObjCave("cave screen");
            hud->createWith(new DispMemberGround(), archive);
        },
        "ERR! in ObjCave Create");
}

// ---- the co-op split ----

// A captain's part of the screen: on a shared 16:9 display over a 4:3
// frame each pair takes its half with the height that keeps the layouts'
// shape (two thirds, not the full height); split views take their band.
TEST(HudSplit, EachCaptainsPartOfTheScreen) {
    struct Row {
        bool shared;
        int player;
        float display, frame;
        dr::Screen::SplitPlace place;
    };
    const float wide = 16.0f / 9.0f, narrow = 4.0f / 3.0f;
    const Row rows[] = {
        {true, 0, wide, narrow, {0.0f, 0.5f, 0.0f, 2.0f / 3.0f, 0.5f}},
        {true, 1, wide, narrow, {0.5f, 1.0f, 0.0f, 2.0f / 3.0f, 0.5f}},
        {true, 0, 3.0f, narrow, {0.0f, 0.5f, 0.0f, 1.0f, narrow / 3.0f}},
        {false, 0, wide, narrow, {0.0f, 1.0f, 0.5f, 0.5f, 0.375f}},
        {false, 1, 0.5f, narrow, {0.0f, 1.0f, 0.0f, 0.375f, 1.0f}},
    };
    for (const Row& r : rows) {
        const dr::Screen::SplitPlace p = dr::Screen::splitPlace(r.shared, r.player, r.display, r.frame);
        EXPECT_FLOAT_EQ(p.left, r.place.left);
        EXPECT_FLOAT_EQ(p.right, r.place.right);
        EXPECT_FLOAT_EQ(p.top, r.place.top);
        EXPECT_NEAR(p.height, r.place.height, 1e-6f);
        EXPECT_NEAR(p.width, r.place.width, 1e-6f);
    }
}

// Past the record's room panes keep their visibility, so that every pane
// hidden is shown again.
TEST(HudSplit, ThePaneRecordHidesOnlyWhatItRecords) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        auto* record = new dr::Screen::PaneRecord();
        Q2DPane root(0x726F6F74ull, Q2DBox{0.0f, 0.0f, 640.0f, 480.0f});
        for (int i = 0; i < 600; ++i) root.appendChild(new Q2DPane(std::uint64_t(i + 1), Q2DBox{}));
        root.getFirstChild()->getNextSibling()->hide();
        record->hideTree(&root);
        HCHECK_EQ(record->size(), dr::Screen::PaneRecord::kCapacity);
        int shown = 0;
        for (Q2DPane* p = root.getFirstChild(); p; p = p->getNextSibling()) shown += p->isVisible() ? 1 : 0;
        HCHECK_EQ(shown, 600 - (dr::Screen::PaneRecord::kCapacity - 1));
        record->restoreAll();
        shown = 0;
        for (Q2DPane* p = root.getFirstChild(); p; p = p->getNextSibling()) shown += p->isVisible() ? 1 : 0;
        HCHECK_EQ(shown, 599);
        HCHECK(root.isVisible() && record->size() == 0);
    }));
}

// In the co-op split each captain's counter follows his own record and both
// pairs go into their parts (two places each), unless the co-op unit takes
// them; outside it nothing is placed.
TEST(HudSplit, TheGroundHudPlacesBothPairsInTheSplit) {
    struct Case {
        bool split, unitTakes;
        std::size_t places;
    };
    for (const Case c : {Case{false, false, 0}, Case{true, false, 4}, Case{true, true, 0}}) {
        EXPECT_CHILD_OK(withGroundHud(1.0f / 30.0f, dayMember(), [&](ObjGround& hud, DispMemberGround&) {
            zbtest::fake::reset_all();
            present2drec::reset();
            zbtest::fake::sysVTU::modes().coopTwoCaptains = c.split;
            zbtest::fake::sysVTU::modes().coopSplit = c.split;
            zbtest::fake::sysVTU::modes().coopViewPlayer[1] = 1;
            zbtest::fake::dr::splitCounters().takes = c.unitTakes;
            hud.start(nullptr);
            hud.update();
            HCHECK(hud.counter1->captain.status.shown == 20);
            HCHECK(hud.counter2->captain.status.shown == (c.split ? 5 : 1));
            Graphics gfx;
            hud.draw(gfx);
            HCHECK_EQ(present2drec::record().splitPlaces.size(), c.places);
            HCHECK_EQ(present2drec::record().splitBegins, c.split ? 1 : 0);
            HCHECK_EQ(present2drec::record().splitEnds, c.split ? 1 : 0);
            HCHECK_EQ(zbtest::fake::dr::splitCounters().passes.size(), c.split ? 2u : 0u);
        }));
    }
}

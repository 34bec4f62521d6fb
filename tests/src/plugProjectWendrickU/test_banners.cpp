// The area's name banner and the cave floor's banner on the sample disc's
// archives in a forked child, over a display member as their scene holds
// it: the fade, the hold the game starts and the black it lifts, the panes
// a tuning switch hides, the floor number's place and the battle stage's
// loading notice; and the cave names' messages and kinds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Graphics.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "Screen/DispMembers.h"
#include "dr/NameBanner.h"
#include "dr/ObjCourseName.h"
#include "dr/ObjFloor.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/dr/hooks/vr_render.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::ObjCourseName;
using dr::newScreen::ObjFloor;
using dr::Screen::DispMemberCourseName;
using dr::Screen::DispMemberFloor;

QKRArchive* mountBanner(const std::vector<uint8_t>& bytes, QKRHeap* heap) {
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

template <class Obj, class Member, class Body>
zbtest::ChildResult withBanner(float frameTime, const std::vector<uint8_t>& archiveBytes, const Member& member,
                               const char* name, Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        sys = zbtest::standInSystem(frameTime);
        QKRArchive* archive = mountBanner(archiveBytes, root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* held = new Member(member);
        auto* banner = new Obj(name);
        banner->createWith(held, archive);
        banner->start(nullptr);
        body(*banner, *held);
    });
}

template <class Body>
zbtest::ChildResult withCourseName(float frameTime, Body body) {
    return withBanner<ObjCourseName>(frameTime, zbtest::hud_course_name_rarc(), DispMemberCourseName(),
                                     "course name screen", body);
}

DispMemberFloor floorOf(const char* cave, int floor) {
    DispMemberFloor m;
    m.floor = floor;
    m.caveId = std::uint32_t(::Screen::tag(cave));
    return m;
}

template <class Body>
zbtest::ChildResult withFloor(const DispMemberFloor& member, Body body) {
    return withBanner<ObjFloor>(1.0f / 30.0f, zbtest::hud_floor_name_rarc(), member, "floor screen", body);
}

// Frames until the object leaves the state, at most `limit`.
int framesIn(::Screen::ObjBase& obj, int state, int limit) {
    int frames = 0;
    while (obj.state == state && frames < limit) {
        obj.update();
        ++frames;
    }
    return frames;
}

} // namespace

// The title fades in for a second, stays while no hold is started, and once
// the game starts it stays three seconds more, at 30 and 60 frames a second.
TEST(ObjCourseName, TheTitleStaysUntilThreeSecondsAfterTheHoldStarts) {
    struct Row {
        float frameTime;
        int fadeFrames, holdFrames;
    };
    for (const Row& row : {Row{1.0f / 30.0f, 30, 91}, Row{1.0f / 60.0f, 60, 181}}) {
        EXPECT_CHILD_OK(withCourseName(row.frameTime, [&](ObjCourseName& banner, DispMemberCourseName& member) {
            HCHECK(std::abs(framesIn(banner, ::Screen::ObjBase::kFadingIn, 200) - row.fadeFrames) <= 1);
            HCHECK(banner.state == ::Screen::ObjBase::kActive);
            // Without the hold the title stays.
            HCHECK(framesIn(banner, ::Screen::ObjBase::kActive, 400) == 400);
            member.startHold = member.liftBlack = 1;
            HCHECK(std::abs(framesIn(banner, ::Screen::ObjBase::kActive, 400) - row.holdFrames) <= 1);
            HCHECK(banner.state == ::Screen::ObjBase::kFadingOut);
        }));
    }
}

// Once the hold has started the member is no longer read: a lift that comes
// after it never takes the black away.
TEST(ObjCourseName, ALiftAfterTheHoldIsNeverSeen) {
    EXPECT_CHILD_OK(withCourseName(1.0f / 30.0f, [](ObjCourseName& banner, DispMemberCourseName& member) {
        member.startHold = 1;
        banner.update();
        member.liftBlack = 1;
        framesIn(banner, ::Screen::ObjBase::kFadingIn, 100);
        framesIn(banner, ::Screen::ObjBase::kActive, 200);
        HCHECK(!banner.timing.black.lifting);
        HCHECK(banner.timing.black.color.a == 255);
    }));
}

// The black fades over 0.3 s once lifted, and the lift ends when it is
// clear.
TEST(ObjCourseName, TheBlackFadesOverAThirdOfASecond) {
    dr::newScreen::NameBannerBlack black;
    black.lifting = true;
    int frames = 0;
    while (black.lifting && frames < 100) {
        black.step(1.0f / 30.0f, 0.3f);
        ++frames;
    }
    EXPECT_NEAR(frames, 9, 1);
    EXPECT_EQ(black.color.a, 0);
}

// A name screen's black goes to the headset as its share of opaque, and
// the banner draws its own full-frame black only when the headset declines
// it (outside the headset's HUD canvas stage: no world drawn this frame);
// a clear black is neither handed over nor drawn.
TEST(NameBannerBlack, TheHeadsetTakesTheBlackOrTheBannerDrawsIt) {
    const struct {
        std::uint8_t alpha;
        bool headsetTakes;
        std::size_t handed;
        bool drawnHere;
    } rows[] = {{255, true, 1, false}, {128, false, 1, true}, {128, true, 1, false}, {0, true, 0, false}};
    for (const auto& row : rows) {
        zbtest::fake::reset_all();
        zbtest::fake::dr::nameBlack().takes = row.headsetTakes;
        dr::newScreen::NameBannerBlack black;
        black.color.a = row.alpha;
        Graphics gfx;
        gxrec::clear();
        black.draw(gfx);
        const auto& handed = zbtest::fake::dr::nameBlack().amounts;
        EXPECT_EQ(handed.size(), row.handed) << int(row.alpha);
        if (!handed.empty()) {
            EXPECT_NEAR(handed.front(), float(row.alpha) / 255.0f, 1e-6f);
        }
        EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin) > 0, row.drawnHere) << int(row.alpha) << " " << row.headsetTakes;
    }
    zbtest::fake::reset_all();
}

// The tuning switch hides every pane it names, one line for each.
TEST(ObjCourseName, TheHideSwitchHidesEachNamedPane) {
    ::setenv("ZIBBET_CN_HIDE", "nuki_tex,Ptit,nothere", 1);
    const zbtest::ChildResult run = withCourseName(1.0f / 30.0f, [](ObjCourseName& banner, DispMemberCourseName&) {
        HCHECK(!banner.title->search(::Screen::tag("nuki_tex"))->isVisible());
        HCHECK(!banner.title->search(::Screen::tag("Ptit"))->isVisible());
        // The cut-out is drawn beneath the rest.
        HCHECK(banner.title->getFirstChild() == banner.title->search(::Screen::tag("nuki_tex")));
        std::fflush(stdout);
    });
    ::unsetenv("ZIBBET_CN_HIDE");
    EXPECT_CHILD_OK(run);
    EXPECT_NE(run.out.find("[CN] oculto nuki_tex\n[CN] oculto Ptit\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("nothere"), std::string::npos);
}

TEST(ObjCourseName, APieceKeepsItsLastEightCharacters) {
    EXPECT_EQ(dr::newScreen::packPaneTag("xxnuki_tex", 10), ::Screen::tag("nuki_tex"));
    EXPECT_EQ(dr::newScreen::packPaneTag("efect_00", 8), ::Screen::tag("efect_00"));
}

TEST(ObjBannerDeath, AnotherMemberStops) {
    EXPECT_DEATH(
        {
            QKRArchive* archive = mountBanner(zbtest::hud_course_name_rarc(), heaptest::makeRoot(16u << 20));
            sys = zbtest::standInSystem(1.0f / 30.0f);
            (new ObjCourseName("course name screen"))->createWith(new DispMemberFloor(), archive);
        },
        "ERR! in ObjCourseName Create");
    EXPECT_DEATH(
        {
            QKRArchive* archive = mountBanner(zbtest::hud_floor_name_rarc(), heaptest::makeRoot(16u << 20));
            sys = zbtest::standInSystem(1.0f / 30.0f);
            (new ObjFloor("floor screen"))->createWith(new DispMemberCourseName(), archive);
        },
        "ERR! in ObjFloor Create");
}

TEST(ObjFloor, CavesNameTheirMessagesAndKinds) {
    using dr::newScreen::CaveKind;
    struct Row {
        const char* cave;
        const char* message;
        CaveKind kind;
        int colours;
    };
    const Row rows[] = {
        {"_uni", "9996_00", CaveKind::kOther, 1},  {"c_07", "4907_00", CaveKind::kOther, 1},
        {"vs03", "4773_00", CaveKind::kBattle, 2}, {"t_01", "8395_00", CaveKind::kStory, 0},
        {"t_03", "8400_00", CaveKind::kStory, 0},  {"f_04", "8410_00", CaveKind::kStory, 0},
        {"y_02", "8402_00", CaveKind::kStory, 0},  {"l_03", "8414_00", CaveKind::kStory, 0},
        {"zz99", "8395_00", CaveKind::kOther, 0},  {"c_30", "8395_00", CaveKind::kOther, 0},
    };
    for (const Row& r : rows) {
        const auto id = std::uint32_t(::Screen::tag(r.cave));
        EXPECT_EQ(ObjFloor::getCaveNameMessage(id), ::Screen::tag(r.message)) << r.cave;
        EXPECT_EQ(ObjFloor::caveKind(id), r.kind) << r.cave;
        EXPECT_EQ(ObjFloor::colourSet(id), r.colours) << r.cave;
    }
}

// Floors 9 and 10 place 'kaisuu' 15 apart; the start of the hold lifts the
// black too.
TEST(ObjFloor, TheNumberMovesForTwoDigitsAndTheHoldLiftsTheBlack) {
    EXPECT_FLOAT_EQ(ObjFloor::kaisuuX(100.0f, 9) - ObjFloor::kaisuuX(100.0f, 10), 15.0f);
    EXPECT_CHILD_OK(withFloor(floorOf("zz99", 10), [](ObjFloor& banner, DispMemberFloor& member) {
        banner.update();
        HCHECK(banner.kaisuu->getTranslateX() == ObjFloor::kaisuuX(banner.kaisuuRestX, 10));
        HCHECK(banner.kaisuu->getScaleX() == 1.5f);
        HCHECK(banner.ruleWindow == nullptr);
        HCHECK(banner.nameMessage == ::Screen::tag("8395_00"));
        HCHECK(dynamic_cast<dr::newScreen::TitleMsgWave*>(banner.nameTitle) != nullptr);
        HCHECK(!banner.timing.black.lifting);
        member.startHold = 1;
        banner.update();
        HCHECK(banner.timing.holding && banner.timing.black.lifting);
    }));
}

// A battle stage keeps its loading notice until the stage is ready; then
// "press A" shows and the notice is gone within half a second.
TEST(ObjFloor, ABattleStageShowsLoadingUntilReady) {
    EXPECT_CHILD_OK(withFloor(floorOf("vs02", 1), [](ObjFloor& banner, DispMemberFloor& member) {
        HCHECK(banner.ruleWindow != nullptr);
        for (int i = 0; i < 40; ++i) banner.update();
        HCHECK(banner.loading->isVisible() && banner.loading->getAlpha() == 255);
        HCHECK(!banner.pressA->isVisible());
        int shownTips = 0;
        for (Q2DPane* icon : banner.tipIcons) shownTips += icon->isVisible() ? 1 : 0;
        HCHECK(shownTips == 1);
        member.ready = 1;
        for (int i = 0; i < 17; ++i) banner.update();
        HCHECK(banner.pressA->isVisible());
        HCHECK(banner.loadingLevel == 0.0f && banner.loading->getAlpha() == 0);
    }));
}

// The game's scene manager: scenes made by identifier through the three
// families, the answers the table gives them, and the background fill.
#include <cstring>
#include <iterator>

#include <gtest/gtest.h>

#include "Graphics.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "hooks/game.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/live_emitters.h"
#include "tests/support/map_picture_disc.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_banners.h"
#include "tests/support/screen_loader.h"

using heaptest::inChild;
using heaptest::makeRoot;
using Screen::Backup;
using Screen::SwitchTiming;

namespace {
// A pause menu's record of a mode.
dr::Screen::DispMemberSMenuAll sMenuOfMode(int mode) {
    dr::Screen::DispMemberSMenuAll menu;
    menu.menuMode = mode;
    return menu;
}
} // namespace

namespace {

class NewScreenTestMgr final : public newScreen::Mgr {
public:
    NewScreenTestMgr() {
        setLoader(loader);
        loader.serve("res_ana_demo.szs", zbtest::ana_demo_rarc());
        loader.serve("result_title_new.szs", zbtest::result_title_rarc());
        loader.serve("ready_go.szs", zbtest::banner_ready_go_rarc());
    }
    zbtest::SyncSceneLoader loader;
};

template <typename Body>
void inHeapChild(Body body) {
    auto r = inChild([&] {
        makeRoot(2u << 20);
        body();
    });
    EXPECT_CHILD_OK(r);
}

void switchTo(Screen::Mgr& mgr, int id, dr::Screen::DispMemberBase* member = nullptr) {
    mgr.setScene(Screen::SetSceneArg(id, SwitchTiming::Immediate, Backup::Drop, member));
    mgr.update();
}

TEST(NewScreenMgr, ScenesReportTheirIdentifiersTagsAndArchives) {
    inHeapChild([] {
        zbtest::MapPictureDisc disc;
        dr::Screen::DispMemberSMenuAll menu;
        // The ready / go banner reads its own record.
        wn::Screen::DispReadyGo readyGo;
        NewScreenTestMgr mgr;
        struct Case {
            int made;
            int reported;
            const char* owner;
            const char* member;
            const char* archive;
            bool keepsBackup;
            bool drawsDuringCutscene;
        };
        const Case cases[] = {
            {10000, 10000, "DRM", "GROUND", "res_ground.szs", false, false},
            {10001, 10001, "DRM", "CAVE", "res_cave.szs", false, false},
            {10005, 10004, "DRM", "CONTENA", "res_contena.szs", true, true},
            {10013, 10013, "DRM", "SM_MAP", "res_s_menu_map.szs", true, true},
            {10016, 10016, "DRM", "KANKETU", "res_ana_demo.szs", true, true},
            {10021, 10021, "DRM", "SAVE", "", false, true},
            {10035, 10031, "HVHV", "GOVER2D", "res_zibbetdown.szs", false, true},
            {10038, 10038, "HVHV", "HISC", "res_hiscore.szs", false, true},
            {20001, 20001, "WN", "READY_GO", "ready_go.szs", true, true},
            {20010, 20010, "WN", "DER_TITL", "result_title_new.szs", false, true},
        };
        for (const Case& c : cases) {
            dr::Screen::DispMemberBase* member = c.made == 10013 ? &menu : nullptr;
            if (c.made == 20001) member = &readyGo;
            switchTo(mgr, c.made, member);
            Screen::SceneBase* scene = mgr.getCurrentScene();
            HCHECK_EQ(scene->getSceneType(), c.reported);
            HCHECK_EQ(scene->getOwnerID(), Screen::ownerTag(c.owner));
            HCHECK_EQ(scene->getMemberID(), Screen::tag(c.member));
            HCHECK(std::strcmp(scene->getArchiveName(), c.archive) == 0);
            HCHECK_EQ(scene->usesBackupSceneInfo(), c.keepsBackup);
            HCHECK_EQ(scene->drawsDuringCutscene(), c.drawsDuringCutscene);
        }
    });
}

// A scene switch takes the outgoing scene's 2D effects (groups 0 and 1) and
// leaves the others' playing.
TEST(NewScreenMgr, ASceneSwitchKillsOnlyTheScenesOwnEffectGroups) {
    inHeapChild([] {
        zbtest::MapPictureDisc disc;
        static std::vector<uint8_t> effects = zbtest::effects::plainEmitters({1});
        zbtest::effects::installScreenManager(effects);
        for (std::uint8_t group : {0, 1, 2, 5})
            HCHECK(particle2dMgr->create(1, Vector2<float>(0.0f, 0.0f), group, 0) != nullptr);
        NewScreenTestMgr mgr;
        switchTo(mgr, 10000);
        std::vector<int> groups;
        for (const zbtest::effects::LiveEmitter& e : zbtest::effects::liveEmitters(particle2dMgr->emitterMgr))
            groups.push_back(e.group);
        HCHECK(groups == (std::vector<int>{2, 5}));
        TParticle2dMgr::deleteInstance();
    });
}

TEST(NewScreenMgr, AnIdentifierNoFamilyMakesStops) {
    for (int id : {10028, 9999, 10042, 20011}) {
        EXPECT_TRUE(panicsWith(
            [id] {
                makeRoot(2u << 20);
                NewScreenTestMgr mgr;
                switchTo(mgr, id);
            },
            "シーンの生成に失敗"))
            << id;
    }
}

TEST(NewScreenMgr, TheSurfaceHudStartsOnlyItsScreenAndRunsOn) {
    inHeapChild([] {
        NewScreenTestMgr mgr;
        switchTo(mgr, 10000);
        HCHECK(mgr.startScene(nullptr));
        for (int i = 0; i < 10; ++i) mgr.update();
        Screen::SceneBase* scene = mgr.getCurrentScene();
        HCHECK_EQ(scene->findObj("ground screen")->state, Screen::ObjBase::kActive);
        HCHECK_EQ(scene->findObj("HurryUp2D")->state, Screen::ObjBase::kIdle);
        HCHECK_EQ(scene->findObj("DayEndCount")->state, Screen::ObjBase::kIdle);
        HCHECK(!mgr.isCurrentSceneFinished());
    });
}

// Until its page comes, the map page closes as B would and reports
// "continue"; a pause page refuses an appraisal over it unless immediate.
TEST(NewScreenMgr, TheMapPageClosesAndRefusesTheAppraisal) {
    inHeapChild([] {
        zbtest::MapPictureDisc disc;
        dr::Screen::DispMemberSMenuAll menu;
        NewScreenTestMgr mgr;
        switchTo(mgr, 10013, &menu);
        HCHECK(!mgr.setScene(Screen::SetSceneArg(10018, SwitchTiming::AfterEnd, Backup::Keep)));
        HCHECK(!mgr.setScene(Screen::SetSceneArg(10009, SwitchTiming::AfterEnd, Backup::Keep)));
        mgr.startScene(nullptr);
        for (int i = 0; i < 4; ++i) mgr.update();
        HCHECK(mgr.isCurrentSceneFinished());
        HCHECK_EQ(mgr.getFinishState(), 2);
        HCHECK_EQ(mgr.bgColor.a, 220);
    });
}

TEST(NewScreenMgr, TheSpecialItemRefusesOnlyItself) {
    inHeapChild([] {
        NewScreenTestMgr mgr;
        switchTo(mgr, 10019);
        HCHECK(!mgr.getCurrentScene()->allowSetScene(Screen::SetSceneArg(10019, SwitchTiming::AfterEnd, Backup::Keep)));
        HCHECK(mgr.getCurrentScene()->allowSetScene(Screen::SetSceneArg(10000, SwitchTiming::AfterEnd, Backup::Keep)));
    });
}

TEST(NewScreenMgr, ACaveQuestionOfAnotherIdentifierStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            dr::newScreen::AnaDemo scene(10018);
        },
        "洞窟メニューではありません！\n"));
}

TEST(NewScreenMgr, TheDrawnAlphaClimbsAQuarterOfTheGapAndAtLeastOne) {
    const int up[] = {0, 64, 112, 148, 175, 196, 211, 223, 232, 238, 243, 247, 250, 252, 253, 254, 255, 255};
    std::uint8_t alpha = 0;
    for (std::size_t i = 1; i < std::size(up); ++i) {
        alpha = newScreen::stepBgAlpha(alpha, 255);
        EXPECT_EQ(alpha, up[i]) << i;
    }
    EXPECT_EQ(newScreen::stepBgAlpha(255, 0), 191);
    EXPECT_EQ(newScreen::stepBgAlpha(1, 0), 0);
    EXPECT_EQ(newScreen::stepBgAlpha(9, 9), 9);
}

// A fill whose drawn alpha is 0 draws no quad; once the scene asks for a
// fill it is drawn black, without alpha writes.
TEST(NewScreenMgr, NoFillIsDrawnAtAlphaZero) {
    inHeapChild([] {
        NewScreenTestMgr mgr;
        Graphics gfx;
        gxrec::reset();
        mgr.draw(gfx);
        HCHECK_EQ(mgr.fillsDrawn, 0);
        HCHECK_EQ(gxrec::count(gxrec::Fn::GXBegin), 0u);
        mgr.setColorBG(10, 20, 30, 255);
        mgr.draw(gfx);
        HCHECK_EQ(mgr.fillsDrawn, 1);
        HCHECK_EQ(mgr.bgCurrent.a, 64);
        HCHECK_EQ(mgr.bgCurrent.r, 0);
        HCHECK(gxrec::count(gxrec::Fn::GXBegin) >= 1u);
        const gxrec::Call* alphaWrites = gxrec::last(gxrec::Fn::GXSetAlphaUpdate);
        HCHECK(alphaWrites && alphaWrites->i[0] == 0);
        HCHECK(mgr.reset());
        HCHECK_EQ(mgr.bgColor.a, 0);
        HCHECK_EQ(mgr.bgCurrent.a, 0);
        HCHECK_EQ(mgr.bgColor.r, 10); // only the alphas are cleared
    });
}

} // namespace

namespace {

// The facade over the game's manager, with the synchronous loader.
struct FacadeTestRig {
    FacadeTestRig() { facade.mgr->setLoader(loader); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) facade.update();
    }
    // Frames until the scene of the type is current in the state (at most
    // 10); false when it never was.
    bool framesUntil(int sceneType, std::int32_t state) {
        for (int i = 0; i < 10; ++i) {
            if (facade.mgr->getCurrentSceneType() == sceneType && facade.mgr->getCurrentScene()->state == state)
                return true;
            facade.update();
        }
        return false;
    }
    newScreen::Facade facade;
    zbtest::SyncSceneLoader loader;
};

TEST(Game2DFacade, TheHudRunsOnAndThePauseMenuReturnsToItOnceItsPageCloses) {
    inHeapChild([] {
        zbtest::MapPictureDisc disc;
        FacadeTestRig rig;
        newScreen::Facade& f = rig.facade;
        f.openGround(dr::Screen::DispMemberGround());
        HCHECK(!f.isGroundOpen()); // loading
        rig.frames(2);
        HCHECK(f.isGroundOpen());
        HCHECK_EQ(f.checkSMenu(), newScreen::Facade::kNoSMenu);
        HCHECK(f.openSMenu(sMenuOfMode(0)));
        int answers[8];
        for (int& answer : answers) {
            f.update();
            answer = f.checkSMenu();
        }
        // The HUD ends, the map page comes, loads, runs and closes; its
        // answer comes once, then the HUD is back.
        int closed = 0;
        for (int answer : answers) {
            HCHECK(answer >= -1 && answer <= 1);
            if (answer == 1) ++closed;
        }
        HCHECK_EQ(closed, 1);
        rig.frames(4);
        HCHECK_EQ(f.mgr->getCurrentSceneType(), 10000);
        HCHECK_EQ(f.mgr->getCurrentScene()->state, Screen::SceneBase::kActive);
        HCHECK_EQ(f.mgr->backupSceneCount(), 0);
    });
}

TEST(Game2DFacade, PageFinishStatesMapToTheMenusResults) {
    const int states[] = {1, 2, 3, 4, 5, 6, 7};
    const int results[] = {0, 1, 2, 3, 1, 4, 5};
    for (std::size_t i = 0; i < std::size(states); ++i)
        EXPECT_EQ(newScreen::Facade::sMenuAnswer(states[i]), results[i]) << states[i];
    for (int bad : {0, 8}) {
        EXPECT_TRUE(panicsWith([bad] { newScreen::Facade::sMenuAnswer(bad); }, "SMENU FinishStateError"));
    }
}

TEST(Game2DFacade, AnUnknownMenuModeStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            FacadeTestRig rig;
            rig.facade.openSMenu(sMenuOfMode(3));
        },
        "SMENU MODE ERR!"));
}

} // namespace

namespace {

// The scene of kind 4 reports the plain game over's identifier, and the
// close ends it by that rule; a captain-down notice returns to the HUD.
TEST(Game2DFacade, GameOverNoticesCloseByTheirKind) {
    inHeapChild([] {
        FacadeTestRig rig;
        newScreen::Facade& f = rig.facade;
        using S = Screen::SceneBase;
        f.openGround(dr::Screen::DispMemberGround());
        HCHECK(rig.framesUntil(10000, S::kActive));
        f.openGameOver(4);
        HCHECK(rig.framesUntil(10031, S::kActive));
        f.closeGameOver();
        HCHECK(rig.framesUntil(10031, S::kFinished));

        f.openGround(dr::Screen::DispMemberGround());
        HCHECK(rig.framesUntil(10000, S::kActive));
        f.openGameOver(1);
        HCHECK(rig.framesUntil(10032, S::kActive));
        HCHECK_EQ(f.mgr->backupSceneCount(), 1);
        f.closeGameOver();
        HCHECK(rig.framesUntil(10000, S::kActive));
        f.openGameOver(5); // no such notice
        rig.frames(3);
        HCHECK_EQ(f.mgr->getCurrentSceneType(), 10000);
    });
}

} // namespace

namespace {

// A day clock from 7 to 19 o'clock over 240 s of a full turn: the
// count-down hour 18 is the gauge point 11/12, the warning hour 16 is 0.75.
GameDayClock hudTestClock(float ratio) {
    GameDayClock clock;
    clock.sunGaugeRatio = ratio;
    clock.startHour = 7.0f;
    clock.endHour = 19.0f;
    clock.countDownHour = 18.0f;
    clock.nightWarningHour = 16.0f;
    clock.daySeconds = 240.0f;
    return clock;
}

int hudTestStarts(newScreen::Facade& f, const char* objName) {
    return static_cast<dr::newScreen::StandInObj*>(f.mgr->getCurrentScene()->findObj(objName))->starts;
}

// The condition holds every frame; the count-down starts once, and is
// armed again only after the clock went back below its hour.
TEST(SurfaceHud, TheDayEndCountStartsOnce) {
    inHeapChild([] {
        zbtest::fake::game::game().hasDayClock = true;
        zbtest::fake::game::game().dayClock = hudTestClock(0.5f);
        FacadeTestRig rig;
        newScreen::Facade& f = rig.facade;
        f.openGround(dr::Screen::DispMemberGround());
        HCHECK(rig.framesUntil(10000, Screen::SceneBase::kActive));
        const float ratios[] = {0.5f, 0.95f, 0.96f, 0.97f, 0.5f, 0.95f};
        const int starts[] = {0, 1, 1, 1, 1, 1};
        const int armed[] = {0, 1, 1, 1, 0, 1};
        for (int i = 0; i < 6; ++i) {
            zbtest::fake::game::game().dayClock = hudTestClock(ratios[i]);
            rig.frames(1);
            HCHECK_EQ(hudTestStarts(f, "DayEndCount"), starts[i]);
            HCHECK_EQ(static_cast<dr::newScreen::Ground*>(f.mgr->getCurrentScene())->countDownStarted, armed[i]);
        }
        HCHECK_EQ(hudTestStarts(f, "ground screen"), 1);
        HCHECK_EQ(hudTestStarts(f, "HurryUp2D"), 1); // past the warning hour too
    });
}

// The jingle plays at the first crossing of the warning point after the
// main state starts, and not again when the HUD is made anew; the music
// fades out before the point and back in after it.
TEST(SurfaceHud, TheHurryUpJinglePlaysOnceADayAcrossANewHud) {
    inHeapChild([] {
        zbtest::fake::game::game().hasDayClock = true;
        zbtest::fake::sysVTU::sound().gameScene = true;
        newScreen::Facade::resetHurryUpJingle();
        FacadeTestRig rig;
        newScreen::Facade& f = rig.facade;
        const auto crossWarning = [&] {
            f.openGround(dr::Screen::DispMemberGround());
            HCHECK(rig.framesUntil(10000, Screen::SceneBase::kActive));
            for (float ratio : {0.5f, 0.749f, 0.76f, 0.8f}) {
                zbtest::fake::game::game().dayClock = hudTestClock(ratio);
                rig.frames(1);
            }
            HCHECK_EQ(hudTestStarts(f, "HurryUp2D"), 1);
        };
        crossWarning();
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("jump_bgm 1"), 1);
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("main_bgm 0 150 0"), 1);
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("main_bgm 1 150 0"), 1);
        crossWarning(); // a new HUD the same day
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("jump_bgm 1"), 1);
        newScreen::Facade::resetHurryUpJingle(); // the next day
        crossWarning();
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("jump_bgm 1"), 2);
    });
}

} // namespace

// The pause menu's pages on the sample disc's archives, opened over a HUD
// with the menu's record and stepped frame by frame at 30 and 60 Hz: the
// ring's slides and latched presses, the arrows' fade on ticks, the pause
// page's rows and windows, the cave page's warning and the two-player
// pause window's answers, each read back through the facade's query.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "FrameTiming.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ObjSMenu.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/include/dr/hooks/plugProjectBrasselU.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/map_picture_disc.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::ObjSMenuBase;
using dr::newScreen::ObjSMenuCont;
using dr::newScreen::ObjSMenuItem;
using dr::newScreen::ObjSMenuMap;
using dr::newScreen::ObjSMenuPause;
using dr::newScreen::ObjSMenuPauseDoukutu;
using dr::newScreen::ObjSMenuPauseVS;
using dr::newScreen::ObjWorldMapInfoWindow0;
using dr::newScreen::ObjWorldMapInfoWindow1;
using ::Screen::tag;

pc_pad_status gSMenuPad;

constexpr const char* kPageNames[] = {"SMenuPause screen",          "SMenuPauseDoukutu screen",  "SMenuPauseVS screen",
                                      "SMenuItem screen",           "SMenuCont screen",          "SMenuMap screen",
                                      "WorldMapInfoWindow0 screen", "WorldMapInfoWindow1 screen"};

// The pages are made as themselves, every other object as its stand-in.
::Screen::ObjBase* makePagesOnly(const char* objName, dr::newScreen::StandInEnd end) {
    for (const char* page : kPageNames) {
        if (std::strcmp(objName, page) == 0) return dr::newScreen::makeSceneObj(objName, end);
    }
    return dr::newScreen::makeStandInObj(objName, end);
}

class SMenuPageMgr final : public newScreen::Mgr {
public:
    SMenuPageMgr() {
        setLoader(loader);
        loader.serve("res_s_menu_pause.szs", zbtest::smenu_pause_rarc());
        loader.serve("res_s_menu_pause_doukutu.szs", zbtest::smenu_pause_doukutu_rarc());
        loader.serve("res_s_menu_pause_VS.szs", zbtest::smenu_pause_vs_rarc());
        loader.serve("res_s_menu_item.szs", zbtest::smenu_item_rarc());
        loader.serve("res_s_menu_controller.szs", zbtest::smenu_controller_rarc());
        loader.serve("res_s_menu_map.szs", zbtest::smenu_map_rarc());
        loader.serve("res_world_map_info_window0.szs", zbtest::smenu_info_window_rarc("res_world_map_info_window0"));
        loader.serve("res_world_map_info_window1.szs", zbtest::smenu_info_window_rarc("res_world_map_info_window1"));
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

struct SMenuRig {
    explicit SMenuRig(float hz) : mgr(new SMenuPageMgr()) {
        sys = zbtest::standInSystem(1.0f / hz);
        ticksEvery = hz > 30.0f ? 2 : 1;
        dr::newScreen::setObjMaker(makePagesOnly);
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gSMenuPad; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
    }
    ~SMenuRig() { sys = nullptr; }
    // One display frame; at 60 Hz every other frame carries the game tick.
    void frame(std::uint16_t pressed = 0) {
        frame_timing::setForTest(1.0f, frames % ticksEvery == 0);
        ++frames;
        gSMenuPad.buttons = pressed;
        QUTGamePad::read();
        facade.update();
    }
    void seconds(float s) {
        for (int i = 0; i < int(s / sys->deltaTime + 0.5f); ++i) frame();
    }
    bool hud(int sceneType) {
        mgr->setScene(::Screen::SetSceneArg(sceneType, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 10 && !active(sceneType); ++i) frame();
        return active(sceneType);
    }
    bool active(int sceneType) {
        return mgr->getCurrentSceneType() == sceneType && mgr->getCurrentScene()->state == ::Screen::SceneBase::kActive;
    }
    // Opens a page over the HUD as the facade opens the menu's first page.
    template <typename Page>
    Page* open(int sceneType, dr::Screen::DispMemberBase& record) {
        mgr->setScene(
            ::Screen::SetSceneArg(sceneType, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Keep, &record));
        mgr->startScene(nullptr);
        for (int i = 0; i < 10 && !started(current<Page>()); ++i) frame();
        return started(current<Page>()) ? current<Page>() : nullptr;
    }
    // A page is settled from its making until its start sets its slide.
    static bool started(const ObjSMenuBase* page) { return page && page->slideMode != ObjSMenuBase::kSettled; }
    template <typename Page>
    Page* current() {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        if (!scene || scene->state == ::Screen::SceneBase::kFinished) return nullptr;
        for (const char* page : kPageNames) {
            if (auto* obj = dynamic_cast<Page*>(scene->findObj(page))) return obj;
        }
        return nullptr;
    }
    // Frames until the page has settled (at most 60).
    void untilSettled(ObjSMenuBase& page) {
        for (int i = 0; i < 60 && page.slideMode != ObjSMenuBase::kSettled; ++i) frame();
    }
    // Frames until the facade answers (at most 60); -1 when it never does.
    int answer() {
        for (int i = 0; i < 60; ++i) {
            const int a = facade.checkSMenu();
            if (a != newScreen::Facade::kSMenuOpen && a != newScreen::Facade::kNoSMenu) return a;
            frame();
        }
        return -1;
    }
    bool backTo(int sceneType) {
        for (int i = 0; i < 20 && !active(sceneType); ++i) frame();
        return active(sceneType);
    }
    int sounds(unsigned id) {
        char line[16];
        std::snprintf(line, sizeof line, "se 0x%x", id);
        return zbtest::fake::sysVTU::sound().log.count(line);
    }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    SMenuPageMgr* mgr;
    int frames = 0;
    int ticksEvery = 1;
};

template <typename Body>
void inSMenuChild(Body body) {
    auto r = heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        body();
    });
    EXPECT_CHILD_OK(r);
}

constexpr unsigned kSeDecide = 6144, kSeBack = 6145, kSeClose = 6148, kSeSlide = 6150, kSeRefused = 6151;
constexpr unsigned kSeCaveWarning = 6291;
constexpr float kRates[] = {30.0f, 60.0f};

// Opened without an argument the page comes in from the right over 0.3 s;
// R pressed on the way is carried out once it is in place, L is not.
TEST(PauseMenuRing, SlidesInFromTheRightAndCarriesOutALatchedR) {
    const struct {
        std::uint16_t during; // pressed on the slide's second frame
        int next;             // the scene that follows, or the page itself
    } rows[] = {
        {0, 10010},
        {PC_PAD_R, 10012},
        {PC_PAD_L, 10010},
    };
    for (float hz : kRates) {
        for (const auto& row : rows) {
            inSMenuChild([&] {
                SMenuRig rig(hz);
                HCHECK(rig.hud(10000));
                dr::Screen::DispMemberSMenuAll menu;
                auto* page = rig.open<ObjSMenuPause>(10010, menu);
                HCHECK(page != nullptr);
                if (!page) return;
                HCHECK_EQ(page->slideMode, ObjSMenuBase::kInFromRight);
                HCHECK(page->pageOffset > 0.0f);
                rig.frame(row.during);
                for (int i = 0;
                     i < 30 && rig.current<ObjSMenuPause>() == page && page->slideMode != ObjSMenuBase::kSettled; ++i)
                    rig.frame();
                if (row.next == 10010) {
                    HCHECK_EQ(page->slideMode, ObjSMenuBase::kSettled);
                    HCHECK_EQ(page->pageOffset, 0.0f);
                    HCHECK(!page->actionLatched);
                    return;
                }
                HCHECK(page->actionLatched);
                HCHECK_EQ(page->pendingAction, ObjSMenuBase::kGoRight);
                for (int i = 0; i < 40 && rig.mgr->getCurrentSceneType() != row.next; ++i) rig.frame();
                HCHECK_EQ(rig.mgr->getCurrentSceneType(), row.next);
                HCHECK_EQ(rig.sounds(kSeSlide), 1);
            });
        }
    }
}

// The arrows fade in by a seventh of what is left on each tick once the page
// has settled, and only on ticks at 60 Hz; B closes the page to the left with
// the close sound, the facade answers continue and the HUD is back.
TEST(PauseMenuRing, ArrowsFadeOnTicksAndACloseLeavesLeftWith6148) {
    for (float hz : kRates) {
        inSMenuChild([&] {
            SMenuRig rig(hz);
            HCHECK(rig.hud(10000));
            dr::Screen::DispMemberSMenuAll menu;
            auto* page = rig.open<ObjSMenuPause>(10010, menu);
            HCHECK(page != nullptr);
            if (!page) return;
            rig.untilSettled(*page);
            HCHECK_EQ(page->arrowAlpha, 0);
            const std::uint8_t steps[] = {37, 69, 96};
            for (std::uint8_t expected : steps) {
                for (int f = 0; f < rig.ticksEvery; ++f) rig.frame();
                HCHECK_EQ(page->arrowAlpha, expected);
            }
            rig.seconds(2.0f);
            HCHECK_EQ(page->arrowAlpha, 255);
            rig.frame(PC_PAD_B);
            HCHECK_EQ(page->pendingAction, ObjSMenuBase::kClose);
            HCHECK_EQ(page->slideMode, ObjSMenuBase::kOutLeft);
            for (int f = 0; f < rig.ticksEvery; ++f) rig.frame();
            HCHECK_EQ(page->arrowAlpha, 127);
            for (int f = 0; f < rig.ticksEvery; ++f) rig.frame();
            HCHECK_EQ(page->arrowAlpha, 63);
            HCHECK_EQ(rig.sounds(kSeClose), 1);
            HCHECK_EQ(rig.sounds(kSeSlide), 0);
            HCHECK_EQ(rig.answer(), 1);
            HCHECK(rig.backTo(10000));
        });
    }
}

// A member without the page's record shows the built-in test values.
TEST(PausePage, AMemberWithoutItsRecordShowsTheTestValues) {
    inSMenuChild([] {
        SMenuRig rig(30.0f);
        HCHECK(rig.hud(10000));
        dr::Screen::DispMemberDummy dummy;
        auto* page = rig.open<ObjSMenuPause>(10010, dummy);
        HCHECK(page != nullptr);
        if (!page) return;
        HCHECK_EQ(page->member->money, 2469);
        HCHECK_EQ(page->member->value, 1234);
        HCHECK(page->pageScreen->search(tag("Nfin"))->isVisible());
    });
}

TEST(PausePage, MoneyOfTenThousandShowsTheRepaidMark) {
    const struct {
        std::int32_t money;
        bool repaid;
    } rows[] = {{10000, true}, {9999, false}};
    for (const auto& row : rows) {
        inSMenuChild([&] {
            SMenuRig rig(30.0f);
            HCHECK(rig.hud(10000));
            dr::Screen::DispMemberSMenuAll menu;
            menu.pause.money = row.money;
            auto* page = rig.open<ObjSMenuPause>(10010, menu);
            HCHECK(page != nullptr);
            if (!page) return;
            HCHECK_EQ(page->pageScreen->search(tag("Ncomp"))->isVisible(), row.repaid);
            HCHECK_EQ(page->pageScreen->search(tag("Nfin"))->isVisible(), !row.repaid);
        });
    }
}

// A in the page's first second does nothing; then continue goes back to the
// HUD (finish state 2), and ending the day through its window reports 3.
// With the confirmations locked the second row only plays the refusal.
TEST(PausePage, RowsAnswerOnceArmed) {
    const struct {
        bool locked;
        bool endDay;
        int answer;      // the facade's: 1 continue, 2 end the day
        int finishState; // the scene's
    } rows[] = {
        {false, false, 1, 2},
        {false, true, 2, 3},
        {true, true, 1, 2},
    };
    for (float hz : kRates) {
        for (const auto& row : rows) {
            inSMenuChild([&] {
                SMenuRig rig(hz);
                HCHECK(rig.hud(10000));
                dr::Screen::DispMemberSMenuAll menu;
                menu.confirmLock = row.locked ? 1 : 0;
                auto* page = rig.open<ObjSMenuPause>(10010, menu);
                HCHECK(page != nullptr);
                if (!page) return;
                rig.untilSettled(*page);
                rig.frame(PC_PAD_A);
                HCHECK_EQ(page->window, ObjSMenuPause::kMain);
                HCHECK_EQ(rig.sounds(kSeDecide), 0);
                if (row.endDay) rig.frame(PC_PAD_DOWN);
                rig.seconds(1.0f);
                rig.frame(PC_PAD_A);
                if (row.locked) {
                    HCHECK_EQ(rig.sounds(kSeRefused), 1);
                    HCHECK_EQ(page->window, ObjSMenuPause::kMain);
                    rig.frame(PC_PAD_UP);
                    rig.frame(PC_PAD_A);
                } else if (row.endDay) {
                    HCHECK_EQ(page->window, ObjSMenuPause::kConfirm1);
                    HCHECK_EQ(page->confirmRow1, 1);
                    rig.frame(PC_PAD_UP);
                    rig.frame(PC_PAD_A); // not armed yet: nothing
                    HCHECK_EQ(page->window, ObjSMenuPause::kConfirm1);
                    rig.seconds(1.0f);
                    rig.frame(PC_PAD_A);
                }
                HCHECK_EQ(page->member->finishCode, row.finishState);
                HCHECK_EQ(rig.answer(), row.answer);
                if (row.answer == 1) HCHECK(rig.backTo(10000));
            });
        }
    }
}

// B in a window once armed goes back to the main window with 6145.
TEST(PausePage, BInAnArmedWindowGoesBackToTheRows) {
    inSMenuChild([] {
        SMenuRig rig(30.0f);
        HCHECK(rig.hud(10000));
        dr::Screen::DispMemberSMenuAll menu;
        auto* page = rig.open<ObjSMenuPause>(10010, menu);
        HCHECK(page != nullptr);
        if (!page) return;
        rig.untilSettled(*page);
        rig.frame(PC_PAD_DOWN);
        rig.seconds(1.0f);
        rig.frame(PC_PAD_A);
        HCHECK_EQ(page->window, ObjSMenuPause::kConfirm1);
        rig.seconds(1.0f);
        rig.frame(PC_PAD_B);
        HCHECK_EQ(page->window, ObjSMenuPause::kMain);
        HCHECK_EQ(rig.sounds(kSeBack), 1);
        HCHECK(rig.current<ObjSMenuPause>() == page);
    });
}

// The cave page: the warning sounds 0.5 s after its window opens, once;
// continue reports 5, giving up 6, closing with B 2 (the facade takes 2
// and 5 alike).
TEST(CavePausePage, WarningOnceHalfASecondAfterTheWindowAndItsAnswers) {
    const struct {
        bool giveUp;
        std::uint16_t last; // the press that ends the page
        int finishCode;
        int answer;
    } rows[] = {{false, PC_PAD_A, 5, 1}, {true, PC_PAD_A, 6, 4}, {false, PC_PAD_B, 5, 1}};
    for (float hz : kRates) {
        for (const auto& row : rows) {
            inSMenuChild([&] {
                SMenuRig rig(hz);
                HCHECK(rig.hud(10001));
                dr::Screen::DispMemberSMenuAll menu;
                menu.pauseDoukutu.warningTexts = 1;
                menu.map.inCave = 1;
                auto* page = rig.open<ObjSMenuPauseDoukutu>(10011, menu);
                HCHECK(page != nullptr);
                if (!page) return;
                rig.untilSettled(*page);
                if (row.giveUp) {
                    rig.frame(PC_PAD_DOWN);
                    rig.seconds(1.0f);
                    rig.frame(PC_PAD_A);
                    HCHECK_EQ(page->window, ObjSMenuPauseDoukutu::kConfirm);
                    rig.seconds(0.4f);
                    HCHECK_EQ(rig.sounds(kSeCaveWarning), 0);
                    rig.seconds(0.2f);
                    HCHECK_EQ(rig.sounds(kSeCaveWarning), 1);
                    rig.seconds(1.0f);
                    HCHECK_EQ(rig.sounds(kSeCaveWarning), 1);
                    rig.frame(PC_PAD_UP);
                } else {
                    rig.seconds(1.0f);
                }
                rig.frame(row.last);
                HCHECK_EQ(page->member->finishCode, row.finishCode);
                // Closed with B the scene reports 2, continue 5: both are
                // the facade's continue.
                if (row.last == PC_PAD_B) HCHECK_EQ(page->pendingAction, ObjSMenuBase::kClose);
                for (int i = 0; i < 40 && !rig.mgr->isCurrentSceneFinished(); ++i) rig.frame();
                HCHECK_EQ(rig.mgr->getFinishState(), row.last == PC_PAD_B ? 2 : row.finishCode);
                HCHECK_EQ(rig.answer(), row.answer);
            });
        }
    }
}

// The two-player pause: A in its first 0.8 s does nothing; the second row
// names itself by the mode; quit reports 7, B closes at once with 6148.
TEST(BattlePausePage, ArmsAfterEightTenthsAndAnswers) {
    const struct {
        std::int32_t mode;
        std::uint16_t button;
        const char* secondRow;
        int answer;
    } rows[] = {
        {1, PC_PAD_A, "6081_00", 5},
        {2, PC_PAD_A, "6082_00", 5},
        {1, PC_PAD_B, "6081_00", 1},
    };
    for (const auto& row : rows) {
        inSMenuChild([&] {
            SMenuRig rig(60.0f);
            HCHECK(rig.hud(10002));
            dr::Screen::DispMemberSMenuAll menu;
            menu.menuMode = row.mode;
            auto* page = rig.open<ObjSMenuPauseVS>(10024, menu);
            HCHECK(page != nullptr);
            if (!page) return;
            HCHECK_EQ(page->pageScreen->search(tag("Tm01n"))->getUserInfo(), tag(row.secondRow));
            rig.untilSettled(*page);
            rig.frame(PC_PAD_DOWN);
            rig.frame(PC_PAD_A);
            HCHECK(!page->armed);
            HCHECK_EQ(page->member->finishCode, 1);
            if (row.button == PC_PAD_A) rig.seconds(0.8f);
            rig.frame(row.button);
            HCHECK_EQ(page->member->finishCode, (row.answer == 5 ? 7 : 2));
            if (row.button == PC_PAD_B) HCHECK_EQ(rig.sounds(kSeClose), 1);
            HCHECK_EQ(rig.answer(), row.answer);
        });
    }
}

// Items not owned show their icon pale and the placeholder at half alpha;
// a missing spray window makes room: the second moves up into the first's
// place, and with none the rest moves left.
TEST(ItemsPage, PaleItemsAndMovedSprayWindows) {
    const struct {
        std::uint8_t up, down;
        bool first, second;
        float secondShift, restShift;
    } rows[] = {
        {1, 1, true, true, 0.0f, 0.0f},
        {0, 1, false, true, -100.0f, 0.0f},
        {1, 0, true, false, 0.0f, 0.0f},
        {0, 0, false, false, 0.0f, -96.0f},
    };
    for (const auto& row : rows) {
        inSMenuChild([&] {
            SMenuRig rig(30.0f);
            HCHECK(rig.hud(10000));
            dr::Screen::DispMemberSMenuAll menu;
            menu.item.upWindow = row.up;
            menu.item.downWindow = row.down;
            menu.item.owned[2] = 1; // slot 0's item
            auto* page = rig.open<ObjSMenuItem>(10012, menu);
            HCHECK(page != nullptr);
            if (!page) return;
            Z2DScreen::Mgr_tuning* screen = page->pageScreen;
            HCHECK_EQ(screen->search(tag("Titem000"))->getUserInfo(), tag("6122_00"));
            HCHECK_EQ(screen->search(tag("Titem000"))->getAlpha(), 255);
            HCHECK_EQ(screen->search(tag("Titem001"))->getUserInfo(), tag("6130_00"));
            HCHECK_EQ(screen->search(tag("Titem001"))->getAlpha(), ObjSMenuItem::kPaleIconAlpha - 32);
            auto* owned = static_cast<Q2DPicture*>(screen->search(tag("Picon00")));
            auto* pale = static_cast<Q2DPicture*>(screen->search(tag("Picon01")));
            HCHECK_EQ(owned->getWhite().a, 255);
            HCHECK_EQ(pale->getWhite().a, ObjSMenuItem::kPaleIconAlpha);
            HCHECK_EQ(pale->getBlack().a, 0);
            HCHECK(pale->getParentPane() == screen->search(tag("Nitem01")));
            HCHECK_EQ(screen->search(tag("Nwin0"))->isVisible(), row.first);
            HCHECK_EQ(screen->search(tag("Nwin1"))->isVisible(), row.second);
            HCHECK_EQ(screen->search(tag("Nwin1"))->getTranslateY(), row.secondShift);
            HCHECK_EQ(screen->search(tag("NULL_002"))->getTranslateX(), zbtest::smenu_layout::kPlateX + row.restShift);
            // Drawn, the spray screen's windows sit on the page's spray panes.
            Graphics gfx;
            for (int i = 0; i < 2; ++i) rig.mgr->draw(gfx);
            for (const char* spray : {"Nspray00", "Nspray01"}) {
                const pc_mtx34& placed = page->sprayScreen->search(tag(spray))->getGlobalMtx();
                const pc_mtx34& wanted = screen->search(tag(spray))->getGlobalMtx();
                for (int r = 0; r < 2; ++r) {
                    for (int c = 0; c < 4; ++c) HCHECK(std::fabs(placed[r][c] - wanted[r][c]) < 1e-3f);
                }
            }
        });
    }
}

// With the controls page on, R from the pause page reaches it, R there the
// items page; L from it returns to the pause page, the cave's in a cave.
TEST(PauseMenuRing, TheControlsPageJoinsTheRingWithItsSwitch) {
    const struct {
        bool inCave;
        int pause;
        std::uint16_t fromControls;
        int after;
    } rows[] = {
        {false, 10010, PC_PAD_R, 10012},
        {false, 10010, PC_PAD_L, 10010},
        {true, 10011, PC_PAD_L, 10011},
    };
    for (const auto& row : rows) {
        inSMenuChild([&] {
            SMenuRig rig(30.0f);
            dr::newScreen::sMenuTuning.controlsPage = true;
            HCHECK(rig.hud(row.inCave ? 10001 : 10000));
            dr::Screen::DispMemberSMenuAll menu;
            menu.map.inCave = row.inCave ? 1 : 0;
            auto* page = rig.open<ObjSMenuBase>(row.pause, menu);
            HCHECK(page != nullptr);
            if (!page) return;
            rig.untilSettled(*page);
            rig.frame(PC_PAD_R);
            for (int i = 0; i < 40 && !SMenuRig::started(rig.current<ObjSMenuCont>()); ++i) rig.frame();
            auto* controls = rig.current<ObjSMenuCont>();
            HCHECK(controls != nullptr);
            if (!controls) return;
            HCHECK_EQ(controls->slideMode, ObjSMenuBase::kInFromRight);
            rig.untilSettled(*controls);
            rig.frame(row.fromControls);
            for (int i = 0; i < 40 && rig.mgr->getCurrentSceneType() != row.after; ++i) rig.frame();
            HCHECK_EQ(rig.mgr->getCurrentSceneType(), row.after);
        });
    }
}

bool nearTo(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// The map page over a disc with the areas' map pictures.
struct MapPageRig {
    MapPageRig() {
        for (const char* area : {"tutorial", "forest", "yakushima", "last"})
            disc.tree.write(std::string("new_screen/cmn/res_map_image_") + area + ".szs",
                            zbtest::smenu_map_image_rarc(area));
    }
    ObjSMenuMap* open(dr::Screen::DispMemberSMenuAll& menu) {
        if (!rig.hud(menu.map.inCave ? 10001 : 10000)) return nullptr;
        auto* page = rig.open<ObjSMenuMap>(10013, menu);
        if (page) rig.untilSettled(*page);
        return page;
    }
    zbtest::MapPictureDisc disc;
    SMenuRig rig{30.0f};
};

DrRadarPoint radarPoint(std::int32_t type, float x = 0.0f, float z = 0.0f, std::int32_t value = 0) {
    DrRadarPoint p;
    p.type = type, p.x = x, p.z = z, p.value = value;
    return p;
}

int childrenTagged(Q2DPane* root, const char* name) {
    int n = 0;
    for (Q2DPane* c = root->getFirstChild(); c; c = c->getNextSibling()) n += c->getTag() == tag(name) ? 1 : 0;
    return n;
}

// Opened from the HUD the page takes the area's picture, centres on the
// displayed captain and turns with his camera's view; the markers exist
// only for the captains found alive, and with one captain the page still
// puts the one it has on top.
TEST(MapPage, MarkersOnlyForLivingCaptainsAndTheDisplayedOneOnTop) {
    const struct {
        bool secondAlive;
        int display;
        int markers;
        const char* onTop;
    } rows[] = {
        {true, 0, 2, "ic_Kesto"},
        {true, 1, 2, "ic_Wemmu"},
        {false, 0, 1, "ic_Kesto"},
    };
    for (const auto& row : rows) {
        inSMenuChild([&] {
            MapPageRig map;
            auto& game = zbtest::fake::dr::mapPageGame();
            game.captainAlive[1] = row.secondAlive;
            game.displayCaptain = row.display;
            game.captains[0] = {100.0f, 0.0f, 200.0f, 0.0f};
            game.captains[1] = {-100.0f, 0.0f, 50.0f, 1.0f};
            game.viewX = 1.0f, game.viewZ = 0.0f;
            game.points = {radarPoint(14, 100.0f, 200.0f), radarPoint(13, -100.0f, 50.0f), radarPoint(0, 10.0f, 10.0f)};
            dr::Screen::DispMemberSMenuAll menu;
            menu.map.fromHUD = 1;
            ObjSMenuMap* page = map.open(menu);
            HCHECK(page != nullptr);
            if (!page) return;
            HCHECK_EQ(page->textureSize.x, zbtest::smenu_layout::kMapPictureSize);
            HCHECK(nearTo(page->rotation, 90.0f, 0.5f));
            const DrCaptainPose& shown = game.captains[row.display];
            const Vector2<float> at = page->mapPosition(shown.x, shown.z);
            HCHECK_EQ(page->scroll.x, -at.x);
            HCHECK_EQ(page->iconCount, 1);
            HCHECK_EQ(childrenTagged(page->mapPicture, "ic_Kesto") + childrenTagged(page->mapPicture, "ic_Wemmu"),
                      row.markers);
            Q2DPane* last = page->mapPicture->getFirstChild();
            while (last && last->getNextSibling()) last = last->getNextSibling();
            HCHECK(last && last->getTag() == tag(row.onTop));
            HCHECK_EQ(page->wemmuIcon != nullptr, row.secondAlive);
        });
    }
}

// At most 700 icons, none for treasures; cave icons past the fifth name
// show none, with one line.
TEST(MapPage, SevenHundredIconsAtMostNoTreasuresAndFiveCaveNames) {
    inSMenuChild([] {
        MapPageRig map;
        auto& game = zbtest::fake::dr::mapPageGame();
        for (int t = 16; t <= 18; ++t) game.points.push_back(radarPoint(t));
        for (int i = 0; i < 7; ++i) game.points.push_back(radarPoint(11, 0.0f, 0.0f, int(::Screen::tag("t_01"))));
        for (int i = 0; i < 800; ++i) game.points.push_back(radarPoint(3, float(i), 0.0f));
        dr::Screen::DispMemberSMenuAll menu;
        ObjSMenuMap* page = map.open(menu);
        HCHECK(page != nullptr);
        if (!page) return;
        HCHECK_EQ(game.testPointWalks, 1);
        HCHECK_EQ(page->iconCount, ObjSMenuMap::kIconCells);
        HCHECK_EQ(page->caveNameCount, ObjSMenuMap::kCaveNames);
        HCHECK(page->caveNamesSkipped);
        HCHECK(page->mapPicture->search(tag("icon_699")) != nullptr);
        HCHECK(page->mapPicture->search(tag("icon_700")) == nullptr);
    });
}

// The D-pad scrolls one step a frame along each axis it holds, a diagonal
// as far on each axis as a straight push; the scroll stays on the texture.
TEST(MapPage, ScrollIsCappedAndClampedToTheTexture) {
    inSMenuChild([] {
        MapPageRig map;
        dr::Screen::DispMemberSMenuAll menu;
        ObjSMenuMap* page = map.open(menu);
        HCHECK(page != nullptr);
        if (!page) return;
        const float step = ObjSMenuMap::kSurfaceScrollSpeed / page->zoom * 1.8f;
        const Vector2<float> start = page->scroll;
        HCHECK_EQ(start.x, -zbtest::smenu_layout::kMapPictureSize / 2);
        // A tiny deflection does not scroll.
        gSMenuPad.stick_x = 3;
        map.rig.frame();
        gSMenuPad.stick_x = 0;
        HCHECK_EQ(page->scroll.x, start.x);
        HCHECK_EQ(map.rig.sounds(4106), 0);
        map.rig.frame(PC_PAD_RIGHT);
        HCHECK(nearTo(page->scroll.x, start.x - step, 1e-4f));
        HCHECK_EQ(page->scroll.y, start.y);
        map.rig.frame(PC_PAD_LEFT | PC_PAD_UP);
        HCHECK(nearTo(page->scroll.x, start.x, 1e-4f));
        HCHECK(nearTo(page->scroll.y, std::fmin(0.0f, start.y + step), 1e-4f));
        for (int i = 0; i < 60; ++i) map.rig.frame(PC_PAD_RIGHT | PC_PAD_DOWN);
        HCHECK_EQ(page->scroll.x, -page->textureSize.x);
        HCHECK_EQ(page->scroll.y, -page->textureSize.y);
        HCHECK(map.rig.sounds(4106) > 0);
    });
}

// The zoom axis steps the zoom by 3 % a frame, held in 0.5 .. 8.0.
TEST(MapPage, ZoomStaysWithinItsRange) {
    const struct {
        float axis;
        float limit;
        unsigned sound;
    } rows[] = {{1.0f, 8.0f, 4104}, {-1.0f, 0.5f, 4105}};
    for (const auto& row : rows) {
        inSMenuChild([&] {
            MapPageRig map;
            dr::Screen::DispMemberSMenuAll menu;
            ObjSMenuMap* page = map.open(menu);
            HCHECK(page != nullptr);
            if (!page) return;
            zbtest::fake::dr::mapPageGame().zoomAxis = row.axis;
            map.rig.frame();
            HCHECK(nearTo(page->zoom, 1.8f * (row.axis > 0 ? 1.03f : 0.97f), 1e-5f));
            for (int i = 0; i < 120; ++i) map.rig.frame();
            HCHECK_EQ(page->zoom, row.limit);
            HCHECK(map.rig.sounds(row.sound) > 0);
        });
    }
}

// The surface projection; the last area's is shifted right by
// 1400 x W / 4705.6.
TEST(MapPage, TheLastAreaIsShiftedRight) {
    inSMenuChild([] {
        MapPageRig map;
        dr::Screen::DispMemberSMenuAll menu;
        menu.map.area = 3;
        ObjSMenuMap* page = map.open(menu);
        HCHECK(page != nullptr);
        if (!page) return;
        const float w = page->textureSize.x;
        const Vector2<float> at = page->mapPosition(100.0f, -50.0f);
        HCHECK(nearTo(at.x, w / 2 + 0.058f * 100.0f + 24.5f + 1400.0f * w / 4705.6f, 1e-4f));
        HCHECK(nearTo(at.y, page->textureSize.y / 2 + 0.058f * -50.0f - 8.85f, 1e-4f));
        page->member->area = 2;
        HCHECK(nearTo(page->mapPosition(100.0f, -50.0f).x, w / 2 + 0.058f * 100.0f + 24.5f, 1e-4f));
    });
}

// Where a pane's box centre lands on the screen after the last draw.
Vector2<float> drawnCentre(const Q2DPane* pane) {
    const pc_mtx34& m = pane->getGlobalMtx();
    const Q2DBox& box = pane->getBox();
    const float x = (box.x0 + box.x1) / 2, y = (box.y0 + box.y1) / 2;
    return {m[0][0] * x + m[0][1] * y + m[0][3], m[1][0] * x + m[1][1] * y + m[1][3]};
}

// Drawn over the page, the map hangs from the window: the captain the map
// is centred on shows at the window's centre moved by the map's offset in
// the window's scale, on the surface, turned with the camera (the map turns
// about that point) and on a cave floor; the overlay's compass sits on the
// page's compass.
TEST(MapPage, TheMapAndTheCaptainsMarkerAreDrawnInTheWindow) {
    const struct {
        bool inCave;
        float viewX, viewZ, rotation;
    } rows[] = {{false, 0.0f, -1.0f, 0.0f}, {false, 1.0f, 0.0f, 90.0f}, {true, 0.0f, -1.0f, 0.0f}};
    for (const auto& row : rows) {
        inSMenuChild([&] {
            MapPageRig map;
            auto& game = zbtest::fake::dr::mapPageGame();
            QUTTexture floorMap(64, 64, 0);
            if (row.inCave) game.caveMap = &floorMap;
            // The generator's radar scale as the page's own projection, so
            // that the map is centred on the captain's marker.
            game.caveScale = 0.047f;
            game.captainAlive[1] = false;
            game.captains[0] = {300.0f, 0.0f, -400.0f, 0.0f};
            game.points = {radarPoint(14, 300.0f, -400.0f)};
            game.viewX = row.viewX, game.viewZ = row.viewZ;
            dr::Screen::DispMemberSMenuAll menu;
            menu.map.fromHUD = 1;
            menu.map.inCave = row.inCave ? 1 : 0;
            ObjSMenuMap* page = map.open(menu);
            HCHECK(page != nullptr);
            if (!page || !page->kestoIcon) return;
            HCHECK(nearTo(page->rotation, row.rotation, 0.5f));
            Graphics gfx;
            for (int i = 0; i < 2; ++i) map.rig.mgr->draw(gfx);
            const pc_mtx34& window = page->mapWindow->getGlobalMtx();
            const Vector2<float> centre = drawnCentre(page->mapWindow);
            const Vector2<float> marker = drawnCentre(page->kestoIcon);
            // The disc's marker has a picture: the screenshots find it.
            HCHECK(static_cast<Q2DPicture*>(page->kestoIcon)->getTexture(0) != nullptr);
            HCHECK(nearTo(marker.x, centre.x + 22.0f * window[0][0], 0.05f));
            HCHECK(nearTo(marker.y, centre.y + 12.0f * window[1][1], 0.05f));
            const pc_mtx34& compass = page->compassPane->getGlobalMtx();
            const pc_mtx34& overlay = page->overlayCompass->getGlobalMtx();
            for (int r = 0; r < 2; ++r) {
                for (int c = 0; c < 4; ++c) HCHECK(nearTo(overlay[r][c], compass[r][c], 1e-3f));
            }
        });
    }
}

// A radar kind outside the table, and a cave map page opened from the HUD
// without a cave generator, stop the program.
TEST(MapPage, BadRadarTypesAndAMissingCaveGeneratorStop) {
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(8u << 20);
            MapPageRig map;
            zbtest::fake::dr::mapPageGame().points = {radarPoint(22)};
            dr::Screen::DispMemberSMenuAll menu;
            map.open(menu);
        },
        "Radar type ERR!! (22)\n"));
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(8u << 20);
            MapPageRig map;
            dr::Screen::DispMemberSMenuAll menu;
            menu.map.inCave = 1;
            menu.map.fromHUD = 1;
            map.open(menu);
        },
        "SMenuMap : randMapMgr is not found!!!\n"));
}

// The world map's windows: A in their first 0.8 s does nothing; B answers
// 0 in the first window and 1 in the second, with 6148; the first opens on
// its caller's row and answers it.
TEST(WorldMapWindows, ArmAfterEightTenthsAndAnswerByTheirRows) {
    const struct {
        int window; // 0 or 1
        std::uint8_t startRow;
        std::uint16_t button;
        int answer;
    } rows[] = {
        {0, 1, PC_PAD_A, 1},
        {0, 1, PC_PAD_B, 0},
        {1, 0, PC_PAD_A, 0},
        {1, 0, PC_PAD_B, 1},
    };
    for (const auto& row : rows) {
        inSMenuChild([&] {
            SMenuRig rig(60.0f);
            HCHECK(rig.hud(10000));
            dr::Screen::DispMemberWorldMapInfoWin0 first;
            first.startRow = row.startRow;
            first.result = -1;
            dr::Screen::DispMemberWorldMapInfoWin1 second;
            second.result = -1;
            HCHECK(row.window == 0 ? rig.facade.openWorldMapInfoWin0(first) : rig.facade.openWorldMapInfoWin1(second));
            ObjSMenuPauseVS* w = nullptr;
            for (int i = 0; i < 60 && !SMenuRig::started(w); ++i) {
                rig.frame();
                ::Screen::SceneBase* scene = rig.mgr->getCurrentScene();
                w = scene ? dynamic_cast<ObjSMenuPauseVS*>(scene->findObj(
                                row.window == 0 ? "WorldMapInfoWindow0 screen" : "WorldMapInfoWindow1 screen"))
                          : nullptr;
            }
            HCHECK(w != nullptr);
            if (!w) return;
            HCHECK_EQ(rig.sounds(6161), 1);
            rig.untilSettled(*w);
            HCHECK_EQ(w->row, row.startRow);
            rig.frame(PC_PAD_A);
            HCHECK(!w->armed);
            HCHECK_EQ(w->getResult(), -1);
            if (row.button == PC_PAD_A) rig.seconds(0.8f);
            rig.frame(row.button);
            HCHECK_EQ(w->getResult(), row.answer);
            if (row.button == PC_PAD_B) HCHECK_EQ(rig.sounds(kSeClose), 1);
            for (int i = 0; i < 40 && !rig.mgr->isCurrentSceneFinished(); ++i) rig.frame();
            HCHECK_EQ(row.window == 0 ? rig.facade.checkWorldMapInfoWin0() : rig.facade.checkWorldMapInfoWin1(),
                      row.answer);
        });
    }
}

} // namespace

// The ship's menu over the game's scene manager with the sample disc's
// archive, at 30 and 60 Hz: the cursor, the highlight, the choice written
// into the ship's record and the container scene it leads to, B closing
// back to the HUD once, the slide; and a broken archive stopping the menu.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "System.h"
#include "dr/HudSupport.h"
#include "dr/ObjUfoMenu.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_contena.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::ObjUfoMenu;
using dr::Screen::DispMemberUfoGroup;

pc_pad_status gUfoPad;

// The ship menu is built; the containers it leads to stand in.
::Screen::ObjBase* makeUfoMenuOnly(const char* objName, dr::newScreen::StandInEnd end) {
    if (std::strcmp(objName, "ufo menu screen") == 0) return dr::newScreen::makeSceneObj(objName, end);
    return dr::newScreen::makeStandInObj(objName, end);
}

class UfoMenuMgr final : public newScreen::Mgr {
public:
    explicit UfoMenuMgr(const std::vector<std::uint8_t>& archive) {
        setLoader(loader);
        loader.serve("res_ufo.szs", archive);
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

struct UfoMenuRig {
    UfoMenuRig(float hz, const std::vector<std::uint8_t>& archive = zbtest::ufo_menu_rarc())
        : mgr(new UfoMenuMgr(archive)) {
        sys = zbtest::standInSystem(1.0f / hz);
        dr::newScreen::setObjMaker(makeUfoMenuOnly);
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gUfoPad; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
    }
    ~UfoMenuRig() { sys = nullptr; }
    void frame(std::uint16_t held = 0) {
        frame_timing::setForTest(1.0f, true);
        gUfoPad.buttons = held;
        QUTGamePad::read();
        facade.update();
    }
    bool active(int sceneType) {
        return mgr->getCurrentSceneType() == sceneType && mgr->getCurrentScene()->state == ::Screen::SceneBase::kActive;
    }
    bool hud() {
        mgr->setScene(::Screen::SetSceneArg(10000, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 10 && !active(10000); ++i) frame();
        return active(10000);
    }
    ObjUfoMenu* current() {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        if (!scene || scene->state == ::Screen::SceneBase::kFinished) return nullptr;
        return dynamic_cast<ObjUfoMenu*>(scene->findObj("ufo menu screen"));
    }
    // Opens the menu over the HUD (as the facade does with both containers,
    // directly otherwise) and runs it until it takes input. `drawnBefore`
    // tells whether the menu was drawable on a frame before its first
    // update.
    ObjUfoMenu* open(DispMemberUfoGroup& ship) {
        mgr->setScene(::Screen::SetSceneArg(10009, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Keep, &ship));
        mgr->startScene(nullptr);
        for (int i = 0; i < 80; ++i) {
            ObjUfoMenu* menu = current();
            if (menu && menu->slideTime == 0.0f && menu->state != ::Screen::ObjBase::kActive)
                drawnBefore = drawnBefore || menu->drawn;
            if (menu && menu->state == ::Screen::ObjBase::kActive && menu->menuCursor->active) return menu;
            frame();
        }
        return nullptr;
    }
    int sounds(unsigned id) {
        char line[16];
        std::snprintf(line, sizeof line, "se 0x%x", id);
        return zbtest::fake::sysVTU::sound().log.count(line);
    }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    UfoMenuMgr* mgr;
    bool drawnBefore = false;
};

template <typename Body>
void inUfoMenuChild(Body body) {
    auto r = heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        body();
    });
    EXPECT_CHILD_OK(r);
}

DispMemberUfoGroup shipWith(bool a, bool b) {
    DispMemberUfoGroup ship;
    ship.hasContenaA = a ? 1 : 0;
    ship.hasContenaB = b ? 1 : 0;
    ship.contenaA.kind = 4;
    ship.contenaA.inContainer = 37;
    ship.contenaB.kind = 3;
    ship.contenaB.inContainer = 5;
    return ship;
}

constexpr float kUfoRates[] = {30.0f, 60.0f};
constexpr unsigned kUfoSeCursor = 6146, kUfoSeDecide = 6144, kUfoSeClose = 6148;

// Down moves the cursor only when both containers are there; A chooses the
// row under it, writes the choice and switches to that container's scene.
// The chosen kind shows its selected picture, the other its plain one.
TEST(ShipMenu, TheCursorMovesOnlyWithBothContainersAndAChoosesItsRow) {
    const struct {
        bool a, b;
        std::uint16_t first;
        std::int32_t row, choice;
        int scene;
    } rows[] = {
        {true, true, PC_PAD_DOWN, 1, 2, 10008},  {true, true, 0, 0, 1, 10007},
        {true, true, PC_PAD_UP, 0, 1, 10007},    {true, false, PC_PAD_DOWN, 0, 1, 10007},
        {false, true, PC_PAD_DOWN, 0, 1, 10007},
    };
    for (float hz : kUfoRates) {
        for (const auto& row : rows) {
            inUfoMenuChild([&] {
                UfoMenuRig rig(hz);
                HCHECK(rig.hud());
                DispMemberUfoGroup ship = shipWith(row.a, row.b);
                ObjUfoMenu* menu = rig.open(ship);
                HCHECK(menu != nullptr);
                if (!menu) return;
                HCHECK(!rig.drawnBefore);
                HCHECK_EQ(menu->offset, 0.0f);
                rig.frame(row.first);
                HCHECK_EQ(menu->row, row.row);
                HCHECK_EQ(rig.sounds(kUfoSeCursor), row.row == 1 ? 1 : 0);
                HCHECK_EQ(menu->firstIconSelected->getAlpha(), row.row == 0 ? 255 : 0);
                HCHECK_EQ(menu->secondIcon->getAlpha(), row.row == 0 ? 255 : 0);
                HCHECK_EQ(menu->firstIcon->getAlpha(), row.row == 0 ? 0 : 255);
                HCHECK_EQ(menu->secondIconSelected->getAlpha(), row.row == 0 ? 0 : 255);
                rig.frame();
                rig.frame(PC_PAD_A);
                HCHECK_EQ(rig.sounds(kUfoSeDecide), 1);
                auto* written = rig.mgr->getDispMember();
                HCHECK(written != nullptr && written->isID(DispMemberUfoGroup::kOwner, DispMemberUfoGroup::kMember));
                if (!written) return;
                HCHECK_EQ(static_cast<DispMemberUfoGroup*>(written)->ufoMenu.choice, row.choice);
                for (int i = 0; i < 60 && !rig.active(row.scene); ++i) rig.frame();
                HCHECK(rig.active(row.scene));
            });
        }
    }
}

// B writes "closed", sounds once and returns to the HUD below; the menu
// slides out to the left over its 0.35 s and the scene below comes back
// only once.
TEST(ShipMenu, BClosesBackToTheHudOnce) {
    for (float hz : kUfoRates) {
        inUfoMenuChild([&] {
            UfoMenuRig rig(hz);
            HCHECK(rig.hud());
            DispMemberUfoGroup ship = shipWith(true, true);
            ObjUfoMenu* menu = rig.open(ship);
            HCHECK(menu != nullptr);
            if (!menu) return;
            rig.frame(PC_PAD_B);
            HCHECK(menu->ended);
            HCHECK_EQ(rig.sounds(kUfoSeClose), 1);
            auto* written = static_cast<DispMemberUfoGroup*>(rig.mgr->getDispMember());
            if (written && written->isID(DispMemberUfoGroup::kOwner, DispMemberUfoGroup::kMember)) {
                HCHECK_EQ(written->ufoMenu.choice, 0);
            }
            float lowest = 0.0f;
            for (int i = 0; i < 60 && !rig.active(10000); ++i) {
                if (ObjUfoMenu* m = rig.current()) lowest = std::min(lowest, m->offset);
                rig.frame(PC_PAD_B);
            }
            HCHECK(rig.active(10000));
            HCHECK_EQ(lowest, -ObjUfoMenu::kSlideDistance);
            HCHECK_EQ(rig.sounds(kUfoSeClose), 1);
        });
    }
}

// An archive without the menu's layout stops naming the file; a menu
// layout without its rows stops naming the first missing pane.
TEST(ShipMenu, ABrokenArchiveStopsNamingWhatIsMissing) {
    using namespace zbtest::screen_layout;
    const struct {
        bool withMenuLayout;
        const char* message;
    } rows[] = {{false, "ufo.blo"}, {true, "N00_c] is not exist"}};
    for (const auto& row : rows) {
        EXPECT_TRUE(stopsForGameFile(
            [&] {
                heaptest::makeRoot(8u << 20);
                zbtest::RarcWriter writer("res_ufo");
                zbtest::RarcWriter::Dir& scrn = writer.root().dir("scrn", "SCRN");
                if (row.withMenuLayout) scrn.file("ufo.blo", layout({plain("Nroot")}));
                scrn.file("ufo_zibbet_icon.blo",
                          layout({plain("Nroot"), picture("P_w_00"), picture("P_w_s00"), picture("P_b_00"),
                                  picture("P_b_s_00"), plain("Nall_w"), plain("Nall_b")}));
                UfoMenuRig rig(30.0f, writer.build());
                rig.hud();
                DispMemberUfoGroup ship = shipWith(true, true);
                rig.open(ship);
            },
            row.message));
    }
}

} // namespace

// The Onion in/out screen on the sample disc's archive, opened over the HUD
// through the facade with a container record and stepped frame by frame at
// 30 and 60 Hz: the held-direction repeat, the ten-step, the cancel that
// restores every count, the confirm, the first running frame, and the
// records and layouts it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "FrameTiming.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "System.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ContenaMapCounter.h"
#include "dr/ObjContena.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_contena.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::newScreen::ObjContena;
using dr::Screen::DispMemberContena;

pc_pad_status gContenaPad;

::Screen::ObjBase* makeContenaOnly(const char* objName, dr::newScreen::StandInEnd end) {
    if (std::strcmp(objName, "contena screen") == 0) return dr::newScreen::makeSceneObj(objName, end);
    return dr::newScreen::makeStandInObj(objName, end);
}

class ContenaMgr final : public newScreen::Mgr {
public:
    explicit ContenaMgr(const std::vector<std::uint8_t>& archive) {
        setLoader(loader);
        loader.serve("res_contena.szs", archive);
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

struct ContenaRig {
    explicit ContenaRig(float hz, int icons = zbtest::kContenaIcons) : ContenaRig(hz, zbtest::contena_rarc(icons)) {}
    ContenaRig(float hz, const std::vector<std::uint8_t>& archive) : mgr(new ContenaMgr(archive)) {
        sys = zbtest::standInSystem(1.0f / hz);
        ticksEvery = hz > 30.0f ? 2 : 1;
        dr::newScreen::setObjMaker(makeContenaOnly);
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gContenaPad; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
    }
    ~ContenaRig() { sys = nullptr; }
    // One display frame with the buttons held; at 60 Hz every other frame
    // carries the game tick.
    void frame(std::uint16_t held = 0) {
        frame_timing::setForTest(1.0f, frames % ticksEvery == 0);
        ++frames;
        gContenaPad.buttons = held;
        QUTGamePad::read();
        facade.update();
    }
    void hold(std::uint16_t held, int count) {
        for (int i = 0; i < count; ++i) frame(held);
    }
    int framesIn(float seconds) const { return int(seconds / sys->deltaTime + 0.5f); }
    bool hud() {
        mgr->setScene(::Screen::SetSceneArg(10000, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 10 && !active(10000); ++i) frame();
        return active(10000);
    }
    bool active(int sceneType) {
        return mgr->getCurrentSceneType() == sceneType && mgr->getCurrentScene()->state == ::Screen::SceneBase::kActive;
    }
    ObjContena* current() {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        if (!scene || scene->state == ::Screen::SceneBase::kFinished) return nullptr;
        return dynamic_cast<ObjContena*>(scene->findObj("contena screen"));
    }
    // Opens the screen and runs it to its first running frame (the record
    // still opened, the object active).
    ObjContena* open(const DispMemberContena& record) {
        if (!facade.openContena(record)) return nullptr;
        for (int i = 0; i < 60; ++i) {
            ObjContena* screen = current();
            if (screen && screen->state == ::Screen::ObjBase::kActive) return screen;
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
    ContenaMgr* mgr;
    int frames = 0;
    int ticksEvery = 1;
};

template <typename Body>
void inContenaChild(Body body) {
    auto r = heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        body();
    });
    EXPECT_CHILD_OK(r);
}

DispMemberContena onionRecord(int inContainer, int inSquad) {
    DispMemberContena r;
    r.kind = 1;
    r.inContainer = inContainer;
    r.containerLimit = 1000;
    r.inSquad = inSquad;
    r.fieldLimit = 100;
    r.squadTotal = inSquad;
    r.onMap = inSquad;
    r.fieldFree = 100;
    return r;
}

constexpr unsigned kSeMoved = 6150, kSeQuiet = 4128, kSeConfirm = 6144, kSeCancel = 6148;
constexpr float kContenaRates[] = {30.0f, 60.0f};

// Up held: one loud move at once, nothing more for half a second, then one
// quiet move on every frame that carries a game tick.
TEST(OnionScreen, HeldUpMovesOnePausesThenOnePerTickQuietly) {
    for (float hz : kContenaRates) {
        inContenaChild([&] {
            ContenaRig rig(hz);
            HCHECK(rig.hud());
            ObjContena* screen = rig.open(onionRecord(10, 40));
            HCHECK(screen != nullptr);
            if (!screen) return;
            rig.frame(); // the first running frame
            rig.frame(PC_PAD_UP);
            HCHECK_EQ(screen->member->netChange, 1);
            HCHECK_EQ(screen->member->inContainer, 11);
            HCHECK_EQ(screen->member->inSquad, 39);
            HCHECK_EQ(rig.sounds(kSeMoved), 1);
            rig.hold(PC_PAD_UP, rig.framesIn(0.45f));
            HCHECK_EQ(screen->member->netChange, 1);
            // Past the pause and into the ticks.
            rig.hold(PC_PAD_UP, rig.framesIn(0.1f));
            while (screen->member->netChange == 1) rig.frame(PC_PAD_UP);
            const int repeated = screen->member->netChange;
            rig.hold(PC_PAD_UP, 3 * rig.ticksEvery);
            HCHECK_EQ(screen->member->netChange, repeated + 3);
            HCHECK_EQ(screen->member->count, std::uint16_t(repeated + 3));
            HCHECK_EQ(rig.sounds(kSeMoved), 1);
            HCHECK_EQ(rig.sounds(kSeQuiet), repeated + 2);
            // Letting go and holding down starts over with a loud move.
            rig.frame();
            rig.frame(PC_PAD_DOWN);
            HCHECK_EQ(screen->member->netChange, repeated + 2);
            HCHECK_EQ(rig.sounds(kSeMoved), 2);
        });
    }
}

// A press with Y moves ten only with the step option on, and stops at the
// first move that changes nothing: three left in the Onion give three.
TEST(OnionScreen, YWithTheStepOptionMovesTenOrWhatIsLeft) {
    const struct {
        int option;
        std::uint16_t held;
        int inContainer;
        int moved; // creatures that left the Onion
    } rows[] = {
        {1, PC_PAD_DOWN | PC_PAD_Y, 3, 3},
        {1, PC_PAD_DOWN | PC_PAD_Y, 30, 10},
        {0, PC_PAD_DOWN | PC_PAD_Y, 30, 1},
        {1, PC_PAD_DOWN, 30, 1},
    };
    for (const auto& row : rows) {
        inContenaChild([&] {
            zbtest::fake::game::playSettings().onionStep10 = row.option;
            ContenaRig rig(30.0f);
            HCHECK(rig.hud());
            ObjContena* screen = rig.open(onionRecord(row.inContainer, 5));
            HCHECK(screen != nullptr);
            if (!screen) return;
            rig.frame();
            rig.frame(row.held);
            HCHECK_EQ(screen->member->inContainer, row.inContainer - row.moved);
            HCHECK_EQ(screen->member->inSquad, 5 + row.moved);
            HCHECK_EQ(screen->member->netChange, -row.moved);
            HCHECK_EQ(rig.sounds(kSeMoved), 1);
            HCHECK_EQ(rig.sounds(kSeQuiet), row.moved - 1);
        });
    }
}

// B puts back every count as it was at the opening, the moved figure and
// the net change too; A keeps them. Either way the screen slides out and the
// HUD comes back with the record's result cancelled or confirmed.
TEST(OnionScreen, BRestoresEveryCountAndAKeepsThem) {
    const struct {
        std::uint16_t press;
        std::int32_t result;
        unsigned sound;
        int inContainer;
        int answer; // the facade's: 1 cancelled, 2 confirmed
    } rows[] = {
        {PC_PAD_B, DispMemberContena::kCancelled, kSeCancel, 20, 1},
        {PC_PAD_A, DispMemberContena::kConfirmed, kSeConfirm, 22, 2},
    };
    for (float hz : kContenaRates) {
        for (const auto& row : rows) {
            inContenaChild([&] {
                ContenaRig rig(hz);
                HCHECK(rig.hud());
                ObjContena* screen = rig.open(onionRecord(20, 8));
                HCHECK(screen != nullptr);
                if (!screen) return;
                DispMemberContena& r = *screen->member;
                rig.frame();
                rig.frame(PC_PAD_UP);
                rig.frame();
                rig.frame(PC_PAD_UP);
                rig.frame();
                HCHECK_EQ(r.netChange, 2);
                rig.frame(row.press);
                HCHECK_EQ(r.result, DispMemberContena::kDecided);
                HCHECK_EQ(rig.sounds(row.sound), 1);
                HCHECK_EQ(r.inContainer, row.inContainer);
                HCHECK_EQ(r.inSquad, 28 - row.inContainer);
                HCHECK_EQ(r.squadTotal, 28 - row.inContainer);
                HCHECK_EQ(r.onMap, 28 - row.inContainer);
                HCHECK_EQ(r.netChange, row.inContainer - 20);
                HCHECK_EQ(r.count, std::uint16_t(row.inContainer - 20));
                for (int i = 0; i < 40 && r.result == DispMemberContena::kDecided; ++i) rig.frame();
                HCHECK_EQ(r.result, row.result);
                // The caller polling the facade sees the answer before the HUD is back.
                HCHECK_EQ(rig.facade.checkContena(), row.answer);
                for (int i = 0; i < 20 && !rig.active(10000); ++i) rig.frame();
                HCHECK(rig.active(10000));
            });
        }
    }
}

// The press that opened the screen may still be down on its first running
// frame: that frame reads no button, the next fresh press does.
TEST(OnionScreen, TheFirstRunningFrameReadsNoButton) {
    for (std::uint16_t press : {PC_PAD_A, PC_PAD_B, PC_PAD_UP}) {
        inContenaChild([&] {
            ContenaRig rig(60.0f);
            HCHECK(rig.hud());
            ObjContena* screen = rig.open(onionRecord(20, 8));
            HCHECK(screen != nullptr);
            if (!screen) return;
            HCHECK_EQ(screen->member->result, DispMemberContena::kOpened);
            rig.frame(press);
            HCHECK_EQ(screen->member->result, DispMemberContena::kRunning);
            HCHECK_EQ(screen->member->inContainer, 20);
            HCHECK_EQ(rig.sounds(kSeConfirm) + rig.sounds(kSeCancel) + rig.sounds(kSeMoved), 0);
            rig.frame();
            rig.frame(press);
            const bool decided = screen->member->result == DispMemberContena::kDecided;
            HCHECK(decided || screen->member->inContainer == 21);
        });
    }
}

// A refusal shows its message once; pressed again while it shows, only the
// refusal sound plays again. The squad icons follow the squad's count; the
// screen then draws.
TEST(OnionScreen, ARepeatedRefusalOnlySoundsAndIconsFollowTheSquad) {
    inContenaChild([] {
        ContenaRig rig(30.0f);
        HCHECK(rig.hud());
        ObjContena* screen = rig.open(onionRecord(0, 3));
        HCHECK(screen != nullptr);
        if (!screen) return;
        rig.frame();
        rig.frame(PC_PAD_DOWN);
        HCHECK_EQ(screen->currentMessage, ObjContena::kMsgContainerEmpty);
        HCHECK_EQ(rig.sounds(6151), 1);
        HCHECK_EQ(screen->onionIcon.state, dr::Screen::IconAnimCtrl::kSecondStretch);
        rig.frame();
        rig.frame(PC_PAD_DOWN);
        HCHECK_EQ(screen->currentMessage, ObjContena::kMsgContainerEmpty);
        HCHECK_EQ(rig.sounds(6151), 2);
        HCHECK_EQ(screen->iconCount, zbtest::kContenaIcons);
        for (int i = 0; i < screen->iconCount; ++i) HCHECK_EQ(screen->icons[i]->isVisible(), i < 3);
        rig.frame();
        rig.frame(PC_PAD_UP);
        HCHECK_EQ(screen->currentMessage, ObjContena::kMsgReady);
        for (int i = 0; i < screen->iconCount; ++i) HCHECK_EQ(screen->icons[i]->isVisible(), i < 2);
        Graphics g;
        rig.facade.drawScreen(g);
        rig.facade.drawScreen(g);
        // The capsules are drawn where the counter layout puts them.
        for (const char* capsule : {"Pscon", "Pscon01"}) {
            const pc_mtx34& placed = screen->capsuleScreen->search(::Screen::tag(capsule))->getGlobalMtx();
            const pc_mtx34& wanted = screen->counterScreen->search(::Screen::tag(capsule))->getGlobalMtx();
            for (int r = 0; r < 2; ++r) {
                for (int c = 0; c < 4; ++c) HCHECK(std::fabs(placed[r][c] - wanted[r][c]) < 1e-3f);
            }
        }
    });
}

// A layout with every one of the hundred two-digit icons has each once.
TEST(OnionScreen, TheIconProbeStopsAtAHundred) {
    inContenaChild([] {
        ContenaRig rig(30.0f, ObjContena::kMaxIcons);
        HCHECK(rig.hud());
        ObjContena* screen = rig.open(onionRecord(0, 3));
        HCHECK(screen != nullptr);
        if (!screen) return;
        HCHECK_EQ(screen->iconCount, ObjContena::kMaxIcons);
        HCHECK(screen->icons[0] != screen->icons[ObjContena::kMaxIcons - 1]);
    });
}

// A ship container opened from the ship's menu: its flag picks the panel,
// and B there returns to the ship's menu with its own cancel sound.
TEST(OnionScreen, AShipContainerCancelledGoesBackToTheShipMenu) {
    for (std::uint8_t flag : {std::uint8_t(0), std::uint8_t(1)}) {
        inContenaChild([&] {
            ContenaRig rig(30.0f);
            HCHECK(rig.hud());
            dr::Screen::DispMemberUfoGroup ship;
            ship.ufoMenu.choice = 1;
            ship.ufoMenu.flag = flag;
            ship.contenaA = onionRecord(5, 5);
            ship.contenaA.kind = 4;
            rig.mgr->setScene(
                ::Screen::SetSceneArg(10007, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Keep, &ship));
            rig.mgr->startScene(nullptr);
            ObjContena* screen = nullptr;
            for (int i = 0; i < 60 && !(screen && screen->state == ::Screen::ObjBase::kActive); ++i) {
                rig.frame();
                screen = rig.current();
            }
            HCHECK(screen != nullptr);
            if (!screen) return;
            HCHECK_EQ(screen->member->kind, 4);
            HCHECK_EQ(screen->counterScreen->search(::Screen::tag("P1_1"))->isVisible(), flag != 0);
            HCHECK_EQ(screen->counterScreen->search(::Screen::tag("P1_2"))->isVisible(), flag == 0);
            rig.frame();
            rig.frame(PC_PAD_B);
            HCHECK_EQ(rig.sounds(6145), 1);
            HCHECK_EQ(rig.sounds(kSeCancel), 0);
            for (int i = 0; i < 40 && rig.mgr->getCurrentSceneType() != 10009; ++i) rig.frame();
            HCHECK_EQ(rig.mgr->getCurrentSceneType(), 10009);
        });
    }
}

// A ship record naming neither container, and the made-up record with no
// kind, stop.
TEST(OnionScreen, AWrongShipChoiceOrKindStops) {
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(8u << 20);
            ContenaRig rig(30.0f);
            rig.hud();
            dr::Screen::DispMemberUfoGroup ship;
            ship.ufoMenu.choice = 3;
            rig.mgr->setScene(
                ::Screen::SetSceneArg(10007, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Keep, &ship));
            rig.mgr->startScene(nullptr);
            for (int i = 0; i < 20; ++i) rig.frame();
        },
        "UFOMENU --> CONTENA ERR!\n"));
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(8u << 20);
            ContenaRig rig(30.0f);
            rig.hud();
            dr::Screen::DispMemberDummy dummy;
            rig.mgr->setScene(
                ::Screen::SetSceneArg(10004, ::Screen::SwitchTiming::AfterEnd, ::Screen::Backup::Keep, &dummy));
            rig.mgr->startScene(nullptr);
            for (int i = 0; i < 20; ++i) rig.frame();
        },
        "ERR! unknwon contena type!\n"));
}

// A counter layout cut short (empty, inside its header, after it) loads
// nothing: the screen stops and the player is told which file to repair,
// instead of reading past the file.
TEST(OnionScreen, ATruncatedLayoutStopsNamingItsArchive) {
    for (std::size_t keep : {std::size_t(0), std::size_t(31), std::size_t(64)}) {
        EXPECT_TRUE(stopsForGameFile(
            [keep] {
                heaptest::makeRoot(8u << 20);
                zbtest::RarcWriter writer("res_contena");
                // Only the red layout is asked for: a header and then nothing.
                std::vector<std::uint8_t> stub(keep, 0);
                const char magic[] = "SCRNblo1";
                for (std::size_t i = 0; i < keep && i < 8; ++i) stub[i] = std::uint8_t(magic[i]);
                writer.root().dir("scrn", "SCRN").file("contena_r.blo", stub);
                ContenaRig rig(30.0f, writer.build());
                rig.hud();
                rig.open(onionRecord(1, 1));
            },
            "res_contena.szs"));
    }
}

} // namespace

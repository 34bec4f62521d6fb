// The facade's questions, containers, ship menu, treasure zoom screens,
// banners, save, payment, final message and world-map windows over the
// game's scene manager with the synchronous loader: the scenes they open,
// what they copy into the members, and the answers the stand-in screens
// give (the player's cancel).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Graphics.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/Game2DMgr.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "dr/ScreenSound.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "hooks/game2d.h"
#include "newScreen/Mgr.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Z2DScreen/Z2DScreen.h"
#include "wn/PayDept.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "wn/Banners.h"
#include "tests/support/assets_tree.h"
#include "tests/support/map_picture_disc.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_day_end.h"
#include "tests/support/sample_disc_banners.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_result.h"
#include "tests/support/screen_loader.h"

using heaptest::inChild;
using heaptest::makeRoot;
using Screen::SceneBase;

namespace {

pc_pad_status gMenuPad;

// A question slides in, waits a second for input, and slides out: enough
// frames at the frame rate of these tests.
constexpr int kQuestionFrames = 200;

// The player's pad on port 0: B goes down on every other frame, so a
// question takes it as soon as it takes input.
struct AnsweringPad {
    AnsweringPad() {
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gMenuPad; };
    }
    void frame(int n) {
        gMenuPad.buttons = n % 2 ? PC_PAD_B : 0;
        QUTGamePad::read();
    }
    QUTGamePad pad{0};
};

// The game's manager, noting the identifier of every scene it makes (in a
// fixed array: the scene heap is current while it makes one).
class MenuTestMgr final : public newScreen::Mgr {
public:
    static constexpr int kKept = 32;
    MenuTestMgr() {
        setLoader(loader);
        loader.serve("res_ana_demo.szs", zbtest::ana_demo_rarc());
        loader.serve("result_title_new.szs", zbtest::result_title_rarc());
        loader.serve("result_item.szs", zbtest::result_item_rarc());
        loader.serve("ready_go.szs", zbtest::banner_ready_go_rarc());
        loader.serve("final_floor.szs", zbtest::banner_final_floor_rarc());
        loader.serve("win_lose.szs", zbtest::banner_win_lose_rarc());
        loader.serve("win_lose_reason.szs", zbtest::banner_win_lose_reason_rarc());
        createSceneHeap();
    }
    ::Screen::SceneBase* createScene(int id) override {
        made[madeCount++ % kKept] = id;
        return newScreen::Mgr::createScene(id);
    }
    // The identifier of the n-th scene made, the last one for -1.
    int madeAt(int n) const { return made[(n < 0 ? madeCount - 1 : n) % kKept]; }
    zbtest::SyncSceneLoader loader;
    int made[kKept] = {};
    int madeCount = 0;
};

struct MenuRig {
    MenuRig() : mgr(new MenuTestMgr()) {
        facade.mgr = mgr;
        facade.setGamePad(&player.pad);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) facade.update();
    }
    // Frames until the scene of the type is current in the state (at most
    // 10); false when it never was.
    bool framesUntil(int sceneType, std::int32_t state) {
        for (int i = 0; i < 10; ++i) {
            if (current() == sceneType && mgr->getCurrentScene()->state == state) return true;
            facade.update();
        }
        return false;
    }
    int current() const { return mgr->getCurrentSceneType(); }
    bool hud(int sceneType) {
        facade.mgr->setScene(
            ::Screen::SetSceneArg(sceneType, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        facade.mgr->startScene(nullptr);
        return framesUntil(sceneType, SceneBase::kActive);
    }
    template <typename Member>
    Member* member() {
        auto* current = mgr->getDispMember();
        return current && current->isID(Member::kOwner, Member::kMember) ? static_cast<Member*>(current) : nullptr;
    }
    // The answers of `check` over `n` frames, one read after each.
    std::vector<int> answers(int n, const std::function<int()>& check) {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            facade.update();
            seen.push_back(check());
        }
        return seen;
    }
    // The same while the player presses B.
    std::vector<int> answersToB(int n, const std::function<int()>& check) {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            player.frame(i);
            facade.update();
            seen.push_back(check());
        }
        return seen;
    }

    AnsweringPad player;
    newScreen::Facade facade;
    MenuTestMgr* mgr;
};

template <typename Body>
void inMenuChild(Body body) {
    auto r = inChild([&] {
        makeRoot(2u << 20);
        body();
    });
    EXPECT_CHILD_OK(r);
}

// A pause menu's record of a mode.
dr::Screen::DispMemberSMenuAll pauseMenuOfMode(int mode) {
    dr::Screen::DispMemberSMenuAll menu;
    menu.menuMode = mode;
    return menu;
}

int countOf(const std::vector<int>& values, int value) {
    int n = 0;
    for (int v : values) n += v == value;
    return n;
}

// The answer came, after the frames of another scene (-1) and of the open
// question (0), and nothing else came after it but the scene below (-1).
bool answeredOnlyAfterOpen(const std::vector<int>& seen, int answer) {
    std::size_t i = 0;
    while (i < seen.size() && (seen[i] == -1 || seen[i] == 0)) ++i;
    if (i == seen.size() || seen[i] != answer) return false;
    while (i < seen.size() && seen[i] == answer) ++i;
    while (i < seen.size() && seen[i] == -1) ++i;
    return i == seen.size();
}

// Each question opens only over its HUDs; shown, it is open (also while it
// loads), then B answers No once and the HUD is back.
TEST(FacadeQuestions, EachOpensOverItsHudsAndBAnswersNo) {
    using Open = std::function<int(newScreen::Facade&)>;
    using Check = std::function<int(newScreen::Facade&)>;
    struct Case {
        const char* name;
        int hud;
        Open open;
        Check check;
        int scene; // 0: refused
    };
    const Open anaDemo = [](newScreen::Facade& f) { return f.openAnaDemo(dr::Screen::DispMemberAnaDemo()); };
    const Open kanketu = [](newScreen::Facade& f) { return f.openKanketuMenu(dr::Screen::DispMemberKanketuMenu()); };
    const Open challenge = [](newScreen::Facade& f) {
        return f.openKanketuMenuChallenge(dr::Screen::DispMemberKanketuMenu());
    };
    const Open caveMore = [](newScreen::Facade& f) { return f.openCaveMoreMenu(dr::Screen::DispMemberCaveMore()); };
    const Check checkAna = [](newScreen::Facade& f) { return f.checkAnaDemo(); };
    const Check checkKanketu = [](newScreen::Facade& f) { return f.checkKanketuMenu(); };
    const Check checkMore = [](newScreen::Facade& f) { return f.checkCaveMoreMenu(); };
    const Case cases[] = {
        {"enter cave over the surface", 10000, anaDemo, checkAna, 10015},
        {"enter cave over the cave", 10001, anaDemo, checkAna, 0},
        {"leave cave over the cave", 10001, kanketu, checkKanketu, 10016},
        {"leave cave over the surface", 10000, kanketu, checkKanketu, 0},
        {"leave cave, challenge, over one player", 10023, challenge, checkKanketu, 10016},
        {"leave cave, challenge, over two players", 10020, challenge, checkKanketu, 10016},
        {"leave cave, challenge, over the cave", 10001, challenge, checkKanketu, 0},
        {"go deeper over the cave", 10001, caveMore, checkMore, 10017},
        {"go deeper over a challenge", 10023, caveMore, checkMore, 10017},
        {"go deeper over the surface", 10000, caveMore, checkMore, 0},
    };
    for (const Case& c : cases) {
        inMenuChild([&] {
            MenuRig rig;
            newScreen::Facade& f = rig.facade;
            HCHECK_EQ(c.check(f), -2); // no scene, no member
            HCHECK(rig.hud(c.hud));
            HCHECK_EQ(c.check(f), -1);
            const bool opened = c.open(f) != 0;
            HCHECK_EQ(opened, c.scene != 0);
            if (!opened) {
                rig.frames(3);
                HCHECK_EQ(rig.current(), c.hud);
                return;
            }
            const std::vector<int> seen = rig.answersToB(kQuestionFrames, [&] { return c.check(f); });
            HCHECK(answeredOnlyAfterOpen(seen, 2));
            HCHECK_EQ(countOf(seen, 1), 0);
            HCHECK(rig.framesUntil(c.hud, SceneBase::kActive));
            HCHECK_EQ(rig.mgr->madeAt(-1), c.hud);
        });
    }
}

// A question nobody answers stays open from its first frame on: the game
// asks every frame, and a record as the game makes it must not read as
// answered no before the window has run.
TEST(FacadeQuestions, AQuestionNobodyAnswersStaysOpen) {
    using Open = std::function<int(newScreen::Facade&)>;
    using Check = std::function<int(newScreen::Facade&)>;
    const struct {
        int hud;
        Open open;
        Check check;
        int scene;
    } cases[] = {
        {10000, [](newScreen::Facade& f) { return f.openAnaDemo(dr::Screen::DispMemberAnaDemo()); },
         [](newScreen::Facade& f) { return f.checkAnaDemo(); }, 10015},
        {10001, [](newScreen::Facade& f) { return f.openKanketuMenu(dr::Screen::DispMemberKanketuMenu()); },
         [](newScreen::Facade& f) { return f.checkKanketuMenu(); }, 10016},
        {10001, [](newScreen::Facade& f) { return f.openCaveMoreMenu(dr::Screen::DispMemberCaveMore()); },
         [](newScreen::Facade& f) { return f.checkCaveMoreMenu(); }, 10017},
    };
    for (const auto& c : cases) {
        inMenuChild([&] {
            MenuRig rig;
            HCHECK(rig.hud(c.hud));
            HCHECK(c.open(rig.facade) != 0);
            const std::vector<int> seen = rig.answers(kQuestionFrames, [&] { return c.check(rig.facade); });
            HCHECK_EQ(countOf(seen, 1) + countOf(seen, 2), 0);
            HCHECK_EQ(rig.current(), c.scene);
        });
    }
}

// The challenge kind of the leave-cave question carries its mark into the
// scene's copy; the caller's record is left as it was.
TEST(FacadeQuestions, TheChallengeKindMarksTheScenesCopy) {
    inMenuChild([] {
        MenuRig rig;
        HCHECK(rig.hud(10023));
        dr::Screen::DispMemberKanketuMenu record;
        record.caveId = 7;
        HCHECK(rig.facade.openKanketuMenuChallenge(record));
        HCHECK(rig.framesUntil(10016, SceneBase::kLoaded) || rig.current() == 10016);
        auto* copy = rig.member<dr::Screen::DispMemberKanketuMenu>();
        HCHECK(copy != nullptr);
        if (!copy) return;
        HCHECK_EQ(copy->challenge, 1);
        HCHECK_EQ(copy->caveId, 7u);
        HCHECK_EQ(record.challenge, 0);
    });
}

// Kinds 3 and 4 ask for the two ship containers' scenes, swapped against
// their order; every Onion container reports the first identifier.
TEST(FacadeContainers, TheKindChoosesTheSceneAndTheStandInCancels) {
    const int scenes[] = {10004, 10005, 10006, 10008, 10007};
    for (int kind = 0; kind < 5; ++kind) {
        inMenuChild([&] {
            MenuRig rig;
            newScreen::Facade& f = rig.facade;
            HCHECK(rig.hud(10000));
            HCHECK_EQ(f.checkContena(), -1);
            dr::Screen::DispMemberContena record;
            record.kind = kind;
            HCHECK(f.openContena(record));
            const std::vector<int> seen = rig.answers(12, [&] { return f.checkContena(); });
            HCHECK_EQ(rig.mgr->madeAt(1), scenes[kind]);
            HCHECK(answeredOnlyAfterOpen(seen, 1));
            HCHECK_EQ(countOf(seen, 2), 0);
            HCHECK(rig.framesUntil(10000, SceneBase::kActive));
        });
    }
}

TEST(FacadeContainers, AKindPastTheTableStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            MenuRig rig;
            dr::Screen::DispMemberContena record;
            record.kind = 5;
            rig.facade.openContena(record);
            rig.frames(2);
        },
        "シーンの生成に失敗"));
}

TEST(FacadeContainers, TheCountOutsideAContainerStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            MenuRig rig;
            rig.hud(10000);
            rig.facade.getContenaCount();
        },
        "Illegal call.\n"));
}

// The creatures a container screen moved come back signed, as the
// captain's state reads them: taken out is negative, though the record's
// count holds only the size; in a ship container the other output is 0.
TEST(FacadeContainers, TheMovedCountIsSignedLikeTheNetChange) {
    const struct {
        bool ship;
        std::int16_t netChange;
        int a, b;
    } rows[] = {{false, -3, -3, 0}, {false, 5, 5, 0}, {false, 0, 0, 0}, {true, -2, -2, 0}, {true, 4, 4, 0}};
    for (const auto& row : rows) {
        inMenuChild([&] {
            MenuRig rig;
            newScreen::Facade& f = rig.facade;
            HCHECK(rig.hud(10000));
            if (row.ship) {
                dr::Screen::DispMemberUfoGroup ship;
                ship.hasContenaA = 1;
                HCHECK(f.openUfoMenu(ship));
                HCHECK(rig.framesUntil(10007, SceneBase::kActive));
                auto* group = rig.member<dr::Screen::DispMemberUfoGroup>();
                HCHECK(group != nullptr);
                if (!group) return;
                group->contenaA.netChange = row.netChange;
                group->contenaA.count = std::uint16_t(std::abs(row.netChange));
                int a = 7, b = 7;
                f.getUfoMenuCounts(a, b);
                HCHECK_EQ(a, row.a);
                HCHECK_EQ(b, row.b);
                return;
            }
            dr::Screen::DispMemberContena record;
            record.kind = 1;
            HCHECK(f.openContena(record));
            // Every Onion container reports the first identifier.
            HCHECK(rig.framesUntil(10004, SceneBase::kActive));
            auto* contena = rig.member<dr::Screen::DispMemberContena>();
            HCHECK(contena != nullptr);
            if (!contena) return;
            contena->netChange = row.netChange;
            contena->count = std::uint16_t(std::abs(row.netChange));
            HCHECK_EQ(f.getContenaCount(), row.a);
        });
    }
}

// A day clock from 7 to 19 o'clock whose count-down begins at 18: the last
// twelfth of the day; a share below 0.08 of it keeps the menus shut.
TEST(FacadeContainers, TheLastMomentsOfTheDayKeepTheMenusShut) {
    struct Case {
        bool hasClock;
        float sunGauge;
        float startHour;
        float endHour;
        bool shut;
    };
    const Case cases[] = {
        {false, 0.999f, 7.0f, 19.0f, false},
        {true, 0.5f, 7.0f, 19.0f, false},
        {true, 1.0f - 0.081f / 12.0f, 7.0f, 19.0f, false},
        {true, 1.0f - 0.079f / 12.0f, 7.0f, 19.0f, true},
        {true, 0.999f, 7.0f, 7.0f, false}, // no hours: never shut
    };
    for (const Case& c : cases) {
        inMenuChild([&] {
            auto& game = zbtest::fake::game::game();
            game.hasDayClock = c.hasClock;
            game.dayClock.sunGaugeRatio = c.sunGauge;
            game.dayClock.startHour = c.startHour;
            game.dayClock.endHour = c.endHour;
            game.dayClock.countDownHour = 18.0f;
            HCHECK_EQ(newScreen::Facade::isDayNearlyOver(), c.shut);
            MenuRig rig;
            HCHECK(rig.hud(10000));
            dr::Screen::DispMemberContena record;
            record.kind = 0;
            HCHECK_EQ(rig.facade.openContena(record) != 0, !c.shut);
            dr::Screen::DispMemberUfoGroup ship;
            ship.hasContenaA = 1;
            rig.frames(12);
            HCHECK(rig.hud(10000));
            HCHECK_EQ(rig.facade.openUfoMenu(ship) != 0, !c.shut);
        });
    }
}

// With both containers found the choice menu opens with its sound; with
// one, that container opens directly and reports its own identifier.
TEST(FacadeShipMenu, TheContainersFoundChooseWhatOpens) {
    struct Case {
        bool a, b;
        int asked;    // 0: nothing opens
        int reported; // the identifier the scene reports once loaded
    };
    const Case cases[] = {
        {true, true, 10009, 10009},
        {true, false, 10007, 10007},
        {false, true, 10008, 10008},
        {false, false, 0, 0},
    };
    for (const Case& c : cases) {
        inMenuChild([&] {
            MenuRig rig;
            newScreen::Facade& f = rig.facade;
            HCHECK(rig.hud(10000));
            dr::Screen::DispMemberUfoGroup ship;
            ship.hasContenaA = c.a;
            ship.hasContenaB = c.b;
            ship.contenaA.count = 3;
            const int opened = f.openUfoMenu(ship);
            HCHECK_EQ(opened != 0, c.asked != 0);
            HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1803"), c.asked == 10009 ? 1 : 0);
            if (!opened) return;
            std::vector<int> seen;
            bool reported = false;
            for (int i = 0; i < 12; ++i) {
                f.update();
                reported = reported || rig.current() == c.reported;
                seen.push_back(f.checkUfoMenu());
            }
            HCHECK_EQ(rig.mgr->madeAt(1), c.asked);
            HCHECK(reported);
            HCHECK_EQ(countOf(seen, 2), 0);
            HCHECK(countOf(seen, 1) >= 1);
            HCHECK(rig.framesUntil(10000, SceneBase::kActive));
        });
    }
}

TEST(FacadeShipMenu, ThePauseMenuOpensWithTheMenuSound) {
    inMenuChild([] {
        zbtest::MapPictureDisc disc;
        MenuRig rig;
        HCHECK(rig.hud(10000));
        HCHECK(rig.facade.openSMenu(pauseMenuOfMode(0)));
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1803"), 1);
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("scene_pause_on"), 1);
    });
}

// Over no scene the closed page stays (nothing to go back to) and answers
// once.
TEST(FacadeShipMenu, APauseMenuOverNoSceneAnswersOnce) {
    inMenuChild([] {
        zbtest::MapPictureDisc disc;
        MenuRig rig;
        HCHECK(rig.facade.openSMenu(pauseMenuOfMode(0)));
        const std::vector<int> seen = rig.answers(10, [&] { return rig.facade.checkSMenu(); });
        HCHECK_EQ(countOf(seen, 1), 1);
        HCHECK_EQ(rig.current(), 10013);
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("scene_pause_off"), 1);
    });
}

// The appraisal's copy learns the cave flag and its window from the total;
// its stand-in is done at once and runs until the game closes it.
TEST(FacadeZoom, TheAppraisalIsDoneAndClosesToTheHud) {
    for (int total : {9999, 10000}) {
        inMenuChild([&] {
            MenuRig rig;
            newScreen::Facade& f = rig.facade;
            HCHECK(f.isKanteiNotFinished()); // none open
            HCHECK(rig.hud(10001));
            rig.mgr->inCave = 1;
            dr::Screen::DispMemberKantei record;
            record.total = total;
            f.openKantei(record);
            HCHECK(rig.framesUntil(10018, SceneBase::kActive));
            auto* copy = rig.member<dr::Screen::DispMemberKantei>();
            HCHECK(copy != nullptr);
            if (!copy) return;
            HCHECK_EQ(copy->inCave, 1);
            HCHECK_EQ(copy->totalReached, total >= 10000 ? 1 : 0);
            HCHECK_EQ(copy->windowKind, total >= 10000 ? 1 : 0);
            rig.frames(2);
            HCHECK(!f.isKanteiNotFinished());
            HCHECK_EQ(rig.current(), 10018); // until the game closes it
            f.closeKantei();
            HCHECK(rig.framesUntil(10001, SceneBase::kActive));
            HCHECK(f.isKanteiNotFinished());
        });
    }
}

TEST(FacadeZoom, AnAppraisalTheMenuRefusesStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            zbtest::MapPictureDisc disc;
            MenuRig rig;
            rig.hud(10000);
            rig.facade.openSMenu(pauseMenuOfMode(0));
            rig.framesUntil(10013, SceneBase::kActive);
            rig.facade.openKantei(dr::Screen::DispMemberKantei());
        },
        "fail to open Kantei!\n"));
}

TEST(FacadeZoom, ClosingAnAppraisalWithNothingBelowStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            MenuRig rig;
            rig.facade.openKantei(dr::Screen::DispMemberKantei());
            rig.framesUntil(10018, SceneBase::kActive);
            rig.facade.closeKantei();
        },
        "call to DR san"));
}

TEST(FacadeZoom, TheSpecialItemRunsUntilClosed) {
    inMenuChild([] {
        MenuRig rig;
        newScreen::Facade& f = rig.facade;
        HCHECK(rig.hud(10000));
        f.openSpecialItem(dr::Screen::DispMemberSpecialItem());
        HCHECK(rig.framesUntil(10019, SceneBase::kActive));
        rig.frames(4);
        HCHECK_EQ(rig.current(), 10019);
        f.closeSpecialItem();
        HCHECK(rig.framesUntil(10000, SceneBase::kActive));
    });
}

// The save question, the final message and the world-map windows: what each answers before, while and after its
// stand-in ran.
TEST(FacadeNotices, EachAnswersWhatItsScreenLeft) {
    inMenuChild([] {
        MenuRig rig;
        newScreen::Facade& f = rig.facade;
        HCHECK(!f.isSaveFinished());
        f.openSave(dr::Screen::DispMemberSave());
        HCHECK(rig.framesUntil(10021, SceneBase::kFinished));
        HCHECK(f.isSaveFinished());

        HCHECK_EQ(f.getFinalMessageState(), -10);
        f.openFinalMessage(dr::Screen::DispMemberFinalMessage());
        HCHECK(rig.framesUntil(10022, SceneBase::kFinished));
        HCHECK_EQ(f.getFinalMessageState(), 2); // the cancel's No

        HCHECK_EQ(f.checkWorldMapInfoWin0(), 2);
        dr::Screen::DispMemberWorldMapInfoWin0 window0;
        window0.bgAlpha = 90;
        HCHECK(f.openWorldMapInfoWin0(window0));
        HCHECK(rig.framesUntil(10025, SceneBase::kActive) || rig.current() == 10025);
        HCHECK_EQ(rig.mgr->bgColor.a, 90);
        HCHECK(rig.framesUntil(10025, SceneBase::kFinished));
        HCHECK_EQ(f.checkWorldMapInfoWin0(), 0);

        HCHECK(f.openWorldMapInfoWin1(dr::Screen::DispMemberWorldMapInfoWin1()));
        HCHECK(rig.framesUntil(10026, SceneBase::kFinished));
        HCHECK_EQ(rig.mgr->bgColor.a, 180);
        HCHECK_EQ(f.checkWorldMapInfoWin1(), 1);
        HCHECK_EQ(f.checkWorldMapInfoWin0(), 2);
    });
}

// The game core's interface reaches the published facade: a question it
// opens is the facade's scene, and the player's No comes back through it.
TEST(FacadeFromTheGameCore, TheQuestionsReachTheScenes) {
    inMenuChild([] {
        newScreen::Facade* f = newScreen::Facade::create();
        zbtest::SyncSceneLoader loader;
        loader.serve("res_ana_demo.szs", zbtest::ana_demo_rarc());
        f->mgr->setLoader(loader);
        HCHECK(game2d_exists());
        Screen::Game2DMgr screens;
        f->openGround(dr::Screen::DispMemberGround());
        for (int i = 0; i < 4; ++i) screens.update();
        HCHECK(f->isGroundOpen());
        AnsweringPad player;
        f->setGamePad(&player.pad);
        dr::Screen::DispMemberAnaDemo record;
        record.enterCount = 12;
        HCHECK(screens.openAnaDemo(record));
        std::vector<int> seen;
        for (int i = 0; i < kQuestionFrames; ++i) {
            player.frame(i);
            screens.update();
            seen.push_back(screens.checkAnaDemo());
            if (f->mgr->getCurrentSceneType() == 10015 && f->mgr->getDispMember())
                HCHECK_EQ(static_cast<dr::Screen::DispMemberAnaDemo*>(f->mgr->getDispMember())->enterCount, 12);
        }
        HCHECK(answeredOnlyAfterOpen(seen, Screen::Game2DMgr::kNo));
        HCHECK_EQ(f->mgr->getCurrentSceneType(), 10000);
        delete f;
        HCHECK(!game2d_exists());
    });
}

// The game core reads the HUD's state and the surface HUD's member from the
// published facade: changing while its scene is current and loading, its
// member (with what the scene filled in) once it runs; a cave HUD is not the
// surface HUD.
TEST(FacadeFromTheGameCore, TheHudsChangeAndKeptMemberComeFromTheScene) {
    inMenuChild([] {
        newScreen::Facade* f = newScreen::Facade::create();
        zbtest::SyncSceneLoader loader;
        loader.holdLoads = true;
        f->mgr->setLoader(loader);
        Screen::Game2DMgr screens;
        dr::Screen::DispMemberGround kept;
        kept.counts.money = -7;
        HCHECK(!screens.isGroundHudChanging());
        HCHECK(!screens.getGroundMember(kept));
        HCHECK_EQ(kept.counts.money, -7); // untouched without the HUD
        dr::Screen::DispMemberGround record;
        record.counts.day = 3;
        screens.openGround(record);
        bool sawChanging = false;
        for (int i = 0; i < 4; ++i) {
            screens.update();
            sawChanging = sawChanging || screens.isGroundHudChanging();
            HCHECK(!screens.isCaveHudChanging());
        }
        HCHECK(sawChanging);
        loader.finishHeld();
        for (int i = 0; i < 4; ++i) screens.update();
        HCHECK(f->isGroundOpen());
        HCHECK(!screens.isGroundHudChanging());
        HCHECK(screens.getGroundMember(kept));
        HCHECK_EQ(kept.counts.day, 3);
        delete f;
        HCHECK(!screens.getGroundMember(kept));
    });
}

// The pause menu's mode goes through: the battle's page over the battle
// HUD, the story's map page over the surface HUD.
TEST(FacadeFromTheGameCore, ThePauseMenusModeChoosesItsPage) {
    struct Case {
        int hud;
        int menuMode;
        int page;
    };
    for (const Case& c : {Case{10002, 1, 10024}, Case{10000, 0, 10013}}) {
        inMenuChild([&] {
            zbtest::MapPictureDisc disc;
            newScreen::Facade* f = newScreen::Facade::create();
            zbtest::SyncSceneLoader loader;
            f->mgr->setLoader(loader);
            f->mgr->setScene(Screen::SetSceneArg(c.hud, Screen::SwitchTiming::Immediate, Screen::Backup::Drop));
            f->mgr->startScene(nullptr);
            Screen::Game2DMgr screens;
            for (int i = 0; i < 4; ++i) screens.update();
            HCHECK_EQ(f->mgr->getCurrentSceneType(), c.hud);
            dr::Screen::DispMemberSMenuAll record;
            record.menuMode = c.menuMode;
            HCHECK(screens.openSMenu(record));
            bool shown = false;
            for (int i = 0; i < 6 && !shown; ++i) {
                screens.update();
                shown = f->mgr->getCurrentSceneType() == c.page;
            }
            HCHECK(shown);
            delete f;
        });
    }
}

// An empty archive, the start of the damaged ones.
std::vector<std::uint8_t> emptyBannerArchive() { return zbtest::RarcWriter("arc").build(); }

// Whether the archive loader read the path from the disc.
bool readFromDisc(const char* path) {
    for (CNode* node = LoadResource::mgr->dvdRoot.child; node; node = node->next) {
        if (std::strcmp(node->name, path) == 0) return true;
    }
    return false;
}

class FacadeBanners : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override {
        tree.write("new_screen/eng/res_floor_name_eng_pal.szs", zbtest::hud_floor_name_rarc());
        for (int course : {0, 2})
            tree.write("new_screen/eng/res_course_name0" + std::to_string(course) + ".szs",
                       zbtest::hud_course_name_rarc(course));
    }
};

// The banners switch at once and make their objects from the archive their
// member names; their holds and the ready mark reach the scene's copy; the
// close ends them at once.
TEST_F(FacadeBanners, TheFloorAndCourseBannersTakeTheirMarks) {
    inMenuChild([] {
        LoadResource::Mgr::create();
        MenuRig rig;
        newScreen::Facade& f = rig.facade;
        HCHECK(rig.hud(10001));
        dr::Screen::DispMemberFloor floor;
        floor.floor = 3;
        f.openFloor(floor);
        HCHECK(rig.framesUntil(10003, SceneBase::kActive));
        HCHECK(rig.mgr->getCurrentScene()->findObj("floor screen") != nullptr);
        HCHECK(readFromDisc("/new_screen/eng/res_floor_name_eng_pal.szs"));
        f.startFloorHold();
        f.liftFloorBlack();
        f.setFloorReady();
        auto* copy = rig.member<dr::Screen::DispMemberFloor>();
        HCHECK(copy != nullptr);
        if (!copy) return;
        HCHECK_EQ(copy->floor, 3);
        HCHECK_EQ(copy->startHold, 1);
        HCHECK_EQ(copy->liftBlack, 1);
        HCHECK_EQ(copy->ready, 1);
        f.closeFloor();
        HCHECK(rig.framesUntil(10003, SceneBase::kFinished));

        f.openCourseName(dr::Screen::DispMemberCourseName());
        HCHECK(rig.framesUntil(10014, SceneBase::kActive));
        f.startCourseNameHold();
        f.liftCourseNameBlack();
        auto* course = rig.member<dr::Screen::DispMemberCourseName>();
        HCHECK(course && course->startHold == 1 && course->liftBlack == 1);
        f.closeCourseName();
        HCHECK(rig.framesUntil(10014, SceneBase::kFinished));
    });
}

// The game core's cutscene marks reach the course name: a cutscene's start
// sets its two hide flags, the end of the course-in cutscene closes it.
TEST_F(FacadeBanners, TheGameCoresCutsceneMarksHoldAndCloseTheCourseName) {
    inMenuChild([] {
        LoadResource::Mgr::create();
        newScreen::Facade* f = newScreen::Facade::create();
        zbtest::SyncSceneLoader loader;
        f->mgr->setLoader(loader);
        Screen::Game2DMgr screens;
        screens.openCourseName(dr::Screen::DispMemberCourseName());
        for (int i = 0; i < 3; ++i) screens.update();
        HCHECK_EQ(f->mgr->getCurrentSceneType(), 10014);
        screens.setMovieHudFlags();
        auto* course = static_cast<dr::Screen::DispMemberCourseName*>(f->mgr->getDispMember());
        HCHECK(course && course->startHold == 1 && course->liftBlack == 1);
        screens.endMovieHud();
        bool finished = false;
        for (int i = 0; i < 6 && !finished; ++i) {
            screens.update();
            finished = f->mgr->isCurrentSceneFinished();
        }
        HCHECK(finished);
        delete f;
    });
}

// Start while a banner is up (no cutscene has held it yet): the story's map
// page could not go back to it once closed and would stay, dark, over
// play, so it does not open, makes no sound, and the banner stays.
TEST_F(FacadeBanners, APauseMenuDoesNotOpenOverABannerItCouldNotGoBackTo) {
    struct Case {
        int banner;
        std::function<void(Screen::Game2DMgr&)> open;
    };
    const Case cases[] = {
        {10014, [](Screen::Game2DMgr& s) { s.openCourseName(dr::Screen::DispMemberCourseName()); }},
        {10003, [](Screen::Game2DMgr& s) { s.openFloor(dr::Screen::DispMemberFloor()); }},
    };
    for (const Case& c : cases) {
        inMenuChild([&] {
            LoadResource::Mgr::create();
            newScreen::Facade* f = newScreen::Facade::create();
            zbtest::SyncSceneLoader loader;
            f->mgr->setLoader(loader);
            Screen::Game2DMgr screens;
            c.open(screens);
            for (int i = 0; i < 3; ++i) screens.update();
            HCHECK_EQ(f->mgr->getCurrentSceneType(), c.banner);
            HCHECK(!screens.openSMenu(pauseMenuOfMode(0)));
            HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("scene_pause_on"),
                      zbtest::fake::sysVTU::sound().log.count("scene_pause_off"));
            for (int i = 0; i < 6; ++i) {
                screens.update();
                HCHECK_EQ(f->mgr->getCurrentSceneType(), c.banner);
                HCHECK_EQ(screens.checkSMenu(), Screen::Game2DMgr::kNoSMenu);
            }
            HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1803"), 0);
            delete f;
        });
    }
}

// A course past the last shows the first's name.
TEST_F(FacadeBanners, TheCourseChoosesItsNamesArchive) {
    struct Case {
        int course;
        const char* path;
    };
    const Case cases[] = {
        {2, "/new_screen/eng/res_course_name02.szs"},
        {4, "/new_screen/eng/res_course_name00.szs"},
        {-1, "/new_screen/eng/res_course_name00.szs"},
    };
    for (const Case& c : cases) {
        inMenuChild([&] {
            LoadResource::Mgr::create();
            MenuRig rig;
            dr::Screen::DispMemberCourseName member;
            member.course = c.course;
            rig.facade.openCourseName(member);
            HCHECK(rig.framesUntil(10014, SceneBase::kActive));
            HCHECK(readFromDisc(c.path));
            HCHECK(rig.mgr->getCurrentScene()->findObj("course name screen") != nullptr);
        });
    }
}

// A names archive cut short or of other bytes mounts as nothing: the
// program stops naming the file.
TEST_F(FacadeBanners, ADamagedNamesArchiveStopsNamingIt) {
    const std::vector<std::uint8_t> whole = emptyBannerArchive();
    const std::vector<std::vector<std::uint8_t>> damaged = {
        std::vector<std::uint8_t>(whole.begin(), whole.begin() + 12),
        std::vector<std::uint8_t>(whole.size(), 0x5a),
    };
    for (const auto& bytes : damaged) {
        tree.write("new_screen/eng/res_course_name03.szs", bytes);
        EXPECT_TRUE(stopsForGameFile(
            [] {
                makeRoot(2u << 20);
                LoadResource::Mgr::create();
                MenuRig rig;
                dr::Screen::DispMemberCourseName member;
                member.course = 3;
                rig.facade.openCourseName(member);
                rig.frames(3);
            },
            "res_course_name03.szs"));
    }
}

TEST_F(FacadeBanners, AMissingNamesArchiveOrMemberStops) {
    EXPECT_TRUE(stopsForGameFile(
        [] {
            makeRoot(2u << 20);
            LoadResource::Mgr::create();
            MenuRig rig;
            dr::Screen::DispMemberCourseName member;
            member.course = 1; // no archive on this disc
            rig.facade.openCourseName(member);
            rig.frames(3);
        },
        "node is NULL!!"));
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            LoadResource::Mgr::create();
            MenuRig rig;
            rig.mgr->setScene(Screen::SetSceneArg(10003, Screen::SwitchTiming::Immediate, Screen::Backup::Drop));
            rig.frames(3);
        },
        "DispMember is not 'FLOOR'!"));
}

} // namespace

// The play HUDs by mode: a notice opens over a HUD that is set but not
// started (which finishes at once), and returns to it; the ready / go notice answers the "go" while
// it is up, and leads to the last-floor notice when asked. (Enough frames
// for the sample banners' animations: ready / go 88 frames at 0.7 an update,
// the last floor 40 at 0.8.)
TEST(FacadeHuds, EachModeOpensItsHudUnderItsNotices) {
    using Open = std::function<int(newScreen::Facade&)>;
    struct Case {
        const char* name;
        Open open;
        std::vector<int> seen;
        bool readyGoAnswered;
    };
    const Open cave0 = [](newScreen::Facade& f) { return f.openCave(dr::Screen::DispMemberCave(), 0); };
    const Open cave2 = [](newScreen::Facade& f) { return f.openCave(dr::Screen::DispMemberCave(), 2); };
    const Open vs0 = [](newScreen::Facade& f) { return f.openVs(dr::Screen::DispMemberVs(), 0); };
    const Open vs1 = [](newScreen::Facade& f) { return f.openVs(dr::Screen::DispMemberVs(), 1); };
    const auto chal2 = [](int mode) {
        return [mode](newScreen::Facade& f) { return f.openChallenge2P(dr::Screen::DispMemberChallenge2P(), mode); };
    };
    const auto chal1 = [](int mode) {
        return [mode](newScreen::Facade& f) { return f.openChallenge1P(dr::Screen::DispMemberChallenge1P(), mode); };
    };
    const std::vector<Case> cases = {
        {"cave alone", cave0, {10001}, false},
        {"cave last floor", cave2, {10001, 20002, 10001}, false},
        {"battle alone", vs0, {10002}, false},
        {"battle ready go", vs1, {10002, 20001, 10002}, true},
        {"challenge 2P alone", chal2(0), {10020}, false},
        {"challenge 2P ready go", chal2(1), {10020, 20001, 10020}, true},
        {"challenge 2P last floor", chal2(2), {10020, 20002, 10020}, false},
        {"challenge 2P ready go, last floor", chal2(3), {10020, 20001, 20002, 10020}, true},
        {"challenge 1P ready go, last floor", chal1(3), {10023, 20001, 20002, 10023}, true},
    };
    for (const Case& c : cases) {
        inMenuChild([&] {
            MenuRig rig;
            c.open(rig.facade);
            bool answered = false;
            std::vector<int> seen;
            for (int i = 0; i < 240; ++i) {
                rig.facade.update();
                answered = answered || rig.facade.getReadyGoResult() == 1;
                if (rig.current() && (seen.empty() || seen.back() != rig.current())) seen.push_back(rig.current());
            }
            HCHECK(seen == c.seen);
            HCHECK_EQ(answered, c.readyGoAnswered);
            HCHECK_EQ(rig.facade.getReadyGoResult(), -1); // no notice any more
        });
    }
}

TEST(FacadeHuds, ACaveModeWithoutTheLastFloorBitOpensNothing) {
    inMenuChild([] {
        MenuRig rig;
        HCHECK_EQ(rig.facade.openCave(dr::Screen::DispMemberCave(), 1), 0);
        rig.frames(4);
        HCHECK_EQ(rig.mgr->madeCount, 0);
    });
}

// The HUD's copy carries the play data's money (the cave's in a cave) and
// its president face.
TEST(FacadeHuds, TheHudsTakeTheMoneyAndTheFaceFromThePlayData) {
    inMenuChild([] {
        auto& game = zbtest::fake::game::game();
        game.hasPlayMoney = true;
        game.playMoney = {1234, 56, true};
        MenuRig rig;
        rig.facade.openGround(dr::Screen::DispMemberGround());
        HCHECK(rig.framesUntil(10000, SceneBase::kActive));
        const auto* ground = rig.member<dr::Screen::DispMemberGround>();
        HCHECK(ground && ground->counts.money == 1234 && ground->presidentFace == 1);
        rig.facade.openCave(dr::Screen::DispMemberCave(), 0);
        HCHECK(rig.framesUntil(10001, SceneBase::kActive));
        const auto* cave = rig.member<dr::Screen::DispMemberCave>();
        HCHECK(cave && cave->counts.money == 56 && cave->presidentFace == 1);
    });
}

// The battle HUD's results 0-2 pass; 3 and above, or another member, give 3.
TEST(FacadeHuds, TheBattleResultIsThreeUnlessTheHudReportsBelowIt) {
    struct Case {
        int result;
        int answer;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{7, 3}}) {
        inMenuChild([&] {
            MenuRig rig;
            rig.facade.openVs(dr::Screen::DispMemberVs(), 0);
            HCHECK(rig.framesUntil(10002, SceneBase::kActive));
            dr::Screen::DispMemberVs hud;
            hud.result = c.result;
            HCHECK(rig.facade.setDispMember(hud));
            HCHECK_EQ(rig.facade.getVsResult(), c.answer);
        });
    }
    inMenuChild([] {
        MenuRig rig;
        HCHECK(rig.hud(10000));
        HCHECK_EQ(rig.facade.getVsResult(), 3);
    });
}

// The surface HUD stores the day clock's ratio with the count-down and
// warning points into the records its member carries.
TEST(FacadeHuds, TheSurfaceHudKeepsItsCountDownAndWarningRecords) {
    inMenuChild([] {
        auto& game = zbtest::fake::game::game();
        game.hasDayClock = true;
        game.dayClock = {0.25f, 7.0f, 19.0f, 16.0f, 13.0f, 600.0f};
        MenuRig rig;
        rig.facade.openGround(dr::Screen::DispMemberGround());
        HCHECK(rig.framesUntil(10000, SceneBase::kActive));
        rig.frames(1);
        const auto* ground = rig.member<dr::Screen::DispMemberGround>();
        HCHECK(ground != nullptr);
        if (!ground) return;
        HCHECK(std::fabs(ground->dayEndCount.progress - 0.25f) < 1e-6f);
        HCHECK(std::fabs(ground->dayEndCount.countDownPoint - 0.75f) < 1e-6f);
        HCHECK(std::fabs(ground->hurryUp.ratio - 0.25f) < 1e-6f);
        HCHECK(std::fabs(ground->hurryUp.warningPoint - 0.5f) < 1e-6f);
    });
}

// With the count-down 10 s long, the end count starts once the time left
// is 11 s or less, once however long it stays there; the count runs again
// after the time went back above it (the stand-in end count, still up, is
// not started twice).
TEST(FacadeHuds, TheChallengeEndCountStartsOncePerCrossing) {
    inMenuChild([] {
        MenuRig rig;
        dr::Screen::DispMemberChallenge1P opened;
        opened.timeLeft = 60.0f;
        rig.facade.openChallenge1P(opened, 0);
        HCHECK(rig.framesUntil(10023, SceneBase::kActive));
        auto* scene = dynamic_cast<dr::newScreen::ChallengeBase*>(rig.mgr->getCurrentScene());
        auto* endCount =
            dynamic_cast<dr::newScreen::StandInObj*>(scene ? scene->findObj("challengeEndCount") : nullptr);
        HCHECK(endCount != nullptr);
        if (!endCount) return;
        const int before = endCount->starts;
        struct Step {
            float timeLeft;
            int starts;
            bool counting;
        };
        for (const Step& s : {Step{30.0f, 0, false}, Step{11.0f, 1, true}, Step{5.5f, 1, true}, Step{0.0f, 1, true},
                              Step{20.0f, 1, false}, Step{8.0f, 1, true}}) {
            dr::Screen::DispMemberChallenge1P hud;
            hud.timeLeft = s.timeLeft;
            rig.facade.setDispMember(hud);
            rig.frames(1);
            HCHECK_EQ(endCount->starts - before, s.starts);
            HCHECK_EQ(scene->counting != 0, s.counting);
        }
        const auto* hud = rig.member<dr::Screen::DispMemberChallenge1P>();
        HCHECK(hud && std::fabs(hud->dayEndCount.progress - 3.0f / 11.0f) < 1e-6f);
    });
}

// The pause menu's copy: the cave page takes the pause page's money and
// opens its debt window below 10000; the map page learns the cave flag.
TEST(FacadeHuds, ThePauseMenuFillsItsCavePageAndMapPage) {
    struct Case {
        int money;
        int debtOpen;
    };
    for (const Case& c : {Case{9999, 1}, Case{10000, 0}}) {
        inMenuChild([&] {
            zbtest::MapPictureDisc disc;
            MenuRig rig;
            HCHECK(rig.hud(10001));
            rig.mgr->inCave = 1;
            dr::Screen::DispMemberSMenuAll menu;
            menu.pause.money = c.money;
            HCHECK(rig.facade.openSMenu(menu));
            HCHECK(rig.framesUntil(10013, SceneBase::kActive));
            auto* all = rig.member<dr::Screen::DispMemberSMenuAll>();
            HCHECK(all != nullptr);
            if (!all) return;
            HCHECK_EQ(all->pauseDoukutu.money, c.money);
            HCHECK_EQ(all->pauseDoukutu.debtOpen, c.debtOpen);
            HCHECK_EQ(all->map.inCave, 1);
            HCHECK_EQ(all->map.fromHUD, 0);
        });
    }
}

// The allowed form refuses while a change is pending, over a scene that is
// not a play HUD and with no captain under control; otherwise the map page
// knows it came from the HUD.
TEST(FacadeHuds, ThePauseMenuOpensOnlyWhenAllowed) {
    struct Case {
        const char* name;
        int hud;
        bool pending;
        bool captain;
        int opened;
    };
    const Case cases[] = {
        {"surface", 10000, false, true, 1},      {"cave", 10001, false, true, 1},
        {"battle", 10002, false, true, 1},       {"challenge 2P", 10020, false, true, 1},
        {"challenge 1P", 10023, false, true, 1}, {"a question", 10015, false, true, 0},
        {"pending", 10000, true, true, 0},       {"no captain", 10000, false, false, 0},
    };
    for (const Case& c : cases) {
        inMenuChild([&] {
            zbtest::MapPictureDisc disc;
            zbtest::fake::game::game().captainControlled = c.captain;
            MenuRig rig;
            HCHECK(rig.hud(c.hud));
            if (c.pending) rig.facade.openCave(dr::Screen::DispMemberCave(), 0);
            dr::Screen::DispMemberSMenuAll menu;
            menu.menuMode = c.hud == 10002 ? 1 : 0;
            HCHECK_EQ(rig.facade.openSMenuIfAllowed(menu) != 0, c.opened != 0);
            if (!c.opened) return;
            HCHECK(rig.framesUntil(c.hud == 10002 ? 10024 : 10013, SceneBase::kActive));
            auto* all = rig.member<dr::Screen::DispMemberSMenuAll>();
            HCHECK(all && all->map.fromHUD == 1);
        });
    }
}

// A copied pause-menu record reaches every page of the copy; the record it
// was copied from reaches none through the copy's chain.
TEST(FacadeHuds, ThePagesAreFoundInTheCopyOfThePauseMenu) {
    using namespace dr::Screen;
    DispMemberSMenuAll original;
    alignas(::Screen::kDispMemberAlign) unsigned char room[::Screen::kDispMemberRoom];
    DispMemberBase* copy = original.copyInto(room);
    const std::uint64_t pages[] = {DispMemberSMenuPause::kMember,   DispMemberSMenuPauseDoukutu::kMember,
                                   DispMemberSMenuItem::kMember,    DispMemberSMenuMap::kMember,
                                   DispMemberSMenuPauseVS::kMember, DispMemberSMenuCont::kMember};
    for (std::uint64_t page : pages) {
        DispMemberBase* found = copy->getSubMember(kDrmOwner, page);
        EXPECT_TRUE(found != nullptr);
        const auto* at = reinterpret_cast<const unsigned char*>(found);
        EXPECT_TRUE(at >= room && at < room + sizeof room);
        EXPECT_EQ(original.getSubMember(kDrmOwner, page), nullptr);
    }
    EXPECT_EQ(copy->getSize(), int(sizeof(DispMemberSMenuAll)));
}

// The win/lose screens: the time-up kinds with their own record, the
// caller's otherwise; the banner closes (3) after 180 updates; -1 while not
// current. The reason screen answers once both players' parts are over.
TEST(FacadeHuds, TheWinLoseScreensAnswerWhileCurrent) {
    using Open = std::function<void(newScreen::Facade&)>;
    struct Case {
        Open open;
        int kind;
    };
    const Case cases[] = {
        {[](newScreen::Facade& f) { f.openWinLoseKind4(); }, 4},
        {[](newScreen::Facade& f) { f.openWinLoseKind5(); }, 5},
        {[](newScreen::Facade& f) { f.openWinLose(wn::Screen::DispWinLose(1, 1)); }, 1},
    };
    for (const Case& c : cases) {
        inMenuChild([&] {
            MenuRig rig;
            HCHECK(rig.hud(10002));
            HCHECK_EQ(rig.facade.getWinLoseResult(), -1);
            c.open(rig.facade);
            HCHECK(rig.framesUntil(20008, SceneBase::kActive));
            const auto* record = rig.member<wn::Screen::DispWinLose>();
            HCHECK(record && record->kind == c.kind);
            rig.frames(wn::Screen::ObjWinLose::kClosedUpdates + 1);
            HCHECK_EQ(rig.facade.getWinLoseResult(), 3);
        });
    }
    inMenuChild([] {
        MenuRig rig;
        HCHECK(rig.hud(10002));
        HCHECK_EQ(rig.facade.getWinLoseReasonResult(), 0);
        wn::Screen::DispWinLoseReason reasons;
        // The treasure taken (its part over at once; its object keeps the
        // scene up, as the game-over pictures are not linked here) and the
        // second captain down.
        reasons.reason1 = 3;
        reasons.reason2 = 1;
        rig.facade.openWinLoseReason(reasons);
        HCHECK(rig.framesUntil(20009, SceneBase::kActive));
        HCHECK_EQ(rig.facade.getWinLoseReasonResult(), 0);
        rig.frames(wn::Screen::SceneWinLoseReason::kDoneTick + 1);
        HCHECK_EQ(rig.facade.getWinLoseReasonResult(), 1);
    });
}

TEST(FacadeHuds, AResultQueryOnAnotherMembersSceneStops) {
    EXPECT_TRUE(stopsForGameFile(
        [] {
            makeRoot(2u << 20);
            MenuRig rig;
            rig.facade.mgr->setScene(
                ::Screen::SetSceneArg(20008, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
            rig.facade.mgr->startScene(nullptr);
            rig.framesUntil(20008, SceneBase::kActive);
            // opened without a record: the query finds no win/lose record
            rig.facade.getWinLoseResult();
        },
        "disp member err"));
}

// The fill goes to nothing, the appraisal's message is drawn only over the
// appraisal, and the last-floor notice's jingle follows the cutscenes.
TEST(FacadeHuds, BackColourAppraisalMessageAndTheLastFloorJingle) {
    inMenuChild([] {
        MenuRig rig;
        HCHECK(rig.hud(10000));
        rig.facade.openCave(dr::Screen::DispMemberCave(), 2);
        HCHECK(rig.framesUntil(20002, SceneBase::kActive));
        auto* notice = dynamic_cast<wn::Screen::ObjFinalFloor*>(rig.mgr->getCurrentScene()->findObj("ObjFinalFloor"));
        HCHECK(notice && notice->jingleOn);
        rig.facade.stopFinalFloorJingle();
        HCHECK(notice && !notice->jingleOn);
        rig.facade.restartFinalFloorJingle();
        HCHECK(notice && notice->jingleOn);
        Graphics gfx;
        HCHECK_EQ(rig.facade.drawKantei(gfx), 0);
        rig.mgr->setColorBG(0, 0, 0, 150);
        rig.facade.clearBackColor();
        HCHECK_EQ(rig.mgr->bgColor.a, 0);
        rig.facade.openKantei(dr::Screen::DispMemberKantei());
        HCHECK(rig.framesUntil(10018, SceneBase::kActive));
        HCHECK_EQ(rig.facade.drawKantei(gfx), 1);
    });
}

TEST(FacadeHuds, ClearingTheBackColourWithoutASceneStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            MenuRig rig;
            rig.facade.clearBackColor();
        },
        "Z2Assert"));
}

// The battle HUD's music for each outcome: its part of the second slot, the
// sequences stopped over 2 frames, the main music muted.
TEST(FacadeHuds, TheBattleSubSequencesPlayTheirParts) {
    struct Case {
        void (*start)();
        const char* part;
    };
    for (const Case& c : {Case{dr::Screen::startVsSubSeq1, "sub_seq 0xC0011043"},
                          Case{dr::Screen::startVsSubSeq2, "sub_seq 0xC0011044"},
                          Case{dr::Screen::startVsSubSeq3, "sub_seq 0xC0011045"}}) {
        auto& log = zbtest::fake::sysVTU::sound().log;
        log = zbtest::fake::FixedLog{};
        c.start();
        EXPECT_EQ(log.count(c.part), 1);
        EXPECT_EQ(log.count("stop_all_seq 2"), 1);
        EXPECT_EQ(log.count("mute_main_bgm"), 1);
    }
}

// The map page mounts its area's picture once its archive is loaded: areas
// 1-3 their own, any other the tutorial's.
TEST(FacadeMapPage, TheMapPageMountsItsAreasPicture) {
    struct Case {
        int area;
        const char* picture;
    };
    const Case cases[] = {
        {0, "/new_screen/cmn/res_map_image_tutorial.szs"},  {1, "/new_screen/cmn/res_map_image_forest.szs"},
        {2, "/new_screen/cmn/res_map_image_yakushima.szs"}, {3, "/new_screen/cmn/res_map_image_last.szs"},
        {4, "/new_screen/cmn/res_map_image_tutorial.szs"},  {-1, "/new_screen/cmn/res_map_image_tutorial.szs"},
    };
    for (const Case& c : cases) {
        inMenuChild([&] {
            zbtest::MapPictureDisc disc;
            MenuRig rig;
            HCHECK(rig.hud(10000));
            dr::Screen::DispMemberSMenuAll menu;
            menu.map.area = c.area;
            HCHECK(rig.facade.openSMenu(menu));
            HCHECK(rig.framesUntil(10013, SceneBase::kActive));
            auto* page = dynamic_cast<dr::newScreen::SMenuMap*>(rig.mgr->getCurrentScene());
            HCHECK(page && page->mapPicture && page->mapPicture->isMounted());
            HCHECK(readFromDisc(c.picture));
        });
    }
}

// A member that is not the whole menu, a missing picture and a damaged one
// stop the program; the missing and damaged ones name the file.
TEST(FacadeMapPage, TheMapPageStopsWithoutItsMemberOrPicture) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            zbtest::MapPictureDisc disc;
            MenuRig rig;
            // the page's own record fits the scene, but not the whole menu
            dr::Screen::DispMemberSMenuMap page;
            rig.mgr->setScene(Screen::SetSceneArg(10013, Screen::SwitchTiming::Immediate, Screen::Backup::Drop, &page));
            rig.frames(3);
        },
        "DispMember ERR! (SM_MAP)\n"));
    struct Damage {
        bool present;
        std::size_t keep; // bytes kept of the whole archive (0: all of it, scrambled)
        const char* line;
    };
    for (const Damage& d : {Damage{false, 0, "node is NULL!!"}, Damage{true, 12, "res_map_image_forest.szs"},
                            Damage{true, 0, "res_map_image_forest.szs"}}) {
        EXPECT_TRUE(stopsForGameFile(
            [&] {
                makeRoot(2u << 20);
                zbtest::MapPictureDisc disc;
                const std::vector<std::uint8_t> whole = emptyBannerArchive();
                const char* forest = "new_screen/cmn/res_map_image_forest.szs";
                if (!d.present) {
                    std::filesystem::remove(disc.tree.assets() / forest);
                } else if (d.keep) {
                    disc.tree.write(forest, std::vector<std::uint8_t>(whole.begin(), whole.begin() + d.keep));
                } else {
                    disc.tree.write(forest, std::vector<std::uint8_t>(whole.size(), 0x5a));
                }
                MenuRig rig;
                dr::Screen::DispMemberSMenuAll menu;
                menu.map.area = 1;
                rig.facade.openSMenu(menu);
                rig.frames(4);
            },
            d.line));
    }
}

// The save question loads nothing of its own and makes its object once its
// load is done.
TEST(FacadeMapPage, TheSaveQuestionMakesItsObjectAfterItsLoad) {
    inMenuChild([] {
        MenuRig rig;
        HCHECK(rig.hud(10000));
        rig.facade.openSave(dr::Screen::DispMemberSave());
        HCHECK(rig.framesUntil(10021, SceneBase::kActive) || rig.current() == 10021);
        HCHECK(dynamic_cast<dr::newScreen::Save*>(rig.mgr->getCurrentScene()) != nullptr);
        HCHECK(rig.mgr->getCurrentScene()->findObj("save menu") != nullptr);
    });
}

// The day-end result comes at once with its title; the title and the item
// page after it take the one record, and the answer is the mail page's,
// read only once a page after the title is current (0 while it runs).
TEST(FacadeResults, TheDayEndResultTurnsItsTitleToTheItemPage) {
    inMenuChild([] {
        newScreen::Facade* f = newScreen::Facade::create();
        MenuTestMgr* mgr = new MenuTestMgr();
        f->mgr = mgr;
        QUTGamePad pad{0}; // the title reads A
        f->setGamePad(&pad);
        Screen::Game2DMgr screens;
        HCHECK_EQ(screens.getDayEndResultState(), -1);
        wn::Screen::DispDayEndResult record;
        record.item.money = 5000;
        record.mail.category = 51;
        HCHECK(screens.openDayEndResult(record));
        HCHECK_EQ(f->mgr->getCurrentSceneType(), 20010);
        std::vector<int> pages;
        std::vector<int> seen;
        // The title stands 90 ticks between its fades.
        for (int i = 0; i < 200; ++i) {
            screens.update();
            const int current = f->mgr->getCurrentSceneType();
            if (pages.empty() || pages.back() != current) pages.push_back(current);
            seen.push_back(screens.getDayEndResultState());
            const auto* shared = static_cast<wn::Screen::DispDayEndResult*>(f->mgr->getDispMember());
            HCHECK(shared && shared->item.money == 5000 && shared->mail.category == 51);
        }
        HCHECK(pages == (std::vector<int>{20010, 20003}));
        HCHECK_EQ(seen.back(), 0);
        HCHECK_EQ(countOf(seen, 2), 0);
        delete f;
    });
}

TEST(FacadeResults, AResultPageWithoutTheSharedRecordStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            MenuRig rig;
            dr::Screen::DispMemberBase* none = nullptr;
            rig.facade.mgr->setScene(
                ::Screen::SetSceneArg(20005, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop, none));
            rig.facade.mgr->startScene(nullptr);
            rig.framesUntil(20005, SceneBase::kActive);
            rig.facade.getDayEndResultState();
        },
        "disp member err"));
}

// The play's sound scene pauses while a question, an Onion's container, the
// ship's choice menu or a zoom screen is up, and goes on with the answer the
// game reads or the close it asks for.
TEST(FacadePauses, EachScreenPausesThePlayUntilItsAnswerOrClose) {
    using Step = std::function<void(MenuRig&)>;
    // Reads the screen's answer each frame, B pressed every other frame,
    // until it gives one.
    const auto answered = [](std::function<int(newScreen::Facade&)> check) {
        return Step([check](MenuRig& rig) {
            for (int i = 0; i < kQuestionFrames && check(rig.facade) <= 0; ++i) {
                rig.player.frame(i);
                rig.facade.update();
            }
        });
    };
    const auto closed = [](int scene, std::function<void(newScreen::Facade&)> close) {
        return Step([scene, close](MenuRig& rig) {
            HCHECK(rig.framesUntil(scene, SceneBase::kActive));
            close(rig.facade);
        });
    };
    struct Case {
        const char* name;
        int hud;
        Step open;
        Step answer;
    };
    const Case cases[] = {
        {"enter-cave question", 10000,
         [](MenuRig& rig) { HCHECK(rig.facade.openAnaDemo(dr::Screen::DispMemberAnaDemo())); },
         answered([](newScreen::Facade& f) { return f.checkAnaDemo(); })},
        {"Onion container", 10000,
         [](MenuRig& rig) {
             dr::Screen::DispMemberContena onion;
             onion.kind = 0;
             HCHECK(rig.facade.openContena(onion));
         },
         answered([](newScreen::Facade& f) { return f.checkContena(); })},
        {"ship's choice menu", 10000,
         [](MenuRig& rig) {
             dr::Screen::DispMemberUfoGroup ship;
             ship.hasContenaA = ship.hasContenaB = 1;
             HCHECK(rig.facade.openUfoMenu(ship));
         },
         answered([](newScreen::Facade& f) { return f.checkUfoMenu(); })},
        {"appraisal", 10001, [](MenuRig& rig) { rig.facade.openKantei(dr::Screen::DispMemberKantei()); },
         closed(10018, [](newScreen::Facade& f) { f.closeKantei(); })},
        {"special item", 10000, [](MenuRig& rig) { rig.facade.openSpecialItem(dr::Screen::DispMemberSpecialItem()); },
         closed(10019, [](newScreen::Facade& f) { f.closeSpecialItem(); })},
    };
    for (const Case& c : cases) {
        inMenuChild([&] {
            MenuRig rig;
            auto& log = zbtest::fake::sysVTU::sound().log;
            HCHECK(rig.hud(c.hud));
            const int on = log.count("scene_pause_on");
            const int off = log.count("scene_pause_off");
            c.open(rig);
            HCHECK_EQ(log.count("scene_pause_on") - on, 1);
            HCHECK_EQ(log.count("scene_pause_off") - off, 0);
            c.answer(rig);
            HCHECK(log.count("scene_pause_off") - off >= 1);
        });
    }
}

// The title's high-score list: its flag is read once and cleared, and its
// end is told once, after the list has finished.
TEST(FacadeResults, TheHighScoreListClosesOnce) {
    inMenuChild([] {
        MenuRig rig;
        newScreen::Facade& f = rig.facade;
        HCHECK_EQ(f.takeHighScoreFlag(), 0);
        HCHECK(!f.isHighScoreDone());
        Halvick::DispMemberHighScore list;
        HCHECK(f.openHighScore(list));
        HCHECK_EQ(rig.current(), 10038);
        std::vector<int> flags;
        int done = 0;
        for (int i = 0; i < 12; ++i) {
            rig.frames(1);
            flags.push_back(f.takeHighScoreFlag());
            done += f.isHighScoreDone();
        }
        HCHECK_EQ(countOf(flags, 1), 1);
        HCHECK_EQ(done, 1);
        HCHECK(rig.mgr->isCurrentSceneFinished());
    });
}

namespace {

class FacadePayDept : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override {
        const char* const names[] = {"hensai_demo_parsent", "hensai_demo_kanryo", "hensai_demo_zudarur"};
        for (int kind = 0; kind < 3; ++kind)
            tree.write(std::string("new_screen/eng/") + names[kind] + ".szs", zbtest::result_pay_dept_rarc(kind));
    }
};

// The picture a pane of the notice shows, and whether it is the archive's
// picture of the name.
bool showsPicture(Z2DScreen::Mgr* screen, const char* tag, const char* picture) {
    auto* pane = static_cast<Q2DPicture*>(screen->search(::Screen::tag(tag)));
    if (!pane || pane->getTypeID() != Q2DPane::TypePicture || !pane->getTexture(0)) return false;
    const void* wanted = QKRFileLoader::getGlobalResource(picture, nullptr);
    return wanted && pane->getTexture(0)->getHeader() == wanted;
}

} // namespace

// The share notice at 7 %: its tens pane shows "0_48.bti" and its ones
// pane "7_48.bti"; it plays its sound and music part, ends on the update in
// which the shorter (colour) animation reaches its frame count, stops the
// music and goes back to the scene below. The other kinds end and stay.
// A new notice is not finished before it has been shown.
TEST_F(FacadePayDept, EachKindPlaysOnceAndOnlyTheShareGoesBack) {
    struct Case {
        int kind;
        const char* sound;
        const char* music;
        bool goesBack;
    } cases[] = {{0, "se 0x1825", "sub_seq 0xC0011021", true},
                 {1, "se 0x1844", "sub_seq 0xC0011020", false},
                 {2, "se 0x1845", "sub_seq 0xC0011020", false}};
    for (const Case& c : cases) {
        inMenuChild([&] {
            LoadResource::Mgr::create();
            MenuRig rig;
            newScreen::Facade& f = rig.facade;
            HCHECK(rig.hud(10000));
            zbtest::fake::sysVTU::sound().log = {};
            HCHECK(!f.isPayDeptFinished());
            f.openPayDept(wn::Screen::DispPayDept(c.kind, 7));
            HCHECK(rig.framesUntil(20007, SceneBase::kActive));
            auto* notice = static_cast<wn::Screen::ObjPayDept*>(rig.mgr->getCurrentScene()->findObj("ObjPayDept"));
            HCHECK(notice != nullptr);
            if (!notice) return;
            if (c.kind == 0) {
                HCHECK(showsPicture(notice->screen, "Pten", "0_48.bti"));
                HCHECK(showsPicture(notice->screen, "Pone", "7_48.bti"));
            }
            HCHECK(zbtest::fake::sysVTU::sound().log.has(c.music));
            int updates = 0;
            while (notice->state != ::Screen::ObjBase::kFadingOut && updates < 100) {
                rig.frames(1);
                ++updates;
            }
            HCHECK(zbtest::fake::sysVTU::sound().log.has(c.sound));
            HCHECK_EQ(int(notice->colourFrame), zbtest::result_layout::kColourFrames);
            HCHECK(int(notice->transformFrame) < zbtest::result_layout::kTransformFrames);
            rig.frames(4);
            HCHECK(zbtest::fake::sysVTU::sound().log.has("stop_sub_seq"));
            // The game learns the end either way.
            HCHECK_EQ(rig.current(), c.goesBack ? 10000 : 20007);
            HCHECK(f.isPayDeptFinished());
            if (!c.goesBack) return;
            f.openPayDept(wn::Screen::DispPayDept(1, 0));
            HCHECK(!f.isPayDeptFinished());
        });
    }
}

TEST_F(FacadePayDept, AKindOrShareWithoutPicturesStops) {
    for (wn::Screen::DispPayDept member : {wn::Screen::DispPayDept(3, 0), wn::Screen::DispPayDept(0, 100)}) {
        EXPECT_TRUE(panicsWith(
            [&] {
                makeRoot(2u << 20);
                LoadResource::Mgr::create();
                MenuRig rig;
                HCHECK(rig.hud(10000));
                rig.facade.openPayDept(member);
                rig.frames(6);
            },
            "pay dept"));
    }
}

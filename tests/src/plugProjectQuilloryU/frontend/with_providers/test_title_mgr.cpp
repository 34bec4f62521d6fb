// The title manager's rules that need no layout: the menu rows' results,
// the rows the menu reopens on, and the test season. The manager reaches the
// whole system layer (its reset request), so this program links the hooks'
// providers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FrameTiming.h"
#include "Game/GameConfig.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "ResetManager.h"
#include "System.h"
#include "qil/MainTitleMgr.h"
#include "qil/ScreenBase.h"
#include "qil/Z2Title.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/sample_disc_title.h"
#include "tests/support/scoped_env.h"

TEST(TitleMgr, MenuRowsGiveTheirResultsAndResultsReopenTheirRows) {
    struct Case {
        std::int32_t row, result;
    };
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}, Case{3, 3}, Case{5, 5}, Case{8, 8}})
        EXPECT_EQ(qil::resultOfRow(c.row), c.result) << c.row;

    struct Back {
        std::int32_t result;
        bool speedrun, coop, randomizer;
        std::int32_t row;
    };
    const Back backs[] = {
        {3, false, false, false, 3}, {1, false, false, false, 2}, {2, false, false, false, 1},
        {7, true, false, false, 0},  {7, true, true, false, 7},   {6, false, false, false, 0},
        {8, true, false, true, 0},   {8, true, true, true, 8},    {0, true, true, true, 0},
    };
    for (const Back& b : backs)
        EXPECT_EQ(qil::rowOfResult(b.result, b.speedrun, b.coop, b.randomizer), b.row)
            << b.result << " " << b.speedrun << b.coop << b.randomizer;
}

TEST(TitleMgr, TheTestSeasonReplacesTheSectionsAndAnUnknownOneChangesNothing) {
    struct Case {
        const char* forced;
        int section;
        int season;
    };
    const Case cases[] = {
        {nullptr, 2, 2},
        {"3", 0, 3},
        {"7", 0, 1},    // 7: the scene keeps summer
        {"snow", 2, 0}, // text reads as 0
    };
    for (const Case& c : cases) {
        std::unique_ptr<zbtest::ScopedEnv> env;
        if (c.forced) env = std::make_unique<zbtest::ScopedEnv>("BRIMWATER_TEST_TITLE_SEASON", c.forced);
        qil::TMainTitleMgr title;
        title.setSeason(c.section);
        EXPECT_EQ(title.scene->getSeason(), c.season) << (c.forced ? c.forced : "unset");
        qil::title::TTitleMgr::deleteInstance();
    }
}

namespace {

// A title manager whose four screens are built from the sample disc's screen
// archive (letters for `letters` only), mounted from memory in a child on a
// heap of its own, and whose scene has its units.
template <class Body>
zbtest::ChildResult withTitle(const std::string& letters, Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        frame_timing::setForTest(1.0f, true);
        const std::vector<uint8_t> bytes = zbtest::title_screen_rarc(letters);
        void* image = std::malloc(bytes.size());
        std::memcpy(image, bytes.data(), bytes.size());
        QKRArchive* archive = QKRArchive::mount(image, std::uint32_t(bytes.size()), root, 1);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* title = new qil::TMainTitleMgr();
        title->menu.setArchive(archive);
        title->pressStart.setArchive(archive);
        title->backdrop.setArchive(archive);
        title->logo.setArchive(archive);
        title->scene->createUnits();
        body(*title);
        std::fflush(stdout);
    });
}

} // namespace

TEST(TitleMgr, ReturningReopensTheMenuWaitingOnItsRowUnderAHalfSecondFadeIn) {
    struct Case {
        const char* letters;
        std::int32_t previous;
        std::int32_t row;
    };
    const Case cases[] = {{zbtest::kTitleLetters, 3, 3}, {zbtest::kTitleLetters, 7, 7}, {"", 7, 0}, {"", 1, 2}};
    for (const Case& c : cases) {
        const zbtest::ChildResult r = withTitle(c.letters, [c](qil::TMainTitleMgr& title) {
            title.startMenu(c.previous);
            HCHECK(title.menu.isWaiting());
            HCHECK_EQ(title.menu.getRow(), c.row);
            HCHECK_EQ(title.state, int(qil::TMainTitleMgr::kMenu));
            HCHECK_EQ(title.fadeMode, int(qil::TMainTitleMgr::kFadeIn));
            HCHECK_EQ(title.fadeTotal, qil::Screen::framesOf(0.5f));
            HCHECK_EQ(title.getResult(), c.previous);
        });
        EXPECT_CHILD_OK(r) << c.letters << " " << c.previous;
    }
}

TEST(TitleMgr, APreviousResultAboveEightStops) {
    const zbtest::ChildResult r = withTitle("", [](qil::TMainTitleMgr& title) { title.startMenu(9); });
    EXPECT_TRUE(r.aborted()) << r.out << r.err;
    EXPECT_NE(r.err.find("qilMainTitleMgr"), std::string::npos) << r.err;
}

// The festival and demo builds have no menu: press start, once the player's
// A has closed it, decides the challenge at once and the title finishes a
// second later, under the fade-out; the full build opens the menu instead.
TEST(TitleMgr, TheFestivalAndDemoBuildsGoFromPressStartToTheChallengeOverASecond) {
    struct Case {
        int festival, demo;
        bool menu;
    };
    for (const Case c : {Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, false}, Case{0, 0, true}}) {
        const zbtest::ChildResult r = withTitle(zbtest::kTitleLetters, [c](qil::TMainTitleMgr& title) {
            Game::gameConfig.parms.ROziVersion.value = c.festival;
            Game::gameConfig.parms.velmoraVersion.value = c.demo;
            title.state = qil::TMainTitleMgr::kPressStart;
            HCHECK(title.pressStart.open(nullptr));
            for (int i = 0; i < 10 && !title.pressStart.isWaiting(); ++i) title.update();
            HCHECK(title.pressStart.close(nullptr));
            int decided = -1, finished = -1;
            for (int frame = 0; frame < 200 && finished < 0; ++frame) {
                title.update();
                if (title.isDecidedThisFrame()) {
                    HCHECK_EQ(decided, -1);
                    decided = frame;
                }
                if (title.state == qil::TMainTitleMgr::kMenu) break;
                if (title.isFinish()) finished = frame;
            }
            if (c.menu) {
                HCHECK_EQ(title.state, int(qil::TMainTitleMgr::kMenu));
                HCHECK_EQ(decided, -1);
                HCHECK_EQ(title.getResult(), int(qil::kResultNone));
                return;
            }
            HCHECK(decided >= 0);
            HCHECK_EQ(title.getResult(), int(qil::kResultChallenge));
            HCHECK_EQ(title.fadeMode, int(qil::TMainTitleMgr::kFadeOut));
            HCHECK_EQ(finished - decided, 30); // a second of the 30 Hz game tick
        });
        EXPECT_CHILD_OK(r) << "festival " << c.festival << " demo " << c.demo;
    }
}

// The demo build's press start hands B to the system's soft reset (with the
// video mode kept); the full build and a press start without B ask nothing,
// and before the system exists B asks nothing either. The pad is the host's
// own, read through the providers from the input script the child inherits.
TEST(TitleMgr, TheDemoBuildsBOnPressStartRequestsTheSoftReset) {
    enum class SystemMade { Yes, No };
    struct Case {
        int demo;
        const char* script;
        bool requested;
        SystemMade system;
    };
    for (const Case c : {Case{1, "0:B", true, SystemMade::Yes}, Case{0, "0:B", false, SystemMade::Yes},
                         Case{1, "0:X", false, SystemMade::Yes}, Case{1, "0:B", false, SystemMade::No}}) {
        const zbtest::ScopedEnv script("ZIBBET_INPUT_SCRIPT", c.script);
        const zbtest::ChildResult r = withTitle(zbtest::kTitleLetters, [c](qil::TMainTitleMgr& title) {
            auto* pad = new QUTGamePad(0);
            // The system's heap takes what the root heap has left.
            System* system = c.system == SystemMade::Yes ? new System() : nullptr;
            if (!system) sys = nullptr;
            Game::gameConfig.parms.velmoraVersion.value = c.demo;
            title.setController(pad);
            title.state = qil::TMainTitleMgr::kPressStart;
            HCHECK(title.pressStart.open(nullptr));
            for (int frame = 0; frame < 5; ++frame) {
                QUTGamePad::read();
                title.update();
            }
            if (system) {
                HCHECK_EQ((system->resetManager->flags & ResetManager::kRequested) != 0, c.requested);
                HCHECK_EQ(system->resetManager->flags & ResetManager::kNoVideoMode, 0u);
            }
            HCHECK_EQ(title.state, int(qil::TMainTitleMgr::kPressStart));
        });
        EXPECT_CHILD_OK(r) << "demo " << c.demo << " script " << c.script;
    }
}
